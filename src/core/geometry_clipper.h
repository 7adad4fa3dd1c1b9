#pragma once
// Clipper side of the kernel: millimetres to integer units and back without extra copies.
#include <polyclipping/clipper.hpp>

#include "core/geometry.h"

namespace ravelin {

ClipperLib::Path clipper_path(const Contour& contour);
// Exterior counter-clockwise, then each hole clockwise.
ClipperLib::Paths clipper_paths(const Polygon& polygon);
void add_clipper_paths(ClipperLib::Paths& out, const std::vector<Polygon>& polygons);
std::vector<Polygon> polygons_from_paths(const ClipperLib::Paths& paths);
Contour contour_from_path(const ClipperLib::Path& path);

}  // namespace ravelin
