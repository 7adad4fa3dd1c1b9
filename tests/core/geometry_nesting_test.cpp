/*
 * Checks the geometry that nesting rests on: where a part may sit beside another, where it may
 * slide inside a sheet, which rotations to try, and whether two parts overlap. The no-fit polygon
 * holds the translations of the moving part that make it overlap the fixed one, so several tests
 * put one translation to both contains_point and polygons_overlap and expect matching answers. The
 * polygon comes back as an optional, and an ASSERT stops the test before an empty one is
 * dereferenced.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/geometry.h"

namespace ravelin {
namespace {

using ::testing::ElementsAreArray;

TEST(GeometryNfp, DoisQuadradosDaoQuadradoDobrado) {
  const auto nfp = no_fit_polygon(rectangle(10, 10), rectangle(10, 10));
  ASSERT_TRUE(nfp.has_value());
  EXPECT_EQ(bounds(*nfp), (Bounds{-10, -10, 10, 10}));
  EXPECT_DOUBLE_EQ(area(*nfp), 400.0);
  EXPECT_TRUE(nfp->holes().empty());
  // (10, 0) lies on the outline: touching, no overlap.
  EXPECT_FALSE(contains_point(*nfp, {10, 0}));
  // Being outside also makes contains_point false; only the zero distance shows that the point is
  // on the outline.
  EXPECT_DOUBLE_EQ(boundary_distance(*nfp, {10, 0}), 0.0);
  EXPECT_FALSE(polygons_overlap(rectangle(10, 10), translate(rectangle(10, 10), 10, 0)));
  EXPECT_TRUE(contains_point(*nfp, {9.9, 0}));
}

// Two chamfered squares (every edge of one parallel to an edge of the other): the no-fit
// polygon is the chamfered square of the sum, whole; a place that overlaps lies inside it.
TEST(GeometryNfp, DoisChanfradosDaoOChanfradoDaSoma) {
  const Polygon chanfrado = make_polygon({{20, 0}, {40, 0}, {60, 20}, {60, 40}, {40, 60}, {20, 60}, {0, 40}, {0, 20}});
  const auto nfp = no_fit_polygon(chanfrado, chanfrado);
  ASSERT_TRUE(nfp.has_value());
  EXPECT_EQ(bounds(*nfp), (Bounds{-60, -60, 60, 60}));
  // The sum spans 120 each way and its corner cuts add up, 20 + 20 = 40, so four triangles of 800
  // leave 14400 - 3200 = 11200.
  EXPECT_NEAR(area(*nfp), 120.0 * 120.0 - 4 * 40.0 * 40.0 / 2, 1e-6);
  // (35, 35) tests the cut corner: the sum's chamfer there runs along x + y = 80, and 70 is still
  // inside.
  for (const Point t : {Point{55, 0}, Point{0, -55}, Point{-30, 30}, Point{35, 35}}) {
    EXPECT_TRUE(polygons_overlap(chanfrado, translate(chanfrado, t.x, t.y))) << t.x << "," << t.y;
    EXPECT_TRUE(contains_point(*nfp, t)) << t.x << "," << t.y;
  }
}

TEST(GeometryNfp, PecaMovelRefletidaPelaOrigem) {
  // A moving part whose reference is away from its body: the reflection is what shifts it.
  const auto nfp = no_fit_polygon(rectangle(10, 10), rectangle(2, 3, {5, 7}));
  ASSERT_TRUE(nfp.has_value());
  // The part covers x 5..7 and y 7..10, reflected to -7..-5 and -10..-7; adding the fixed 0..10
  // gives -7..5 and -10..3.
  EXPECT_EQ(bounds(*nfp), (Bounds{-7, -10, 5, 3}));
  // A concave fixed part: the mouth of the U is a valid place for a small part.
  const Polygon u = make_polygon({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10},
                                  {10, 30}, {0, 30}});
  const auto nfp_u = no_fit_polygon(u, rectangle(5, 5));
  ASSERT_TRUE(nfp_u.has_value());
  // At (12, 12) the small square fills 12..17 in a mouth that spans 10..20, so it clears both arms
  // and the base.
  EXPECT_FALSE(contains_point(*nfp_u, {12, 12}));
  EXPECT_FALSE(polygons_overlap(u, translate(rectangle(5, 5), 12, 12)));
  EXPECT_TRUE(contains_point(*nfp_u, {2, 2}));
}

TEST(GeometryNfp, AusenteParaContornoDegenerado) {
  EXPECT_FALSE(no_fit_polygon(raw_polygon({{0, 0}, {1e-6, 0}, {0, 1e-6}}), rectangle(1, 1)));
}

TEST(GeometryNfp, ContornoNaoReparadoUsaAVarreduraCompleta) {
  // A bow-tie is no simple ring: the sum is still the full sweep of both lobes.
  const Polygon gravata = raw_polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  const auto nfp = no_fit_polygon(gravata, rectangle(2, 2));
  ASSERT_TRUE(nfp.has_value());
  // Both lobes are needed for this box: the left one alone would end at x = 5, the right one alone
  // would start at 5 - 2 = 3.
  EXPECT_EQ(bounds(*nfp), (Bounds{-2, -2, 10, 10}));
}

TEST(GeometryInnerFit, RetanguloDeTranslacoes) {
  struct Caso {
    Polygon peca;
    double w, h;
    Point origem;
    std::optional<Bounds> esperado;
  };
  // Lower limits are the origin minus the part's minimum, upper ones the sheet's far side minus
  // the part's maximum: in the fourth case 5 - 2 = 3 and 55 - 12 = 43. A range of zero width is
  // still a valid place, and a shortfall within tolerance counts as zero, not as a negative range.
  const Caso casos[] = {
      {rectangle(100, 50), 100, 60, {0, 0}, Bounds{0, 0, 0, 10}},
      {rectangle(100, 50), 99.99, 60, {0, 0}, std::nullopt},
      {rectangle(100, 50), 100 - 5e-8, 60, {0, 0}, Bounds{0, 0, 0, 10}},  // within TOL
      {rectangle(10, 10, {2, 3}), 50, 40, {5, 5}, Bounds{3, 2, 43, 32}},
      {rectangle(10, 10), 50, 9, {0, 0}, std::nullopt},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(inner_fit_rectangle(c.peca, c.w, c.h, c.origem), c.esperado) << c.w << " " << c.h;
  }
}

TEST(GeometryAngles, CandidatosAlinhadosAsArestas) {
  struct Caso {
    const char* nome;
    Polygon p;
    int limite;
    std::vector<double> esperado;
  };
  const Polygon girado30 = rotate(rectangle(40, 10), 30);
  // Two directions at 89.99 and 0.01 of equal length average to 0, not 45.
  const Polygon ziguezague = make_polygon({{0, 0}, {10, 0.0017453}, {10.0017453, 10.0017453},
                                           {10.0017453 - 10, 10.0017453 + 0.0017453}});
  // The right angles come first, then the turns that bring an edge onto an axis: 360 - 30 = 330
  // and its quarter turns. The limit cuts the list from the end, but 0 stays even when the limit
  // is 0.
  const Caso casos[] = {
      {"retângulo", rectangle(40, 10), 8, {0, 90, 180, 270}},
      {"retângulo 30°", girado30, 8, {0, 90, 180, 270, 330, 60, 150, 240}},
      {"89.99 e 0.01", ziguezague, 8, {0, 90, 180, 270}},
      {"limite 2", girado30, 2, {0, 90}},
      {"limite 0", girado30, 0, {0}},
      {"limite 4", girado30, 4, {0, 90, 180, 270}},
  };
  for (const Caso& c : casos)
    EXPECT_THAT(edge_aligned_angles(c.p, c.limite), ElementsAreArray(c.esperado)) << c.nome;
}

TEST(GeometryAngles, DirecaoMaisLongaPrimeiroPorComprimentoTotal) {
  // Two short edges at 20° outweigh one long edge at 45°: ranked by total length.
  const Polygon p = rotate(make_polygon({{0, 0}, {30, 0}, {30, 1}, {0, 1}}), 20);
  const Polygon q = translate(rotate(make_polygon({{0, 0}, {25, 0}, {0, 0.5}}), 45), 100, 0);
  const std::vector<double> a = edge_aligned_angles(p, 12);
  ASSERT_GE(a.size(), 8u);
  EXPECT_EQ(a[4], 340.0);
  // Index 4 is the first angle after the four right ones. The hypotenuse (25.005) is longer than
  // the side of 25, but the 0.5 side is square to that side and lifts its total to 25.5, so 360 -
  // 45 = 315 leads.
  EXPECT_EQ(edge_aligned_angles(q, 8)[4], 315.0);
}

TEST(GeometryFit, CabeComOuSemGiro) {
  const Polygon p = rectangle(100, 50);
  struct Caso {
    double w, h;
    bool giro;
    bool esperado;
  };
  const Caso casos[] = {{100, 50, false, true},      {100 - 5e-8, 50, false, true},
                        {99.99, 50, false, false},   {50, 100, false, false},
                        {50, 100, true, true},       {49.99, 100, true, false}};
  for (const Caso& c : casos)
    EXPECT_EQ(fits_within(p, c.w, c.h, c.giro), c.esperado) << c.w << "x" << c.h << c.giro;
}

TEST(GeometryOverlap, ToqueNuncaESobreposicao) {
  const Polygon a = rectangle(10, 10);
  struct Caso {
    const char* nome;
    Polygon b;
    bool esperado;
  };
  const Caso casos[] = {
      {"aresta comum", rectangle(10, 10, {10, 0}), false},
      {"canto comum", rectangle(10, 10, {10, 10}), false},
      {"longe", rectangle(10, 10, {30, 0}), false},
      {"faixa de 0.01 mm²", rectangle(10, 10, {0, 9.999}), true},
      {"faixa abaixo do limite", rectangle(10, 10, {0, 9.99995}), false},  // 5e-4 < 1e-3
      {"dentro", rectangle(2, 2, {4, 4}), true},
      {"no furo", rectangle(2, 2, {4, 4}), true},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(polygons_overlap(a, c.b), c.esperado) << c.nome;
    // Swapping the arguments must not change the answer.
    EXPECT_EQ(polygons_overlap(c.b, a), c.esperado) << c.nome;
  }
  const Polygon furado = make_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                      {{{3, 3}, {7, 3}, {7, 7}, {3, 7}}});
  EXPECT_FALSE(polygons_overlap(furado, rectangle(2, 2, {4, 4})));
  EXPECT_TRUE(polygons_overlap(a, a));
  EXPECT_TRUE(polygons_overlap(a, rectangle(10, 10, {0, 9.999}), 1e-4));
  // The third argument is no plain area limit: the strip covers 0.01, more than either value, yet
  // a tolerance equal to its 0.001 thickness dismisses it.
  EXPECT_FALSE(polygons_overlap(a, rectangle(10, 10, {0, 9.999}), 1e-3));
}

}  // namespace
}  // namespace ravelin
