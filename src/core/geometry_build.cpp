// Construction, validity and repair of polygons.
#include <cmath>
#include <cstring>
#include <string>

#include "core/anel_convexo.h"
#include "core/exceptions.h"
#include "core/geos_polygon.h"
#include "core/passos_do_contorno.h"
#include "core/numeros.h"
#include "core/validade_por_aneis.h"

namespace ravelin {
namespace {

// Finite and within the kernel's range, checked before GEOS ever sees the ring: GEOS
// spends minutes on outlines of astronomic size that Clipper would refuse anyway.
Contour checked_ring(const Contour& ring) {
  // This pass has to exist apart from the range test: NaN compares false with every limit and
  // would slip through it.
  for (const Point& p : ring)
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      throw InvalidPolygonError("Coordenada não finita no contorno.");
  for (const Point& p : ring)
    for (double v : {p.x, p.y})
      if (std::abs(v) > MAX_COORD_MM)
        throw GeometryError("Coordenada fora do intervalo suportado: " + texto_plano(v) + " mm.");
  Contour out;
  out.reserve(ring.size() + 1);  // the closing point comes without moving the ring
  out.assign(ring.begin(), ring.end());
  close_ring(out);
  return out;
}

// Index of the piece with the greatest area, the first on a tie. An empty list also gives 0, so
// the caller must rule that out before indexing.
std::size_t largest(const std::vector<Polygon>& pieces) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < pieces.size(); ++i)
    if (area(pieces[i]) > area(pieces[best])) best = i;
  return best;
}

}  // namespace

Polygon raw_polygon(const Contour& shell, const std::vector<Contour>& holes) {
  // Points are counted as given, before closing. A triangle passes with 3 points or, already
  // closed, with 4; whether the ring encloses anything is left to a later validity check.
  if (shell.size() < 3)
    throw InvalidPolygonError("Um contorno precisa de ao menos 3 vértices (recebidos: " +
                              std::to_string(shell.size()) + ").");
  std::vector<Contour> rings;
  rings.reserve(holes.size());
  // A hole of fewer than 3 points encloses nothing.
  for (const Contour& hole : holes)
    if (hole.size() >= 3) rings.push_back(checked_ring(hole));
  return Polygon(polygon_data(checked_ring(shell), std::move(rings)));
}

Polygon make_polygon(const Contour& shell, const std::vector<Contour>& holes) {
  // The outline may come back changed: if it is invalid and its repair yields several pieces, only
  // the largest is returned.
  return sanitize(raw_polygon(shell, holes));
}

Polygon rectangle(double width_mm, double height_mm, Point origin) {
  // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
  if (!(width_mm > 0.0) || !(height_mm > 0.0))
    throw InvalidPolygonError("Dimensões devem ser positivas (recebido " + texto_plano(width_mm) +
                              " x " + texto_plano(height_mm) + " mm).");
  const double x0 = origin.x;
  const double y0 = origin.y;
  // Counter-clockwise from the corner with the smallest coordinates; raw_polygon adds the closing
  // point.
  return raw_polygon({{x0, y0}, {x0 + width_mm, y0}, {x0 + width_mm, y0 + height_mm},
                      {x0, y0 + height_mm}});
}

bool is_valid(const Polygon& polygon) {
  const PolygonData& d = *polygon.data();
  // The answer is cached in the shared data: negative means not yet known, 0 invalid, 1 valid.
  // Relaxed order is enough because the polygon never changes, so two threads that both compute it
  // store the same answer.
  const signed char known = d.valid.load(std::memory_order_relaxed);
  if (known >= 0) return known == 1;
  // A ring alone shown simple is valid: no GEOS form is built for the many discs of a drawing.
  const std::optional<bool> por_aneis = polygon.holes().empty() && (estritamente_convexo(polygon.exterior()) ||
                                                                    anel_simples(polygon.exterior()))
                                            ? std::optional<bool>(true)
                                            : validade_por_aneis_afastados(polygon);
  // An empty optional means the ring tests could not decide, and only then is GEOS asked. Its
  // result 2 signals an error, not an invalid polygon.
  const bool v = por_aneis ? *por_aneis : with_geos(polygon, [](const GEOSGeometry* g) {
    const char r = GEOSisValid_r(geos_context(), g);
    if (r == 2) geos_fail("validação");
    return r == 1;
  });
  d.valid.store(v ? 1 : 0, std::memory_order_relaxed);
  return v;
}

// Handles without a polygon and polygons without points are left out. The handle is tested first
// because an empty one may not be asked anything else, and sanitize relies on this before calling
// is_valid.
std::vector<Polygon> explode(const Geometry& geometry) {
  std::vector<Polygon> out;
  for (const Polygon& p : geometry.polygons())
    if (p && !p.empty()) out.push_back(p);
  return out;
}

Polygon sanitize(const Geometry& geometry) {
  if (geometry.empty()) throw InvalidPolygonError("Geometria vazia.");
  std::vector<Polygon> pieces = explode(geometry);
  // A single valid polygon returns as the same handle, keeping its cached measures and validity.
  if (pieces.size() == 1 && is_valid(pieces[0])) return pieces[0];
  // Several pieces are judged together as one geometry, so pieces that are each valid can still
  // need repair as a group.
  GeosGeom g = geos_of(Geometry(pieces));
  GEOSContextHandle_t h = geos_context();
  const char v = GEOSisValid_r(h, g.get());
  if (v == 2) geos_fail("validação");
  // Taken before the repair replaces the list; it stays an empty handle when there were several
  // pieces.
  const Polygon original = pieces.size() == 1 ? pieces[0] : Polygon();
  if (v != 1) pieces = explode(repaired(pieces, g.get()));
  if (pieces.empty())
    throw InvalidPolygonError("Não foi possível construir um polígono válido do contorno.");
  const Polygon& maior = pieces[largest(pieces)];
  herdar_tratavel(original, maior);
  return maior;
}

Polygon simplify(const Polygon& polygon, double tolerance_mm) {
  // Zero, negative and NaN tolerances all return the polygon unchanged.
  if (!(tolerance_mm > 0.0)) return polygon;
  // A strictly convex ring alone, or one whose chords meet nothing, simplifies as GEOS
  // simplifies it, point for point, without GEOS.
  if (polygon.holes().empty()) {
    const Contour& anel = polygon.exterior();
    const bool convexo = estritamente_convexo(anel);
    if (std::optional<Contour> r = convexo ? simplificar_anel_convexo(anel, tolerance_mm)
                                           : simplificar_anel_simples(anel, tolerance_mm)) {
      const Polygon s(polygon_data(std::move(*r), {}));
      // A simplification that collapses the outline to almost no area is discarded in favour of
      // the original.
      if (area(s) <= TOL) return polygon;
      if (!convexo) s.data()->valid.store(1, std::memory_order_relaxed);  // its ring shown simple
      return s;
    }
  }
  // Taken by polygons with holes and by rings the shortcut above declined. The result goes through
  // sanitize, so it ends as one valid polygon.
  Geometry result = with_geos(polygon, [&](const GEOSGeometry* g) {
    return geometry_from_geos(geos_checked(
        GEOSTopologyPreserveSimplify_r(geos_context(), g, tolerance_mm), "simplificação"));
  });
  if (result.empty() || area(result) <= TOL) return polygon;
  return sanitize(result);
}

std::vector<std::uint8_t> to_wkb(const Polygon& polygon) {
  std::vector<std::uint8_t> out;
  auto put_u32 = [&](std::uint32_t v) {
    // Shifting out the lowest byte first gives little-endian output on any machine: 3 is written
    // as 3, 0, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put_f64 = [&](double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  };
  auto put_ring = [&](const Contour& ring) {
    put_u32(static_cast<std::uint32_t>(ring.size()));
    for (const Point& p : ring) {
      put_f64(p.x);
      put_f64(p.y);
    }
  };
  out.push_back(1);  // little-endian
  put_u32(3);        // polygon
  if (polygon.empty()) {
    // An empty polygon is written as zero rings, 9 bytes in all.
    put_u32(0);
    return out;
  }
  // The 1 stands for the shell, which must be written before the holes. A closed square without
  // holes has 5 points and takes 1 + 4 + 4 + 4 + 5 x 16 = 93 bytes.
  put_u32(static_cast<std::uint32_t>(1 + polygon.holes().size()));
  put_ring(polygon.exterior());
  for (const Contour& hole : polygon.holes()) put_ring(hole);
  return out;
}

Geometry geometry_from_wkb(const std::vector<std::uint8_t>& bytes) {
  GEOSContextHandle_t h = geos_context();
  GEOSWKBReader* reader = GEOSWKBReader_create_r(h);
  if (!reader) geos_fail("leitor WKB");
  GEOSGeometry* g = GEOSWKBReader_read_r(h, reader, bytes.data(), bytes.size());
  // The reader is released before the result is tested, so that a failed read does not leak it.
  GEOSWKBReader_destroy_r(h, reader);
  if (!g) geos_fail("WKB");
  Geometry geometry = geometry_from_geos(GeosGeom(g));
  for (const Polygon& p : geometry.polygons()) {
    // Called only for its exceptions on non-finite or out-of-range coordinates; the closed copy it
    // returns is dropped.
    checked_ring(p.exterior());
    for (const Contour& hole : p.holes()) checked_ring(hole);
  }
  return geometry;
}

}  // namespace ravelin
