#pragma once
// The light value behind a Polygon handle. Its GEOS form is built on first use and then
// shared by every thread; all GEOS work on it happens under `geos_mutex` (GEOS geometries
// keep lazy caches, and prepared geometries build their index on first query).
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>

#include "core/geometry.h"

struct GEOSGeom_t;
struct GEOSPrepGeom_t;

namespace ravelin {

struct PolygonData {
  Contour shell;               // closed ring
  std::vector<Contour> holes;  // closed rings
  double area = 0.0;           // |shell| minus |holes|, as GEOS measures it
  // Every ring, measured on first use: most polygons the readers and the preparation build
  // are never asked for it. NaN while unknown.
  mutable std::atomic<double> perimeter{std::numeric_limits<double>::quiet_NaN()};
  Bounds box;

  mutable std::atomic<signed char> valid{-1};        // -1 not yet known, else 0 or 1
  mutable std::atomic<signed char> tratavel{-1};     // exigir_contorno_tratavel's answer, -1 not yet known
  mutable std::mutex geos_mutex;
  mutable GEOSGeom_t* geos = nullptr;                 // guarded by geos_mutex
  mutable const GEOSPrepGeom_t* prepared = nullptr;   // guarded by geos_mutex

  PolygonData() = default;
  PolygonData(const PolygonData&) = delete;
  PolygonData& operator=(const PolygonData&) = delete;
  ~PolygonData();
};

// Builds the value from closed rings and computes its measures. The rings must already be
// closed and finite; callers outside the kernel go through raw_polygon or make_polygon.
std::shared_ptr<PolygonData> polygon_data(Contour shell, std::vector<Contour> holes);

// The polygon's perimeter, measured once.
double perimetro(const PolygonData& d);

// Closes a ring (appends the first point when the last differs).
void close_ring(Contour& ring);

}  // namespace ravelin
