#pragma once
// Snapping guides for a part dragged by hand on a sheet layout: edge on edge, centre on
// centre, or touching a neighbour at the clearance of the cut. Boxes in, a corrected corner
// and the guides that fired out. Layout coordinates: millimetres, Y up.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/enums.h"
#include "core/geometry.h"
#include "core/tolerancia.h"

namespace ravelin {

struct Layout;

// What a guide aligns; the text values are "borda", "centro" and "encoste".
enum class TipoGuia { BORDA, CENTRO, ENCOSTE };
std::string_view valor(TipoGuia t);
std::string_view label(TipoGuia t);
int prioridade(TipoGuia t);  // which of two equally near guides wins: the higher

// One candidate alignment line.
struct Guia {
  std::string_view eixo;  // "x": a vertical line fixing an X position; "y": a horizontal one
  double posicao_mm;      // where the line is drawn
  double alvo_mm;         // where the matching part of the dragged box must go
  std::string_view aresta;  // "min", "max" or "centro" of the dragged box on that axis
  TipoGuia tipo = TipoGuia::BORDA;
  std::optional<int> referencia = std::nullopt;  // neighbour placement index; not set for the usable area
  std::pair<double, double> extensao{0.0, 0.0};  // span along the other axis, for drawing

  // How far the dragged box, from `minimo` to `maximo` on this axis, must move.
  double deslocamento(double minimo, double maximo) const;
  friend bool operator==(const Guia&, const Guia&) = default;
};

struct Alinhamento {
  double x_mm = 0.0;  // lower-left corner to use
  double y_mm = 0.0;
  std::vector<Guia> guias;  // at most one per axis, the X guide first

  bool grudou() const { return !guias.empty(); }
  std::string descricao() const;  // the status-bar text of the snap
};

using Vizinhas = std::vector<std::pair<int, Bounds>>;  // placement index and its box

// The box with the smaller coordinate of each pair first.
Bounds caixa_de(const Bounds& bounds);

// Every guide the dragged box could snap to. With a tolerance, a guide is made only when its
// displacement is within it: on a full sheet that keeps thousands of guides from being made
// at every mouse step, without changing which can win.
std::vector<Guia> guias_candidatas(const Bounds& movel, const Vizinhas& vizinhas,
                                   const std::optional<Bounds>& area_util = std::nullopt,
                                   double folga_mm = 0.0, bool alinhar_centros = true,
                                   std::optional<double> tolerancia_mm = std::nullopt);

// The nearest guide on each axis, independently. A negative tolerance makes no guide fire.
Alinhamento alinhar(const Bounds& movel, const Vizinhas& vizinhas,
                    const std::optional<Bounds>& area_util = std::nullopt, double folga_mm = 0.0,
                    double tolerancia_mm = 4.0, bool alinhar_centros = true);

// The placement at `indice` dragged to the corner (x_mm, y_mm). `ignorar` leaves out the
// companions of a group dragged together, whose old positions must not attract.
Alinhamento alinhar_no_layout(const Layout& layout, int indice, double x_mm, double y_mm,
                              double folga_mm = 0.0, double tolerancia_mm = 4.0,
                              bool alinhar_centros = true, const std::vector<int>& ignorar = {});

}  // namespace ravelin
