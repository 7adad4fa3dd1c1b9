/*
 * Checks which holes, slots and notches are reported as narrower than the tool, and what becomes
 * of them afterwards. Small outlines with known widths go through detalhes_fora_do_alcance, and
 * holes close to the tool's width are compared with a plain inward offset. The same kinds of
 * outline then go through contorno_ao_alcance_do_controlador, whose result is measured by areas
 * and vertices. The last tests fix the exact warning text and count the cancellation questions
 * asked during a long job.
 */
#include "exporters/alcance_da_ferramenta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "core/exceptions.h"
#include "core/offset_de_corte.h"
#include "exporters/andamento.h"

namespace ravelin {
namespace {

Contour circulo(double cx, double cy, double raio, int lados = 64) {
  Contour c;
  for (int i = 0; i < lados; ++i) {
    const double a = 2.0 * std::numbers::pi * i / lados;
    c.push_back({cx + raio * std::cos(a), cy + raio * std::sin(a)});
  }
  return c;
}

Contour retangulo(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

const Contour PLACA = retangulo(0, 0, 100, 60);

// A hole made of overlapping shapes.
Contour uniao(const std::vector<Contour>& formas) {
  std::vector<Polygon> p;
  for (const Contour& f : formas) p.push_back(make_polygon(f));
  const std::vector<Polygon> u = union_(p);
  EXPECT_EQ(u.size(), 1u);
  // The expectation above only records a failure, so at(0) is what stops an empty union, by
  // throwing. Only the outer ring is returned: shapes that enclosed a gap would lose it.
  return u.at(0).exterior();
}

// The L of 60 x 50 with legs 15 wide, its inner corner rounded at radius 1 in 8 facets.
Contour ele_com_canto_redondo() {
  Contour c{{0, 0}, {60, 0}, {60, 15}};
  for (int i = 0; i <= 8; ++i) {
    // Runs from -90 to -180 degrees about (16, 16), so the arc starts at (16, 15) on one leg and
    // ends at (15, 16) on the other.
    const double a = -std::numbers::pi / 2 - std::numbers::pi / 2 * i / 8;
    c.push_back({16 + std::cos(a), 16 + std::sin(a)});
  }
  c.insert(c.end(), {{15, 50}, {0, 50}});
  return c;
}

struct Esperado {
  TipoDeDetalhe tipo;
  double largura;
  // Left empty where the table fixes only kind and width; the place is then not compared.
  std::optional<Point> lugar{};
};

struct Caso {
  const char* nome;
  Polygon contorno;
  double kerf;
  std::vector<Esperado> detalhes;
};

TEST(AlcanceDaFerramenta, FurosERasgosMaisEstreitosQueAFerramenta) {
  // A corner the tool cannot fill is not a detail. The 30 degree one opens 20 wide at the edge and
  // closes to a point 10 / tan(15°) = 37.3 deep, so its tip is narrower than any tool, yet no
  // detail is expected. The last two rows keep a hole of 4 and change only the kerf.
  const Caso casos[] = {
      {"retangulo", make_polygon(PLACA), 6.0, {}},
      {"ele de canto vivo", make_polygon({{0, 0}, {60, 0}, {60, 15}, {15, 15}, {15, 50}, {0, 50}}), 6.0, {}},
      {"ele de canto interno menor que a fresa", make_polygon(ele_com_canto_redondo()), 6.0, {}},
      {"canto de 30 graus",
       make_polygon({{0, 0}, {100, 0}, {100, 60}, {60, 60}, {50, 60 - 10 / std::tan(std::numbers::pi / 12)}, {40, 60},
                     {0, 60}}),
       6.0, {}},
      {"furo de 10", make_polygon(PLACA, {circulo(30, 30, 5)}), 6.0, {}},
      {"furo de 4", make_polygon(PLACA, {circulo(30, 30, 5), circulo(70, 30, 2)}), 6.0,
       {{TipoDeDetalhe::FURO, 4.0, Point{70, 30}}}},
      {"rasgo de 4 x 20", make_polygon(PLACA, {retangulo(40, 20, 44, 40)}), 6.0,
       {{TipoDeDetalhe::RASGO, 4.0, Point{42, 30}}}},
      {"entalhe de 4 no contorno",
       make_polygon({{0, 0}, {100, 0}, {100, 60}, {52, 60}, {52, 45}, {48, 45}, {48, 60}, {0, 60}}), 6.0,
       {{TipoDeDetalhe::RASGO_EXTERNO, 4.0}}},
      {"furo com rasgo de 4", make_polygon(PLACA, {uniao({circulo(30, 30, 10), retangulo(35, 28, 60, 32)})}), 6.0,
       {{TipoDeDetalhe::RASGO_DE_FURO, 4.0}}},
      {"furos ligados por gargalo de 3",
       make_polygon(PLACA, {uniao({retangulo(10, 20, 30, 40), retangulo(50, 20, 70, 40), retangulo(25, 28.5, 55, 31.5)})}),
       6.0, {{TipoDeDetalhe::RASGO_DE_FURO, 3.0}}},
      {"furo de 4 num laser", make_polygon(PLACA, {circulo(70, 30, 2)}), 0.2, {}},
      {"furo de 4 sem kerf", make_polygon(PLACA, {circulo(70, 30, 2)}), 0.0, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::vector<DetalheForaDoAlcance> obtidos = detalhes_fora_do_alcance(c.contorno, c.kerf);
    // Must stop on a mismatch, because the loop below indexes both lists with the same i. It also
    // makes the order of the details part of what is checked.
    ASSERT_EQ(obtidos.size(), c.detalhes.size());
    for (std::size_t i = 0; i < obtidos.size(); ++i) {
      EXPECT_EQ(obtidos[i].tipo, c.detalhes[i].tipo);
      EXPECT_NEAR(obtidos[i].largura_mm, c.detalhes[i].largura, 0.05);
      if (c.detalhes[i].lugar) {
        EXPECT_NEAR(obtidos[i].lugar.x, c.detalhes[i].lugar->x, 0.05);
        EXPECT_NEAR(obtidos[i].lugar.y, c.detalhes[i].lugar->y, 0.05);
      }
    }
  }
}

// Holes around the tool's width are judged as one offset of the hole alone judges them,
// whether or not their box already shows them narrower than the tool.
TEST(AlcanceDaFerramenta, FuroPerdidoComoOOffsetDoFuroDiz) {
  const double kerf = 6.0, raio = kerf / 2;
  const double tol = tolerancia_para_o_clipper(raio, tolerancia_de_arco(kerf));
  const auto girado = [](Contour c, double graus) {
    const double a = graus * std::numbers::pi / 180.0;
    // Both coordinates are computed from the old p before the assignment replaces it; assigning x
    // first would feed the turned x into y.
    for (Point& p : c) p = {50 + (p.x - 50) * std::cos(a) - (p.y - 30) * std::sin(a),
                            30 + (p.x - 50) * std::sin(a) + (p.y - 30) * std::cos(a)};
    return c;
  };
  int perdidos = 0, ficaram = 0;
  // Whole steps of 0.01 give widths from 5.40 to 6.60, closely spaced around the 6 mm at which a
  // hole starts to be lost.
  for (int passo = -60; passo <= 60; ++passo) {
    const double largura = kerf + passo * 0.01;
    // The box misleads for two of these shapes. The 16-sided circle has a box as wide as its
    // diameter, but its flats are only cos(π/16) = 0.981 of that apart: at 6.05 they are 5.93
    // apart and the hole is lost. The slot turned by 30 degrees has a box over 15 wide whatever
    // its own width.
    for (const Contour& furo : {circulo(50, 30, largura / 2, 16), retangulo(50 - largura / 2, 20, 50 + largura / 2, 40),
                                girado(retangulo(50 - largura / 2, 20, 50 + largura / 2, 40), 30)}) {
      SCOPED_TRACE(largura);
      // Starts as lost because a throw from offset_polygon skips the assignment; the empty catch
      // then leaves the right answer.
      bool perdido = true;
      try {
        perdido = offset_polygon(raw_polygon(furo), -raio, "round", 2.0, tol).empty();
      } catch (const DegenerateGeometryError&) {  // all of it consumed
      }
      const auto detalhes = detalhes_fora_do_alcance(make_polygon(PLACA, {furo}), kerf);
      EXPECT_EQ(detalhes.size(), perdido ? 1u : 0u);
      (perdido ? perdidos : ficaram) += 1;
    }
  }
  // Both outcomes must be frequent among the 363 holes, or the comparison would say little about
  // one side of the limit.
  EXPECT_GT(perdidos, 100);
  EXPECT_GT(ficaram, 100);
}

// One-sided: the part of a that b does not cover. Near zero means a lies within b, so equality
// needs it asked both ways.
double area_fora(const Polygon& a, const Polygon& b) { return total_area(difference({a}, {b})); }

// What the controller is sent: the outline itself without a detail; the lost hole taken out
// with every other ring as drawn; a notch bridged across its mouth with the drawn vertices
// kept, so the controller's offset runs where the software offset of the part runs but for
// the notch's mouth.
TEST(AlcanceDaFerramenta, ContornoParaOControladorSemOQueAFerramentaNaoAlcanca) {
  const Polygon simples = make_polygon(PLACA, {circulo(30, 30, 5)});
  const auto sem_detalhe = contorno_ao_alcance_do_controlador(simples, 6.0);
  ASSERT_EQ(sem_detalhe.size(), 1u);
  EXPECT_TRUE(sem_detalhe[0].is(simples));

  const Polygon furado = make_polygon(PLACA, {circulo(30, 30, 5), circulo(70, 30, 2)});
  const auto sem_o_furo = contorno_ao_alcance_do_controlador(furado, 6.0);
  ASSERT_EQ(sem_o_furo.size(), 1u);
  // Exact comparison, not a tolerance: rings without a lost detail must come back vertex for
  // vertex, not rebuilt through an offset.
  EXPECT_EQ(sem_o_furo[0].exterior(), furado.exterior());
  ASSERT_EQ(sem_o_furo[0].holes().size(), 1u);
  EXPECT_EQ(sem_o_furo[0].holes()[0], furado.holes()[0]);

  const Polygon entalhado =
      make_polygon({{0, 0}, {100, 0}, {100, 60}, {52, 60}, {52, 45}, {48, 45}, {48, 60}, {0, 60}});
  const auto cheio = contorno_ao_alcance_do_controlador(entalhado, 6.0);
  ASSERT_EQ(cheio.size(), 1u);
  // Filling may only add material; nothing of the drawn part may be left out.
  EXPECT_LT(area_fora(entalhado, cheio[0]), 1e-6);
  EXPECT_TRUE(contains_point(cheio[0], {50, 46}));
  for (const Point& p : cheio[0].exterior())
    EXPECT_NE(std::find(entalhado.exterior().begin(), entalhado.exterior().end(), p), entalhado.exterior().end())
        << p.x << " " << p.y;
  // The notch is 4 x 15 = 60, so more than 55 means it is filled almost whole.
  EXPECT_GT(area(cheio[0]) - area(entalhado), 55.0);
  const double tol = tolerancia_de_arco(6.0);
  const Polygon pelo_controlador = offset_polygon(cheio[0], 3.0, "round", 2.0, tol).at(0);
  const Polygon por_software = offset_polygon(entalhado, 3.0, "round", 2.0, tol).at(0);
  EXPECT_LT(area_fora(por_software, pelo_controlador), 1e-3);
  // The software path dips over the mouth: the arcs about (48, 60) and (52, 60) meet sqrt(9 - 4) =
  // 2.24 above the edge instead of 3, leaving about 0.96 of area that the bridged outline covers.
  // The bound of 2 allows for that dip and little else.
  EXPECT_LT(area_fora(pelo_controlador, por_software), 2.0);
}

TEST(AlcanceDaFerramenta, AvisoNomeiaAPecaOsDetalhesEAFerramenta) {
  const DetalheForaDoAlcance furo{TipoDeDetalhe::FURO, 4.0, {70, 30}};
  EXPECT_EQ(aviso_de_detalhes_fora_do_alcance("Flange", {furo}, 6.0, true),
            "A peça 'Flange' tem um detalhe mais estreito que a fresa de 6 mm, onde o corte não entra: furo de 4 mm "
            "em X70 Y30 (coordenadas do desenho da peça). Ele fica fora do programa: faça-o com uma ferramenta menor "
            "ou em outra operação.");
  // Seven details, to pass the five the message lists and reach its "e mais 2". The values also
  // test rounding to one decimal: 3.96 prints as 4, 30.04 as 30, and -0.01 as 0 without a minus
  // sign.
  const std::vector<DetalheForaDoAlcance> sete{
      furo,
      {TipoDeDetalhe::RASGO, 3.96, {42, 30.04}},
      {TipoDeDetalhe::RASGO_EXTERNO, 4.0, {50, 52.1}},
      {TipoDeDetalhe::RASGO_DE_FURO, 1.2, {-0.01, 3}},
      furo, furo, furo};
  EXPECT_EQ(aviso_de_detalhes_fora_do_alcance("Flange", sete, 1.5, false),
            "A peça 'Flange' tem 7 detalhes mais estreitos que o kerf de 1.5 mm, onde o corte não entra: furo de 4 mm "
            "em X70 Y30, rasgo de 4 mm em X42 Y30, rasgo de 4 mm no contorno externo em X50 Y52.1, rasgo de 1.2 mm "
            "num furo em X0 Y3, furo de 4 mm em X70 Y30 e mais 2 (coordenadas do desenho da peça). Eles ficam fora "
            "do programa: faça-os com uma ferramenta menor ou em outra operação.");
}

// An ellipse of 1200 x 600 traced in `pontos` points, with twelve notches 40 deep and about a
// millimetre wide.
Polygon elipse_entalhada(int pontos) {
  Contour c;
  for (int i = 0; i < pontos; ++i) {
    const double a = 2 * std::numbers::pi * i / pontos;
    // The fraction of the way through the current twelfth of the turn. With 20000 points each step
    // adds 0.0006, so about five points in a row fall below 0.003 and are drawn 40 further in.
    const bool entalhe = std::fmod(a * 12 / (2 * std::numbers::pi), 1.0) < 0.003;
    c.push_back({600 + (entalhe ? 560 : 600) * std::cos(a), 300 + (entalhe ? 260 : 300) * std::sin(a)});
  }
  return make_polygon(c);
}

// A long outline is looked at a window at a time, and whether it is still wanted is asked at
// each: a cancel already asked stops it at the first question, one asked later at the
// question it is asked at, for the details and for the controller's outline alike.
TEST(AlcanceDaFerramenta, CancelamentoAtendidoNaPerguntaEmQueFoiPedido) {
  const Polygon elipse = elipse_entalhada(20000);
  int perguntas = 0;
  {
    // Counts the questions and never asks to cancel, as the count stays positive. The inner block
    // ends this scope before the loop opens its own.
    const EscopoDoAndamento escopo([&] { return ++perguntas < 0; });
    EXPECT_FALSE(detalhes_fora_do_alcance(elipse, 6.0).empty());
  }
  const int todas = perguntas;
  EXPECT_GT(todas, 30);
  // The first question, the second, one midway and the very last of a full run, where a cancel
  // must still be obeyed.
  for (const int ate : {1, 2, todas / 2, todas}) {
    SCOPED_TRACE(ate);
    perguntas = 0;
    const EscopoDoAndamento escopo([&] { return ++perguntas >= ate; });
    EXPECT_THROW(detalhes_fora_do_alcance(elipse, 6.0), TrabalhoAbandonado);
    // Equality shows the work stopped at that very question: the callback goes on answering yes,
    // so one more question would raise the count.
    EXPECT_EQ(perguntas, ate);
    perguntas = 0;
    // With ate equal to todas, this also requires the controller's outline to ask at least as many
    // questions as the details alone.
    EXPECT_THROW(contorno_ao_alcance_do_controlador(elipse, 6.0), TrabalhoAbandonado);
    EXPECT_EQ(perguntas, ate);
  }
}

}  // namespace
}  // namespace ravelin
