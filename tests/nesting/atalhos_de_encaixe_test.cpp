#include <gtest/gtest.h>

#include "core/geometry.h"
#include "nesting/contato_encaixe.h"
#include "nesting/posicionamento_irregular.h"

namespace ravelin {
namespace {

Polygon triangulo(double x, double y, double lado) {
  return make_polygon({{x, y}, {x + lado, y}, {x, y + lado}});
}

// The prefilter may only drop pairs the exact test refuses; where it answers yes the exact
// test decides.
TEST(PodeSobrepor, NuncaRecusaUmParQueOTesteExatoAceita) {
  const Polygon q = rectangle(100, 100);
  const Polygon cunha = make_polygon({{0, 0}, {100, 0}, {0, 100}});
  struct Caso {
    const char* nome;
    Polygon fixa;
    Polygon outra;
    bool pode;
    bool sobrepoe;
  };
  const Caso casos[] = {
      {"lado a lado", q, rectangle(100, 100, {100, 0}), false, false},
      {"canto com canto", q, rectangle(50, 50, {100, 100}), false, false},
      {"afastada", q, rectangle(10, 10, {300, 0}), false, false},
      {"entra 1e-6 mm ao longo de 100 mm", q, rectangle(100, 100, {100 - 1e-6, 0}), false, false},
      {"entra 0.01 mm ao longo de 100 mm", q, rectangle(100, 100, {100 - 0.01, 0}), true, true},
      {"hipotenusa com hipotenusa", cunha, make_polygon({{100, 0}, {100, 100}, {0, 100}}), true, false},
      {"dentro", q, rectangle(10, 10, {45, 45}), true, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(pode_sobrepor(c.fixa, c.outra), c.pode);
    EXPECT_EQ(pode_sobrepor(c.outra, c.fixa), c.pode);
    EXPECT_EQ(polygons_overlap(c.fixa, c.outra), c.sobrepoe);
  }
}

TEST(PodeSobrepor, VarreduraDeTriangulosEncostados) {
  // A wedge slid along the hypotenuse of another, from just apart to just inside: wherever
  // the prefilter says no, the exact test agrees.
  // Both tolerances: the relative one and the strict one of jobs without clearance.
  const Polygon fixo = make_polygon({{0, 0}, {200, 0}, {0, 200}});
  for (double tol : {TOUCH_TOL, 0.0}) {
    for (double d : {-1e-3, -1e-6, 0.0, 1e-7, 1e-5, 1e-3}) {
      for (int k = -20; k <= 20; ++k) {
        const double t = 10.0 * k;
        const Polygon movel = make_polygon({{200 - d + t, 0 - t}, {200 - d + t, 200 - t}, {0 - d + t, 200 - t}});
        if (!pode_sobrepor(fixo, movel, tol)) {
          EXPECT_FALSE(polygons_overlap(fixo, movel, tol)) << "d=" << d << " t=" << t << " tol=" << tol;
        }
      }
      for (double s : {1e-6, 1e-3, 0.5}) {
        const Polygon vizinho = triangulo(200 - s, 0, 100);
        if (!pode_sobrepor(fixo, vizinho, tol)) {
          EXPECT_FALSE(polygons_overlap(fixo, vizinho, tol)) << "s=" << s << " tol=" << tol;
        }
      }
    }
  }
}

// Neighbours the halo only reaches by box, or not at all, add nothing; the one along the
// side adds that side's length; the halo's corner is a chamfer (one segment per quarter).
TEST(ContatoMm, SoContaOsVizinhosQueOHaloPenetra) {
  const Geometry halo = halo_de(rectangle(100, 100));
  const Polygon ao_lado = rectangle(100, 100, {100, 0});
  const Polygon longe = rectangle(10, 10, {100.6, 0});
  const Polygon cunha_da_diagonal = make_polygon({{100.1, 100.1}, {140, 100.1}, {100.1, 140}});
  const Polygon alem_do_chanfro = make_polygon({{100.3, 100.3}, {140, 100.3}, {100.3, 140}});
  EXPECT_DOUBLE_EQ(contato_mm(halo, {}), 0.0);
  EXPECT_DOUBLE_EQ(contato_mm(halo, {longe}), 0.0);
  EXPECT_DOUBLE_EQ(contato_mm(halo, {alem_do_chanfro}), 0.0);
  const double lado = contato_mm(halo, {ao_lado});
  EXPECT_NEAR(lado, 100.0, 1e-9);
  EXPECT_DOUBLE_EQ(contato_mm(halo, {longe, ao_lado, alem_do_chanfro}), lado);
  EXPECT_GT(contato_mm(halo, {cunha_da_diagonal}), 0.0);
}

}  // namespace
}  // namespace ravelin
