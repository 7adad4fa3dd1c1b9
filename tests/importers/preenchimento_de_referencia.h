#pragma once
// What a drawing program fills of one closed ring, found without the readers' code nor the
// kernel's: the plane is cut into vertical slabs at every vertex and every crossing, so that
// inside a slab no two edges cross; there the winding number between consecutive edges is
// counted from below and each filled run is a trapezoid. Runs of neighbouring slabs whose
// sides overlap along more than a point belong to one piece; pieces that only touch at a
// point stay apart. Exact but for rounding, and quadratic in the edges: for small rings only.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

#include "core/geometry.h"

namespace ravelin::teste {

struct PreenchimentoDeReferencia {
  std::vector<double> pedacos;  // the area of each piece, in no particular order
  double area() const { return std::accumulate(pedacos.begin(), pedacos.end(), 0.0); }
  std::size_t pedacos_de_ao_menos(double area_minima) const {
    return static_cast<std::size_t>(std::count_if(pedacos.begin(), pedacos.end(), [&](double a) { return a >= area_minima; }));
  }
};

inline PreenchimentoDeReferencia preencher_por_faixas(const Contour& anel, bool par_impar) {
  struct Aresta {
    Point a, b;
    int sentido;  // +1 running towards +x
    double y(double x) const { return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x); }
  };
  std::vector<Aresta> arestas;
  std::vector<double> xs;
  for (std::size_t i = 0; i < anel.size(); ++i) {
    const Point p = anel[i], q = anel[(i + 1) % anel.size()];
    xs.push_back(p.x);
    if (p.x == q.x) continue;  // upright edges bound no slab
    arestas.push_back(p.x < q.x ? Aresta{p, q, +1} : Aresta{q, p, -1});
  }
  for (std::size_t i = 0; i < arestas.size(); ++i)
    for (std::size_t j = i + 1; j < arestas.size(); ++j) {
      const Aresta &e = arestas[i], &f = arestas[j];
      const double x0 = std::max(e.a.x, f.a.x), x1 = std::min(e.b.x, f.b.x);
      if (!(x0 < x1)) continue;
      const double d0 = e.y(x0) - f.y(x0), d1 = e.y(x1) - f.y(x1);
      if ((d0 < 0 && d1 > 0) || (d0 > 0 && d1 < 0)) xs.push_back(x0 + (x1 - x0) * d0 / (d0 - d1));
    }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

  struct Trecho {  // a filled run of one slab: its sides at both ends of the slab
    double baixo0, alto0, baixo1, alto1;
  };
  std::vector<std::vector<Trecho>> faixas;
  std::vector<double> areas;
  std::vector<std::size_t> primeiro;  // index of each slab's first run among all runs
  for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
    const double x0 = xs[k], x1 = xs[k + 1], xm = (x0 + x1) / 2;
    if (!(x1 - x0 > 1e-9)) continue;
    std::vector<const Aresta*> cortam;
    for (const Aresta& e : arestas)
      if (e.a.x <= x0 && e.b.x >= x1) cortam.push_back(&e);
    std::sort(cortam.begin(), cortam.end(), [&](const Aresta* e, const Aresta* f) { return e->y(xm) < f->y(xm); });
    std::vector<Trecho> trechos;
    int enrolamento = 0;
    bool aberto = false;
    for (std::size_t i = 0; i + 1 < cortam.size(); ++i) {
      enrolamento += cortam[i]->sentido;
      const bool cheio = par_impar ? (enrolamento % 2 != 0) : enrolamento != 0;
      if (!cheio) {
        aberto = false;
        continue;
      }
      const Aresta& de_cima = *cortam[i + 1];
      if (!aberto) trechos.push_back({cortam[i]->y(x0), 0, cortam[i]->y(x1), 0});
      trechos.back().alto0 = de_cima.y(x0);
      trechos.back().alto1 = de_cima.y(x1);
      aberto = true;
    }
    primeiro.push_back(areas.size());
    for (const Trecho& t : trechos) areas.push_back(((t.alto0 - t.baixo0) + (t.alto1 - t.baixo1)) / 2 * (x1 - x0));
    faixas.push_back(std::move(trechos));
  }

  std::vector<std::size_t> pai(areas.size());
  std::iota(pai.begin(), pai.end(), std::size_t{0});
  auto raiz = [&](std::size_t i) {
    while (pai[i] != i) i = pai[i] = pai[pai[i]];
    return i;
  };
  for (std::size_t k = 0; k + 1 < faixas.size(); ++k)
    for (std::size_t i = 0; i < faixas[k].size(); ++i)
      for (std::size_t j = 0; j < faixas[k + 1].size(); ++j) {
        const Trecho &t = faixas[k][i], &u = faixas[k + 1][j];
        const double comum = std::min(t.alto1, u.alto0) - std::max(t.baixo1, u.baixo0);
        if (comum > 1e-6) pai[raiz(primeiro[k] + i)] = raiz(primeiro[k + 1] + j);
      }
  std::vector<double> por_raiz(areas.size(), 0.0);
  std::vector<bool> usada(areas.size(), false);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    por_raiz[raiz(i)] += areas[i];
    usada[raiz(i)] = true;
  }
  PreenchimentoDeReferencia r;
  for (std::size_t i = 0; i < areas.size(); ++i)
    if (usada[i]) r.pedacos.push_back(por_raiz[i]);
  return r;
}

}  // namespace ravelin::teste
