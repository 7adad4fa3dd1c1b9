/*
 * Offsets an outline for cutting: rings with too many points are thinned, the kerf sets how far
 * chords may stray, and that figure is tightened for Clipper before the offset runs.
 */
#include "core/offset_de_corte.h"

#include <algorithm>
#include <cmath>

#include "core/geometry_clipper.h"

namespace ravelin {

double tolerancia_de_arco(double kerf_mm) {
  // A kerf of 0.2 gives 0.1 × 0.025 = 0.0025, so the floor of 0.02 applies; it governs up to a
  // kerf of 1.6.
  return std::max(TOLERANCIA_ARCO_MINIMA_MM, kerf_mm / 2 * FRACAO_TOLERANCIA_ARCO);
}

double tolerancia_para_o_clipper(double distancia_mm, double tolerancia_mm) {
  const double r = std::abs(distancia_mm);
  if (!(r > 0.0)) return tolerancia_mm;
  // The half angle of a chord straying by the tolerance, cut so that one and a half steps still
  // fit it: radius 1 and 0.02 give about 0.0089. The cap at 1 keeps acos in its domain.
  const double meio_passo = std::acos(1.0 - std::min(tolerancia_mm / r, 1.0)) / 1.5;
  return r * (1.0 - std::cos(meio_passo));
}

namespace {

Contour sem_pontos_densos(const Contour& anel) {
  if (anel.size() <= PONTOS_DE_UM_ANEL_DENSO) return anel;
  ClipperLib::Path caminho = clipper_path(anel);
  while (caminho.size() > 1 && caminho.front() == caminho.back()) caminho.pop_back();
  return contour_from_path(sem_pontos_alinhados(caminho, DESVIO_DOS_PONTOS_DENSOS));
}

}  // namespace

Polygon sem_pontos_densos(const Polygon& poly) {
  const auto denso = [](const Contour& c) { return c.size() > PONTOS_DE_UM_ANEL_DENSO; };
  if (!poly || (!denso(poly.exterior()) && std::none_of(poly.holes().begin(), poly.holes().end(), denso))) return poly;
  std::vector<Contour> furos;
  for (const Contour& h : poly.holes()) furos.push_back(sem_pontos_densos(h));
  return raw_polygon(sem_pontos_densos(poly.exterior()), furos);
}

std::vector<Polygon> offset_de_corte(const Polygon& poly, double distancia_mm, double kerf_mm) {
  return offset_polygon(sem_pontos_densos(poly), distancia_mm, "round", 2.0,
                        tolerancia_para_o_clipper(distancia_mm, tolerancia_de_arco(kerf_mm)));
}

}  // namespace ravelin
