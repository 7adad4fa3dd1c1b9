/*
 * Reads a polygon's rings from its data, compares polygons by value and wraps a single polygon as
 * a geometry.
 */
#include <stdexcept>

#include "core/geometry_data.h"

namespace ravelin {

const Contour& Polygon::exterior() const { return data_->shell; }
const std::vector<Contour>& Polygon::holes() const { return data_->holes; }
bool Polygon::empty() const { return data_->shell.empty(); }
bool operator==(const Polygon& a, const Polygon& b) {
  if (a.is(b)) return true;
  // An unset polygon must be ruled out here, because exterior() and holes() dereference data_.
  if (!a || !b) return false;
  return a.exterior() == b.exterior() && a.holes() == b.holes();
}

Geometry::Geometry(Polygon polygon) { polygons_.push_back(std::move(polygon)); }
// A geometry with no polygons is empty, and so is one that holds nothing but unset or empty
// polygons.
bool Geometry::empty() const {
  for (const auto& p : polygons_)
    if (p && !p.empty()) return false;
  return true;
}

}  // namespace ravelin
