#include "importers/svg_geometria.h"

#include <gtest/gtest.h>

#include <cmath>

#include "importers/svg_importer.h"

namespace ravelin {
namespace {

// The points a path's subpaths visit, in pixels.
std::vector<Contour> subcaminhos(const CaminhoSVG& c, double tol = 0.05 / (25.4 / 96)) {
  OrcamentoDePontos orcamento;
  std::vector<Contour> out;
  subcaminhos_svg(c, tol, 1.0, orcamento, [&](Contour&& s) { out.push_back(std::move(s)); });
  return out;
}

void perto(const Contour& a, const Contour& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 1e-9) << i;
    EXPECT_NEAR(a[i].y, b[i].y, 1e-9) << i;
  }
}

TEST(DadosDeCaminho, ComandosAbsolutosRelativosEImplicitos) {
  struct Caso {
    const char* d;
    std::vector<Contour> esperado;
  };
  const Caso casos[] = {
      {"M0 0 L10 0 L10 10 Z", {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}}},
      {"m1,1 10,0 0,10z", {{{1, 1}, {11, 1}, {11, 11}, {1, 1}}}},
      {"M0 0H5V5h-5v-5", {{{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}}}},
      {"M0,0L1.5.5-2e0-1e1", {{{0, 0}, {1.5, 0.5}, {-2, -10}}}},
      // Two subpaths; a line after Z starts again from the closed subpath's start.
      {"M0 0h10v10zl5 5M20 20h1", {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {{0, 0}, {5, 5}}, {{20, 20}, {21, 20}}}},
      // A syntax error ends the path where it stands.
      {"M0 0 L10 0 L10 x 20 20", {{{0, 0}, {10, 0}}}},
      {"L10 0", {}},
      {"M0 0 10", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.d);
    const auto s = subcaminhos(ler_dados_de_caminho(c.d));
    ASSERT_EQ(s.size(), c.esperado.size());
    for (std::size_t i = 0; i < s.size(); ++i) perto(s[i], c.esperado[i]);
  }
}

TEST(DadosDeCaminho, CurvasRefletidasEArcosCompactos) {
  // S mirrors the last control point of C; T that of Q.
  const CaminhoSVG c = ler_dados_de_caminho("M0 0 C 0 10 10 10 10 0 S 20 -10 20 0 Q 25 10 30 0 T 40 0");
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[2].c1, (Point{10, -10}));
  EXPECT_EQ(c[2].c2, (Point{20, -10}));
  EXPECT_EQ(c[4].c1, (Point{35, -10}));
  // Flags without separators: a large sweep of a circle of radius 10 between two points 20 apart.
  const CaminhoSVG a = ler_dados_de_caminho("M0 0a10 10 0 1020 0");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[1].tipo, TipoDeSegmento::ARCO);
  EXPECT_EQ(*a[1].fim, (Point{20, 0}));
  EXPECT_NEAR(std::abs(a[1].dt), M_PI, 1e-9);
  EXPECT_NEAR(*a[1].comprimento(1e-6), M_PI * 10, 1e-6);
  // Radii too small for the ends grow to fit; a zero radius is a straight line.
  const CaminhoSVG pequeno = ler_dados_de_caminho("M0 0 A1 1 0 0 1 20 0 A0 5 0 0 1 30 0");
  EXPECT_NEAR(pequeno[1].ponto(0.5).y, -10, 1e-9);
  EXPECT_EQ(pequeno[2].tipo, TipoDeSegmento::LINHA);
}

TEST(Transformacoes, ListaNaOrdemDoAtributo) {
  struct Caso {
    const char* texto;
    Point de, para;
  };
  const Caso casos[] = {
      {"translate(10)", {1, 1}, {11, 1}},
      {"translate(10, 20) scale(2)", {1, 1}, {12, 22}},
      {"scale(2) translate(10,20)", {1, 1}, {22, 42}},
      {"rotate(90)", {1, 0}, {0, 1}},
      {"rotate(90 10 10)", {10, 0}, {20, 10}},
      {"matrix(1,0,0,1,5,6)", {0, 0}, {5, 6}},
      {"skewX(45)", {0, 1}, {1, 1}},
      {"  skewY(45)\n", {1, 0}, {1, 1}},
  };
  for (const auto& c : casos) {
    const auto m = ler_transformacao(c.texto);
    ASSERT_TRUE(m) << c.texto;
    const Point p = m->aplicar(c.de);
    EXPECT_NEAR(p.x, c.para.x, 1e-12) << c.texto;
    EXPECT_NEAR(p.y, c.para.y, 1e-12) << c.texto;
  }
  for (const char* ruim : {"translate(1,2,3)", "girar(5)", "scale(2", "rotate(a)"})
    EXPECT_FALSE(ler_transformacao(ruim)) << ruim;
}

TEST(Linearizacao, CirculoEmQuatroArcosDeOitoSegmentos) {
  // r = 50 px at 0.05 mm (0.189 px): arcs of 78.5 px, ⌈78.5 ÷ √(8 × 0.189 × 78.5)⌉ = 8 each.
  const auto s = subcaminhos(caminho_da_elipse(100, 100, 50, 50));
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(s[0].size(), 1u + 4 * 8 + 1);  // start, 32 arc points, the closing point
  EXPECT_EQ(s[0].front(), s[0].back());
  for (const Point& p : s[0]) EXPECT_NEAR(std::hypot(p.x - 100, p.y - 100), 50, 1e-9);
  // Rounded corners: every arc between 4 and 200 segments.
  struct Caso {
    double raio;
    std::size_t por_arco;
  };
  for (const Caso c : {Caso{1, 4}, Caso{40000, 200}}) {
    const auto r = subcaminhos(caminho_do_retangulo(0, 0, 100000, 100000, c.raio, std::nullopt));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].size(), 1 + 4 * c.por_arco + 4 + 1) << c.raio;  // start, arcs, the four edges' ends, close
  }
}

TEST(Linearizacao, FormasBasicas) {
  EXPECT_TRUE(caminho_do_retangulo(0, 0, 0, 10, {}, {}).empty());
  EXPECT_TRUE(caminho_da_elipse(0, 0, 5, 0).empty());
  // rx alone gives ry; both are held to half the sides.
  const auto r = subcaminhos(caminho_do_retangulo(0, 0, 10, 4, 50.0, std::nullopt));
  double min_y = 1e9, max_y = -1e9;
  for (const Point& p : r[0]) {
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  EXPECT_NEAR(max_y - min_y, 4, 1e-9);
  EXPECT_EQ(subcaminhos(caminho_de_pontos({{0, 0}, {1, 0}, {1, 1}}, true))[0], (Contour{{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
  EXPECT_EQ(ler_numeros("1,2 3e2-4.5.5 x 9"), (std::vector<double>{1, 2, 300, -4.5, 0.5}));
}

}  // namespace
}  // namespace ravelin
