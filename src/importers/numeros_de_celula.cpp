#include "importers/numeros_de_celula.h"

#include <limits>
#include <string>

#include "core/numeros.h"

namespace ravelin {

std::optional<double> ler_numero_de_celula(std::string_view celula) {
  std::string t;
  t.reserve(celula.size());
  for (char c : celula)
    if ((c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-') t += c;
  if (t.empty()) return std::nullopt;
  auto virgula = t.rfind(','), ponto = t.rfind('.');
  if (virgula != std::string::npos) {
    char removido = (ponto != std::string::npos && ponto > virgula) ? ',' : '.';
    std::string limpo;
    limpo.reserve(t.size());
    for (char c : t) {
      if (c == removido) continue;
      limpo += (c == ',') ? '.' : c;
    }
    t = std::move(limpo);
  }
  // ler_numero also takes a '+' or an exponent, neither of which can be left here.
  return ler_numero(t);
}

std::optional<std::int64_t> ler_inteiro_de_celula(std::string_view celula) {
  auto v = ler_numero_de_celula(celula);
  if (!v) return std::nullopt;
  double r = arredondar(*v);
  constexpr double LIMITE = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  if (r > LIMITE || r < -LIMITE) return std::nullopt;
  return static_cast<std::int64_t>(r);
}

}  // namespace ravelin
