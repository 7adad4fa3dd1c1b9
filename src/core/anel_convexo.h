#pragma once
// Rings that drawings bring by the thousand (discs, discs with bites out of them), checked and
// simplified as GEOS would without building their GEOS form: a strictly convex ring far from
// every other ring, whose chords can cross nothing, so GEOS's topology-preserving
// simplification of it is its plain Douglas-Peucker; and a ring alone, where the chords of
// that plain simplification are shown to meet nothing GEOS tests them against.
#include <optional>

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

// Closed ring whose edges meet only their neighbours, each at the shared end alone, beyond any
// rounding: a polygon of it alone is valid. False also where that cannot be shown within a
// few comparisons an edge.
bool anel_simples(const Contour& anel);

// Any ring alone (an outline without holes): its plain Douglas-Peucker as above, when no chord
// can have stopped GEOS (none meets an edge it replaces not, nor another chord, but at a
// shared end) and the ring it leaves is simple as `anel_simples` shows it; absent otherwise,
// and GEOS decides.
std::optional<Contour> simplificar_anel_simples(const Contour& anel, double tolerancia_mm);

}  // namespace ravelin
