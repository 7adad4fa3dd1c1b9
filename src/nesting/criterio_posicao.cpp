/*
 * Scores a candidate position by the box that the placed parts and the new one would occupy
 * together. The sheet, the gravity setting and the rule number settle a mode and an axis, para
 * stores them with the part's own size, nota gives the base score, and refinar lowers it for
 * contact.
 */
#include "nesting/criterio_posicao.h"

#include <algorithm>
#include <cmath>

#include "core/nesting_config.h"
#include "core/numeros.h"
#include "core/sheet.h"

namespace ravelin {

namespace {
struct Regra {
  const char* modo;
  bool lado_curto;
};
constexpr Regra REGRAS[3] = {{"faixa", false}, {"compacta", false}, {"faixa", true}};
}  // namespace

std::pair<std::string, std::string> modo_e_eixo(const Sheet& sheet, const NestingConfig& config,
                                                int regra) {
  // A fixed gravity overrides the rule number, so all rules then give the same mode and axis.
  if (config.gravidade == "esquerda") return {"faixa", "x"};
  if (config.gravidade == "inferior") return {"faixa", "y"};
  const Regra& r = REGRAS[static_cast<int>(mod_piso(regra, 3))];
  bool x = sheet.largura_util_mm() >= sheet.altura_util_mm();
  if (r.lado_curto) x = !x;
  return {r.modo, x ? "x" : "y"};
}

Criterio Criterio::para(const Sheet& sheet, const Polygon& forma, const NestingConfig& config,
                        int regra) {
  auto [modo, eixo] = modo_e_eixo(sheet, config, regra);
  Criterio c;
  c.modo = std::move(modo);
  c.eixo_avanco = std::move(eixo);
  // The floors keep the divisions in nota and refinar defined for a degenerate shape.
  c.escala_mm = std::max(1e-7, std::sqrt(std::max(area(forma), 1e-7)));
  c.perimetro_mm = std::max(1e-7, perimeter(forma));
  return c;
}

NotaPosicao Criterio::nota(double x, double y, double w, double h,
                           const std::optional<Bounds>& atuais) const {
  double x0 = x, x1 = x + w, y0 = y, y1 = y + h;
  if (atuais) {
    x0 = std::min(x0, atuais->minx);
    x1 = std::max(x1, atuais->maxx);
    y0 = std::min(y0, atuais->miny);
    y1 = std::max(y1, atuais->maxy);
  }
  // For a 100 x 100 part (scale 100) and a joint box of 300 x 200, compacta gives 60000 / 10000 =
  // 6, and faixa along x gives (300 + 0.18 * 200) / 100 = 3.36.
  double custo;
  if (modo == "compacta")
    custo = (x1 - x0) * (y1 - y0) / (escala_mm * escala_mm);
  else if (eixo_avanco == "x")
    custo = ((x1 - x0) + PESO_LATERAL * (y1 - y0)) / escala_mm;
  else
    custo = ((y1 - y0) + PESO_LATERAL * (x1 - x0)) / escala_mm;
  // Rounding lets costs that differ only by noise tie, so the position across the advance axis
  // decides, then the one along it.
  if (eixo_avanco == "x") return {arredondar(custo, 6), arredondar(y, 6), arredondar(x, 6)};
  return {arredondar(custo, 6), arredondar(x, 6), arredondar(y, 6)};
}

NotaPosicao Criterio::refinar(const NotaPosicao& nota, double contato_mm) const {
  // Contact along half the perimeter takes 0.75 * 0.5 = 0.375 off the cost.
  return {arredondar(nota[0] - PESO_ENCAIXE * contato_mm / perimetro_mm, 6), nota[1], nota[2]};
}

}  // namespace ravelin
