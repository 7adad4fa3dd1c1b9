#pragma once
// The light value behind a Polygon handle and its lazily built GEOS form.
#include <mutex>

#include "core/geometry.h"

namespace ravelin {

struct PolygonData {
  Contour shell;               // closed ring (or empty)
  std::vector<Contour> holes;  // closed rings
  double area = 0.0;           // shell minus holes, as GEOS measures it
  double perimeter = 0.0;
  Bounds box;
};

}  // namespace ravelin
