#include <gtest/gtest.h>

#include <cmath>

#include "core/exceptions.h"
#include "core/geometry.h"

namespace ravelin {
namespace {

// Distance from p to the 10 x 10 square at the origin (0 inside).
double fora_do_quadrado(Point p) {
  const double dx = std::max({0.0 - p.x, 0.0, p.x - 10.0});
  const double dy = std::max({0.0 - p.y, 0.0, p.y - 10.0});
  return std::hypot(dx, dy);
}

TEST(GeometryOffset, QuadradoEncolheAteSumir) {
  const Polygon q = rectangle(10, 10);
  try {
    offset_polygon(q, -6);
    FAIL() << "no error";
  } catch (const DegenerateGeometryError& e) {
    EXPECT_STREQ(e.what(),
                 "Offset de -6.000 mm consumiu toda a geometria (a compensação é maior que a "
                 "própria peça).");
  }
  const auto dentro = offset_polygon(q, -4);
  ASSERT_EQ(dentro.size(), 1u);
  EXPECT_EQ(bounds(dentro[0]), (Bounds{4, 4, 6, 6}));
  EXPECT_DOUBLE_EQ(area(dentro[0]), 4.0);
  // Below the noise floor the input itself comes back.
  const auto nada = offset_polygon(q, 1e-8);
  ASSERT_EQ(nada.size(), 1u);
  EXPECT_TRUE(nada[0].is(q));
}

TEST(GeometryOffset, CantosArredondadosDentroDaTolerancia) {
  const auto fora = offset_polygon(rectangle(10, 10), 1);
  ASSERT_EQ(fora.size(), 1u);
  const Contour& anel = fora[0].exterior();
  EXPECT_GT(anel.size(), 12u);  // arcs, not mitres
  for (std::size_t i = 1; i < anel.size(); ++i) {
    const Point a = anel[i - 1];
    const Point b = anel[i];
    // Vertices on the true arc (to Clipper's resolution), chords within 0.01 mm of it.
    EXPECT_NEAR(fora_do_quadrado(a), 1.0, 1e-4);
    const Point meio{(a.x + b.x) / 2, (a.y + b.y) / 2};
    EXPECT_GE(fora_do_quadrado(meio), 1.0 - 0.01 - 1e-4);
  }
  EXPECT_NEAR(area(fora[0]), 100 + 40 + std::numbers::pi, 0.05);
}

TEST(GeometryOffset, JuntasPorNome) {
  struct Caso {
    const char* junta;
    double area_esperada;
    double tolerancia;
  };
  const Caso casos[] = {
      {"miter", 144.0, 1e-6},
      {"round", 140.0 + std::numbers::pi, 0.05},
      {"qualquer", 140.0 + std::numbers::pi, 0.05},
      // Squared at the offset distance: each corner loses a right triangle of legs 2 - √2.
      {"square", 144.0 - 2.0 * (2.0 - std::sqrt(2.0)) * (2.0 - std::sqrt(2.0)), 1e-3},
  };
  for (const Caso& c : casos) {
    const Polygon p = offset_single(rectangle(10, 10), 1, c.junta);
    EXPECT_NEAR(area(p), c.area_esperada, c.tolerancia) << c.junta;
  }
}

TEST(GeometryOffset, FuroAndaAoContrario) {
  const Polygon p = make_polygon({{0, 0}, {20, 0}, {20, 20}, {0, 20}},
                                 {{{5, 5}, {15, 5}, {15, 15}, {5, 15}}});
  const auto r = offset_polygon(p, 1, "miter");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(bounds(r[0]), (Bounds{-1, -1, 21, 21}));
  ASSERT_EQ(r[0].holes().size(), 1u);
  const Polygon furo = make_polygon(r[0].holes()[0]);
  EXPECT_EQ(bounds(furo), (Bounds{6, 6, 14, 14}));
  // With the default round join the hole keeps its square corners (it shrinks).
  const Polygon redondo = offset_single(p, 1);
  ASSERT_EQ(redondo.holes().size(), 1u);
  EXPECT_DOUBLE_EQ(area(make_polygon(redondo.holes()[0])), 64.0);
}

TEST(GeometryOffset, OffsetUnicoFicaComMaiorPeca) {
  // A dumbbell whose neck vanishes when shrunk: two pieces, the larger kept.
  const Polygon halter = make_polygon(
      {{0, 0}, {10, 0}, {10, 4.5}, {20, 4.5}, {20, 0}, {26, 0}, {26, 10}, {20, 10}, {20, 5.5},
       {10, 5.5}, {10, 10}, {0, 10}});
  EXPECT_EQ(offset_polygon(halter, -1).size(), 2u);
  const Bounds maior = bounds(offset_single(halter, -1));
  EXPECT_EQ(maior.minx, 1.0);
  EXPECT_LT(maior.maxx, 10.0);
  try {
    offset_single(rectangle(10, 10), -5);
    FAIL() << "no error";
  } catch (const DegenerateGeometryError& e) {
    EXPECT_NE(std::string(e.what()).find("-5.000"), std::string::npos) << e.what();
  }
}

TEST(GeometryBoolean, OperacoesEListasVazias) {
  const Polygon a = rectangle(10, 10);
  const Polygon b = rectangle(10, 10, {5, 0});
  const Polygon c = rectangle(2, 2, {30, 30});

  const auto u = union_({a, b, c});
  ASSERT_EQ(u.size(), 2u);
  EXPECT_DOUBLE_EQ(total_area(u), 154.0);
  const auto d = difference({a}, {b});
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(bounds(d[0]), (Bounds{0, 0, 5, 10}));
  const auto i = intersection({a}, {b, c});
  ASSERT_EQ(i.size(), 1u);
  EXPECT_DOUBLE_EQ(area(i[0]), 50.0);
  // Cutting a hole keeps it as a hole.
  const auto furado = difference({rectangle(10, 10)}, {rectangle(2, 2, {4, 4})});
  ASSERT_EQ(furado.size(), 1u);
  EXPECT_EQ(furado[0].holes().size(), 1u);
  EXPECT_DOUBLE_EQ(area(furado[0]), 96.0);

  const auto um = union_({a});
  ASSERT_EQ(um.size(), 1u);
  EXPECT_TRUE(um[0].is(a));
  EXPECT_TRUE(union_({}).empty());
  const auto sem_recorte = difference({a, b}, {});
  ASSERT_EQ(sem_recorte.size(), 2u);
  EXPECT_TRUE(sem_recorte[0].is(a));
  EXPECT_TRUE(intersection({a}, {}).empty());
  EXPECT_TRUE(difference({}, {a}).empty());
  EXPECT_TRUE(intersection({a}, {c}).empty());
}

TEST(GeometryBoolean, UniaoNaoZeroDeSobrepostos) {
  // Two overlapping squares inside one subject list count once (non-zero rule).
  const auto i = intersection({rectangle(10, 10), rectangle(10, 10)}, {rectangle(10, 10)});
  EXPECT_DOUBLE_EQ(total_area(i), 100.0);
}

TEST(GeometryBoolean, UniaoGeos) {
  EXPECT_TRUE(geos_union({}).empty());
  const Geometry um = geos_union({rectangle(10, 10), rectangle(10, 10, {10, 0})});
  ASSERT_EQ(um.polygons().size(), 1u);
  EXPECT_DOUBLE_EQ(area(um), 200.0);
  EXPECT_TRUE(is_rectangle(um.polygons()[0]));
  const Geometry dois = geos_union({rectangle(1, 1), rectangle(1, 1, {5, 5})});
  EXPECT_EQ(dois.polygons().size(), 2u);
  EXPECT_EQ(bounds(dois), (Bounds{0, 0, 6, 6}));
}

}  // namespace
}  // namespace ravelin
