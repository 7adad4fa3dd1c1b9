#include "importers/numeros_de_celula.h"

#include <limits>
#include <string>

#include "core/numeros.h"

namespace ravelin {

namespace {

bool eh_digito(char c) { return c >= '0' && c <= '9'; }

// The cell without blanks and no-break spaces (U+00A0, U+2007, U+202F).
std::string sem_brancos(std::string_view celula) {
  std::string t;
  t.reserve(celula.size());
  for (std::size_t i = 0; i < celula.size(); ++i) {
    const char c = celula[i];
    if (c == ' ' || (c >= '\t' && c <= '\r')) continue;
    if (celula.substr(i, 2) == "\u00A0") {
      ++i;
      continue;
    }
    if (celula.substr(i, 3) == "\u2007" || celula.substr(i, 3) == "\u202F") {
      i += 2;
      continue;
    }
    t += c;
  }
  return t;
}

// The decimal text the separator rules make of the digits, ',', '.' and '-' of `t`, every
// other character dropped: a point for the decimal separator and no thousands separator.
std::string decimal_com_ponto(std::string_view t) {
  std::string s;
  s.reserve(t.size());
  for (char c : t)
    if (eh_digito(c) || c == ',' || c == '.' || c == '-') s += c;
  auto virgula = s.rfind(','), ponto = s.rfind('.');
  if (virgula == std::string::npos) return s;
  const char removido = (ponto != std::string::npos && ponto > virgula) ? ',' : '.';
  std::string limpo;
  limpo.reserve(s.size());
  for (char c : s) {
    if (c == removido) continue;
    limpo += (c == ',') ? '.' : c;
  }
  return limpo;
}

// "1,5E+02": a mantissa of digits, ',', '.' and '-' that the separator rules read as a decimal
// number, then directly e or E, an optional sign and at least one digit. Absent when the text
// has another form; an empty optional inside when it has this form but no finite value.
std::optional<std::optional<double>> em_forma_de_expoente(const std::string& t) {
  const auto e = t.find_first_of("eE");
  if (e == std::string::npos || e == 0) return std::nullopt;
  const std::string_view mantissa = std::string_view(t).substr(0, e);
  for (char c : mantissa)
    if (!eh_digito(c) && c != ',' && c != '.' && c != '-') return std::nullopt;
  std::string_view expoente = std::string_view(t).substr(e + 1);
  if (!expoente.empty() && (expoente[0] == '+' || expoente[0] == '-')) expoente.remove_prefix(1);
  if (expoente.empty()) return std::nullopt;
  for (char c : expoente)
    if (!eh_digito(c)) return std::nullopt;
  const std::string decimal = decimal_com_ponto(mantissa);
  // ler_numero also takes a '+' or an exponent, neither of which is in `decimal`.
  if (!ler_numero(decimal)) return std::nullopt;
  return ler_numero(decimal + std::string(t, e));
}

}  // namespace

std::optional<double> ler_numero_de_celula(std::string_view celula) {
  const std::string t = sem_brancos(celula);
  if (auto n = em_forma_de_expoente(t)) return *n;
  const std::string decimal = decimal_com_ponto(t);
  if (decimal.empty()) return std::nullopt;
  // ler_numero also takes a '+' or an exponent, neither of which can be left here.
  return ler_numero(decimal);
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
