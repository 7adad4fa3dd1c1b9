/*
 * Measures how closely a shape runs along its neighbours by growing it slightly and seeing how
 * much of the growth falls inside them. Each neighbour passes from the cheapest test to the
 * dearest: boxes, prepared intersects, then the real intersection.
 */
#include "nesting/contato_encaixe.h"

#include <memory>

#include "core/exceptions.h"
#include "core/geos_polygon.h"

namespace ravelin {

namespace {
struct PreparadaDeleter {
  void operator()(const GEOSPreparedGeometry* p) const {
    if (p) GEOSPreparedGeom_destroy_r(geos_context(), p);
  }
};
}  // namespace

Geometry halo_de(const Polygon& forma, double raio_mm) {
  GeosGeom g = with_geos(forma, [&](const GEOSGeometry* f) {
    return geos_checked(GEOSBuffer_r(geos_context(), f, raio_mm, 1), "buffer");
  });
  return geometry_from_geos(std::move(g));
}

double contato_mm(const Geometry& halo, const std::vector<Polygon>& vizinhos, double raio_mm) {
  if (halo.empty() || vizinhos.empty()) return 0.0;
  GEOSContextHandle_t h = geos_context();
  const Bounds caixa = bounds(halo);
  // Declared before the prepared geometry, which refers to it, so that it is destroyed after it.
  GeosGeom gh = geos_of(halo);
  // One prepared halo answers the intersects test of every neighbour; a neighbour it misses
  // would only have given an empty intersection.
  std::unique_ptr<const GEOSPreparedGeometry, PreparadaDeleter> preparado(GEOSPrepare_r(h, gh.get()));
  if (!preparado) geos_fail("preparação");
  double soma = 0.0;
  for (const Polygon& v : vizinhos) {
    const Bounds& b = v.data()->box;
    if (b.maxx < caixa.minx || caixa.maxx < b.minx || b.maxy < caixa.miny || caixa.maxy < b.miny) continue;
    const double a = with_geos(v, [&](const GEOSGeometry* gv) {
      if (GEOSPreparedIntersects_r(h, preparado.get(), gv) != 1) return 0.0;
      GeosGeom comum = geos_checked(GEOSIntersection_r(h, gh.get(), gv), "interseção");
      double area_comum = 0.0;
      if (!GEOSArea_r(h, comum.get(), &area_comum)) geos_fail("área");
      return area_comum;
    });
    soma += a;
  }
  // A neighbour touching along 100 mm takes about 50 mm² of a 0.5 mm halo, and 50 / 0.5 gives back
  // 100 mm. The radius must therefore be the non-zero one the halo was built with.
  return soma / raio_mm;
}

}  // namespace ravelin
