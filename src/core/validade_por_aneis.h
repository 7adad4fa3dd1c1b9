#pragma once
// A polygon of many holes checked ring by ring: GEOS's check of the whole compares every
// pair of edges whose boxes meet, and long slanted slots' boxes all meet each other's.
#include "core/geometry.h"

namespace ravelin {

// True when the polygon is valid as no two of its rings come near each other, each ring
// is valid on its own, every hole lies inside the shell and none inside another: then GEOS
// finds it valid too. False when that is not shown (rings that touch or come near, a
// ring not valid alone, a hole outside or nested, or a search that grows past its bound):
// GEOS's check of the whole decides.
bool valido_por_aneis_afastados(const Polygon& poligono);

}  // namespace ravelin
