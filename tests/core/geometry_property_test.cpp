// Properties over random simple polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry.h"
#include "core/random.h"

namespace ravelin {
namespace {

// Star-shaped around its centre (sorted angles, random radii), hence simple; often concave.
Polygon estrela(GeradorAleatorio& g, int vertices, Point centro, double raio) {
  std::vector<double> angulos;
  for (int i = 0; i < vertices; ++i) angulos.push_back(g.uniforme(0.0, 2.0 * std::numbers::pi));
  std::sort(angulos.begin(), angulos.end());
  Contour anel;
  for (double a : angulos) {
    const double r = raio * g.uniforme(0.3, 1.0);
    anel.push_back({centro.x + r * std::cos(a), centro.y + r * std::sin(a)});
  }
  return make_polygon(anel);
}

TEST(GeometryProperty, AreaDaUniaoMaisIntersecao) {
  GeradorAleatorio g(20260807);
  for (int caso = 0; caso < 60; ++caso) {
    const Polygon a = estrela(g, static_cast<int>(g.inteiro_entre(3, 24)), {0, 0}, 50);
    const Polygon b = estrela(g, static_cast<int>(g.inteiro_entre(3, 24)),
                              {g.uniforme(-60, 60), g.uniforme(-60, 60)}, g.uniforme(5, 60));
    const double u = total_area(union_({a, b}));
    const double i = total_area(intersection({a}, {b}));
    // Clipper's grid moves each vertex by at most half a unit: area error ~ perimeter x 1e-4.
    const double tol = 1e-4 * (perimeter(a) + perimeter(b));
    EXPECT_NEAR(u, area(a) + area(b) - i, tol) << "caso " << caso;
    EXPECT_NEAR(total_area(difference({a}, {b})), area(a) - i, tol) << "caso " << caso;
    EXPECT_LE(i, std::min(area(a), area(b)) + tol);
  }
}

TEST(GeometryProperty, VerticesDoNfpSaoPosicoesDeToque) {
  GeradorAleatorio g(7);
  int vertices_testados = 0;
  for (int caso = 0; caso < 25; ++caso) {
    const Polygon fixo = estrela(g, static_cast<int>(g.inteiro_entre(3, 16)),
                                 {g.uniforme(-20, 20), g.uniforme(-20, 20)}, 40);
    const Polygon movel = move_to_origin(estrela(g, static_cast<int>(g.inteiro_entre(3, 12)),
                                                 {0, 0}, g.uniforme(5, 30)))
                              .first;
    const auto nfp = no_fit_polygon(fixo, movel);
    ASSERT_TRUE(nfp.has_value()) << "caso " << caso;
    const Contour& anel = nfp->exterior();
    for (std::size_t k = 0; k + 1 < anel.size(); ++k) {
      const Polygon posto = translate(movel, anel[k].x, anel[k].y);
      EXPECT_FALSE(polygons_overlap(fixo, posto)) << "caso " << caso << " vértice " << k;
      EXPECT_LE(distance_between(fixo, posto), 2e-4) << "caso " << caso << " vértice " << k;
      ++vertices_testados;
    }
    // A position well inside the sum overlaps: the centre of the fixed part minus the
    // moving part's representative point.
    const Point f = representative_point(fixo);
    const Point m = representative_point(movel);
    EXPECT_TRUE(polygons_overlap(fixo, translate(movel, f.x - m.x, f.y - m.y)));
  }
  EXPECT_GT(vertices_testados, 100);
}

}  // namespace
}  // namespace ravelin
