#pragma once
// Corner treatments of a part's outer contour: round, chamfer and notch. A size larger than
// the edges allow is reduced, never refused, so the outline never comes out self-crossing.
// Holes are left as they are.
#include <optional>
#include <vector>

#include "core/geometry.h"

namespace ravelin {

inline constexpr double TOLERANCIA_ARCO_MM = 0.05;  // greatest distance from an arc to its chords

// Corner numbers: from 0 in the order of the stored contour, a negative number counting from
// the end (−1 the last corner). Not given: every corner; an empty list: none.
using Cantos = std::optional<std::vector<int>>;

// The outer contour's points without the closing point, in numbering order.
std::vector<Point> cantos_de(const Polygon& poly);

// Each returns a new polygon, or `poly` itself when no corner changed. ValidationError for a
// size of 0 or less, an outline of fewer than three corners or a corner that does not exist.
Polygon arredondar(const Polygon& poly, double raio_mm, const Cantos& cantos = std::nullopt,
                   double tolerancia_mm = TOLERANCIA_ARCO_MM);
// `tamanho_mm` is measured along each edge from the vertex: symmetric on any corner.
Polygon chanfrar(const Polygon& poly, double tamanho_mm, const Cantos& cantos = std::nullopt);
// `largura_mm` along the edge arriving at the corner, `altura_mm` (default: the width) along
// the edge leaving it; off a right angle the notch is a parallelogram that follows the edges.
Polygon entalhar(const Polygon& poly, double largura_mm,
                 std::optional<double> altura_mm = std::nullopt,
                 const Cantos& cantos = std::nullopt);

}  // namespace ravelin
