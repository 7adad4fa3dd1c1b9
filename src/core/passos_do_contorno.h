#pragma once
// What checking, repairing and preparing an outline for nesting will cost, measured before
// the kernel starts: GEOS's validity check, repair and simplification and Clipper's offset
// have no bounded form, and some outlines with no crossing at all cost them the square of
// their points (a comb of 20 000 points of long slanted teeth took 14 s to be checked).
#include <cstdint>
#include <vector>

#include "core/geometry.h"

namespace ravelin {

// Most steps an outline may cost: at this count checking it takes GEOS a few tenths of a
// second and preparing it for nesting (simplified, offset, simplified) about a second
// (bench/contornos_que_se_cruzam measures both), while a drawn circle of the project file's
// most points of one outline costs about two thirds of it.
inline constexpr std::uint64_t LIMITE_PASSOS = 20000000;

// The steps, in time that grows as n log n in the points, each kind counted on while the
// total stays below `teto`: the pairs of edges whose boxes meet (what GEOS's checks and
// simplification compare, and Clipper's offset where grown edges meet), for each height of a
// vertex and each local minimum the edges that span it (what Clipper's sweep walks), and the
// distances a Douglas-Peucker simplification computes at worst (its splits can peel one point
// at a time). Each kind weighs what one of it costs the preparation for nesting, measured: a
// pair of boxes eight distances, a spanned height a quarter. Rings closed or not.
struct PassosDoContorno {
  std::uint64_t caixas = 0;
  std::uint64_t alturas = 0;
  std::uint64_t distancias = 0;
  std::uint64_t total() const { return 8 * caixas + alturas / 4 + distancias; }
};
PassosDoContorno medir_passos(const std::vector<const Contour*>& aneis, std::uint64_t teto);
inline std::uint64_t passos_do_contorno(const std::vector<const Contour*>& aneis, std::uint64_t teto) {
  const std::uint64_t t = medir_passos(aneis, teto).total();
  return t < teto ? t : teto;
}

// Refuses an outline that costs more than LIMITE_PASSOS: ExcessoDeCruzamentos when it also
// crosses itself more than LIMITE_CRUZAMENTOS times (a zigzag along one line), the truer
// reason, else ExcessoDePassos. The answer is kept with the polygon, so a part copied or
// checked again is not measured again.
void exigir_contorno_tratavel(const Polygon& poligono);
void exigir_contorno_tratavel(const Geometry& geometria);

// The repair by a buffer of 0 only splits the rings where they cross, which the measure has
// already weighed: the repaired outline of an accepted one is accepted without a new sweep.
void herdar_tratavel(const Polygon& original, const Polygon& reparado);

}  // namespace ravelin
