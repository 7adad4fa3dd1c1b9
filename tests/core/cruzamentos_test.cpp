#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "core/cruzamentos.h"
#include "core/exceptions.h"
#include "core/geometry.h"

#include "chapas_furadas.h"
#include "estrela.h"

namespace ravelin {
namespace {

std::size_t contar(const Contour& anel, std::size_t teto = 1u << 30) { return contar_cruzamentos({&anel}, teto); }

// Pairs of edges, not consecutive, whose insides cross: every meeting of rings in general position.
std::size_t forca_bruta(const Contour& anel) {
  auto orient = [](Point p, Point q, Point r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
  const std::size_t n = anel.size();
  std::size_t total = 0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      const Point a = anel[i], b = anel[(i + 1) % n], c = anel[j], d = anel[(j + 1) % n];
      if (orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0) ++total;
    }
  return total;
}

TEST(Cruzamentos, ContagemDeContornosConhecidos) {
  struct Caso {
    const char* nome;
    Contour anel;
    std::size_t cruzamentos;
  };
  const Caso casos[] = {
      {"quadrado", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0},
      {"quadrado fechado no primeiro ponto, com ponto repetido", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 0},
      {"gravata", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 1},
      {"gravata com lado vertical cruzado", {{0, 0}, {10, 0}, {5, -5}, {5, 5}}, 1},
      {"estrela de 7 pontas", estrela(7), cruzamentos_da_estrela(7)},
      {"estrela de 101 pontas", estrela(101), cruzamentos_da_estrela(101)},
      // Two points: the ring goes out and comes back along one edge.
      {"dois pontos", {{0, 0}, {10, 0}}, 1},
  };
  for (const Caso& c : casos) EXPECT_EQ(contar(c.anel), c.cruzamentos) << c.nome;
  // A ring that folds back along its own edge overlaps it: two consecutive edges that meet.
  EXPECT_GE(contar({{0, 0}, {10, 0}, {5, 0}, {5, 5}}), 1u);
}

TEST(Cruzamentos, AneisDiferentesSeCruzamEntreSi) {
  const Contour casca{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const Contour furo_por_dentro{{2, 2}, {2, 8}, {8, 8}, {8, 2}};
  const Contour furo_que_vaza{{8, 2}, {8, 8}, {12, 8}, {12, 2}};
  EXPECT_EQ(contar_cruzamentos({&casca, &furo_por_dentro}, 100), 0u);
  EXPECT_EQ(contar_cruzamentos({&casca, &furo_que_vaza}, 100), 2u);
  // A hole touching the shell at a point meets it there with both of its edges.
  const Contour furo_que_toca{{0, 5}, {3, 7}, {3, 3}};
  EXPECT_EQ(contar_cruzamentos({&casca, &furo_que_toca}, 100), 2u);
}

TEST(Cruzamentos, ParaNoTeto) {
  const Contour e = estrela(2001);
  EXPECT_EQ(contar(e, 1), 1u);
  EXPECT_EQ(contar(e, LIMITE_CRUZAMENTOS + 1), LIMITE_CRUZAMENTOS + 1);
  EXPECT_EQ(contar(e, 0), 0u);
  EXPECT_EQ(contar(estrela(7), 1000), 14u);
}

// Random rings in general position: the sweep finds exactly what testing every pair finds.
TEST(Cruzamentos, IgualAForcaBrutaEmAneisAleatorios) {
  std::mt19937_64 gerador(20260807);
  std::uniform_real_distribution<double> coordenada(-100.0, 100.0);
  for (int caso = 0; caso < 300; ++caso) {
    Contour anel(3 + static_cast<std::size_t>(caso % 40));
    for (Point& p : anel) p = {coordenada(gerador), coordenada(gerador)};
    ASSERT_EQ(contar(anel), forca_bruta(anel)) << "caso " << caso;
  }
}

// Pairs of edges of the rings that meet in any way, two consecutive ones only along a stretch;
// exact on coordinates whose products a double holds exactly (small grids, here).
std::size_t encontros_por_forca_bruta(const std::vector<Contour>& aneis) {
  auto orient = [](Point p, Point q, Point r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
  auto entre = [](Point a, Point b, Point p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
  };
  struct Aresta {
    Point a, b;
    std::size_t anel, i, m;
  };
  std::vector<Aresta> arestas;
  for (std::size_t r = 0; r < aneis.size(); ++r) {
    Contour q;
    for (const Point& p : aneis[r])
      if (q.empty() || !(p == q.back())) q.push_back(p);
    while (q.size() > 1 && q.back() == q.front()) q.pop_back();
    if (q.size() < 2) continue;
    for (std::size_t i = 0; i < q.size(); ++i) arestas.push_back({q[i], q[(i + 1) % q.size()], r, i, q.size()});
  }
  std::size_t total = 0;
  for (std::size_t i = 0; i < arestas.size(); ++i)
    for (std::size_t j = i + 1; j < arestas.size(); ++j) {
      const Aresta& e = arestas[i];
      const Aresta& f = arestas[j];
      const std::size_t dist = e.i > f.i ? e.i - f.i : f.i - e.i;
      const bool consecutivas = e.anel == f.anel && (dist == 1 || dist + 1 == e.m);
      const Point a = e.a, b = e.b, c = f.a, d = f.b;
      const double d1 = orient(a, b, c), d2 = orient(a, b, d), d3 = orient(c, d, a), d4 = orient(c, d, b);
      bool encontram;
      if (d1 == 0 && d2 == 0) {
        const bool x = a.x != b.x;
        const double de = std::max(std::min(x ? a.x : a.y, x ? b.x : b.y), std::min(x ? c.x : c.y, x ? d.x : d.y));
        const double ate = std::min(std::max(x ? a.x : a.y, x ? b.x : b.y), std::max(x ? c.x : c.y, x ? d.x : d.y));
        encontram = de < ate || (de == ate && !consecutivas);
      } else {
        encontram = !consecutivas && ((d1 * d2 < 0 && d3 * d4 < 0) || (d1 == 0 && entre(a, b, c)) ||
                                      (d2 == 0 && entre(a, b, d)) || (d3 == 0 && entre(c, d, a)) ||
                                      (d4 == 0 && entre(c, d, b)));
      }
      total += encontram;
    }
  return total;
}

// Rings on small grids meet at vertices, along lines and many at one point; with repeated
// points, rings closed on their first point, a shared hub and several rings (holes): the
// sweep counts exactly what testing every pair counts, and stops exactly at its ceiling.
TEST(Cruzamentos, IgualAForcaBrutaEmAneisDegenerados) {
  std::mt19937_64 gerador(7);
  for (int caso = 0; caso < 2500; ++caso) {
    const int lado = 2 + caso % 23;
    std::uniform_int_distribution<int> coordenada(0, lado);
    std::vector<Contour> aneis(1 + static_cast<std::size_t>(caso / 23) % 4);
    const Point centro{static_cast<double>(lado / 2), static_cast<double>(lado / 2)};
    for (Contour& anel : aneis) {
      const std::size_t n = 2 + gerador() % 20;
      while (anel.size() < n) {
        Point p{static_cast<double>(coordenada(gerador)), static_cast<double>(coordenada(gerador))};
        const auto sorteio = gerador() % 6;
        if (sorteio == 0) p = centro;                                         // fans through one point
        if (sorteio == 1 && !anel.empty()) p = anel[gerador() % anel.size()];  // back to a vertex
        anel.push_back(p);
      }
      if (gerador() % 4 == 0) anel.push_back(anel.front());
    }
    std::vector<const Contour*> ponteiros;
    for (const Contour& a : aneis) ponteiros.push_back(&a);
    const std::size_t esperado = encontros_por_forca_bruta(aneis);
    ASSERT_EQ(contar_cruzamentos(ponteiros, 1u << 30), esperado) << "caso " << caso;
    const std::size_t teto = 1 + gerador() % (esperado + 2);
    ASSERT_EQ(contar_cruzamentos(ponteiros, teto), std::min(esperado, teto)) << "caso " << caso << ", teto " << teto;
  }
}

// The repair's cost weighs a point where many edges meet by its edges, not by its pairs: a
// sunburst of 101 petals through one centre (20 200 pairs there) is repaired, while crossings
// apart from each other and edges along one line weigh one a pair, as counted.
TEST(Cruzamentos, CustoDoReparoPesaOPontoComumPelasArestas) {
  Contour vaivem;
  for (int i = 0; i < 10; ++i) vaivem.push_back({i % 2 ? 10.0 + i : 0.0 - i, 0.0});
  // Diameters through one centre, each crossing every other inside both: GEOS splits each
  // once there, Clipper's union makes a node of every pair.
  Contour diametros;
  for (int i = 0; i < 100; ++i) {
    const double a = M_PI * i / 100, x = 100 * std::cos(a), y = 100 * std::sin(a);
    diametros.push_back(i % 2 ? Point{-x, -y} : Point{x, y});
    diametros.push_back(i % 2 ? Point{x, y} : Point{-x, -y});
  }
  const std::size_t nos_no_centro = 100 * 99 / 2;
  struct Caso {
    const char* nome;
    std::vector<Contour> aneis;
    std::size_t pares, custo, uniao;
  };
  const Caso casos[] = {
      {"gravata", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, 1, 1, 1},
      {"furo que toca a casca num ponto",
       {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 5}, {3, 7}, {3, 3}}},
       2,
       2,
       2},
      {"estrela de 101 pontas", {estrela(101)}, cruzamentos_da_estrela(101), cruzamentos_da_estrela(101),
       cruzamentos_da_estrela(101)},
      {"vaivém numa reta", {vaivem}, encontros_por_forca_bruta({vaivem}), encontros_por_forca_bruta({vaivem}),
       encontros_por_forca_bruta({vaivem})},
      {"sol de 101 pétalas", {sol_de_petalas(101)}, 20200, 202, 202},
      {"100 diâmetros", {diametros}, encontros_por_forca_bruta({diametros}),
       encontros_por_forca_bruta({diametros}) - nos_no_centro + 100,
       encontros_por_forca_bruta({diametros})},
  };
  for (const Caso& c : casos) {
    std::vector<const Contour*> aneis;
    for (const Contour& a : c.aneis) aneis.push_back(&a);
    EXPECT_EQ(contar_cruzamentos(aneis, 1u << 30), c.pares) << c.nome;
    EXPECT_EQ(custo_do_reparo(aneis, 1u << 30), c.custo) << c.nome;
    EXPECT_EQ(custo_do_reparo(aneis, 2), std::min<std::size_t>(c.custo, 2)) << c.nome;
    EXPECT_EQ(custo_da_uniao(aneis, 1u << 30), c.uniao) << c.nome;
    EXPECT_EQ(custo_da_uniao(aneis, 2), std::min<std::size_t>(c.uniao, 2)) << c.nome;
  }
  const Polygon sol = make_polygon(sol_de_petalas(101));
  EXPECT_TRUE(is_valid(sol));
  EXPECT_GT(area(sol), 0.0);
  const Contour grande = estrela(2001);
  EXPECT_EQ(custo_do_reparo({&grande}, LIMITE_CRUZAMENTOS + 1), LIMITE_CRUZAMENTOS + 1);
}

// An outline that runs back and forth along one line overlaps itself at every edge: past the
// limit long before its points are many (GEOS took minutes to repair 4001 of them).
TEST(Cruzamentos, ZigueZagueNumaRetaPassaDoLimite) {
  for (std::size_t n : {2001u, 4001u}) {
    Contour zigue;
    for (std::size_t i = 0; i < n; ++i) zigue.push_back({i % 2 ? 100.0 : 0.0, 0.0});
    EXPECT_EQ(contar(zigue, LIMITE_CRUZAMENTOS + 1), LIMITE_CRUZAMENTOS + 1) << n;
  }
  // Ten edges on one line, each over the next: every pair of them overlaps.
  Contour vaivem;
  for (int i = 0; i < 10; ++i) vaivem.push_back({i % 2 ? 10.0 + i : 0.0 - i, 0.0});
  EXPECT_EQ(contar(vaivem), encontros_por_forca_bruta({vaivem}));
}

// The count grows with the edges, never with their square: rings of hundreds of thousands
// of points whose edges' boxes all overlap end at once (the test's timeout would stop a square).
TEST(Cruzamentos, AneisGrandesSemCruzamento) {
  Contour circulo;
  const std::size_t n = 300000;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
    circulo.push_back({std::cos(a), std::sin(a)});
  }
  EXPECT_EQ(contar(circulo, LIMITE_CRUZAMENTOS + 1), 0u);
  // A comb of long slanted teeth side by side: every tooth's box holds every other's.
  Contour pente;
  const int dentes = 100000;
  for (int i = 0; i < dentes; ++i) {
    pente.push_back({static_cast<double>(i), 0});
    pente.push_back({static_cast<double>(i) + 1e6, 1e6});
  }
  pente.push_back({static_cast<double>(dentes), -1});
  pente.push_back({0, -1});
  EXPECT_EQ(contar(pente, LIMITE_CRUZAMENTOS + 1), 0u);
}

}  // namespace
}  // namespace ravelin
