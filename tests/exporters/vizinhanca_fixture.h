/*
 * Builds polygon sheets and, from any one of them, the lines to ask about it. folhas() returns the
 * named sheets, linhas_de() takes a sheet's outlines and samples lines on and around their edges,
 * and caixa_da_linha() gives the box of one such line. Nothing is kept between calls: shapes come
 * from constants, and the random lines from a generator seeded inside the call, so repeated runs
 * of one build ask the same questions. raw_polygon builds the sheets whose rings cross or touch.
 */
#pragma once
// Sheets whose outlines hold many holes, of many sides, touching or not, and the lines a lead
// or a cut band asks about near them: what the neighbourhood is tried on.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "../core/chapas_furadas.h"
#include "core/geometry.h"
#include "core/indice_espacial.h"
#include "core/offset_de_corte.h"
#include "exporters/toolpath_vizinhanca.h"

namespace ravelin::teste {

// The first ring is the shell and the rest are its holes, so aneis must hold at least one ring;
// with exactly one, the hole list is empty.
inline Polygon com_furos(const std::vector<Contour>& aneis) {
  return make_polygon(aneis[0], std::vector<Contour>(aneis.begin() + 1, aneis.end()));
}

// The vertices lie on the circle, so the polygon is inscribed and its sides run slightly inside
// radius r. The ring is left open: k stops at lados - 1 and the first point is not repeated.
inline Contour circulo_de_lados(double cx, double cy, double r, int lados) {
  Contour c;
  for (int k = 0; k < lados; ++k)
    c.push_back({cx + r * std::cos(2 * std::numbers::pi * k / lados), cy + r * std::sin(2 * std::numbers::pi * k / lados)});
  return c;
}

struct Folha {
  const char* nome;
  std::vector<Polygon> contornos;
  // Parallel to contornos when filled, as in the flange sheet; the other sheets leave both lists
  // empty. A grown outline holds the number of the flange it came from, and a flange itself holds
  // NENHUM.
  std::vector<int> donos{};
  std::vector<bool> proprios{};
};

inline std::vector<Folha> folhas() {
  std::vector<Folha> out;
  out.push_back({"quadrado com furo", {make_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{{3, 3}, {3, 7}, {7, 7}, {7, 3}}})}});
  // The two diagonals cross at (5, 5), where the ring has no vertex.
  out.push_back({"gravata que se cruza", {raw_polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}})}});
  out.push_back({"furo tocando a borda",
                 {raw_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {{{0, 5}, {4, 7}, {4, 3}, {0, 5}}})}});
  out.push_back({"pegboard", {com_furos(pegboard(5, 4))}});
  {
    const Polygon p = com_furos(pegboard(5, 4));
    out.push_back({"pegboard compensado", offset_de_corte(p, -0.75, 1.5)});
    // The sheet now holds the outline offset both ways by 0.75. at(0) takes the first polygon only
    // and throws if the offset gives none.
    out.back().contornos.push_back(offset_de_corte(p, 0.75, 1.5).at(0));
  }
  {
    std::vector<Contour> furos;
    for (int i = 0; i < 10; ++i) furos.push_back(circulo_de_lados(15 + 30 * i, 20, 9, 40));
    out.push_back({"furos de 40 lados", {make_polygon(circulo_de_lados(180, 20, 400, 300), furos)}});
  }
  out.push_back({"tela de rasgos", {com_furos(tela_de_rasgos(12))}});
  out.push_back({"rasgos inclinados", {com_furos(chapa_de_rasgos_inclinados(10))}});
  // Edges whose boxes cover every other: the index finds each along its length.
  out.push_back({"rasgos longos a 60°", {com_furos(chapa_de_rasgos_longos(30))}});
  {
    // Holes that share a vertex and one that touches the shell: not simple, GEOS alone answers.
    std::vector<Contour> aneis = pegboard(3, 3);
    // This hole and the next meet at (20, 20) and nowhere else; the third has its tip on the
    // shell's side x = 0.
    aneis.push_back({{20, 20}, {25, 21}, {25, 25}});
    aneis.push_back({{20, 20}, {15, 21}, {15, 25}});
    aneis.push_back({{0, 50}, {4, 52}, {4, 48}});  // pegboard(3, 3) is 60 high
    out.push_back({"furos que se tocam", {raw_polygon(aneis[0], std::vector<Contour>(aneis.begin() + 1, aneis.end()))}});
  }
  {
    // Parts of a sheet with their own grown outlines, as the controller's leads ask.
    Folha f{"chapa de flanges", {}, {}, {}};
    // Three columns by two rows of 40 x 30 flanges at a pitch of 45 x 35: i = 4 lands at (45, 35).
    // The gap of 5 leaves 2 between neighbours grown by 1.5.
    for (int i = 0; i < 6; ++i) {
      const double x = 45.0 * (i % 3), y = 35.0 * (i / 3);
      const Polygon flange = make_polygon({{x, y}, {x + 40, y}, {x + 40, y + 30}, {x, y + 30}},
                                          {circulo_de_lados(x + 12, y + 15, 6, 24), {{x + 26, y + 10}, {x + 34, y + 10}, {x + 34, y + 18}, {x + 26, y + 18}}});
      f.contornos.push_back(flange);
      f.donos.push_back(Vizinhanca::NENHUM);
      f.proprios.push_back(false);
      for (const Polygon& g : offset_de_corte(flange, 1.5, 1.5)) {
        f.contornos.push_back(g);
        // i counts flanges, not positions in contornos, which also advance past the grown
        // outlines.
        f.donos.push_back(i);
        f.proprios.push_back(false);
      }
      for (const Polygon& g : offset_de_corte(flange, 0.74, 1.5)) {
        f.contornos.push_back(g);
        f.donos.push_back(i);
        // Only the 0.74 outlines are marked true; the flanges and their 1.5 outlines stay false.
        f.proprios.push_back(true);
      }
    }
    out.push_back(std::move(f));
  }
  return out;
}

// Lines from a sample of each outline's vertices in many directions and lengths, along and
// through its edges, and random segments and polylines over the sheet.
inline std::vector<std::vector<Point>> linhas_de(const std::vector<Polygon>& contornos) {
  std::vector<std::vector<Point>> linhas;
  Bounds b = bounds(contornos.front());
  // Counts rings across all the outlines, so every fourth ring of the sheet is sampled, not every
  // fourth of each polygon.
  std::size_t ordem = 0;
  for (const Polygon& p : contornos) {
    const Bounds c = bounds(p);
    b = {std::min(b.minx, c.minx), std::min(b.miny, c.miny), std::max(b.maxx, c.maxx), std::max(b.maxy, c.maxy)};
    std::vector<const Contour*> aneis{&p.exterior()};
    for (const Contour& h : p.holes()) aneis.push_back(&h);
    for (const Contour* anel : aneis) {
      if (ordem++ % 4 != 0) continue;
      // At least 3, so small rings are thinned too: 5 points give vertices 0 and 3, while 40
      // points step by 5 and give 8 vertices.
      const std::size_t passo = std::max<std::size_t>(3, anel->size() / 8);
      for (std::size_t i = 0; i + 1 < anel->size(); i += passo) {
        const Point v = (*anel)[i], prox = (*anel)[i + 1];
        const double n = std::hypot(prox.x - v.x, prox.y - v.y);
        std::vector<Point> direcoes{{(prox.x - v.x) / n, (prox.y - v.y) / n}, {-(prox.x - v.x) / n, -(prox.y - v.y) / n}};
        // The 0.1 rad turn keeps these six directions off the axes and off exact multiples of 60°.
        for (int k = 0; k < 6; ++k) direcoes.push_back({std::cos(k * std::numbers::pi / 3 + 0.1), std::sin(k * std::numbers::pi / 3 + 0.1)});
        for (const Point d : direcoes)
          for (double l : {1e-7, 0.5, 6.0}) {
            // The end is v itself, not a computed point, so the line stops exactly on the vertex;
            // the next line passes through it instead.
            linhas.push_back({{v.x + d.x * l, v.y + d.y * l}, v});
            linhas.push_back({{v.x - d.x * l, v.y - d.y * l}, {v.x + d.x * l, v.y + d.y * l}});
          }
        linhas.push_back({v, prox});
        linhas.push_back({{(v.x + prox.x) / 2, (v.y + prox.y) / 2}, prox});
        // A quarter arc into each side, as a lead's.
        for (double lado : {1.0, -1.0}) {
          std::vector<Point> arco;
          for (int k = 0; k <= 8; ++k) {
            // The sign of lado cancels in the sine terms, so both arcs leave v forward along the
            // edge and only the side changes. For an edge along +x from (0, 0), lado = 1 ends at
            // (2, -2) and lado = -1 at (2, 2).
            const double a = lado * std::numbers::pi / 2 * k / 8;
            arco.push_back({v.x + 2 * (1 - std::cos(a)) * (prox.y - v.y) / n * lado + 2 * std::sin(a) * lado * (prox.x - v.x) / n,
                            v.y - 2 * (1 - std::cos(a)) * (prox.x - v.x) / n * lado + 2 * std::sin(a) * lado * (prox.y - v.y) / n});
          }
          linhas.push_back(arco);
        }
      }
    }
  }
  std::mt19937 gerador(11);
  // The margin of 3 lets some lines start outside the sheet.
  std::uniform_real_distribution<double> x(b.minx - 3, b.maxx + 3), y(b.miny - 3, b.maxy + 3), perto(-8, 8);
  for (int k = 0; k < 150; ++k) {
    const Point a{x(gerador), y(gerador)};
    linhas.push_back({a, {a.x + perto(gerador), a.y + perto(gerador)}});
  }
  for (int k = 0; k < 30; ++k) linhas.push_back({{x(gerador), y(gerador)}, {x(gerador), y(gerador)}, {x(gerador), y(gerador)}});
  return linhas;
}

// The line needs at least one point; a single point gives a box of zero size.
inline Bounds caixa_da_linha(const std::vector<Point>& linha) {
  Bounds b{linha.front().x, linha.front().y, linha.front().x, linha.front().y};
  for (const Point& p : linha) b = {std::min(b.minx, p.x), std::min(b.miny, p.y), std::max(b.maxx, p.x), std::max(b.maxy, p.y)};
  return b;
}

}  // namespace ravelin::teste
