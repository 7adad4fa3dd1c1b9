#pragma once
// The offsets a cut is made with: the nesting's inflation and the tool path's compensated
// outlines round their joins alike, so both see the same outline at the same kerf.
#include <cstddef>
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

// A ring of more points than this is offset without the points that lie within
// DESVIO_DOS_PONTOS_DENSOS units of the chord that takes their place (sem_pontos_alinhados):
// the offset moves by no more than its own rounding, and a curve traced in ever more points no
// longer costs it the square of them.
inline constexpr std::size_t PONTOS_DE_UM_ANEL_DENSO = 2000;
inline constexpr double DESVIO_DOS_PONTOS_DENSOS = 2.0;
// The polygon so, itself when no ring has more points.
Polygon sem_pontos_densos(const Polygon& poly);

// The outline's offset by `distancia_mm` (outward when positive), with round joins whose
// chords stray from their arc by no more than tolerancia_de_arco(kerf).
// DegenerateGeometryError as offset_polygon.
std::vector<Polygon> offset_de_corte(const Polygon& poly, double distancia_mm, double kerf_mm);

}  // namespace ravelin
