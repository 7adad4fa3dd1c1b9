/*
 * Checks the radius of the largest circle inside a convex ring, as raio_inscrito_convexo gives it,
 * in three ways. Shapes whose radius follows from a formula must match to 1e-9, whatever their
 * direction, repeated points or rotation. Random convex hulls are compared with the search GEOS
 * makes for the same circle, which serves as an independent bound. Rings that are degenerate,
 * concave or wind twice must give an empty optional instead of a number.
 */
#include "core/circulo_inscrito.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "core/geos_context.h"
#include "core/geos_polygon.h"

namespace ravelin {
namespace {

// Turns the ring about the origin, not its own centre. The braces build the whole new point before
// it is assigned, so the second coordinate still reads the old p.x.
Contour girado(Contour c, double graus) {
  const double a = graus * std::numbers::pi / 180.0;
  for (Point& p : c) p = {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
  return c;
}

// The radius given is that of the corners; the inscribed circle touches the middle of the sides,
// at raio * cos(pi / lados): 0.866 for a hexagon of radius 1.
Contour poligono_regular(int lados, double raio) {
  Contour c;
  for (int k = 0; k < lados; ++k)
    c.push_back({raio * std::cos(2 * std::numbers::pi * k / lados), raio * std::sin(2 * std::numbers::pi * k / lados)});
  return c;
}

// GEOS's own search, to a tolerance far below what is compared.
double raio_pelo_geos(const Contour& anel, double tolerancia) {
  const Polygon p = make_polygon(anel);
  return with_geos(p, [&](const GEOSGeometry* g) {
    GEOSContextHandle_t ctx = geos_context();
    // GEOS returns a line from the circle's centre to the nearest boundary point, so its length is
    // the radius.
    const GeosGeom linha = geos_checked(GEOSMaximumInscribedCircle_r(ctx, g, tolerancia), "círculo");
    double comprimento = 0.0;
    GEOSLength_r(ctx, linha.get(), &comprimento);
    return comprimento;
  });
}

TEST(CirculoInscrito, RaioExatoDeCadaFormaConvexa) {
  const Contour slot{{0, 0}, {600, 0}, {600, 1}, {0, 1}};
  Contour com_pontas;  // a slot 1 mm wide with ends of 8 facets
  for (int k = 0; k <= 8; ++k) {
    const double a = -std::numbers::pi / 2 + std::numbers::pi * k / 8;
    com_pontas.push_back({300 + 0.5 * std::cos(a), 0.5 * std::sin(a)});
  }
  for (int k = 0; k <= 8; ++k) {
    const double a = std::numbers::pi / 2 + std::numbers::pi * k / 8;
    com_pontas.push_back({0.5 * std::cos(a), 0.5 * std::sin(a)});
  }
  Contour fechado_e_repetido{{0, 0}, {0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 0}};
  struct Caso {
    const char* nome;
    Contour anel;
    double raio;
  };
  // The triangle's radius is its area over half its perimeter, 6 / 6 = 1. In the trapezoid the
  // half height at the wide end is 0.6 and shrinks by 1e-4 per mm, so r * sqrt(1 + 1e-8) = 0.6 -
  // 1e-4 * r, which gives the quotient in the table.
  const Caso casos[] = {
      {"quadrado", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 5.0},
      {"quadrado no sentido horário", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 5.0},
      {"fechado e com pontos repetidos", fechado_e_repetido, 5.0},
      {"com vértices no meio dos lados", {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 5}}, 5.0},
      {"rasgo de 1 x 600", slot, 0.5},
      {"rasgo girado 30 graus", girado(slot, 30), 0.5},
      {"rasgo de pontas redondas", com_pontas, 0.5},
      {"triângulo 3-4-5", {{0, 0}, {4, 0}, {0, 3}}, 1.0},
      {"hexágono de lado 1", poligono_regular(6, 1), std::sqrt(3.0) / 2},
      {"círculo de 64 lados", poligono_regular(64, 2.5), 2.5 * std::cos(std::numbers::pi / 64)},
      // Its long sides all but opposite: the circle against the wide end and both of them.
      {"trapézio longo", {{0, 0}, {1000, -0.1}, {1000, 1.1}, {0, 1}}, 0.6 / (std::sqrt(1 + 1e-8) + 1e-4)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::optional<double> r = raio_inscrito_convexo(c.anel);
    ASSERT_TRUE(r);
    EXPECT_NEAR(*r, c.raio, 1e-9);
  }
}

// GEOS's circle is one that fits, within its tolerance of the largest: the exact radius is
// never below it, nor above it by more than the tolerance. 3 to 62 corners.
TEST(CirculoInscrito, ComoOGeosEmPoligonosConvexosAoAcaso) {
  std::mt19937 g(23);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int k = 0; k < 60; ++k) {
    SCOPED_TRACE(k);
    // The hull of random points, stretched and turned.
    std::vector<Point> pts;
    const double esticar = 1 + 4 * (u(g) + 1);
    for (int i = 0; i < 3 + k; ++i) pts.push_back({esticar * u(g), u(g)});
    std::sort(pts.begin(), pts.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    Contour casco;
    const auto volta = [](Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    for (int passo = 0; passo < 2; ++passo) {
      // The first pass builds the lower chain and the second, over the reversed points, the upper
      // one; this mark keeps the second from popping corners of the first.
      const std::size_t inicio = casco.size();
      for (const Point& p : pts) {
        while (casco.size() >= inicio + 2 && volta(casco[casco.size() - 2], casco.back(), p) <= 0) casco.pop_back();
        casco.push_back(p);
      }
      // Each chain ends on the point where the other starts, so it is dropped here to appear once.
      casco.pop_back();
      std::reverse(pts.begin(), pts.end());
    }
    if (casco.size() < 3) continue;
    const Contour anel = girado(casco, 37.0 * k);
    const std::optional<double> r = raio_inscrito_convexo(anel);
    ASSERT_TRUE(r);
    const double geos = raio_pelo_geos(anel, 1e-4);
    EXPECT_GE(*r, geos - 1e-9);
    EXPECT_LE(*r, geos + 1e-4 + 1e-9);
  }
}

TEST(CirculoInscrito, NadaParaOQueNaoEhConvexoNemSimples) {
  // Each step turns 144 degrees to the same side, 720 in all, so the signs of the turns alone
  // would pass it as convex.
  const Contour pentagrama = [] {
    Contour c;
    for (int k = 0; k < 5; ++k)
      c.push_back({std::cos(4 * std::numbers::pi * k / 5), std::sin(4 * std::numbers::pi * k / 5)});
    return c;
  }();
  struct Caso {
    const char* nome;
    Contour anel;
  };
  const Caso casos[] = {
      {"vazio", {}},
      {"dois pontos", {{0, 0}, {1, 0}, {0, 0}}},
      {"pontos numa reta", {{0, 0}, {1, 0}, {2, 0}}},
      {"em L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
      {"pentagrama (duas voltas)", pentagrama},
      {"espeto que volta sobre si", {{0, 0}, {10, 0}, {10, 10}, {10, 0.5}}},
  };
  for (const Caso& c : casos) EXPECT_FALSE(raio_inscrito_convexo(c.anel)) << c.nome;
}

}  // namespace
}  // namespace ravelin
