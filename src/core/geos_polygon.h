#pragma once
// GEOS access to polygons, for code that goes on with GEOS itself. Every use of a cached
// GEOS form goes through these functions, which hold the polygon's lock while `f` runs:
// `f` must not keep the pointers nor call back into functions that lock the same polygon.
#include <geos_c.h>

#include <mutex>

#include "core/geometry.h"
#include "core/geometry_data.h"
#include "core/geos_context.h"

namespace ravelin {

// A new GEOS polygon of the value's rings (caller owns it).
GeosGeom build_geos(const PolygonData& data);
// The polygon read from a GEOS polygon; the owning form keeps `g` as its cached GEOS form.
Polygon polygon_from_geos(const GEOSGeometry* g);
Polygon polygon_from_geos(GeosGeom g);

// Every polygon of a GEOS geometry (collections recursively; points and lines give
// nothing; empty members are skipped); each polygon keeps its GEOS form.
Geometry geometry_from_geos(GeosGeom g);
// A GEOS multipolygon (or the polygon itself) of the geometry's polygons; caller owns it.
GeosGeom geos_of(const Geometry& geometry);
// The polygons repaired by a GEOS buffer of distance 0; `g` is their GEOS form. Rings whose
// repair costs more than LIMITE_CRUZAMENTOS crossings are refused first with
// ExcessoDeCruzamentos: no repair of GEOS is bounded, and its cost grows with the crossings.
Geometry repaired(const std::vector<Polygon>& poligonos, const GEOSGeometry* g);

// The cached forms, built on first use; the caller holds data.geos_mutex.
const GEOSGeometry* geos_cached(const PolygonData& data);
const GEOSPreparedGeometry* geos_cached_prepared(const PolygonData& data);

template <class F>
decltype(auto) with_geos(const Polygon& p, F&& f) {
  const PolygonData& d = *p.data();
  std::lock_guard lock(d.geos_mutex);
  return f(geos_cached(d));
}

template <class F>
decltype(auto) with_geos(const Polygon& a, const Polygon& b, F&& f) {
  const PolygonData& da = *a.data();
  const PolygonData& db = *b.data();
  if (&da == &db) {
    std::lock_guard lock(da.geos_mutex);
    const GEOSGeometry* g = geos_cached(da);
    return f(g, g);
  }
  std::scoped_lock lock(da.geos_mutex, db.geos_mutex);
  return f(geos_cached(da), geos_cached(db));
}

// f(prepared form of a, plain form of b)
template <class F>
decltype(auto) with_prepared(const Polygon& a, const Polygon& b, F&& f) {
  const PolygonData& da = *a.data();
  const PolygonData& db = *b.data();
  if (&da == &db) {
    std::lock_guard lock(da.geos_mutex);
    return f(geos_cached_prepared(da), geos_cached(da));
  }
  std::scoped_lock lock(da.geos_mutex, db.geos_mutex);
  return f(geos_cached_prepared(da), geos_cached(db));
}

template <class F>
decltype(auto) with_prepared(const Polygon& p, F&& f) {
  const PolygonData& d = *p.data();
  std::lock_guard lock(d.geos_mutex);
  return f(geos_cached_prepared(d));
}

}  // namespace ravelin
