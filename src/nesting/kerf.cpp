#include "nesting/kerf.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/distancia_2d.h"
#include "core/exceptions.h"
#include "core/nesting_config.h"
#include "core/part.h"

namespace ravelin {

namespace {

constexpr double LIMITE_INFLACAO_MM = 1e-7;

// Largest distance from the original ring's vertices to the chord that replaced them, the
// simplified ring's vertices being a subsequence of the original's (Douglas–Peucker keeps
// vertices). Absent when the simplified ring cannot be traced in the original.
std::optional<double> desvio_do_anel(const Contour& original, const Contour& simplificado) {
  const std::size_t n = original.size(), m = simplificado.size();
  if (m == 0 || n == 0) return std::nullopt;
  std::size_t inicio = n;
  for (std::size_t k = 0; k < n && inicio == n; ++k)
    if (original[k] == simplificado[0]) inicio = k;
  if (inicio == n) return std::nullopt;
  double desvio = 0.0;
  std::size_t k = inicio;
  for (std::size_t s = 0; s < m; ++s) {
    const Point a = simplificado[s], b = simplificado[(s + 1) % m];
    std::size_t passos = 0;
    std::size_t j = (k + 1) % n;
    while (!(original[j] == b)) {
      desvio = std::max(desvio, distancia_ponto_segmento(original[j], a, b));
      j = (j + 1) % n;
      if (++passos > n) return std::nullopt;
    }
    k = j;
  }
  return k == inicio ? std::optional<double>(desvio) : std::nullopt;
}

// Mitre joins keep a rectangle a rectangle and never come out smaller than a round
// offset (past the limit the corner is squared, tangent to the round one).
Polygon crescer(const Polygon& p, double distancia, const Part& part) {
  try {
    return offset_single(p, distancia, "miter", 2.0);
  } catch (const GeometryError& e) {
    throw DegenerateGeometryError("Falha ao aplicar kerf na peça '" + part.nome + "': " + e.what());
  }
}

}  // namespace

SimplificacaoMedida simplificar_medindo(const Polygon& polygon, double tolerancia_mm) {
  if (!(tolerancia_mm > 0.0)) return {polygon, 0.0};
  const Polygon s = simplify(polygon, tolerancia_mm);
  if (s.is(polygon) || s == polygon) return {polygon, 0.0};
  const std::vector<Contour> originais = contour_points(polygon, false);
  double desvio = 0.0;
  for (const Contour& anel : contour_points(s, false)) {
    std::optional<double> d;
    for (const Contour& o : originais)
      if (!d) d = desvio_do_anel(o, anel);
    if (!d) return {polygon, 0.0};
    desvio = std::max(desvio, *d);
  }
  return {s, desvio};
}

Polygon inflar_para_nesting(const Part& part, const NestingConfig& config) {
  const double s = config.simplificacao_mm;
  const SimplificacaoMedida base = simplificar_medindo(part.geometry(), s);
  const double distancia = config.inflacao_mm() + base.desvio_mm;
  if (distancia <= LIMITE_INFLACAO_MM) return base.polygon;
  const Polygon inflado = crescer(base.polygon, distancia, part);
  if (!(s > 0.0)) return inflado;
  const SimplificacaoMedida final = simplificar_medindo(inflado, s / 2);
  if (final.desvio_mm <= LIMITE_INFLACAO_MM) return final.polygon;
  return crescer(final.polygon, final.desvio_mm, part);
}

std::vector<Polygon> compensar_contorno_para_corte(const Polygon& poly, double kerf_mm,
                                                   KerfCompensationMode modo) {
  if (modo != KerfCompensationMode::SOFTWARE || kerf_mm <= LIMITE_INFLACAO_MM) return {poly};
  try {
    std::vector<Polygon> r = offset_de_corte(poly, kerf_mm / 2, kerf_mm);
    if (r.empty()) return {poly};  // never cut nothing
    return r;
  } catch (const DegenerateGeometryError&) {
    return {poly};
  }
}

}  // namespace ravelin
