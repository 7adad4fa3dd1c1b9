/*
 * Converts polygons between the ring form held in PolygonData and GEOS geometries. polygon_data
 * computes area and box at once, while the perimeter, the GEOS form and the prepared form are made
 * on first request and kept in the PolygonData, whose destructor frees the two GEOS forms. The
 * header's with_geos and with_prepared take geos_mutex before they call the geos_cached functions.
 * Results of GEOS operations return through geometry_from_geos, which flattens collections into a
 * list of polygons.
 */
#include "core/geos_polygon.h"

#include <cmath>

#include "core/cruzamentos.h"
#include "core/exceptions.h"

namespace ravelin {
namespace {

double ring_signed_area_closed(const Contour& ring) {
  // Shoelace over a closed ring, shifted to the first point for precision (as GEOS does).
  if (ring.size() < 4) return 0.0;
  const double x0 = ring[0].x;
  const double y0 = ring[0].y;
  double sum = 0.0;
  // The sides that touch point 0 add nothing after the shift, so the loop skips them. For (10,10)
  // (12,10) (12,13) (10,13) (10,10) the terms are 6, 6 and 0, giving 12 / 2 = 6. Counter-clockwise
  // rings come out positive, clockwise ones negative.
  for (std::size_t i = 1; i + 1 < ring.size(); ++i)
    sum += (ring[i].x - x0) * (ring[i + 1].y - y0) - (ring[i + 1].x - x0) * (ring[i].y - y0);
  return sum / 2.0;
}

// Adds the sides between consecutive points only, so the ring must repeat its first point at the
// end for the last side to count. An empty ring gives 0.
double ring_length(const Contour& ring) {
  double len = 0.0;
  for (std::size_t i = 1; i < ring.size(); ++i)
    len += std::hypot(ring[i].x - ring[i - 1].x, ring[i].y - ring[i - 1].y);
  return len;
}

GEOSGeometry* ring_to_geos(GEOSContextHandle_t h, const Contour& ring) {
  // GEOS refuses a closed ring of fewer than 4 points; a degenerate ring stays degenerate
  // (and invalid) instead of failing to build, so that repair can report it.
  Contour padded;
  const Contour* use = &ring;
  if (!ring.empty() && ring.size() < 4) {
    // Repeating the first point keeps the ring closed: A, B becomes A, B, A, A. The copy leaves
    // the caller's ring as it was.
    padded = ring;
    while (padded.size() < 4) padded.push_back(ring.front());
    use = &padded;
  }
  GEOSCoordSequence* seq = GEOSCoordSeq_copyFromBuffer_r(
      h, reinterpret_cast<const double*>(use->data()), static_cast<unsigned>(use->size()), 0, 0);
  if (!seq) geos_fail("coordenadas");
  // The ring takes ownership of seq, so seq is not destroyed here. The ring itself is returned as
  // a raw pointer that the caller must free or hand on.
  GEOSGeometry* g = GEOSGeom_createLinearRing_r(h, seq);
  if (!g) geos_fail("anel");
  return g;
}

Contour ring_from_geos(GEOSContextHandle_t h, const GEOSGeometry* ring) {
  // The sequence is borrowed from the ring and must not be destroyed; the points are copied out
  // below.
  const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(h, ring);
  unsigned n = 0;
  if (!seq || !GEOSCoordSeq_getSize_r(h, seq, &n)) geos_fail("coordenadas");
  Contour out(n);
  if (n > 0 && !GEOSCoordSeq_copyToBuffer_r(h, seq, reinterpret_cast<double*>(out.data()), 0, 0))
    geos_fail("coordenadas");
  return out;
}

// ring_to_geos and ring_from_geos cast a Contour's storage to a flat x, y, x, y buffer. A further
// field in Point would shift every coordinate after the first point.
static_assert(sizeof(Point) == 2 * sizeof(double), "Point must be two packed doubles");

}  // namespace

// The end points are compared exactly, so a last point that is merely close to the first still
// gets a closing point after it. Empty and single-point rings stay unchanged.
void close_ring(Contour& ring) {
  if (!ring.empty() && !(ring.front() == ring.back())) ring.push_back(ring.front());
}

// Area is the shell's absolute area less that of each hole, so ring direction does not matter: a
// 10 by 10 shell with a 2 by 3 hole gives 94. Holes grow the box too, so it covers every point
// even if a hole reaches outside the shell. With no points at all, the box keeps its default.
std::shared_ptr<PolygonData> polygon_data(Contour shell, std::vector<Contour> holes) {
  auto d = std::make_shared<PolygonData>();
  d->shell = std::move(shell);
  d->holes = std::move(holes);
  d->area = std::abs(ring_signed_area_closed(d->shell));
  // The first point seeds the box, so that the default box does not get mixed into the minimum and
  // maximum.
  bool first = true;
  auto grow = [&](const Contour& ring) {
    for (const Point& p : ring) {
      if (first) {
        d->box = {p.x, p.y, p.x, p.y};
        first = false;
      } else {
        d->box.minx = std::min(d->box.minx, p.x);
        d->box.miny = std::min(d->box.miny, p.y);
        d->box.maxx = std::max(d->box.maxx, p.x);
        d->box.maxy = std::max(d->box.maxy, p.y);
      }
    }
  };
  grow(d->shell);
  for (const Contour& hole : d->holes) {
    d->area -= std::abs(ring_signed_area_closed(hole));
    grow(hole);
  }
  return d;
}

// NaN marks a perimeter not yet computed. Threads that arrive together may each compute it, but
// they store the same value and publish no other data through it, so relaxed ordering is enough.
double perimetro(const PolygonData& d) {
  double p = d.perimeter.load(std::memory_order_relaxed);
  if (!std::isnan(p)) return p;
  p = ring_length(d.shell);
  for (const Contour& hole : d.holes) p += ring_length(hole);
  d.perimeter.store(p, std::memory_order_relaxed);
  return p;
}

PolygonData::~PolygonData() {
  GEOSContextHandle_t h = geos_disposal_context();
  // The prepared form refers to the plain geometry, so it has to be destroyed first.
  if (prepared) GEOSPreparedGeom_destroy_r(h, prepared);
  if (geos) GEOSGeom_destroy_r(h, geos);
}

GeosGeom build_geos(const PolygonData& data) {
  GEOSContextHandle_t h = geos_context();
  if (data.shell.empty()) return geos_checked(GEOSGeom_createEmptyPolygon_r(h), "polígono");
  // The owning pointer frees the shell if building a hole throws.
  GeosGeom shell(ring_to_geos(h, data.shell));
  std::vector<GEOSGeometry*> holes;
  // Reserving first means push_back cannot fail on memory and lose a ring that was just created.
  holes.reserve(data.holes.size());
  try {
    for (const Contour& hole : data.holes) holes.push_back(ring_to_geos(h, hole));
  } catch (...) {
    for (GEOSGeometry* g : holes) GEOSGeom_destroy_r(h, g);
    throw;
  }
  GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, shell.get(), holes.data(),
                                                static_cast<unsigned>(holes.size()));
  if (!poly) {
    for (GEOSGeometry* g : holes) GEOSGeom_destroy_r(h, g);
    geos_fail("polígono");
  }
  shell.release();  // owned by poly now
  return GeosGeom(poly);
}

// The result belongs to the PolygonData and must not be freed by the caller. If build_geos throws,
// the field stays null and the next call tries again.
const GEOSGeometry* geos_cached(const PolygonData& data) {
  if (!data.geos) data.geos = build_geos(data).release();
  return data.geos;
}

const GEOSPreparedGeometry* geos_cached_prepared(const PolygonData& data) {
  if (!data.prepared) {
    // geos_cached takes no lock of its own, so it can be called here while the caller already
    // holds geos_mutex.
    const GEOSPreparedGeometry* p = GEOSPrepare_r(geos_context(), geos_cached(data));
    if (!p) geos_fail("preparação");
    data.prepared = p;
  }
  return data.prepared;
}

// Copies the points out of g, which stays with its owner. An empty polygon returns early with no
// rings, and any type other than a polygon is refused.
Polygon polygon_from_geos(const GEOSGeometry* g) {
  GEOSContextHandle_t h = geos_context();
  if (GEOSGeomTypeId_r(h, g) != GEOS_POLYGON) throw GeometryError("Geometria não é um polígono.");
  if (GEOSisEmpty_r(h, g) == 1) return Polygon(polygon_data({}, {}));
  const GEOSGeometry* ext = GEOSGetExteriorRing_r(h, g);
  if (!ext) geos_fail("anel externo");
  Contour shell = ring_from_geos(h, ext);
  const int n = GEOSGetNumInteriorRings_r(h, g);
  if (n < 0) geos_fail("furos");
  std::vector<Contour> holes;
  holes.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const GEOSGeometry* ring = GEOSGetInteriorRingN_r(h, g, i);
    if (!ring) geos_fail("furos");
    holes.push_back(ring_from_geos(h, ring));
  }
  return Polygon(polygon_data(std::move(shell), std::move(holes)));
}

Polygon polygon_from_geos(GeosGeom g) {
  // The rings are read while g still owns the geometry, so it is freed if the reading throws; only
  // afterwards does the new polygon take it over.
  Polygon p = polygon_from_geos(g.get());
  // Nobody else sees the new value yet, so the cache can be filled without the lock.
  std::const_pointer_cast<PolygonData>(p.data())->geos = g.release();
  return p;
}

}  // namespace ravelin

namespace ravelin {
namespace {

// Parts are borrowed from the parent geometry, so each polygon copies its rings and builds its own
// GEOS form when first asked.
void collect_polygons(GEOSContextHandle_t h, const GEOSGeometry* g, std::vector<Polygon>& out) {
  const int type = GEOSGeomTypeId_r(h, g);
  if (type == GEOS_POLYGON) {
    if (GEOSisEmpty_r(h, g) != 1) out.push_back(polygon_from_geos(g));
    return;
  }
  if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
    const int n = GEOSGetNumGeometries_r(h, g);
    for (int i = 0; i < n; ++i) collect_polygons(h, GEOSGetGeometryN_r(h, g, i), out);
  }
}

}  // namespace

Geometry geometry_from_geos(GeosGeom g) {
  GEOSContextHandle_t h = geos_context();
  if (GEOSGeomTypeId_r(h, g.get()) == GEOS_POLYGON) {
    if (GEOSisEmpty_r(h, g.get()) == 1) return Geometry();
    // A lone polygon takes over g as its cached form. On the path below, g is freed on return,
    // after its parts have been copied.
    return Geometry(polygon_from_geos(std::move(g)));
  }
  std::vector<Polygon> out;
  collect_polygons(h, g.get(), out);
  return Geometry(std::move(out));
}

// One polygon gives a plain polygon, several give a multipolygon and none gives an empty
// multipolygon. Every polygon must be set, since with_geos dereferences its data.
GeosGeom geos_of(const Geometry& geometry) {
  GEOSContextHandle_t h = geos_context();
  const auto& polys = geometry.polygons();
  if (polys.size() == 1)
    return with_geos(polys[0], [&](const GEOSGeometry* g) {
      // A clone is needed because the cached form belongs to the polygon and may be used only
      // while its lock is held.
      return geos_checked(GEOSGeom_clone_r(h, g), "cópia");
    });
  std::vector<GEOSGeometry*> members;
  members.reserve(polys.size());
  try {
    for (const Polygon& p : polys)
      members.push_back(with_geos(p, [&](const GEOSGeometry* g) {
        return geos_checked(GEOSGeom_clone_r(h, g), "cópia").release();
      }));
  } catch (...) {
    for (GEOSGeometry* m : members) GEOSGeom_destroy_r(h, m);
    throw;
  }
  // On success the collection owns the members, so the raw pointers left in the vector must not be
  // freed.
  GEOSGeometry* multi = GEOSGeom_createCollection_r(h, GEOS_MULTIPOLYGON, members.data(),
                                                    static_cast<unsigned>(members.size()));
  if (!multi) {
    for (GEOSGeometry* m : members) GEOSGeom_destroy_r(h, m);
    geos_fail("coleção");
  }
  return GeosGeom(multi);
}

// The crossing cost is counted on the polygons but the buffer runs on g, so both must describe the
// same shapes. The ring pointers point into the polygons and last only for this call. A cost equal
// to LIMITE_CRUZAMENTOS is still accepted.
Geometry repaired(const std::vector<Polygon>& poligonos, const GEOSGeometry* g) {
  std::vector<const Contour*> aneis;
  for (const Polygon& p : poligonos) {
    aneis.push_back(&p.exterior());
    for (const Contour& furo : p.holes()) aneis.push_back(&furo);
  }
  if (custo_do_reparo(aneis, LIMITE_CRUZAMENTOS + 1) > LIMITE_CRUZAMENTOS)
    throw ExcessoDeCruzamentos(LIMITE_CRUZAMENTOS);
  return geometry_from_geos(geos_checked(GEOSBuffer_r(geos_context(), g, 0.0, 8), "reparo"));
}

}  // namespace ravelin
