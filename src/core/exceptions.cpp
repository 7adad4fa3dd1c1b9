/*
 * Composes the messages of the exceptions that carry data besides their text. The helpers are free
 * functions because the text must be ready when the base class is constructed, before the object's
 * own members exist. Outline errors use their helper twice: for the default message and for the
 * one naming the outline.
 */
#include "core/exceptions.h"

#include <algorithm>

#include "core/numeros.h"
#include "core/texto.h"

namespace ravelin {

namespace {

// The detail goes in parentheses before the final full stop, and without one the parentheses are
// left out.
std::string mensagem_grande_demais(const std::string& nome, const std::string& detalhe) {
  std::string m = "A peça '" + nome + "' não cabe em nenhuma chapa disponível";
  if (!detalhe.empty()) m += " (" + detalhe + ")";
  return m + ".";
}

std::string mensagem_dialeto(const std::string& dialeto,
                             const std::optional<std::vector<std::string>>& disponiveis) {
  std::string m = "Não há post-processor registrado para o dialeto '" + dialeto + "'";
  if (disponiveis && !disponiveis->empty()) {
    // Sorts a copy, as the caller's list is const; an absent list and an empty one give the same
    // short message.
    std::vector<std::string> chaves = *disponiveis;
    ordenar_por_codigo(chaves);
    m += ". Disponíveis: " + juntar(chaves, ", ");
  }
  return m + ".";
}

std::string mensagem_entidade(const std::string& entidade, const EntityNotFoundError::Chave& chave) {
  // The key may be a number or a text, and literal is chosen by the type it holds.
  std::string texto = std::visit([](const auto& v) { return literal(v); }, chave);
  return entidade + " de identificador " + texto + " não encontrado.";
}

std::string mensagem_cruzamentos(const std::string& contorno, std::uint64_t limite) {
  return contorno + " se cruza mais de " + std::to_string(limite) +
         " vezes, além do que o Ravelin consegue corrigir sem travar. Redesenhe a peça sem laços que se cruzam.";
}

std::string mensagem_passos(const std::string& contorno, std::uint64_t limite) {
  return contorno + " pede mais de " + std::to_string(limite) +
         " passos de cálculo para ser conferido e preparado, além do que o Ravelin consegue fazer sem travar. "
         "Simplifique o desenho da peça: menos pontos, sem arestas longas que se estendam umas sobre as outras.";
}

}  // namespace

// The outline's name is not known here, so what() says just "O contorno"; mensagem rebuilds the
// sentence later with the name and the same limit.
ExcessoDeCruzamentos::ExcessoDeCruzamentos(std::uint64_t limite)
    : ContornoIntratavel(mensagem_cruzamentos("O contorno", limite), limite) {}

std::string ExcessoDeCruzamentos::mensagem(const std::string& contorno) const {
  return mensagem_cruzamentos(contorno, limite());
}

ExcessoDePassos::ExcessoDePassos(std::uint64_t limite)
    : ContornoIntratavel(mensagem_passos("O contorno", limite), limite) {}

std::string ExcessoDePassos::mensagem(const std::string& contorno) const { return mensagem_passos(contorno, limite()); }

PartTooLargeError::PartTooLargeError(const std::string& part_name, const std::string& detail)
    : NestingError(mensagem_grande_demais(part_name, detail)), part_name_(part_name) {}

UnknownDialectError::UnknownDialectError(const std::string& dialect,
                                         const std::optional<std::vector<std::string>>& available)
    : PostProcessorError(mensagem_dialeto(dialect, available)), dialect_(dialect) {}

// The base is initialised before the members, so the message reads the key before it is moved into
// key_.
EntityNotFoundError::EntityNotFoundError(const std::string& entity, Chave key)
    : PersistenceError(mensagem_entidade(entity, key)), entity_(entity), key_(std::move(key)) {}

}  // namespace ravelin
