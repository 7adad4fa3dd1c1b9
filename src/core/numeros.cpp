#include "core/numeros.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "core/texto.h"

namespace ravelin {

namespace {

std::string nao_finito(double v) {
  if (std::isnan(v)) return "nan";
  return v < 0 ? "-inf" : "inf";
}

// Shortest round-trip digits laid out by their decimal exponent; with `expoente`, the
// exponent form below 1e-4 and from 1e16 on.
std::string plano(double v, bool expoente) {
  if (!std::isfinite(v)) return nao_finito(v);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string s(buf, r.ptr);
  bool negativo = s[0] == '-';
  if (negativo) s.erase(0, 1);
  auto e = s.find('e');
  int exp10 = std::stoi(s.substr(e + 1));
  std::string digitos;
  for (char c : s.substr(0, e))
    if (c != '.') digitos += c;
  std::string out = negativo ? "-" : "";
  if (expoente && (exp10 < -4 || exp10 >= 16)) {
    out += digitos[0];
    if (digitos.size() > 1) {
      out += '.';
      out.append(digitos, 1);
    }
    char eb[16];
    std::snprintf(eb, sizeof eb, "e%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    out += eb;
  } else if (exp10 < 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-exp10 - 1), '0');
    out.append(digitos);
  } else {
    auto inteiros = static_cast<std::size_t>(exp10 + 1);
    if (digitos.size() <= inteiros) {
      out.append(digitos);
      out.append(inteiros - digitos.size(), '0');
      out.append(".0");
    } else {
      out.append(digitos, 0, inteiros);
      out += '.';
      out.append(digitos, inteiros);
    }
  }
  return out;
}

}  // namespace

std::string texto_curto(double v) {
  if (!std::isfinite(v)) return nao_finito(v);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

std::string texto_plano(double v) { return plano(v, true); }

std::string texto_decimal(double v) { return plano(v, false); }

std::string texto_plano(std::int64_t v) { return std::to_string(v); }

std::string texto_fixo(double v, int casas) {
  if (casas < 0 || casas > CASAS_MAXIMAS)
    throw std::invalid_argument("casas decimais fora de 0 a " + std::to_string(CASAS_MAXIMAS) + ": " +
                                std::to_string(casas));
  if (!std::isfinite(v)) return nao_finito(v);
  // to_chars works on the exact binary value and breaks exact ties to even. The largest
  // double has 309 digits before the point, so this buffer always holds the text.
  char buf[16 + 309 + CASAS_MAXIMAS];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, casas);
  if (r.ec != std::errc()) throw std::length_error("número grande demais para o texto: " + texto_plano(v));
  return std::string(buf, r.ptr);
}

std::string texto_agrupado(double v, int casas, char milhar, char decimal) {
  const std::string fixo = texto_fixo(v, casas);
  if (!std::isfinite(v)) return fixo;
  const std::size_t inicio = fixo[0] == '-' ? 1 : 0;
  const std::size_t ponto = std::min(fixo.find('.'), fixo.size());
  std::string out = fixo.substr(0, inicio);
  for (std::size_t i = inicio; i < ponto; ++i) {
    if (i > inicio && (ponto - i) % 3 == 0) out += milhar;
    out += fixo[i];
  }
  if (ponto < fixo.size()) out += decimal + fixo.substr(ponto + 1);
  return out;
}

int casas_do_numero(double v, int maximo, int minimo) {
  const std::string fixo = texto_fixo(v, maximo);
  if (!std::isfinite(v)) return std::max(minimo, 0);
  int casas = maximo;
  while (casas > minimo && fixo[fixo.size() - static_cast<std::size_t>(maximo - casas) - 1] == '0') --casas;
  return casas;
}

namespace {

constexpr double POTENCIAS_DE_DEZ[CASAS_MAXIMAS + 1] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,
                                                        1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

// The text path's value by arithmetic. v × 10^casas is one rounding away from the exact
// product, so its nearest integer is the exact one unless a half lies within that error;
// that integer and the power are exact doubles, and their quotient is rounded to nearest as
// the text is read. None where a half is that near or the integer would not be exact.
std::optional<double> arredondado_por_conta(double v, int casas) {
  const double escala = POTENCIAS_DE_DEZ[casas];
  const double p = v * escala;
  const double a = std::abs(p);
  if (!(a < 0x1p52)) return std::nullopt;
  const double fracao = a - std::floor(a);
  const double ulp = std::nextafter(a, std::numeric_limits<double>::infinity()) - a;
  if (std::abs(fracao - 0.5) <= 4.0 * ulp) return std::nullopt;
  return std::round(p) / escala;
}

}  // namespace

double arredondar(double v, int casas) {
  if (!std::isfinite(v)) return v;
  if (casas >= 0 && casas <= CASAS_MAXIMAS)
    if (const std::optional<double> r = arredondado_por_conta(v, casas)) return *r;
  return arredondar_pelo_texto(v, casas);
}

double arredondar_pelo_texto(double v, int casas) {
  if (!std::isfinite(v)) return v;
  std::string t = texto_fixo(v, casas);
  double out = 0.0;
  std::from_chars(t.data(), t.data() + t.size(), out);
  return out;
}

double mod_piso(double a, double b) {
  double m = std::fmod(a, b);
  if (m != 0.0 && ((m < 0) != (b < 0))) m += b;
  if (m == 0.0) return std::copysign(0.0, b);
  // A tiny negative a gives a + b == b in floating point: the result must stay below b.
  if (b > 0 && m >= b) return 0.0;
  if (b < 0 && m <= b) return -0.0;
  return m;
}

std::string literal(std::string_view texto) {
  bool tem_simples = texto.find('\'') != std::string_view::npos;
  bool tem_duplas = texto.find('"') != std::string_view::npos;
  char aspas = (tem_simples && !tem_duplas) ? '"' : '\'';
  std::string out(1, aspas);
  for (unsigned char c : texto) {
    if (c == '\\') out += "\\\\";
    else if (c == static_cast<unsigned char>(aspas)) { out += '\\'; out += static_cast<char>(c); }
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7f) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      out += b;
    } else out += static_cast<char>(c);
  }
  out += aspas;
  return out;
}

std::string literal(std::int64_t v) { return std::to_string(v); }
std::string literal(double v) { return texto_plano(v); }

std::optional<double> ler_numero(std::string_view texto) {
  std::string_view t = aparar(texto);
  if (t.empty()) return std::nullopt;
  std::string_view corpo = t;
  bool negativo = false;
  if (corpo[0] == '+' || corpo[0] == '-') {
    negativo = corpo[0] == '-';
    corpo.remove_prefix(1);
  }
  // Only digits, one point and an exponent: from_chars alone would take "nan", "inf" and a
  // second sign. Begun by a digit or the point, what it reads in the general format is exactly
  // that, so reading the whole text is the check (numbers of large drawings are read millions
  // of times).
  if (corpo.empty() || !((corpo[0] >= '0' && corpo[0] <= '9') || corpo[0] == '.')) return std::nullopt;
  double v = 0.0;
  auto r = std::from_chars(corpo.data(), corpo.data() + corpo.size(), v, std::chars_format::general);
  if (r.ptr != corpo.data() + corpo.size()) return std::nullopt;
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is not a finite number.
    bool expoente_negativo = corpo.find("e-") != std::string_view::npos || corpo.find("E-") != std::string_view::npos;
    if (!expoente_negativo) return std::nullopt;
    v = 0.0;
  } else if (r.ec != std::errc()) {
    return std::nullopt;
  }
  if (!std::isfinite(v)) return std::nullopt;
  return negativo ? -v : v;
}

std::optional<std::int64_t> ler_inteiro(std::string_view texto) {
  std::string_view t = aparar(texto);
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  std::int64_t v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

}  // namespace ravelin
