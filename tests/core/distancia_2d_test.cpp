/*
 * Checks plane distance geometry: point to segment, segment to segment, the stretch of one segment
 * within reach of another, and whether a point lies inside a ring. Degenerate cases with results
 * worked out by hand come first, and random segments compared with dense sampling back up the two
 * segment functions. A stretch is a pair of parameters running from 0 at a to 1 at b, not a pair
 * of lengths. The generators have fixed seeds, so a failing case number can be reproduced with the
 * same standard library.
 */
#include "core/distancia_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace ravelin {
namespace {

struct CasoPonto {
  const char* nome;
  Point p, a, b;
  double esperado;
};

TEST(Distancia2d, PontoAoSegmentoNosCasosDegenerados) {
  // A segment of zero length has no direction to project on, so the distance is that to its single
  // point, 5 for (3, 4). Points beyond an end are measured to that end, not to the infinite line.
  const CasoPonto casos[] = {
      {"segmento de comprimento zero", {3, 4}, {0, 0}, {0, 0}, 5.0},
      {"projecao no meio", {5, 3}, {0, 0}, {10, 0}, 3.0},
      {"antes do inicio", {-3, 4}, {0, 0}, {10, 0}, 5.0},
      {"depois do fim", {13, -4}, {0, 0}, {10, 0}, 5.0},
      {"sobre o segmento", {2.5, 2.5}, {0, 0}, {5, 5}, 0.0},
      {"na ponta", {5, 5}, {0, 0}, {5, 5}, 0.0},
      {"colinear alem da ponta", {8, 8}, {0, 0}, {5, 5}, std::hypot(3.0, 3.0)},
  };
  for (const auto& c : casos) {
    EXPECT_NEAR(distancia_ponto_segmento(c.p, c.a, c.b), c.esperado, 1e-12) << c.nome;
    EXPECT_NEAR(distancia_ponto_segmento(c.p, c.b, c.a), c.esperado, 1e-12) << c.nome << " (invertido)";
    // The squared form gets a looser tolerance because squaring enlarges rounding errors.
    EXPECT_NEAR(distancia2_ponto_segmento(c.p, c.a, c.b), c.esperado * c.esperado, 1e-9) << c.nome;
  }
}

struct CasoSegmentos {
  const char* nome;
  Point a, b, c, d;
  double esperado;
};

TEST(Distancia2d, EntreSegmentosNosCasosDegenerados) {
  const CasoSegmentos casos[] = {
      {"cruzam no meio", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 0.0},
      {"tocam nas pontas", {0, 0}, {5, 0}, {5, 0}, {5, 7}, 0.0},
      {"ponta sobre o outro (T)", {0, 0}, {10, 0}, {5, 0}, {5, 5}, 0.0},
      {"colineares sobrepostos", {0, 0}, {10, 0}, {4, 0}, {14, 0}, 0.0},
      {"colineares separados", {0, 0}, {10, 0}, {13, 0}, {20, 0}, 3.0},
      {"paralelos", {0, 0}, {10, 0}, {2, 4}, {8, 4}, 4.0},
      {"os dois de comprimento zero", {1, 1}, {1, 1}, {4, 5}, {4, 5}, 5.0},
      {"um de comprimento zero sobre o outro", {3, 0}, {3, 0}, {0, 0}, {10, 0}, 0.0},
      {"quase se cruzam", {0, 0}, {10, 0}, {5, 1}, {5, 20}, 1.0},
  };
  for (const auto& c : casos) {
    // The second tuple swaps the two segments and reverses both, and neither change may affect the
    // distance.
    for (const auto& [a, b, x, y] : {std::tuple{c.a, c.b, c.c, c.d}, std::tuple{c.d, c.c, c.b, c.a}}) {
      EXPECT_NEAR(distancia_entre_segmentos(a, b, x, y), c.esperado, 1e-12) << c.nome;
      EXPECT_NEAR(distancia2_entre_segmentos(a, b, x, y), c.esperado * c.esperado, 1e-9) << c.nome;
    }
  }
}

// Against the least distance over dense samples of both segments, which can only be larger.
TEST(Distancia2d, EntreSegmentosConfereComAmostragem) {
  std::mt19937_64 gerador(7);
  std::uniform_real_distribution<double> coord(-10.0, 10.0);
  constexpr int AMOSTRAS = 200;
  for (int caso = 0; caso < 200; ++caso) {
    const Point a{coord(gerador), coord(gerador)}, b{coord(gerador), coord(gerador)};
    const Point c{coord(gerador), coord(gerador)}, d{coord(gerador), coord(gerador)};
    const double exata = distancia_entre_segmentos(a, b, c, d);
    double amostrada = INFINITY;
    for (int i = 0; i <= AMOSTRAS; ++i) {
      const double t = static_cast<double>(i) / AMOSTRAS;
      const Point p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
      // The distance from each sample to c-d is exact, so the only sampling error comes from the
      // steps along a-b.
      amostrada = std::min(amostrada, distancia_ponto_segmento(p, c, d));
    }
    // The closest point on a-b is less than one step from some sample, and the distance cannot
    // change faster than the point moves. The sampled minimum therefore exceeds the exact one by
    // no more than passo.
    const double passo = std::hypot(b.x - a.x, b.y - a.y) / AMOSTRAS;
    EXPECT_LE(exata, amostrada + 1e-12) << caso;
    EXPECT_GE(exata, amostrada - passo) << caso;
  }
}

struct CasoTrecho {
  const char* nome;
  Point a, b, c, d;
  double alcance;
  std::optional<std::pair<double, double>> esperado;
};

TEST(Distancia2d, TrechoAoAlcanceNosCasosDegenerados) {
  using T = std::pair<double, double>;
  // Reach is strict: a segment exactly at the limit, or touching it in one point, gives no
  // stretch. In the rounded case the reach is √2 and the gap 1, so each end adds √(2 − 1) = 1, and
  // x from 3 to 7 gives 0.3 to 0.7. A zero-length segment within reach gives {0, 0}.
  const CasoTrecho casos[] = {
      {"paralelo dentro da faixa", {2, 1}, {8, 1}, {0, 0}, {10, 0}, 2.0, T{0.0, 1.0}},
      {"paralelo: as pontas arredondam", {0, 0}, {10, 0}, {4, 1}, {6, 1}, std::sqrt(2.0), T{0.3, 0.7}},
      {"cruza no meio", {0, -5}, {0, 5}, {-5, 0}, {5, 0}, 1.0, T{0.4, 0.6}},
      {"longe demais", {0, 3}, {10, 3}, {0, 0}, {10, 0}, 3.0, std::nullopt},
      {"so toca a borda", {0, 0}, {10, 0}, {5, 1}, {5, 4}, 1.0, std::nullopt},
      {"alcance zero", {0, 0}, {10, 0}, {0, 0}, {10, 0}, 0.0, std::nullopt},
      {"outro de comprimento zero", {0, 0}, {10, 0}, {5, 0}, {5, 0}, 2.0, T{0.3, 0.7}},
      {"o proprio de comprimento zero", {5, 1}, {5, 1}, {0, 0}, {10, 0}, 2.0, T{0.0, 0.0}},
      {"passa da ponta do outro", {0, 0}, {10, 0}, {-20, 0}, {2, 0}, 1.0, T{0.0, 0.3}},
  };
  for (const auto& c : casos) {
    const auto t = trecho_ao_alcance(c.a, c.b, c.c, c.d, c.alcance);
    ASSERT_EQ(t.has_value(), c.esperado.has_value()) << c.nome;
    if (!t) continue;
    EXPECT_NEAR(t->first, c.esperado->first, 1e-12) << c.nome;
    EXPECT_NEAR(t->second, c.esperado->second, 1e-12) << c.nome;
  }
}

// Against dense samples of the segment: every sample inside the stretch is within reach, every
// one outside it is not, the stretch's ends within a sample of the samples that are.
TEST(Distancia2d, TrechoAoAlcanceConfereComAmostragem) {
  std::mt19937_64 gerador(11);
  std::uniform_real_distribution<double> coord(-10.0, 10.0), raio(0.1, 6.0);
  constexpr int AMOSTRAS = 400;
  for (int caso = 0; caso < 300; ++caso) {
    const Point a{coord(gerador), coord(gerador)}, b{coord(gerador), coord(gerador)};
    const Point c{coord(gerador), coord(gerador)}, d{coord(gerador), coord(gerador)};
    const double alcance = raio(gerador);
    const auto t = trecho_ao_alcance(a, b, c, d, alcance);
    // These start crossed, so de stays above ate when no sample is within reach.
    double de = INFINITY, ate = -INFINITY;
    for (int i = 0; i <= AMOSTRAS; ++i) {
      const double u = static_cast<double>(i) / AMOSTRAS;
      const Point p{a.x + u * (b.x - a.x), a.y + u * (b.y - a.y)};
      const double dist = distancia_ponto_segmento(p, c, d);
      // Samples within 1e-9 of the limit are not judged either way, since rounding could put them
      // on either side.
      if (dist < alcance - 1e-9) {
        de = std::min(de, u);
        ate = std::max(ate, u);
        // This must come before the reads of t below, as ASSERT leaves the test when there is no
        // stretch.
        ASSERT_TRUE(t) << caso;
        EXPECT_LE(t->first, u + 1e-9) << caso;
        EXPECT_GE(t->second, u - 1e-9) << caso;
      } else if (t && dist > alcance + 1e-9) {
        EXPECT_FALSE(t->first < u && u < t->second) << caso << " u " << u;
      }
    }
    // A very short stretch can fall between two samples, leaving nothing to compare. Otherwise
    // each end may pass the outermost sample within reach by at most one step, 1/400. One pair is
    // enough because the distance to a segment is convex along a line, so the part within reach
    // has no gaps.
    if (t && de <= ate) {
      EXPECT_GE(t->first, de - 1.0 / AMOSTRAS) << caso;
      EXPECT_LE(t->second, ate + 1.0 / AMOSTRAS) << caso;
    }
  }
}

TEST(Distancia2d, PontoDentroDoAnel) {
  // A U: its notch is outside, its arms inside; closed or not, either way round.
  const std::vector<Point> u{{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
  std::vector<Point> fechado = u;
  fechado.push_back(u.front());
  std::vector<Point> invertido(fechado.rbegin(), fechado.rend());
  // (5, 10) is level with the floor of the notch, so a crossing count along y = 10 meets a whole
  // edge and its two vertices and must still say inside. (15, 10.5) lies just above that floor and
  // is outside.
  const std::pair<Point, bool> pontos[] = {{{5, 20}, true},   {{25, 20}, true},  {{15, 5}, true},
                                           {{15, 20}, false}, {{-1, 5}, false},  {{31, 15}, false},
                                           {{15, 31}, false}, {{5, 10}, true},   {{15, 10.5}, false}};
  for (const auto& anel : {u, fechado, invertido})
    for (const auto& [p, dentro] : pontos) EXPECT_EQ(ponto_dentro_do_anel(p, anel), dentro) << p.x << " " << p.y;
}

}  // namespace
}  // namespace ravelin
