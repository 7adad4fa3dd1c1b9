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
// total stays below `teto`. The preparation for nesting works ring by ring: rings that come
// within three tolerances of `tolerancia_mm` of each other are simplified together, as one
// group, and every other ring on its own (src/nesting/kerf.cpp). So the kinds are: the pairs
// of edges of one group whose boxes meet (what GEOS's check, its two simplifications and
// Clipper's offset compare), the pairs whose boxes meet across groups (only the check of the
// whole outline compares them), for each height of a vertex and each local minimum the edges
// that span it (what Clipper's sweep walks, when the tool path offsets the whole outline),
// the distances a Douglas-Peucker simplification at `tolerancia_mm` computes at worst (its
// splits can peel one point at a time; a section within the tolerance of its chord is
// flattened whole), the rings, each checked, simplified twice and grown on its own, and the
// pairs of rings whose boxes meet in the spatial index that finds the groups. Each kind weighs
// what one of it costs the check and the preparation together, at 20 million steps a second
// (bench/contornos_que_se_cruzam, fifth table). The work of each point and ring on its own is
// linear, bounded by the sizes a drawing or a file may have. Rings closed or not.
struct PassosDoContorno {
  std::uint64_t caixas = 0;
  std::uint64_t caixas_entre_grupos = 0;
  std::uint64_t alturas = 0;
  std::uint64_t distancias = 0;
  std::uint64_t secoes = 0;
  std::uint64_t aneis = 0;
  std::uint64_t aneis_convexos = 0;
  std::uint64_t pontos_convexos = 0;
  std::uint64_t pares_de_aneis = 0;
  std::uint64_t pontos_do_todo = 0;
  static constexpr std::uint64_t PESO_CAIXA = 12, PESO_CAIXA_ENTRE_GRUPOS = 4, PESO_DISTANCIA = 2, PESO_SECAO = 180,
                                 PESO_ANEL = 120, PESO_ANEL_CONVEXO = 360, PESO_PONTO_CONVEXO = 20, PESO_PAR_DE_ANEIS = 2,
                                 PESO_PONTO_DO_TODO = 15;
  std::uint64_t total() const {
    return PESO_CAIXA * caixas + PESO_CAIXA_ENTRE_GRUPOS * caixas_entre_grupos + alturas / 2 +
           PESO_DISTANCIA * distancias + PESO_ANEL * aneis + PESO_ANEL_CONVEXO * aneis_convexos +
           PESO_PONTO_CONVEXO * pontos_convexos + PESO_PAR_DE_ANEIS * pares_de_aneis + PESO_SECAO * secoes +
           PESO_PONTO_DO_TODO * pontos_do_todo;
  }
};
// `com_furos`: the rings after the first are its holes, prepared as pieces of it; else each
// ring is weighed as an outline of its own.
PassosDoContorno medir_passos(const std::vector<const Contour*>& aneis, std::uint64_t teto, double tolerancia_mm = 0.0,
                              bool com_furos = true);
// Each of medir_passos's counts or more (the pairs of edges all counted as of one group), in
// time linear in the points and n log n in the rings, for rings made of a few long runs
// monotone in x and in y (a circle or an arc traced with many points, where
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

// The same at a run's own simplification: another one than the default the kept answer was
// found at is measured anew (a finer one splits more, a coarser one groups more rings).
void exigir_contorno_tratavel(const Polygon& poligono, double tolerancia_mm);

// The repair by a buffer of 0 only splits the rings where they cross, which the measure has
// already weighed: the repaired outline of an accepted one is accepted without a new sweep.
void herdar_tratavel(const Polygon& original, const Polygon& reparado);

}  // namespace ravelin
