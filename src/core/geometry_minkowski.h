#pragma once
// Minkowski sum of two simple counter-clockwise rings for the no-fit polygon: the union,
// under the non-zero rule, of the edge-by-edge parallelograms that Clipper's MinkowskiSum
// sweeps, restricted to those that carry a segment of the reduced convolution (an edge of
// one ring at a convex vertex of the other whose turn spans the edge's direction). Every
// piece of the sum's outer boundary lies on such a segment, with its parallelograms on the
// inner side, at a fraction of the n x m parallelograms. Their band is thin, though: where it
// falls apart into pieces or has a neck finer than the grid, its outer ring is not the sum's,
// and Clipper's full sweep is taken when its outer ring is larger. Rings that are not simple
// on the integer grid get Clipper's full sweep.
#include <polyclipping/clipper.hpp>

namespace ravelin {

ClipperLib::Paths minkowski_sum(const ClipperLib::Path& pattern, const ClipperLib::Path& path);

}  // namespace ravelin
