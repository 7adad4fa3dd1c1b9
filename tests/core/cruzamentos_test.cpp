#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "core/cruzamentos.h"
#include "core/exceptions.h"
#include "core/geometry.h"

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
  // A hole touching the shell at a point counts as a meeting.
  const Contour furo_que_toca{{0, 5}, {3, 7}, {3, 3}};
  EXPECT_EQ(contar_cruzamentos({&casca, &furo_que_toca}, 100), 1u);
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

// Pairs of edges that meet in any way, two consecutive ones only along a stretch.
std::size_t encontros_por_forca_bruta(const Contour& anel) {
  auto orient = [](Point p, Point q, Point r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
  auto entre = [](Point a, Point b, Point p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
  };
  const std::size_t n = anel.size();
  std::size_t total = 0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      const bool consecutivas = j == i + 1 || (i == 0 && j == n - 1);
      const Point a = anel[i], b = anel[(i + 1) % n], c = anel[j], d = anel[(j + 1) % n];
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

// Grids of whole coordinates meet at vertices and along lines: the sweep may leave such a
// meeting uncounted, but never counts one that is not there.
TEST(Cruzamentos, NuncaContaAMaisEmAneisDegenerados) {
  std::mt19937_64 gerador(7);
  std::uniform_int_distribution<int> coordenada(0, 4);
  for (int caso = 0; caso < 300; ++caso) {
    Contour anel;
    while (anel.size() < 3 + static_cast<std::size_t>(caso % 12)) {
      const Point p{static_cast<double>(coordenada(gerador)), static_cast<double>(coordenada(gerador))};
      if (anel.empty() || !(p == anel.back())) anel.push_back(p);
    }
    if (anel.back() == anel.front()) continue;
    ASSERT_LE(contar(anel), encontros_por_forca_bruta(anel)) << "caso " << caso;
  }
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
