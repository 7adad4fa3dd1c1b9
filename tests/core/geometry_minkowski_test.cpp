// The reduced Minkowski sum must give the outer ring of Clipper's full swept sum.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/geometry_minkowski.h"
#include "core/random.h"

namespace ravelin {
namespace {

using ClipperLib::Path;
using ClipperLib::Paths;

// Star-shaped around the origin, one vertex per equal sector: simple and counter-clockwise,
// as the kernel hands rings over; often concave.
Path estrela(GeradorAleatorio& g, int vertices, double raio) {
  Path p;
  const double setor = 2.0 * std::numbers::pi / vertices;
  for (int i = 0; i < vertices; ++i) {
    const double a = setor * (i + g.uniforme(0.0, 0.9));
    const double r = raio * g.uniforme(0.2, 1.0);
    p.emplace_back(std::llround(r * std::cos(a)), std::llround(r * std::sin(a)));
  }
  return p;
}

// Largest ring of the simplified sum: its area and its box.
struct Anel {
  double area = 0;
  ClipperLib::IntRect caixa{};
};

Anel exterior(Paths soma) {
  ClipperLib::SimplifyPolygons(soma, ClipperLib::pftNonZero);
  Anel melhor;
  for (const Path& p : soma) {
    const double a = std::abs(ClipperLib::Area(p));
    if (a <= melhor.area) continue;
    melhor.area = a;
    melhor.caixa = {p[0].X, p[0].Y, p[0].X, p[0].Y};
    for (const auto& q : p) {
      melhor.caixa.left = std::min(melhor.caixa.left, q.X);
      melhor.caixa.right = std::max(melhor.caixa.right, q.X);
      melhor.caixa.top = std::min(melhor.caixa.top, q.Y);
      melhor.caixa.bottom = std::max(melhor.caixa.bottom, q.Y);
    }
  }
  return melhor;
}

TEST(GeometryMinkowski, MesmoAnelExternoQueASomaCompleta) {
  GeradorAleatorio g(99);
  for (int caso = 0; caso < 40; ++caso) {
    const Path a = estrela(g, static_cast<int>(g.inteiro_entre(3, 30)), 400000);
    const Path b = estrela(g, static_cast<int>(g.inteiro_entre(3, 30)), g.uniforme(1e4, 5e5));
    Paths completa;
    ClipperLib::MinkowskiSum(a, b, completa, true);
    const Anel esperado = exterior(completa);
    const Anel obtido = exterior(minkowski_sum(a, b));
    EXPECT_NEAR(obtido.area, esperado.area, 1e-9 * esperado.area) << "caso " << caso;
    EXPECT_EQ(obtido.caixa.left, esperado.caixa.left) << "caso " << caso;
    EXPECT_EQ(obtido.caixa.right, esperado.caixa.right) << "caso " << caso;
    EXPECT_EQ(obtido.caixa.top, esperado.caixa.top) << "caso " << caso;
    EXPECT_EQ(obtido.caixa.bottom, esperado.caixa.bottom) << "caso " << caso;
  }
}

// A rectangle of w x h with its corners cut by c along each side, counter-clockwise.
Path chanfrado(ClipperLib::cInt w, ClipperLib::cInt h, ClipperLib::cInt c) {
  return {{c, 0}, {w - c, 0}, {w, c}, {w, h - c}, {w - c, h}, {c, h}, {0, h - c}, {0, c}};
}

Path refletido(Path p) {
  for (auto& q : p) q = {-q.X, -q.Y};
  return p;
}

// Where the band of parallelograms that carry the reduced convolution misses the outer ring:
// edges of one ring parallel to edges of the other make some of them flat, and the band falls
// apart into pieces that touch at corners (chamfered squares, against themselves or a
// chamfered rectangle); or a hole of the band joins the outside where the band is thinner than
// the grid (a sliver of a traced outline against a triangle: its simplification runs round the
// hole). The outer ring is still the full sweep's.
TEST(GeometryMinkowski, FaixaQueSeDesfazOuSeAbreDaOAnelDaSomaCompleta) {
  struct Caso {
    const char* nome;
    Path a, b;
  };
  const std::vector<Caso> casos{
      {"chanfrados iguais", refletido(chanfrado(600000, 600000, 200000)), chanfrado(600000, 600000, 200000)},
      {"chanfrado e retangulo chanfrado", refletido(chanfrado(600000, 600000, 200000)),
       chanfrado(800000, 600000, 300000)},
      {"furo que se abre",
       {{-5460001, -3340002}, {-6890000, -490001}, {-8680000, 0}, {-8680001, 0}},
       {{13530002, 15039190}, {10468476, 15769602}, {3580001, 13769190}}},
  };
  for (const Caso& k : casos) {
    Paths completa;
    ClipperLib::MinkowskiSum(k.a, k.b, completa, true);
    const Anel esperado = exterior(completa);
    const Anel obtido = exterior(minkowski_sum(k.a, k.b));
    EXPECT_EQ(obtido.area, esperado.area) << k.nome;
    EXPECT_EQ(obtido.caixa.left, esperado.caixa.left) << k.nome;
    EXPECT_EQ(obtido.caixa.right, esperado.caixa.right) << k.nome;
    EXPECT_EQ(obtido.caixa.top, esperado.caixa.top) << k.nome;
    EXPECT_EQ(obtido.caixa.bottom, esperado.caixa.bottom) << k.nome;
  }
}

TEST(GeometryMinkowski, VerticesRepetidosEColinearesNaoMudamASoma) {
  const Path quadrado{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const Path com_ruido{{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const Anel a = exterior(minkowski_sum(quadrado, quadrado));
  const Anel b = exterior(minkowski_sum(com_ruido, quadrado));
  EXPECT_EQ(a.area, 400.0);
  EXPECT_EQ(b.area, 400.0);
}

TEST(GeometryMinkowski, AnelQueSeCruzaTemAVarreduraCompleta) {
  const Path gravata{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  const Path quadrado{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  Paths completa;
  ClipperLib::MinkowskiSum(quadrado, gravata, completa, true);
  EXPECT_EQ(exterior(minkowski_sum(quadrado, gravata)).area, exterior(completa).area);
}

}  // namespace
}  // namespace ravelin
