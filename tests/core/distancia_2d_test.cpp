#include "core/distancia_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace ravelin {
namespace {

struct CasoPonto {
  const char* nome;
  Point p, a, b;
  double esperado;
};

TEST(Distancia2d, PontoAoSegmentoNosCasosDegenerados) {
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
      amostrada = std::min(amostrada, distancia_ponto_segmento(p, c, d));
    }
    const double passo = std::hypot(b.x - a.x, b.y - a.y) / AMOSTRAS;
    EXPECT_LE(exata, amostrada + 1e-12) << caso;
    EXPECT_GE(exata, amostrada - passo) << caso;
  }
}

}  // namespace
}  // namespace ravelin
