#pragma once
// How often the rings of an outline touch or cross each other: what a repair costs grows with
// that count, so an outline is measured before it is repaired.
#include <cstddef>
#include <vector>

#include "core/geometry.h"

namespace ravelin {

// Most crossings an outline may have, weighed by `custo_do_reparo`, for the kernel to repair
// it: about half a second of repair at this count (bench/contornos_que_se_cruzam measures
// it); GEOS has no bounded repair, and one of hundreds of thousands of crossings takes
// minutes and gigabytes.
inline constexpr std::size_t LIMITE_CRUZAMENTOS = 20000;

// Pairs of edges of the rings (closed or not; repeated points are skipped) that cross or
// touch, two consecutive edges of a ring counting only when they overlap along a line;
// counted up to `teto` and never beyond. Exact for every ring, degenerate ones included
// (edges along one line, many edges through one point), on the rings snapped to a grid of
// 2^40 steps across their box. The work grows with (edges + the count) × log(edges), never
// with the square of the edges.
std::size_t contar_cruzamentos(const std::vector<const Contour*>& aneis, std::size_t teto);

// What repairing the rings costs GEOS, on the same sweep, up to `teto`: a pair that crosses
// once or overlaps along a line weighs one, a point where k edges meet weighs at most k (GEOS
// splits each of them there once, where the pairs are k²/2: a sunburst of 101 petals through
// one centre has 20 200 pairs and costs about 200).
std::size_t custo_do_reparo(const std::vector<const Contour*>& aneis, std::size_t teto);

// What rebuilding the rings by their winding costs Clipper's union, on the same sweep, up to
// `teto`: as `custo_do_reparo`, but k edges crossing inside each other at one point weigh
// their k²/2 pairs, each a node of Clipper's sweep (800 diameters through one centre weigh
// 320 000 and took Clipper 30 s; a sunburst's petals only touch at their tips and weigh 202).
std::size_t custo_da_uniao(const std::vector<const Contour*>& aneis, std::size_t teto);

}  // namespace ravelin
