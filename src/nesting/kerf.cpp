#include "nesting/kerf.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <tuple>

#include "core/exceptions.h"
#include "core/nesting_config.h"
#include "core/part.h"

namespace ravelin {

namespace {

constexpr double LIMITE_INFLACAO_MM = 1e-7;

double distancia_ao_segmento(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Largest distance from the original ring's vertices to the chord that replaced them, the
// simplified ring's vertices being a subsequence of the original's (Douglas–Peucker keeps
// vertices), traced from `inicio`, the first vertex of the original equal to the simplified
// ring's first. Absent when the simplified ring cannot be traced in the original.
std::optional<double> desvio_do_anel(const Contour& original, const Contour& simplificado, std::size_t inicio) {
  const std::size_t n = original.size(), m = simplificado.size();
  if (m == 0 || n == 0) return std::nullopt;
  double desvio = 0.0;
  std::size_t k = inicio;
  for (std::size_t s = 0; s < m; ++s) {
    const Point a = simplificado[s], b = simplificado[(s + 1) % m];
    std::size_t passos = 0;
    std::size_t j = (k + 1) % n;
    while (!(original[j] == b)) {
      desvio = std::max(desvio, distancia_ao_segmento(original[j], a, b));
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
  // Every original vertex by position, then ring, then place in the ring: a simplified ring is
  // traced in the rings that hold its first point, in ring order, from the first such vertex
  // of each, so the match costs a search, never a walk over every ring.
  struct Vertice {
    Point p;
    std::size_t anel, k;
  };
  auto antes = [](const Vertice& a, const Vertice& b) {
    return std::tie(a.p.x, a.p.y, a.anel, a.k) < std::tie(b.p.x, b.p.y, b.anel, b.k);
  };
  std::vector<Vertice> indice;
  for (std::size_t a = 0; a < originais.size(); ++a)
    for (std::size_t k = 0; k < originais[a].size(); ++k) indice.push_back({originais[a][k], a, k});
  std::sort(indice.begin(), indice.end(), antes);
  double desvio = 0.0;
  for (const Contour& anel : contour_points(s, false)) {
    std::optional<double> d;
    if (!anel.empty()) {
      const Point p0 = anel[0];
      auto it = std::lower_bound(indice.begin(), indice.end(), Vertice{p0, 0, 0}, antes);
      for (; !d && it != indice.end() && it->p == p0; ++it)
        if (it == indice.begin() || !(std::prev(it)->p == p0 && std::prev(it)->anel == it->anel))
          d = desvio_do_anel(originais[it->anel], anel, it->k);
    }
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
