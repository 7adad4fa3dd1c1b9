#include "importers/dxf_achatar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ravelin {
namespace {

constexpr double DESVIO = 0.05;

EntidadeDXF de(std::string tipo) {
  EntidadeDXF e;
  e.tipo = std::move(tipo);
  return e;
}

Contour achatar(const EntidadeDXF& e, const Transformacao& m = {}, double desvio = DESVIO) {
  OrcamentoDePontos orcamento;
  CaminhoAchatado c = achatar_entidade(e, m, desvio, orcamento);
  EXPECT_EQ(c.falha, "") << e.tipo;
  return c.pontos;
}

double distancia(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
Point meio(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Every vertex on the curve (its distance to the curve is `erro` of it) and every chord's
// midpoint within the deviation.
void sobre_a_curva(const Contour& c, const std::function<double(Point)>& erro, double desvio = DESVIO) {
  ASSERT_GE(c.size(), 2u);
  for (std::size_t i = 0; i < c.size(); ++i) {
    EXPECT_NEAR(erro(c[i]), 0.0, 1e-6) << "vértice " << i;
    if (i) {
      EXPECT_LE(erro(meio(c[i - 1], c[i])), desvio + 1e-9) << "corda " << i;
    }
  }
}

std::function<double(Point)> do_circulo(Point centro, double r) {
  return [=](Point p) { return std::abs(distancia(p, centro) - r); };
}

TEST(AchatarDXF, CirculoArcoEElipseDentroDoDesvio) {
  EntidadeDXF circulo = de("CIRCLE");
  circulo.p10 = {10, 20, 0};
  circulo.v40 = 100;
  Contour c = achatar(circulo);
  sobre_a_curva(c, do_circulo({10, 20}, 100));
  EXPECT_EQ(c.front(), c.back());
  // Chord angle of a 0.05 sagitta on r = 100: 2 acos(1 - 0.0005) rad.
  EXPECT_EQ(c.size() - 1, static_cast<std::size_t>(std::ceil(2 * M_PI / (2 * std::acos(1 - 0.0005)))));

  // From 350 to 10 degrees: twenty degrees counter-clockwise across zero.
  EntidadeDXF arco = de("ARC");
  arco.v40 = 50;
  arco.v50 = 350;
  arco.v51 = 10;
  Contour a = achatar(arco);
  sobre_a_curva(a, do_circulo({0, 0}, 50));
  EXPECT_NEAR(a.front().y, -50 * std::sin(10 * M_PI / 180), 1e-9);
  EXPECT_NEAR(a.back().y, 50 * std::sin(10 * M_PI / 180), 1e-9);
  for (const Point& p : a) EXPECT_GT(p.x, 49);

  EntidadeDXF elipse = de("ELLIPSE");
  elipse.p10 = {0, 0, 0};
  elipse.p11 = {0, 80, 0};  // major axis along Y
  elipse.v40 = 0.25;
  Contour e = achatar(elipse);
  sobre_a_curva(e, [](Point p) {
    // Distance along the radius to the ellipse x²/20² + y²/80² = 1: exact enough near the curve.
    const double k = std::sqrt(p.x * p.x / 400 + p.y * p.y / 6400);
    return std::hypot(p.x, p.y) * std::abs(1 - 1 / k);
  });
  EXPECT_EQ(e.front(), e.back());
  EXPECT_NEAR(e.front().y, 80, 1e-9);
}

TEST(AchatarDXF, BulgeEExtrusaoInvertida) {
  // A half disc: (0,0) to (10,0) with bulge 1 (counter-clockwise, below the chord), closed by a line.
  EntidadeDXF p = de("LWPOLYLINE");
  p.v70 = 1;
  p.vertices = {{{0, 0, 0}, 1.0, 0}, {{10, 0, 0}, 0.0, 0}};
  Contour c = achatar(p);
  EXPECT_EQ(c.front(), c.back());
  for (std::size_t i = 1; i + 1 < c.size(); ++i) {
    EXPECT_LT(c[i].y, 1e-12);
    EXPECT_NEAR(distancia(c[i], {5, 0}), 5, 1e-9);
  }
  // Seen from below (extrusion -Z) the object's X runs backwards: the same arc lands mirrored,
  // so the bulge now turns clockwise in the world.
  p.extrusao = {0, 0, -1};
  Contour espelho = achatar(p);
  ASSERT_EQ(espelho.size(), c.size());
  for (std::size_t i = 0; i < c.size(); ++i) {
    EXPECT_NEAR(espelho[i].x, -c[i].x, 1e-9);
    EXPECT_NEAR(espelho[i].y, c[i].y, 1e-9);
  }
  // A circle in a tilted plane: its OCS centre lands through the arbitrary axis.
  EntidadeDXF circulo = de("CIRCLE");
  circulo.v40 = 1;
  circulo.p10 = {5, 0, 0};
  circulo.extrusao = {0, 0, -1};
  Contour invertido = achatar(circulo);
  double soma_x = 0;
  for (std::size_t i = 0; i + 1 < invertido.size(); ++i) soma_x += invertido[i].x;
  EXPECT_NEAR(soma_x / static_cast<double>(invertido.size() - 1), -5, 1e-9);
}

TEST(AchatarDXF, PolilinhasAntigasEmVerticesSeparados) {
  EntidadeDXF p = de("POLYLINE");
  p.v70 = 1;
  p.p10 = {0, 0, 7};
  p.vertices = {{{0, 0, 0}, 0, 0}, {{10, 0, 0}, 0, 0}, {{5, 5, 0}, 0, 16}, {{10, 10, 0}, 0, 0}};
  Contour c = achatar(p);
  // The spline frame vertex (flag 16) is not on the curve.
  EXPECT_EQ(c, (Contour{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
  p.v70 = 8;  // 3D polyline: world points, no bulges
  p.vertices = {{{0, 0, 1}, 1.0, 0}, {{10, 0, 2}, 0, 0}};
  EXPECT_EQ(achatar(p), (Contour{{0, 0}, {10, 0}}));
  OrcamentoDePontos orcamento;
  p.v70 = 16;
  EXPECT_EQ(achatar_entidade(p, {}, DESVIO, orcamento).falha, "malha");
}

TEST(AchatarDXF, SplinesPorControleEPorAjuste) {
  // A rational quadratic quarter of a circle of radius 100.
  EntidadeDXF q = de("SPLINE");
  q.v70 = 4;
  q.v71 = 2;
  q.tem_71 = true;
  q.nos = {0, 0, 0, 1, 1, 1};
  q.controle = {{100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
  q.pesos = {1, std::sqrt(0.5), 1};
  Contour c = achatar(q);
  sobre_a_curva(c, do_circulo({0, 0}, 100));
  EXPECT_EQ(c.front(), (Point{100, 0}));
  EXPECT_NEAR(c.back().x, 0, 1e-12);

  // Twelve fit points on a circle, closed: the interpolating curve passes through each.
  EntidadeDXF a = de("SPLINE");
  a.v70 = 1;
  for (int i = 0; i < 12; ++i) a.ajuste.push_back({100 * std::cos(i * M_PI / 6), 100 * std::sin(i * M_PI / 6), 0});
  Contour f = achatar(a);
  EXPECT_EQ(f.front(), f.back());
  for (const Vec3& p : a.ajuste) {
    double perto = 1e9;
    for (std::size_t i = 1; i < f.size(); ++i) {
      const Point u = f[i - 1], v = f[i];
      const double l2 = (v.x - u.x) * (v.x - u.x) + (v.y - u.y) * (v.y - u.y);
      const double t = std::clamp(((p.x - u.x) * (v.x - u.x) + (p.y - u.y) * (v.y - u.y)) / l2, 0.0, 1.0);
      perto = std::min(perto, distancia({p.x, p.y}, {u.x + t * (v.x - u.x), u.y + t * (v.y - u.y)}));
    }
    EXPECT_LT(perto, DESVIO);
  }
  for (const Point& v : f) EXPECT_NEAR(distancia(v, {0, 0}), 100, 0.5);

  struct Ruim {
    const char* falha;
    std::function<void(EntidadeDXF&)> estragar;
  };
  const Ruim ruins[] = {
      {"nós", [](EntidadeDXF& e) { e.nos.pop_back(); }},
      {"nós", [](EntidadeDXF& e) { e.nos = {0, 0, 0, 1, 0.5, 1}; }},
      {"pesos", [](EntidadeDXF& e) { e.pesos = {1, 1}; }},
      {"pesos", [](EntidadeDXF& e) { e.pesos = {1, 0, 1}; }},
      {"grau", [](EntidadeDXF& e) { e.v71 = 0; }},
      {"pontos", [](EntidadeDXF& e) { e.controle.clear(); }},
  };
  for (const auto& r : ruins) {
    EntidadeDXF e = q;
    r.estragar(e);
    OrcamentoDePontos orcamento;
    CaminhoAchatado saida = achatar_entidade(e, {}, DESVIO, orcamento);
    EXPECT_EQ(saida.falha, r.falha);
    EXPECT_TRUE(saida.pontos.empty());
  }
}

TEST(AchatarDXF, InsertLevaOPontoBaseAInsercao) {
  EntidadeDXF insert = de("INSERT");
  insert.p10 = {100, 50, 0};
  insert.v41 = insert.v42 = insert.v43 = 2;
  insert.tem_41 = insert.tem_42 = insert.tem_43 = true;
  insert.v50 = 90;
  const Transformacao m = transformacao_do_insert(insert, {5, 5, 0});
  const Vec3 base = m.aplicar({5, 5, 0});
  EXPECT_NEAR(base.x, 100, 1e-12);
  EXPECT_NEAR(base.y, 50, 1e-12);
  const Vec3 ao_lado = m.aplicar({6, 5, 0});  // one unit along X: two along Y after the turn
  EXPECT_NEAR(ao_lado.x, 100, 1e-12);
  EXPECT_NEAR(ao_lado.y, 52, 1e-12);
  EXPECT_DOUBLE_EQ(esticamento_do_insert(insert), 2);
  insert.v44 = 30;  // grid columns 30 apart, along the turned X: unscaled
  const Vec3 coluna = passo_da_coluna(insert);
  EXPECT_NEAR(coluna.x, 0, 1e-12);
  EXPECT_NEAR(coluna.y, 30, 1e-12);
}

}  // namespace
}  // namespace ravelin
