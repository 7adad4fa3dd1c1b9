#include "nesting/contato_encaixe.h"

#include "core/exceptions.h"
#include "core/geos_polygon.h"

namespace ravelin {

Geometry halo_de(const Polygon& forma, double raio_mm) {
  GeosGeom g = with_geos(forma, [&](const GEOSGeometry* f) {
    return geos_checked(GEOSBuffer_r(geos_context(), f, raio_mm, 1), "buffer");
  });
  return geometry_from_geos(std::move(g));
}

double contato_mm(const Geometry& halo, const std::vector<Polygon>& vizinhos, double raio_mm) {
  if (halo.empty() || vizinhos.empty()) return 0.0;
  GEOSContextHandle_t h = geos_context();
  GeosGeom gh = geos_of(halo);
  double soma = 0.0;
  for (const Polygon& v : vizinhos) {
    const double a = with_geos(v, [&](const GEOSGeometry* gv) {
      if (GEOSIntersects_r(h, gh.get(), gv) != 1) return 0.0;
      GeosGeom comum = geos_checked(GEOSIntersection_r(h, gh.get(), gv), "interseção");
      double area_comum = 0.0;
      if (!GEOSArea_r(h, comum.get(), &area_comum)) geos_fail("área");
      return area_comum;
    });
    soma += a;
  }
  return soma / raio_mm;
}

}  // namespace ravelin
