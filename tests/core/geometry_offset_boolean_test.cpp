#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/distancia_2d.h"
#include "core/exceptions.h"
#include "core/geometry.h"
#include "core/geometry_clipper.h"
#include "core/offset_de_corte.h"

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

// Paths, in units, that a simplification may get wrong: a dense arc, zigzags finer and coarser
// than the distance, a path that turns back on itself, repeated points and points kept fixed.
// Checked point by point: the path kept is the original's points in order, each dropped point
// within the distance of the chord that takes its place, each fixed point kept.
TEST(GeometryOffset, PontosAlinhadosCadaUmPertoDaCordaQueOSubstitui) {
  using ClipperLib::IntPoint;
  using ClipperLib::Path;
  const auto arco = [](int n, double raio) {
    Path p;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      p.emplace_back(std::llround(raio * std::cos(a)), std::llround(raio * std::sin(a)));
    }
    return p;
  };
  const auto zigue = [](int n, int amplitude) {
    Path p;
    for (int i = 0; i < n; ++i) p.emplace_back(10 * i, i % 2 ? amplitude : 0);
    p.emplace_back(10 * n, -50000);
    p.emplace_back(0, -50000);
    return p;
  };
  struct Caso {
    const char* nome;
    Path caminho;
    std::size_t no_maximo;  // points left
    std::size_t fixos_a_cada = 0;
  };
  Path volta{{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}, {1500, 1}, {4000, 0}, {4000, 4000}, {0, 4000}};
  Path repetidos{{0, 0}, {0, 0}, {1, 0}, {1000, 0}, {1000, 0}, {2000, 1}, {2000, 2000}, {2000, 2000}, {0, 2000}};
  const Caso casos[] = {
      {"arco denso", arco(20000, 3e6), 4000},
      {"zigue-zague de 1 unidade", zigue(1000, 1), 4},
      {"zigue-zague de 5 unidades", zigue(1000, 5), 1002},
      {"caminho que volta", volta, 7},
      {"pontos repetidos", repetidos, 5},
      {"arco com pontos fixos", arco(20000, 3e6), 4000 + 200, 100},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::set<std::pair<ClipperLib::cInt, ClipperLib::cInt>> fixos;
    for (std::size_t i = 0; c.fixos_a_cada && i < c.caminho.size(); i += c.fixos_a_cada)
      fixos.insert({c.caminho[i].X, c.caminho[i].Y});
    const auto fixo = [&](const IntPoint& q) { return fixos.count({q.X, q.Y}) > 0; };
    const Path limpo = c.fixos_a_cada ? sem_pontos_alinhados(c.caminho, 2.0, fixo) : sem_pontos_alinhados(c.caminho, 2.0);
    EXPECT_LE(limpo.size(), c.no_maximo);
    ASSERT_GE(limpo.size(), 3u);
    // Where each point kept lies in the original, going round once from the first.
    std::vector<std::size_t> onde;
    const std::size_t n = c.caminho.size();
    const std::size_t inicio = static_cast<std::size_t>(std::find(c.caminho.begin(), c.caminho.end(), limpo[0]) - c.caminho.begin());
    for (std::size_t k = 0, j = 0; k < n && j < limpo.size(); ++k)
      if (c.caminho[(inicio + k) % n] == limpo[j]) {
        onde.push_back(k);
        ++j;
      }
    ASSERT_EQ(onde.size(), limpo.size());
    const auto ponto = [](const IntPoint& q) { return Point{static_cast<double>(q.X), static_cast<double>(q.Y)}; };
    for (std::size_t j = 0; j < onde.size(); ++j) {
      const std::size_t ate = j + 1 < onde.size() ? onde[j + 1] : n;
      const Point a = ponto(limpo[j]), b = ponto(limpo[(j + 1) % limpo.size()]);
      for (std::size_t k = onde[j] + 1; k < ate; ++k) {
        const IntPoint q = c.caminho[(inicio + k) % n];
        EXPECT_LE(distancia_ponto_segmento(ponto(q), a, b), 2.0 + 1e-9) << k;
        EXPECT_FALSE(fixo(q)) << k;
      }
    }
  }
}

// The tool path's offset of a ring of many points, simplified first, is Clipper's offset of
// the ring as drawn but for the rounding: an ellipse traced in 10 000 points with notches.
TEST(GeometryOffset, OffsetDeCorteDeUmAnelDensoComoOAnelDesenhado) {
  Contour c;
  for (int i = 0; i < 10000; ++i) {
    const double a = 2 * std::numbers::pi * i / 10000;
    const bool entalhe = std::fmod(a * 12 / (2 * std::numbers::pi), 1.0) < 0.01;
    c.push_back({300 + (entalhe ? 280 : 300) * std::cos(a), 150 + (entalhe ? 130 : 150) * std::sin(a)});
  }
  const Polygon elipse = make_polygon(c);
  for (const double d : {3.0, -3.0}) {
    SCOPED_TRACE(d);
    const auto simplificado = offset_de_corte(elipse, d, 6.0);
    const auto desenhado = offset_polygon(elipse, d, "round", 2.0, tolerancia_para_o_clipper(d, tolerancia_de_arco(6.0)));
    ASSERT_EQ(simplificado.size(), desenhado.size());
    ASSERT_EQ(simplificado.size(), 1u);
    // The area where they differ, straight from Clipper: its slivers are the point of the check.
    ClipperLib::Paths a, b, entre;
    add_clipper_paths(a, simplificado);
    add_clipper_paths(b, desenhado);
    ClipperLib::Clipper clipper;
    clipper.AddPaths(a, ClipperLib::ptSubject, true);
    clipper.AddPaths(b, ClipperLib::ptClip, true);
    ASSERT_TRUE(clipper.Execute(ClipperLib::ctXor, entre, ClipperLib::pftNonZero, ClipperLib::pftNonZero));
    double fora = 0;
    for (const ClipperLib::Path& p : entre) fora += ClipperLib::Area(p) / (CLIPPER_SCALE * CLIPPER_SCALE);
    EXPECT_LT(std::abs(fora) / perimeter(desenhado[0]), 2e-4);  // two units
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
