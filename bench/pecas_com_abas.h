#pragma once
// The parts whose holding tabs fall on corners, shared by the tab-neck test and its benchmark:
// a 300 x 200 panel, an L with a concave corner, a frame with a rectangular and a round hole,
// and a 40 x 40 part; and bridges placed by hand centred on every corner of each part.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/layout.h"
#include "core/part.h"
#include "core/sheet.h"
#include "exporters/toolpath.h"

namespace ravelin::bancada {

inline Contour poligono_redondo(double cx, double cy, double raio, int lados = 64) {
  Contour c;
  for (int i = 0; i < lados; ++i) {
    const double a = 2.0 * std::numbers::pi * i / lados;
    c.push_back({cx + raio * std::cos(a), cy + raio * std::sin(a)});
  }
  return c;
}

inline PartPtr painel() { return Part::retangular("Painel", 300, 200); }
inline PartPtr esquadro() {
  return Part::criar(
      {.nome = "Esquadro", .geometry = make_polygon({{0, 0}, {250, 0}, {250, 80}, {100, 80}, {100, 200}, {0, 200}})});
}
inline PartPtr moldura() {
  return Part::criar({.nome = "Moldura",
                      .geometry = make_polygon({{0, 0}, {300, 0}, {300, 200}, {0, 200}},
                                               {{{40, 70}, {140, 70}, {140, 130}, {40, 130}},
                                                poligono_redondo(220, 100, 35)})});
}
inline PartPtr taco() { return Part::retangular("Taco", 40, 40); }

// Each far from the others and from the sheet's edges, on an 18 mm sheet of 1200 x 800.
inline SheetPtr chapa_das_abas() { return Sheet::criar({.largura_mm = 1200, .altura_mm = 800, .espessura_mm = 18.0}); }
inline Placement no_lugar_do_painel() { return Placement(painel(), 50, 50); }
inline Placement no_lugar_do_esquadro() { return Placement(esquadro(), 450, 50); }
inline Placement no_lugar_da_moldura() { return Placement(moldura(), 800, 50); }
inline Placement no_lugar_do_taco() { return Placement(taco(), 50, 400); }

// How far along a closed profile lies its point nearest p.
inline double distancia_ao_longo(const std::vector<Ponto>& perfil, Ponto p) {
  double melhor = INFINITY, onde = 0.0, andado = 0.0;
  for (std::size_t i = 1; i < perfil.size(); ++i) {
    const Ponto a = perfil[i - 1], b = perfil[i];
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    if (l > 0) {
      const double t = std::clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (l * l), 0.0, 1.0);
      const double d = std::hypot(a.x + t * (b.x - a.x) - p.x, a.y + t * (b.y - a.y) - p.y);
      if (d < melhor) {
        melhor = d;
        onde = andado + t * l;
      }
    }
    andado += l;
  }
  return onde;
}

// The layout with a bridge of `comprimento` centred on every corner of each part's outline, on
// the profile the tool path cuts it by.
inline Layout com_pontes_nos_cantos(Layout l, const ToolPath& caminho, double comprimento) {
  for (std::size_t k = 0; k < l.placements.size(); ++k)
    for (const CutContour& c : caminho.contornos) {
      if (c.tipo != TipoContorno::EXTERNO || c.colocacao != static_cast<int>(k)) continue;
      std::vector<double> inicios;
      const Contour& cantos = l.placements[k].geometry().exterior();
      for (std::size_t i = 0; i + 1 < cantos.size(); ++i)
        inicios.push_back(distancia_ao_longo(c.perfil(), cantos[i]) - comprimento / 2);
      l.placements[k] = l.placements[k].com_abas(inicios);
    }
  return l;
}

}  // namespace ravelin::bancada
