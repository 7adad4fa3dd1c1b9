#pragma once
// Where a tool as wide as the kerf cannot go: the holes, and the slots and notches of an
// outline, narrower than the tool. The compensated tool path leaves them out (a hole shrunk
// by half the kerf vanishes, a notch is passed over), so the person must hear of it, and a
// controller that compensates must not be sent them (it would stop at the first one).
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/offset_de_corte.h"
#include "exporters/alcance_por_janelas.h"

namespace ravelin {

enum class TipoDeDetalhe {
  FURO,              // a whole hole
  RASGO,             // a whole hole twice as long as it is wide or longer: a slot
  RASGO_EXTERNO,     // a slot or notch of the outer contour
  RASGO_DE_FURO,     // a slot or neck of a hole the tool enters elsewhere
};

struct DetalheForaDoAlcance {
  TipoDeDetalhe tipo;
  double largura_mm;  // twice the radius of the largest circle it holds
  Point lugar;        // centre of its box, in the outline's coordinates
};

// The details of the outline a round tool of diameter `kerf_mm` cannot enter, found with the
// offsets of the tool path (round joins, tolerancia_de_arco): a hole whose inset by half the
// kerf is empty; and, of the scrap the tool does not reach (the outline closed by half the
// kerf, less the outline, without its slivers), each piece whose edge on the outline runs
// on two separate stretches (a neck) or turns back on itself by half a turn or more (the
// end of a slot). What is left out at a single corner, however sharp, is the corner's own
// rounding and no detail. Outer contour first, then the holes in order. Nothing for a kerf
// of 1e-7 mm or less, or when an offset degenerates. One offset decides whether a detail is
// lost; the width quoted is twice the radius of its largest inscribed circle, measured on the
// detail alone: exact for a convex one, else to the figure printed or 1 % of the kerf.
// A ring of many points is looked at window by window (exporters/alcance_por_janelas.h), each of
// `arestas_por_janela` edges at most; the tests pass fewer to look at small outlines so. Asks at
// every window and piece whether the work is still wanted (TrabalhoAbandonado).
std::vector<DetalheForaDoAlcance> detalhes_fora_do_alcance(const Polygon& contorno, double kerf_mm,
                                                           std::size_t arestas_por_janela = ARESTAS_POR_JANELA);

// What a controller compensating half the kerf is sent in place of the outline: the
// outline itself when it has no such detail; else without the lost holes, and each ring
// that loses a slot or notch as the tool leaves it: the outer contour closed, a hole opened,
// a little beyond half the kerf, so that every concave arc the controller offsets is wider
// than its radius (the corners of those rings round a little more than the tool's own).
std::vector<Polygon> contorno_ao_alcance_do_controlador(const Polygon& contorno, double kerf_mm,
                                                        std::size_t arestas_por_janela = ARESTAS_POR_JANELA);

// The manufacturing warning of one part that has such details; `fresa` names the router's
// cutter, else the kerf.
std::string aviso_de_detalhes_fora_do_alcance(const std::string& peca, const std::vector<DetalheForaDoAlcance>& detalhes,
                                              double kerf_mm, bool fresa);

}  // namespace ravelin
