#pragma once
// The largest circle a convex ring holds, found from its edges alone: a search over the plane
// (cells split until they are within a tolerance) costs what the ring's length over the
// tolerance costs, and a slot a metre long holds its circle along its whole axis.
#include <optional>

#include "core/geometry.h"

namespace ravelin {

// The radius of the largest circle inside the ring, to rounding, when the ring (closed or
// not, repeated points skipped) is convex and simple: every edge is pushed inwards at the
// same speed, an edge whose ends meet drops out, and the radius is how far they went when
// the ring closes to a point or a line. Absent for a ring that is not convex, turns more
// than once, has fewer than three corners or a spike turning back on itself; the work grows
// with n log n in its points.
std::optional<double> raio_inscrito_convexo(const Contour& anel);

}  // namespace ravelin
