/*
 * Checks how loose paths become closed contours, how those become polygons with holes, and how
 * polygons become named parts with quantities. The tests follow that path: encadear_segmentos
 * joins ends within a tolerance, montar_poligonos nests the closed contours by depth, and
 * montar_pecas groups equal shapes. The part tests take their polygons through montar_poligonos,
 * so a fault in nesting can show there as well. Results are read by index in many places, which
 * makes the output order part of what is checked.
 */
#include "importers/contornos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/part.h"

namespace ravelin {
namespace {

Contour linha(Point a, Point b) { return {a, b}; }

Contour retangulo(double x, double y, double w, double h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

// A polygon of `lados` sides inscribed in the circle, with the first point not repeated at the
// end.
Contour circulo(double cx, double cy, double r, int lados = 32) {
  Contour c;
  for (int i = 0; i < lados; ++i) {
    double a = 2 * std::numbers::pi * i / lados;
    c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return c;
}

Contour invertido(Contour c) {
  std::reverse(c.begin(), c.end());
  return c;
}

TEST(EncadearSegmentos, QuatroLinhasEmQualquerOrdemESentido) {
  const Point a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10};
  // The same square in drawing order, shuffled, with each line reversed, and with only some lines
  // reversed.
  const std::vector<std::vector<Contour>> casos{
      {linha(a, b), linha(b, c), linha(c, d), linha(d, a)},
      {linha(c, d), linha(a, b), linha(d, a), linha(b, c)},
      {linha(b, a), linha(c, b), linha(d, c), linha(a, d)},
      {linha(a, b), linha(d, c), linha(b, c), linha(a, d)},
  };
  for (const auto& caminhos : casos) {
    auto r = encadear_segmentos(caminhos, 0.05);
    ASSERT_EQ(r.fechados.size(), 1u);
    // Four lines hold eight points; three joins drop one each and the closing drops the last
    // repeat, leaving 4.
    EXPECT_EQ(r.fechados[0].size(), 4u);
    EXPECT_TRUE(r.abertos.empty());
  }
}

TEST(EncadearSegmentos, FolgaNaJuncao) {
  struct Caso {
    double folga;
    bool fecha;
  };
  // The last line stops `folga` short of the start. With tolerance 0.05, a gap of 0.04 closes the
  // contour and 0.06 leaves one open chain.
  for (auto [folga, fecha] : {Caso{0.04, true}, Caso{0.06, false}}) {
    auto r = encadear_segmentos({linha({0, 0}, {10, 0}), linha({10, 0}, {10, 10}), linha({10, 10}, {0, 10}),
                                 linha({0, 10}, {0, folga})},
                                0.05);
    EXPECT_EQ(r.fechados.size(), fecha ? 1u : 0u) << folga;
    EXPECT_EQ(r.abertos.size(), fecha ? 0u : 1u) << folga;
    if (fecha) {
      EXPECT_EQ(r.fechados[0].size(), 4u);
    }
  }
}

TEST(EncadearSegmentos, PontoDeFechamentoRepetido) {
  Contour exato = retangulo(0, 0, 10, 10);
  exato.push_back({0, 0});
  Contour quase = retangulo(0, 0, 10, 10);
  quase.push_back({0.03, 0});
  auto r = encadear_segmentos({exato, quase}, 0.05);
  ASSERT_EQ(r.fechados.size(), 2u);
  EXPECT_EQ(r.fechados[0].size(), 4u);
  // The last point lies 0.03 from the first: near enough to close the contour, too far to count as
  // a repeat, so all five points stay.
  EXPECT_EQ(r.fechados[1].size(), 5u);
}

TEST(EncadearSegmentos, CaminhoMinusculoSomeSemRastro) {
  // Points within a tenth of the tolerance, 0.005, of the last kept one are dropped. The farthest
  // here is about 0.0042 from the origin, so one point remains, and a path of one point is neither
  // closed nor open. The lone point goes the same way.
  auto r = encadear_segmentos({{{0, 0}, {0.003, 0}, {0.003, 0.003}, {0.001, 0.002}}, {{5, 5}}}, 0.05);
  EXPECT_TRUE(r.fechados.empty());
  EXPECT_TRUE(r.abertos.empty());
}

TEST(EncadearSegmentos, CadeiaAbertaVolta) {
  auto r = encadear_segmentos({linha({0, 0}, {10, 0}), linha({10, 0}, {10, 10}), linha({50, 50}, {60, 60})}, 0.05);
  EXPECT_TRUE(r.fechados.empty());
  ASSERT_EQ(r.abertos.size(), 2u);
  // Chains are started from the last path, so the separate line drawn last comes out first.
  EXPECT_EQ(r.abertos[0], (Contour{{50, 50}, {60, 60}}));
  EXPECT_EQ(r.abertos[1].size(), 3u);
}

// A 100 x 60 plate with two round holes and a small rectangle drawn inside one of them.
std::vector<Contour> chapa_com_furos() {
  return {retangulo(0, 0, 100, 60), circulo(25, 30, 15), circulo(75, 30, 15), retangulo(70, 25, 10, 10)};
}

TEST(MontarPoligonos, FurosPelaProfundidade) {
  auto r = montar_poligonos(chapa_com_furos());
  EXPECT_EQ(r.descartados, 0);
  ASSERT_EQ(r.contornos.size(), 2u);
  // The plate is at depth 0, both circles at depth 1 and the rectangle at depth 2. The circles
  // become holes and the rectangle a part of its own, placed after the plate as in the input.
  EXPECT_EQ(r.contornos[0].holes().size(), 2u);
  EXPECT_NEAR(area(r.contornos[1]), 100, 1e-9);
  EXPECT_TRUE(r.contornos[1].holes().empty());
}

TEST(MontarPoligonos, FuroDentroDaPecaDentroDoFuro) {
  auto contornos = chapa_com_furos();
  // Drawn the other way round to show that depth, not direction, makes a hole. At depth 3 it cuts
  // the rectangle: 100 - 4 = 96.
  contornos.push_back(invertido(retangulo(72, 27, 2, 2)));
  auto r = montar_poligonos(contornos);
  ASSERT_EQ(r.contornos.size(), 2u);
  EXPECT_EQ(r.contornos[1].holes().size(), 1u);
  EXPECT_NEAR(area(r.contornos[1]), 96, 1e-9);
}

TEST(MontarPoligonos, SemFurosCadaContornoEhUmaPeca) {
  auto r = montar_poligonos(chapa_com_furos(), false);
  ASSERT_EQ(r.contornos.size(), 4u);
  for (const auto& p : r.contornos) EXPECT_TRUE(p.holes().empty());
}

TEST(MontarPoligonos, DegeneradosEPequenosSaoDescartados) {
  // The discarded ones are an area of 0.5, a contour of two points and three points on one line.
  // The 2 x 2 square stays.
  auto r = montar_poligonos({retangulo(0, 0, 1, 0.5), {{0, 0}, {1, 1}}, {{0, 0}, {5, 0}, {10, 0}}, retangulo(0, 0, 2, 2)});
  EXPECT_EQ(r.descartados, 3);
  ASSERT_EQ(r.contornos.size(), 1u);
  // The 0.5 area passes once the least area is lowered to 0.25.
  EXPECT_EQ(montar_poligonos({retangulo(0, 0, 1, 0.5)}, true, 0.25).descartados, 0);
}

// The kernel refuses such a ring; only that contour goes, not the whole drawing.
TEST(MontarPoligonos, ContornoForaDoAlcanceDoNucleoEhDescartado) {
  for (bool furos : {true, false}) {
    auto r = montar_poligonos({retangulo(0, 0, 1e308, 10), retangulo(0, 0, 10, 10), retangulo(2, 2, 2, 2)}, furos);
    EXPECT_EQ(r.descartados, 1);
    // The two squares that remain give one part of 100 - 4 = 96 with holes, or two parts, the
    // first of 100, without.
    ASSERT_EQ(r.contornos.size(), furos ? 1u : 2u);
    EXPECT_NEAR(area(r.contornos[0]), furos ? 96 : 100, 1e-9);
  }
}

// A contour that crosses itself is rebuilt by its winding: each piece is nested as a contour
// of its own, a gap inside a piece is its hole even when holes are not formed, and a piece
// below the least area is dropped and told.
TEST(MontarPoligonos, ContornoQueSeCruzaRefeitoEmPedacos) {
  // The diagonals cross at (100, 50), leaving two triangles of base 100 and height 100, 5000 each.
  const Contour gravata{{0, 0}, {200, 100}, {200, 0}, {0, 100}};
  // Two 10 x 10 squares that touch only at (30, 30), where the contour passes twice.
  const Contour furo_estrangulado{{20, 20}, {30, 20}, {30, 30}, {40, 30}, {40, 40}, {30, 40}, {30, 30}, {20, 30}};
  // A square traced with a loop the other way round inside it, through a slit.
  const Contour com_laco{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 50}, {20, 50}, {20, 80},
                         {80, 80}, {80, 20}, {20, 20}, {20, 50}, {0, 50}};
  struct Caso {
    const char* nome;
    std::vector<Contour> fechados;
    bool furos;
    double area_minima;
    std::vector<std::pair<double, std::size_t>> contornos;  // area, holes
    // How the pieces of the crossing contour ended: as parts, as holes of a part, or dropped for
    // their size.
    std::size_t pecas, furos_feitos, pequenos;
  };
  const Caso casos[] = {
      {"gravata", {gravata}, true, 1, {{5000, 0}, {5000, 0}}, 2, 0, 0},
      {"gravata com área mínima acima de um lobo", {{{0, 0}, {200, 100}, {200, 0}, {0, 50}}}, true, 2000,
       {{200 * 100 / 2.0 * 200 / 300, 0}}, 1, 0, 1},
      {"furo estrangulado", {retangulo(0, 0, 100, 100), furo_estrangulado}, true, 1, {{9800, 2}}, 0, 2, 0},
      {"furo estrangulado, sem furos", {retangulo(0, 0, 100, 100), furo_estrangulado}, false, 1,
       {{10000, 0}, {100, 0}, {100, 0}}, 2, 0, 0},
      {"laço ao contrário", {com_laco}, true, 1, {{6400, 1}}, 1, 0, 0},
      {"laço ao contrário, sem furos", {com_laco}, false, 1, {{6400, 1}}, 1, 0, 0},
  };
  for (const Caso& c : casos) {
    const auto r = montar_poligonos(c.fechados, c.furos, c.area_minima);
    ASSERT_EQ(r.contornos.size(), c.contornos.size()) << c.nome;
    for (std::size_t i = 0; i < r.contornos.size(); ++i) {
      EXPECT_NEAR(area(r.contornos[i]), c.contornos[i].first, 1e-2) << c.nome << " " << i;  // crossings on the grid
      EXPECT_EQ(r.contornos[i].holes().size(), c.contornos[i].second) << c.nome << " " << i;
    }
    // Each case has exactly one crossing contour; the plain square around the pinched one must not
    // be listed.
    ASSERT_EQ(r.refeitos.size(), 1u) << c.nome;
    EXPECT_EQ(r.refeitos[0].pecas.size(), c.pecas) << c.nome;
    EXPECT_EQ(r.refeitos[0].furos.size(), c.furos_feitos) << c.nome;
    EXPECT_EQ(r.refeitos[0].pequenos, c.pequenos) << c.nome;
    EXPECT_EQ(r.descartados, 0) << c.nome;
  }
}

// One text per part, such as "porta x5", so that a single comparison covers names, quantities and
// order.
std::vector<std::string> nomes(const std::vector<std::shared_ptr<Part>>& parts) {
  std::vector<std::string> n;
  for (const auto& p : parts) n.push_back(p->nome + " x" + std::to_string(p->quantidade));
  return n;
}

std::vector<Polygon> poligonos(const std::vector<Contour>& contornos) {
  return montar_poligonos(contornos, true, 1.0).contornos;
}

TEST(MontarPecas, CopiasIguaisViramQuantidade) {
  std::vector<Contour> copias;
  for (int i = 0; i < 5; ++i) copias.push_back(retangulo(i * 30.0, 7, 20, 10));
  ImportOptions opcoes;
  auto parts = montar_pecas(poligonos(copias), opcoes, "porta", "porta.dxf");
  EXPECT_EQ(nomes(parts), (std::vector<std::string>{"porta x5"}));
  EXPECT_EQ(parts[0]->origem, "porta.dxf");
  // The copies were drawn at y = 7 and various x; the part is moved so that its bounds start at
  // the origin.
  EXPECT_EQ(bounds(parts[0]->geometry()), (Bounds{0, 0, 20, 10}));
  opcoes.quantidade_padrao = 3;
  opcoes.rotacao_padrao = RotationPolicy::NONE;
  parts = montar_pecas(poligonos(copias), opcoes, "porta", "porta.dxf");
  // The default quantity multiplies the copies found: 5 x 3 = 15.
  EXPECT_EQ(nomes(parts), (std::vector<std::string>{"porta x15"}));
  EXPECT_EQ(parts[0]->rotacao_permitida, RotationPolicy::NONE);
}

TEST(MontarPecas, GiradaEhOutraEspelhadaEhCopia) {
  const Contour l{{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 10}, {0, 10}};
  Contour espelhado, girado;
  for (auto p : l) espelhado.push_back({100 - p.x, p.y});
  // A quarter turn, (x, y) to (200 - y, x). It makes a separate part, while the mirrored copy
  // joins the original.
  for (auto p : l) girado.push_back({200 - p.y, p.x});
  auto parts = montar_pecas(poligonos({l, girado, espelhado}), {}, "porta", "porta.dxf");
  EXPECT_EQ(nomes(parts), (std::vector<std::string>{"porta-01 x2", "porta-02 x1"}));
}

TEST(MontarPecas, FormasDistintasNumeradasNaOrdemDaPrimeiraCopia) {
  auto parts = montar_pecas(poligonos({retangulo(0, 0, 10, 10), retangulo(20, 0, 5, 5), retangulo(40, 0, 10, 10),
                                       retangulo(60, 0, 8, 3)}),
                            {}, "porta", "porta.dxf");
  EXPECT_EQ(nomes(parts), (std::vector<std::string>{"porta-01 x2", "porta-02 x1", "porta-03 x1"}));
  std::vector<Contour> muitas;
  // Widths from 1 to 100 at the same height, so no two shapes are equal. The number is padded to
  // two digits and grows to three at the hundredth part.
  for (int i = 1; i <= 100; ++i) muitas.push_back(retangulo(0, i * 20.0, i, 10));
  auto cem = montar_pecas(poligonos(muitas), {}, "p", "p.dxf");
  EXPECT_EQ(cem.front()->nome, "p-01");
  EXPECT_EQ(cem.back()->nome, "p-100");
}

TEST(MontarPecas, SimplificacaoQuandoPedida) {
  Contour serrilhado{{0, 0}, {50, 0.01}, {100, 0}, {100, 50}, {0, 50}};
  ImportOptions opcoes;
  // The exterior repeats its first point at the end: five corners give 6. The corner that strays
  // 0.01 goes once simplification at 0.1 is on, leaving 5.
  EXPECT_EQ(montar_pecas(poligonos({serrilhado}), opcoes, "a", "a.svg")[0]->geometry().exterior().size(), 6u);
  opcoes.simplificacao_mm = 0.1;
  EXPECT_EQ(montar_pecas(poligonos({serrilhado}), opcoes, "a", "a.svg")[0]->geometry().exterior().size(), 5u);
}

}  // namespace
}  // namespace ravelin
