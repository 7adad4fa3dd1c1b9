#pragma once
// Which rings of an outline come near each other: a simplification moves each ring by no
// more than its tolerance, so rings farther apart than it can move them are simplified each
// on its own, and only those that come near have to be simplified together.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/geometry.h"

namespace ravelin {

// How near rings must come to be simplified together, for a simplification at `tolerancia_mm`
// and a second of the grown outline at half of it: the first moves each ring by up to the
// tolerance, the second by up to half of it, and the growth between them only parts rings
// further, so rings farther apart than three tolerances never meet in either.
inline double distancia_de_agrupar(double tolerancia_mm) { return 3 * tolerancia_mm; }

// A frame turned to the direction most of the rings' edge length runs in: long slanted rings
// (slots across a plate) that lie side by side have boxes that hold each other in the sheet's
// frame and in the one turned 45°, and thin boxes apart in this one.
struct Referencial {
  double c = 1.0, s = 0.0;  // cosine and sine of its turn
  Point em(Point p) const { return {p.x * c + p.y * s, p.y * c - p.x * s}; }
};
// None where that direction lies within a few degrees of the sheet's axes or their diagonals,
// whose frames serve already.
std::optional<Referencial> referencial_das_arestas(const std::vector<const Contour*>& aneis);

struct GruposDeAneis {
  std::vector<std::size_t> grupo;  // of each ring: the first ring of its group
  std::uint64_t pares = 0;         // pairs of rings whose boxes came within the distance
};

// Two rings (closed or not) are joined when some point of one lies within `distancia` of the
// other, and groups are joined through them. The pairs are found through the boxes of the
// rings in the kernel's spatial index, each ring looked up in the frame where its box is
// tightest (the sheet's, the one turned 45° or the edges' own), and those whose boxes meet are
// measured edge by edge.
// Past `teto` pairs the search stops, with the groups found so far.
GruposDeAneis grupos_de_aneis(const std::vector<const Contour*>& aneis, double distancia,
                              std::uint64_t teto = UINT64_MAX);

}  // namespace ravelin
