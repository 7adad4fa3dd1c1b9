#include "core/offset_de_corte.h"

#include <algorithm>
#include <cmath>

namespace ravelin {

double tolerancia_de_arco(double kerf_mm) {
  return std::max(TOLERANCIA_ARCO_MINIMA_MM, kerf_mm / 2 * FRACAO_TOLERANCIA_ARCO);
}

double tolerancia_para_o_clipper(double distancia_mm, double tolerancia_mm) {
  const double r = std::abs(distancia_mm);
  if (!(r > 0.0)) return tolerancia_mm;
  const double meio_passo = std::acos(1.0 - std::min(tolerancia_mm / r, 1.0)) / 1.5;
  return r * (1.0 - std::cos(meio_passo));
}

std::vector<Polygon> offset_de_corte(const Polygon& poly, double distancia_mm, double kerf_mm) {
  return offset_polygon(poly, distancia_mm, "round", 2.0,
                        tolerancia_para_o_clipper(distancia_mm, tolerancia_de_arco(kerf_mm)));
}

}  // namespace ravelin
