/*
 * Reads a machine's parameters with fallbacks and normalises output file extensions. The typed
 * readers look the key up through param(chave), convert the value, and fall back on the caller's
 * default when nothing usable is found. extensao_saida puts its stored parameter through the same
 * normalisation as typed input.
 */
#include "core/machine.h"

#include "core/concatenar.h"
#include "core/texto.h"

namespace ravelin {

namespace {

bool letra_ou_digito_ascii(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::optional<std::string> normalizar_extensao(const ValorParametro& bruto) {
  std::string texto = como_texto(bruto);
  std::string_view corpo = aparar(texto);
  while (!corpo.empty() && corpo.front() == '*') corpo.remove_prefix(1);
  while (!corpo.empty() && corpo.front() == '.') corpo.remove_prefix(1);
  // Trimmed again because removing the prefix can expose blanks: "*. nc" leaves "nc", returned as
  // ".nc". An inner dot, as in "tar.gz", fails the character test below.
  corpo = aparar(corpo);
  if (corpo.empty() || corpo.size() > MAX_LETRAS_EXTENSAO) return std::nullopt;
  for (char c : corpo)
    if (!letra_ou_digito_ascii(c)) return std::nullopt;
  return concatenar(".", corpo);
}

ValorParametro Machine::param(std::string_view chave, ValorParametro padrao) const {
  const ValorParametro* v = param(chave);
  return v ? *v : padrao;
}

double Machine::param_numero(std::string_view chave, double padrao) const {
  const ValorParametro* v = param(chave);
  if (!v) return padrao;
  return como_numero(*v).value_or(padrao);
}

bool Machine::param_booleano(std::string_view chave, bool padrao) const {
  const ValorParametro* v = param(chave);
  if (!v) return padrao;
  return como_booleano(*v).value_or(padrao);
}

std::string Machine::param_texto(std::string_view chave, std::string padrao) const {
  const ValorParametro* v = param(chave);
  // A stored null counts as absent here, while the untyped param() with a default returns it as it
  // is.
  if (!v || std::holds_alternative<std::nullptr_t>(*v)) return padrao;
  return como_texto(*v);
}

std::optional<std::string> Machine::extensao_saida() const {
  const ValorParametro* v = param("extensao_saida");
  return normalizar_extensao(v ? *v : ValorParametro(std::string()));
}

std::string Machine::descricao() const {
  std::string out;
  if (!fabricante.empty()) out = fabricante + " ";
  out += nome;
  out += " [" + std::string(label(tipo_processo)) + "/" + dialeto_controlador + "]";
  return out;
}

}  // namespace ravelin
