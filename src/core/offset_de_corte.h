#pragma once
// The offsets a cut is made with: the nesting's inflation and the tool path's compensated
// outlines round their joins alike, so both see the same outline at the same kerf.
#include <vector>

#include "core/geometry.h"

namespace ravelin {

inline constexpr double TOLERANCIA_ARCO_MINIMA_MM = 0.02;
inline constexpr double FRACAO_TOLERANCIA_ARCO = 0.025;

// Chord tolerance of the rounded corners of a compensated tool path: max(0.02, kerf / 2 × 0.025).
double tolerancia_de_arco(double kerf_mm);

// The tolerance handed to Clipper for a round join of radius |distancia_mm| whose chords may
// stray from their arc by no more than `tolerancia_mm`: Clipper spaces a join's points by the
// tolerance it is handed but rounds their number, so a chord may span a step and a half.
double tolerancia_para_o_clipper(double distancia_mm, double tolerancia_mm);

// The outline's offset by `distancia_mm` (outward when positive), with round joins whose
// chords stray from their arc by no more than tolerancia_de_arco(kerf).
// DegenerateGeometryError as offset_polygon.
std::vector<Polygon> offset_de_corte(const Polygon& poly, double distancia_mm, double kerf_mm);

}  // namespace ravelin
