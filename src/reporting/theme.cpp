/*
 * Parses colour text into components from 0 to 1, does the arithmetic there and writes the result
 * back as "#rrggbb". Shades, outline colours and the choice of text colour all go through the same
 * parser, so malformed text throws from any of them that takes a colour. The palette object holds
 * no state and forwards to the constants and free functions, so both ways of asking give the same
 * answer.
 */
#include "reporting/theme.h"

#include <algorithm>
#include <cmath>

#include "core/exceptions.h"
#include "core/numeros.h"

namespace ravelin::theme {

namespace {

[[noreturn]] void cor_invalida(std::string_view cor) {
  throw ValidationError("Cor hexadecimal inválida: " + literal(cor));
}

int digito_hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

double limitar(double fator) { return std::clamp(fator, 0.0, 1.0); }

// The theme:: prefix is needed in each body: the methods carry the names of what they forward to,
// and an unqualified cor_da_peca would call itself without end.
class PaletaPapel final : public ProtocoloDePaleta {
 public:
  std::string COR_CHAPA() const override { return std::string(theme::COR_CHAPA); }
  std::string COR_BORDA_CHAPA() const override { return std::string(theme::COR_BORDA_CHAPA); }
  std::string COR_MARGEM() const override { return std::string(theme::COR_MARGEM); }
  std::string COR_TEXTO() const override { return std::string(theme::COR_TEXTO); }
  std::string COR_TEXTO_FRACO() const override { return std::string(theme::COR_TEXTO_FRACO); }
  std::string COR_SOBRA() const override { return std::string(theme::COR_SOBRA); }
  std::string COR_SOBRA_FUNDO() const override { return std::string(theme::COR_SOBRA_FUNDO); }
  std::string COR_INVALIDO() const override { return std::string(theme::COR_INVALIDO); }
  std::string COR_INVALIDO_FUNDO() const override { return std::string(theme::COR_INVALIDO_FUNDO); }
  std::string COR_COTA() const override { return std::string(theme::COR_COTA); }
  std::string COR_COTA_TEXTO() const override { return std::string(theme::COR_COTA_TEXTO); }

  std::string cor_da_peca(int indice) const override { return theme::cor_da_peca(indice); }
  std::string cor_do_contorno(int indice) const override { return theme::cor_do_contorno(indice); }
  std::string cor_de_texto_sobre(std::string_view fundo) const override {
    return theme::cor_de_texto_sobre(fundo);
  }
  std::string cor_de_rotulo_de_sobra(std::string_view cor_da_sobra) const override {
    return theme::cor_de_rotulo_de_sobra(cor_da_sobra);
  }
};

}  // namespace

Rgb rgb(std::string_view cor) {
  std::string_view d = cor;
  while (!d.empty() && d.front() == '#') d.remove_prefix(1);
  std::string seis(d);
  // The digits are read from d, which views the caller's text and not seis, so seis can be
  // overwritten here.
  if (seis.size() == 3) seis = {d[0], d[0], d[1], d[1], d[2], d[2]};
  if (seis.size() != 6) cor_invalida(cor);
  double c[3];
  for (int i = 0; i < 3; ++i) {
    const int alto = digito_hex(seis[2 * i]), baixo = digito_hex(seis[2 * i + 1]);
    if (alto < 0 || baixo < 0) cor_invalida(cor);
    c[i] = (alto * 16 + baixo) / 255.0;
  }
  return {c[0], c[1], c[2]};
}

std::string hex_de_rgb(const Rgb& c) {
  static constexpr char DIGITOS[] = "0123456789abcdef";
  std::string out = "#";
  for (double v : {c.r, c.g, c.b}) {
    // nearbyint rounds halves to even in the default rounding mode; a NaN reads as 0.
    const double x = std::isnan(v) ? 0.0 : std::nearbyint(v * 255.0);
    // Clamped before the cast, since converting an out-of-range double to int is undefined and the
    // value indexes DIGITOS. For 0.5, 127.5 rounds to 128 and gives "80".
    const auto canal = static_cast<int>(std::clamp(x, 0.0, 255.0));
    out += DIGITOS[canal / 16];
    out += DIGITOS[canal % 16];
  }
  return out;
}

std::string escurecer(std::string_view cor, double fator) {
  // The share of each component that is kept: "#ffffff" with 0.45 keeps 0.55, 140.25 rounds to
  // 140, and the result is "#8c8c8c".
  const double k = 1.0 - limitar(fator);
  const Rgb c = rgb(cor);
  return hex_de_rgb({c.r * k, c.g * k, c.b * k});
}

std::string clarear(std::string_view cor, double fator) {
  const double k = limitar(fator);
  const Rgb c = rgb(cor);
  // Each component covers the share k of its distance to 1, so "#000000" with 0.2 becomes
  // "#333333".
  return hex_de_rgb({c.r + (1.0 - c.r) * k, c.g + (1.0 - c.g) * k, c.b + (1.0 - c.b) * k});
}

double luminancia(std::string_view cor) {
  const Rgb c = rgb(cor);
  return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

std::string cor_da_peca(int indice) {
  const int n = static_cast<int>(PALETA_PECAS.size());
  // C++ keeps the sign in %, hence the second step: -1 gives -1, then 9, the last colour. n is an
  // int because an unsigned size would turn a negative index into a huge one.
  return std::string(PALETA_PECAS[static_cast<std::size_t>(((indice % n) + n) % n)]);
}

std::string cor_do_contorno(int indice) { return escurecer(cor_da_peca(indice), 0.45); }

std::string cor_de_texto_sobre(std::string_view fundo) {
  // "#8fbcd9" has a luminance near 0.70 and takes dark text; "#2f6fb0", near 0.39, takes light
  // text, as does exactly 0.55.
  return std::string(luminancia(fundo) > 0.55 ? COR_TEXTO : COR_TEXTO_CLARO);
}

std::string cor_de_rotulo_de_sobra(std::string_view cor_da_sobra) { return escurecer(cor_da_sobra, 0.25); }

const ProtocoloDePaleta& paleta_papel() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const PaletaPapel paleta;
  return paleta;
}

}  // namespace ravelin::theme
