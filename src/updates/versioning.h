#pragma once
// The one place where two version texts are compared. Never raises: a text that is not a
// version has no key, and every comparison with it answers no, so doubt means no update.
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ravelin {

inline constexpr int COMPONENTES = 4;

// A digit group of any length, kept as its digits without leading zeros so that it compares
// by value however long it is.
struct NumeroDeVersao {
  std::string digitos;
  std::strong_ordering operator<=>(const NumeroDeVersao& outro) const;
  bool operator==(const NumeroDeVersao&) const = default;
};

// A pre-release piece: a number sorts before any text.
using PedacoDeVersao = std::variant<NumeroDeVersao, std::string>;

struct ChaveDeVersao {
  std::vector<NumeroDeVersao> numeros;  // always COMPONENTES of them
  int final = 1;                        // 0 for a pre-release, 1 for a final release
  std::vector<PedacoDeVersao> pedacos;  // empty for a final release
  std::strong_ordering operator<=>(const ChaveDeVersao& outra) const;
  bool operator==(const ChaveDeVersao&) const = default;
};

std::optional<ChaveDeVersao> chave(std::optional<std::string_view> texto);
bool valida(std::optional<std::string_view> texto);
bool mais_nova(std::string_view candidata, std::string_view instalada);
bool pelo_menos(std::string_view instalada, std::string_view minima);

}  // namespace ravelin
