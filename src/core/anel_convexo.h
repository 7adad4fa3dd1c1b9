#pragma once
// One ring of an outline that is strictly convex and far from every other ring: no chord of
// its simplification can cross anything, so GEOS's topology-preserving simplification of it is
// its plain Douglas-Peucker, and it can be made without building its GEOS form.
#include "core/geometry.h"

namespace ravelin {

// Closed ring (last point the first) whose turns all go one way beyond any rounding, winding
// once: no repeated point, no three consecutive points in a line.
bool estritamente_convexo(const Contour& anel);

// The ring (closed) as GEOS's topology-preserving simplification at `tolerancia_mm` leaves it
// when none of its checks can stop a chord: Douglas-Peucker from the first point, each section
// split at its farthest point (the first of equals), flattened when that point lies within the
// tolerance, and never below four points (three and the closing one).
Contour simplificar_anel_convexo(const Contour& anel, double tolerancia_mm);

}  // namespace ravelin
