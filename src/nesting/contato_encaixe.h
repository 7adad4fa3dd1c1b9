#pragma once
// Contact of a moved shape with its neighbours, measured through a thin halo (GEOS buffer
// with one segment per quarter circle): area of the halo inside a neighbour over its width.
#include <vector>

#include "core/geometry.h"

namespace ravelin {

inline constexpr double RAIO_CONTATO_MM = 0.5;

Geometry halo_de(const Polygon& forma, double raio_mm = RAIO_CONTATO_MM);
double contato_mm(const Geometry& halo, const std::vector<Polygon>& vizinhos,
                  double raio_mm = RAIO_CONTATO_MM);

}  // namespace ravelin
