#pragma once
// Free-form machine parameters: an ordered map from key to a number, text or flag, as the
// machine form and the store write them (JSON). Readers ask by key and bring their own
// default, so two writers may give one key different defaults.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ravelin {

// A JSON array or object typed into the free box, kept as its JSON text so that it
// survives a round trip through the store; no writer reads such values.
struct JsonBruto {
  std::string texto;
  bool operator==(const JsonBruto&) const = default;
};

using ValorParametro = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, JsonBruto>;

// A number (whole or not) or a text that reads as one; absent otherwise (flags included).
std::optional<double> como_numero(const ValorParametro& v);
// A flag, or a whole number 0 / 1; absent otherwise.
std::optional<bool> como_booleano(const ValorParametro& v);
// The value as text: a text unchanged, numbers in plain form, flags as "true"/"false",
// null as the empty text, JSON values as their JSON text.
std::string como_texto(const ValorParametro& v);

class Parametros {
 public:
  using Par = std::pair<std::string, ValorParametro>;

  Parametros() = default;
  Parametros(std::initializer_list<Par> pares);

  // The stored value, or nullptr when the key is absent.
  const ValorParametro* procurar(std::string_view chave) const;
  bool contem(std::string_view chave) const { return procurar(chave) != nullptr; }
  // A key already present keeps its place; a new key goes to the end.
  void definir(std::string chave, ValorParametro valor);
  bool remover(std::string_view chave);

  std::vector<Par>::const_iterator begin() const { return pares_.begin(); }
  std::vector<Par>::const_iterator end() const { return pares_.end(); }
  std::size_t size() const { return pares_.size(); }
  bool empty() const { return pares_.empty(); }

  // Same keys with equal values, in any order (numbers compare by value, 1 == 1.0).
  bool operator==(const Parametros& outro) const;

 private:
  std::vector<Par> pares_;
};

}  // namespace ravelin
