#pragma once
// Growth of chosen remnant rectangles into L, step or T outlines over the free area around
// them (polygon booleans: runs once per sheet, only when irregular remnants are on).
#include <vector>

#include "core/geometry.h"
#include "nesting/rect.h"

namespace ravelin {

class NestingConfig;

// For each chosen rectangle in order, its grown outer ring (first vertex not repeated), or
// an empty contour when no arm was accepted. `livres` are the free rectangles before any
// commercial test, largest first.
std::vector<Contour> crescer_sobras(const std::vector<Rect>& escolhidos,
                                    const std::vector<Rect>& livres, const NestingConfig& config);

// The ring without the vertices that lie on a straight line between their neighbours.
Contour sem_vertices_colineares(const Contour& anel);

}  // namespace ravelin
