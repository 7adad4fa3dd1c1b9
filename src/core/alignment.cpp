/*
 * Turns the box of a dragged part into a corrected corner. For each neighbour and for the usable
 * area, candidate guides are collected on both axes, and those out of tolerance are dropped as
 * they are made. The nearest survivor on each axis then gives that axis its shift, so X and Y may
 * snap to different boxes, and a neighbour attracts on one axis however far away it is on the
 * other. The layout entry point only gathers the boxes and hands them to the same selection.
 */
#include "core/alignment.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/enum_tabela.h"
#include "core/layout.h"

namespace ravelin {

namespace {

using detalhe::LinhaEnum;

const std::array<LinhaEnum<TipoGuia>, 3> TIPOS{{
    {TipoGuia::BORDA, "borda", "borda alinhada"},
    {TipoGuia::CENTRO, "centro", "centros alinhados"},
    {TipoGuia::ENCOSTE, "encoste", "encostada com a folga do corte"},
}};

// The guides of one neighbour (or of the usable area) on one axis. `baixo` and `alto` are
// the other box's coordinates on the axis.
struct Eixo {
  std::string_view nome;
  double baixo, alto;
  std::pair<double, double> extensao;
  std::optional<int> referencia;
};

// Keeps a reference to the dragged box, so that box must outlive the collector.
class Coletor {
 public:
  Coletor(const Bounds& movel, std::optional<double> tolerancia)
      : movel_(movel), tolerancia_(tolerancia) {}

  void adicionar(const Eixo& e, double alvo, double posicao, std::string_view aresta,
                 TipoGuia tipo) {
    // The line drawn and the target are separate values, and the guide takes them in the opposite
    // order to this method's parameters.
    Guia g{e.nome, posicao, alvo, aresta, tipo, e.referencia, e.extensao};
    if (tolerancia_) {
      const double d = e.nome == "x" ? g.deslocamento(movel_.minx, movel_.maxx)
                                     : g.deslocamento(movel_.miny, movel_.maxy);
      // Written as a negated comparison so that a NaN displacement is dropped too. The tolerance
      // counts by its size here, so a negative one is refused only later, in alinhar.
      if (!(std::fabs(d) <= std::fabs(*tolerancia_))) return;
    }
    guias_.push_back(g);
  }

  std::vector<Guia> guias() && { return std::move(guias_); }

 private:
  const Bounds& movel_;
  std::optional<double> tolerancia_;
  std::vector<Guia> guias_;
};

// For a neighbour from 100 to 140 and a clearance of 2, the touching guides send the dragged
// minimum to 142 or the maximum to 98, while their lines are drawn on the neighbour's own edges,
// 140 and 100.
void guias_de_vizinha(Coletor& c, const Eixo& e, double folga, bool centros) {
  c.adicionar(e, e.baixo, e.baixo, "min", TipoGuia::BORDA);
  c.adicionar(e, e.alto, e.alto, "max", TipoGuia::BORDA);
  c.adicionar(e, e.alto + folga, e.alto, "min", TipoGuia::ENCOSTE);
  c.adicionar(e, e.baixo - folga, e.baixo, "max", TipoGuia::ENCOSTE);
  if (centros) {
    const double meio = (e.baixo + e.alto) / 2.0;
    c.adicionar(e, meio, meio, "centro", TipoGuia::CENTRO);
  }
}

}  // namespace

RAVELIN_ENUM_VALOR(TipoGuia, TIPOS)
RAVELIN_ENUM_LABEL(TipoGuia, TIPOS)

int prioridade(TipoGuia t) {
  switch (t) {
    case TipoGuia::BORDA: return 1;
    case TipoGuia::CENTRO: return 2;
    case TipoGuia::ENCOSTE: return 3;
  }
  return 0;
}

// The sign gives the direction: a target of 142 for the "min" of a box from 145 to 165 gives -3.
// Any edge name other than "min" and "max" is measured from the middle.
double Guia::deslocamento(double minimo, double maximo) const {
  if (aresta == "min") return alvo_mm - minimo;
  if (aresta == "max") return alvo_mm - maximo;
  return alvo_mm - (minimo + maximo) / 2.0;
}

std::string Alinhamento::descricao() const {
  // Needed before the all_of below, which is true for an empty list and would report aligned
  // centres.
  if (guias.empty()) return "";
  const auto de_tipo = [](TipoGuia t) { return [t](const Guia& g) { return g.tipo == t; }; };
  // One touching guide decides the text, whatever the other axis did; a centre guide paired with
  // an edge guide gets the general sentence.
  if (std::any_of(guias.begin(), guias.end(), de_tipo(TipoGuia::ENCOSTE)))
    return "Encostada na peça vizinha, com a folga do corte.";
  if (std::all_of(guias.begin(), guias.end(), de_tipo(TipoGuia::CENTRO)))
    return "Centro alinhado com a peça vizinha.";
  return "Alinhada com a peça vizinha.";
}

Bounds caixa_de(const Bounds& b) {
  return {std::min(b.minx, b.maxx), std::min(b.miny, b.maxy), std::max(b.minx, b.maxx),
          std::max(b.miny, b.maxy)};
}

std::vector<Guia> guias_candidatas(const Bounds& m, const Vizinhas& vizinhas,
                                   const std::optional<Bounds>& area_util, double folga_mm,
                                   bool alinhar_centros, std::optional<double> tolerancia_mm) {
  Coletor c(m, tolerancia_mm);
  for (const auto& [indice, v] : vizinhas) {
    // The span covers both boxes, so the drawn line reaches from one to the other.
    const Eixo x{"x", v.minx, v.maxx, {std::min(m.miny, v.miny), std::max(m.maxy, v.maxy)}, indice};
    const Eixo y{"y", v.miny, v.maxy, {std::min(m.minx, v.minx), std::max(m.maxx, v.maxx)}, indice};
    guias_de_vizinha(c, x, folga_mm, alinhar_centros);
    guias_de_vizinha(c, y, folga_mm, alinhar_centros);
  }
  // The usable area gets no touching guides, so the clearance is not applied at its border.
  if (area_util) {
    const Bounds& a = *area_util;
    const Eixo x{"x", a.minx, a.maxx, {a.miny, a.maxy}, std::nullopt};
    const Eixo y{"y", a.miny, a.maxy, {a.minx, a.maxx}, std::nullopt};
    c.adicionar(x, a.minx, a.minx, "min", TipoGuia::BORDA);
    c.adicionar(x, a.maxx, a.maxx, "max", TipoGuia::BORDA);
    c.adicionar(y, a.miny, a.miny, "min", TipoGuia::BORDA);
    c.adicionar(y, a.maxy, a.maxy, "max", TipoGuia::BORDA);
    if (alinhar_centros) {
      const double cx = (a.minx + a.maxx) / 2.0, cy = (a.miny + a.maxy) / 2.0;
      c.adicionar(x, cx, cx, "centro", TipoGuia::CENTRO);
      c.adicionar(y, cy, cy, "centro", TipoGuia::CENTRO);
    }
  }
  return std::move(c).guias();
}

Alinhamento alinhar(const Bounds& movel, const Vizinhas& vizinhas,
                    const std::optional<Bounds>& area_util, double folga_mm,
                    double tolerancia_mm, bool alinhar_centros) {
  const Bounds m = caixa_de(movel);
  struct Melhor {
    const Guia* guia = nullptr;
    double desloc = 0.0;
  } melhor_x, melhor_y;

  // The winners point into this vector, so it must stay alive and unchanged until their guides are
  // copied into the result.
  const std::vector<Guia> candidatas =
      guias_candidatas(m, vizinhas, area_util, folga_mm, alinhar_centros, tolerancia_mm);
  for (const Guia& g : candidatas) {
    const bool em_x = g.eixo == "x";
    const double d = em_x ? g.deslocamento(m.minx, m.maxx) : g.deslocamento(m.miny, m.maxy);
    if (!(std::fabs(d) <= tolerancia_mm)) continue;
    Melhor& melhor = em_x ? melhor_x : melhor_y;
    const double dist = std::fabs(d);
    const double dist_melhor = std::fabs(melhor.desloc);
    // Distances within TOL_MM count as equal and the priority decides; at equal priority the
    // earlier candidate stays. A box from 103 to 143 beside one from 100 to 140 is 3 off by both
    // edges and by the centre, so the centre guide wins.
    if (!melhor.guia || dist < dist_melhor - TOL_MM ||
        (std::fabs(dist - dist_melhor) <= TOL_MM &&
         prioridade(g.tipo) > prioridade(melhor.guia->tipo)))
      melhor = {&g, d};
  }

  // An axis without a winner has a shift of zero and keeps its coordinate.
  Alinhamento r{m.minx + melhor_x.desloc, m.miny + melhor_y.desloc, {}};
  for (const Melhor* melhor : {&melhor_x, &melhor_y})
    if (melhor->guia) r.guias.push_back(*melhor->guia);
  return r;
}

Alinhamento alinhar_no_layout(const Layout& layout, int indice, double x_mm, double y_mm,
                              double folga_mm, double tolerancia_mm, bool alinhar_centros,
                              const std::vector<int>& ignorar) {
  // Only the size of the placed box is used, its position being replaced by the requested corner.
  // An index out of range, negative ones included, throws here.
  const Bounds alvo = layout.placements.at(static_cast<std::size_t>(indice)).bounds();
  const Bounds movel{x_mm, y_mm, x_mm + alvo.width(), y_mm + alvo.height()};
  Vizinhas vizinhas;
  const int n = static_cast<int>(layout.placements.size());
  for (int i = 0; i < n; ++i) {
    if (i == indice || std::find(ignorar.begin(), ignorar.end(), i) != ignorar.end()) continue;
    vizinhas.emplace_back(i, caixa_de(layout.placements[static_cast<std::size_t>(i)].bounds()));
  }
  std::optional<Bounds> area;
  if (layout.sheet) {
    const Point o = layout.sheet->origem_util();
    area = Bounds{o.x, o.y, o.x + layout.sheet->largura_util_mm(),
                  o.y + layout.sheet->altura_util_mm()};
  }
  return alinhar(movel, vizinhas, area, folga_mm, tolerancia_mm, alinhar_centros);
}

}  // namespace ravelin
