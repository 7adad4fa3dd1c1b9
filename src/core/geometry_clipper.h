#pragma once
// Clipper side of the kernel: millimetres to integer units and back without extra copies.
#include <functional>
#include <polyclipping/clipper.hpp>

#include "core/geometry.h"

namespace ravelin {

ClipperLib::Path clipper_path(const Contour& contour);
// Exterior counter-clockwise, then each hole clockwise.
ClipperLib::Paths clipper_paths(const Polygon& polygon);
void add_clipper_paths(ClipperLib::Paths& out, const std::vector<Polygon>& polygons);
std::vector<Polygon> polygons_from_paths(const ClipperLib::Paths& paths);
Contour contour_from_path(const ClipperLib::Path& path);

// The closed path without the points that lie within `desvio` units of the chord that takes
// their place, in time linear in its points: from each point kept the chord reaches as far as
// one line passes within `desvio` of every point between, each further from where it starts than
// the one before; a point `fixo` names stays. On the unit grid a dense stretch of curve turns
// each way from point to point, and Clipper's offset makes a spike the offset's distance long at
// each point that turns against the offset: thousands side by side cost its sweep the square of
// them. Past two units a point turns the way the curve does.
ClipperLib::Path sem_pontos_alinhados(const ClipperLib::Path& caminho, double desvio,
                                      const std::function<bool(const ClipperLib::IntPoint&)>& fixo = {});

}  // namespace ravelin
