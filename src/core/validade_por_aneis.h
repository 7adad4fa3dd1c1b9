#pragma once
// A polygon of many holes checked ring by ring: GEOS's check of the whole compares every
// pair of edges whose boxes meet, and long slanted slots' boxes all meet each other's.
#include <optional>
#include <vector>

#include "core/geometry.h"

namespace ravelin {

// How far apart the rings must lie to be checked each on its own: far past any rounding of
// their coordinates, so that they neither touch nor cross and a point of one lies plainly on
// one side of every edge of another.
double distancia_de_afastados(const std::vector<const Contour*>& aneis);

// Whether the polygon is valid, when no two of its rings come within that distance: then it
// is valid exactly when each ring is valid on its own, every hole lies inside the shell and
// none inside another, as GEOS finds it. Absent when rings come near each other, the polygon
// has no hole, or the search grows past its bound: GEOS's check of the whole decides.
std::optional<bool> validade_por_aneis_afastados(const Polygon& poligono);

}  // namespace ravelin
