/*
 * Keeps machine parameters as an ordered list of pairs and converts their values on reading. Every
 * insertion goes through definir, which overwrites a key it finds, so no key occurs twice; lookup
 * and equality rely on that. A key repeated in the initial list keeps its first place and its last
 * value.
 */
#include "core/parametros.h"

#include "core/numeros.h"

namespace ravelin {

std::optional<double> como_numero(const ValorParametro& v) {
  if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (auto d = std::get_if<double>(&v)) return *d;
  if (auto s = std::get_if<std::string>(&v)) return ler_numero(*s);
  return std::nullopt;
}

std::optional<bool> como_booleano(const ValorParametro& v) {
  if (auto b = std::get_if<bool>(&v)) return *b;
  // Only an integer counts here: 2, the double 1.0 and the text "true" all read as absent.
  if (auto i = std::get_if<std::int64_t>(&v); i && (*i == 0 || *i == 1)) return *i == 1;
  return std::nullopt;
}

std::string como_texto(const ValorParametro& v) {
  struct Visitante {
    std::string operator()(std::nullptr_t) const { return ""; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int64_t i) const { return texto_plano(i); }
    std::string operator()(double d) const { return texto_plano(d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const JsonBruto& j) const { return j.texto; }
  };
  // std::visit needs an overload for each alternative; a type added to ValorParametro should get
  // its own, or an implicit conversion may pick another.
  return std::visit(Visitante{}, v);
}

Parametros::Parametros(std::initializer_list<Par> pares) {
  for (const auto& p : pares) definir(p.first, p.second);
}

// The pointer aims into pares_, so adding or removing a key can leave it dangling; use it before
// changing the map.
const ValorParametro* Parametros::procurar(std::string_view chave) const {
  for (const auto& p : pares_)
    if (p.first == chave) return &p.second;
  return nullptr;
}

void Parametros::definir(std::string chave, ValorParametro valor) {
  for (auto& p : pares_)
    if (p.first == chave) {
      p.second = std::move(valor);
      return;
    }
  pares_.emplace_back(std::move(chave), std::move(valor));
}

bool Parametros::remover(std::string_view chave) {
  for (auto it = pares_.begin(); it != pares_.end(); ++it)
    if (it->first == chave) {
      pares_.erase(it);
      return true;
    }
  return false;
}

namespace {

bool valores_iguais(const ValorParametro& a, const ValorParametro& b) {
  bool a_num = std::holds_alternative<std::int64_t>(a) || std::holds_alternative<double>(a);
  bool b_num = std::holds_alternative<std::int64_t>(b) || std::holds_alternative<double>(b);
  if (a_num && b_num) {
    // Integers are compared as integers because doubles merge large ones: 9007199254740993 would
    // equal 9007199254740992.
    if (std::holds_alternative<std::int64_t>(a) && std::holds_alternative<std::int64_t>(b))
      return std::get<std::int64_t>(a) == std::get<std::int64_t>(b);
    return *como_numero(a) == *como_numero(b);
  }
  return a == b;
}

}  // namespace

bool Parametros::operator==(const Parametros& outro) const {
  // With equal sizes and unique keys, finding each key of one side in the other proves the key
  // sets equal.
  if (size() != outro.size()) return false;
  for (const auto& [chave, valor] : pares_) {
    const ValorParametro* v = outro.procurar(chave);
    if (!v || !valores_iguais(valor, *v)) return false;
  }
  return true;
}

}  // namespace ravelin
