#pragma once
// What a round tool leaves of the free side of one long ring, found window by window. Clipper
// offsets a whole ring in time that grows as the square of its points where many loops of the
// offset lie side by side (it joins them and finds each one's outer ring by walking the others),
// and a ring of 100 000 points kept the tool path for minutes: here each window holds a bounded
// stretch of the ring, offset without its points that lie within two units of a chord
// (core/offset_de_corte.h); a window where the ring runs alone and turns the material's way in
// too little to leave anything is passed over; and whether the work is still wanted is asked at
// every window. What it finds is what the whole ring gives, to two units.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "core/geometry.h"

namespace ravelin {

// The edges a window holds at most before it is split; a ring of no more is taken whole, by the
// caller's own offsets of it.
inline constexpr std::size_t ARESTAS_POR_JANELA = 2000;

// One window's part of the region the ring bounds: the ring's own edges kept whole where they
// enter the window, closed outside it along its frame, without the points within
// DESVIO_DOS_PONTOS_DENSOS of a chord but the frame's. Only inside the window is it the region.
// Every answer is cut to the window.
class RegiaoDaJanela {
 public:
  RegiaoDaJanela(const ClipperPath& caminho, ClipperPath janela);
  // The region offset by `distancia_mm` with round joins, as offset_polygon does with
  // `tolerancia_clipper_mm`; nothing when an inset leaves nothing.
  std::vector<Polygon> deslocada(double distancia_mm, double tolerancia_clipper_mm) const;
  // `de` less the region; the region less `tirar`.
  std::vector<Polygon> menos_ela(const std::vector<Polygon>& de) const;
  std::vector<Polygon> ela_menos(const std::vector<Polygon>& tirar) const;

 private:
  ClipperPath caminho_, janela_;
};

struct SobraDaJanela {
  std::vector<Polygon> sobra;    // the free side's part the tool does not reach
  std::vector<Polygon> miolo;    // where the tool's centre fits, when the free side is the ring's inside
  std::vector<Polygon> deixada;  // the region as the tool leaves it: closed, or opened for a hole
};
using SobraDaRegiao = std::function<SobraDaJanela(const RegiaoDaJanela&)>;

struct JanelasDoAnel {
  double raio_mm;        // the tool's radius
  double tolerancia_mm;  // the chord tolerance of its offsets
  bool material_dentro;  // an outer contour; else a hole, the free side inside
  std::size_t arestas_por_janela = ARESTAS_POR_JANELA;
};

struct SobrasDoAnel {
  std::vector<Polygon> pecas;    // each piece the tool leaves, as `sobra` finds it on the whole ring
  bool ferramenta_cabe = false;  // the tool's centre fits somewhere inside (a hole is not lost)
};

// The pieces `sobra` finds on every window of the ring, each once, as it would on the whole
// ring; those too thin to survive an inset by twice the tolerance may be missing. Absent when
// the ring has no more than `arestas_por_janela` edges: the caller takes it whole.
// TrabalhoAbandonado when the work is given up.
std::optional<SobrasDoAnel> sobras_por_janelas(const Contour& anel, const JanelasDoAnel& janelas,
                                               const SobraDaRegiao& sobra);

// The region the ring bounds as the tool leaves it, put together from `deixada` of every window:
// apart from what the same offsets give on the whole ring by two units, but where the ring runs
// alone in a window, which is taken as it is: there the tool leaves at most slivers a quarter of
// the tolerance deep in the kinks between its edges. Absent as above.
std::optional<std::vector<Polygon>> deixada_por_janelas(const Contour& anel, const JanelasDoAnel& janelas,
                                                        const SobraDaRegiao& sobra);

}  // namespace ravelin
