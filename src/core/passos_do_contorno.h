#pragma once
// What checking, repairing and preparing an outline for nesting will cost, measured before
// the kernel starts: GEOS's validity check, repair and simplification and Clipper's offset
// have no bounded form, and some outlines with no crossing at all cost them the square of
// their points (a comb of 20 000 points of long slanted teeth took 14 s to be checked).
#include <cstdint>
#include <optional>
#include <vector>

#include "core/geometry.h"

namespace ravelin {

// Most steps an outline may cost: about two seconds of the kernel's work to check it and
// prepare it for nesting on the reference machine (bench/contornos_que_se_cruzam measures
// it, at 20 million steps a second); past it the kernel would stall, and nothing it does is
// bounded.
inline constexpr std::uint64_t LIMITE_PASSOS = 40000000;

// The steps, in time that grows as n log n in the points, each kind counted on while the
// total stays below `teto`: the pairs of edges whose boxes meet (what GEOS's checks and
// simplification compare, and Clipper's offset where grown edges meet), for each height of a
// vertex and each local minimum the edges that span it (what Clipper's sweep walks), the
// distances a Douglas-Peucker simplification at `tolerancia_mm` computes at worst (its splits
// can peel one point at a time; a section within the tolerance of its chord is flattened
// whole), and the rings, each of which the kernel builds, indexes and matches on its own. Each
// kind weighs what one of it costs the check and the preparation for nesting together, at
// 20 million steps a second (bench/contornos_que_se_cruzam, fifth table): a pair of boxes
// twelve steps (about 0.6 µs: the check, and again after each simplification, compare it, and
// GEOS's indexes of boxes pay for it whether or not the edges come near), a spanned height
// half a step, a distance two (the outline is simplified twice), a ring 64. The work of each
// point and ring on its own is linear, bounded by the sizes a drawing or a file may have.
// Rings closed or not.
struct PassosDoContorno {
  std::uint64_t caixas = 0;
  std::uint64_t alturas = 0;
  std::uint64_t distancias = 0;
  std::uint64_t aneis = 0;
  std::uint64_t total() const { return 12 * caixas + alturas / 2 + 2 * distancias + 64 * aneis; }
};
PassosDoContorno medir_passos(const std::vector<const Contour*>& aneis, std::uint64_t teto, double tolerancia_mm = 0.0);
// Each of medir_passos's counts or more, in time linear in the points, for rings made of a
// few long runs monotone in x and in y (a circle or an arc traced with many points, where
// the sweep costs the outline far more than its check): within such a run only consecutive
// edges' boxes meet, and a height meets at most two of its edges besides those lying flat on
// it. Absent where the runs are many or short, or an edge has no length: the sweep is then
// needed, and costs no more than this would.
std::optional<PassosDoContorno> passos_por_cadeias(const std::vector<const Contour*>& aneis, std::uint64_t teto,
                                                   double tolerancia_mm = 0.0);
inline std::uint64_t passos_do_contorno(const std::vector<const Contour*>& aneis, std::uint64_t teto,
                                        double tolerancia_mm = 0.0) {
  const std::uint64_t t = medir_passos(aneis, teto, tolerancia_mm).total();
  return t < teto ? t : teto;
}

// Refuses an outline that costs more than LIMITE_PASSOS at the nesting's simplification in
// force by default: ExcessoDeCruzamentos when its repair also costs more than
// LIMITE_CRUZAMENTOS (a zigzag along one line), the truer reason, else ExcessoDePassos. The
// answer is kept with the polygon, so a part copied or checked again is not measured again.
void exigir_contorno_tratavel(const Polygon& poligono);
void exigir_contorno_tratavel(const Geometry& geometria);

// The repair by a buffer of 0 only splits the rings where they cross, which the measure has
// already weighed: the repaired outline of an accepted one is accepted without a new sweep.
void herdar_tratavel(const Polygon& original, const Polygon& reparado);

}  // namespace ravelin
