// No area of a drawing is dropped without a word: a contour that crosses itself is read by
// its winding, as the drawing program fills it, each piece of at least the least area kept
// (the pieces of an outline as parts, those of a hole as holes), and a warning says that it
// crossed itself and what was made of it, in the DXF and the SVG reader alike.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "../core/chapas_furadas.h"
#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/part.h"
#include "core/units.h"
#include "desenho_dxf.h"
#include "desenhos_que_se_cruzam.h"
#include "importers/dxf_importer.h"
#include "importers/svg_importer.h"
#include "pasta_temporaria.h"
#include "preenchimento_de_referencia.h"

namespace ravelin {
namespace {

using namespace teste;

// Each ring as a closed LWPOLYLINE, or as an SVG polyline back to its first point, one user
// unit a millimetre.
std::string em_dxf(const std::vector<Contour>& aneis) {
  std::string t;
  for (const Contour& c : aneis) {
    std::vector<std::tuple<double, double, double>> v;
    for (const Point& p : c) v.emplace_back(p.x, p.y, 0);
    t += polilinha(v);
  }
  return DXF().unidades("4").com(t).texto();
}

std::string em_svg(const std::vector<Contour>& aneis, const std::string& atributos = "") {
  std::string corpo;
  for (const Contour& c : aneis) {
    corpo += "<polyline " + atributos + " points=\"";
    for (const Point& p : c) corpo += texto_plano(p.x) + "," + texto_plano(p.y) + " ";
    corpo += texto_plano(c.front().x) + "," + texto_plano(c.front().y) + "\"/>\n";
  }
  return "<svg xmlns=\"http://www.w3.org/2000/svg\">\n" + corpo + "</svg>\n";
}

class ContornosCruzados : public PastaTemporaria {
 protected:
  ImportResult ler_dxf(const std::vector<Contour>& aneis, ImportOptions o = {}) {
    return importar_dxf(escrever("peca.dxf", em_dxf(aneis)), o);
  }
  ImportResult ler_svg(const std::vector<Contour>& aneis, ImportOptions o = {}, const std::string& atributos = "") {
    o.unidade = Unit::MM;
    return importar_svg(escrever("peca.svg", em_svg(aneis, atributos)), o);
  }
};

double area_lida(const ImportResult& r) {
  double a = 0;
  for (const auto& p : r.parts) a += p->area_mm2() * p->quantidade;
  return a;
}

std::vector<std::string> sobre_cruzamentos(const ImportResult& r) {
  std::vector<std::string> v;
  for (const std::string& a : r.avisos)
    if (a.find(" se cruza e foi refeito pela regra de preenchimento ") != std::string::npos) v.push_back(a);
  return v;
}

const Contour PLACA{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
// Two 10 x 10 cut-outs drawn as one ring pinched at a corner.
const Contour FURO_ESTRANGULADO{{20, 20}, {30, 20}, {30, 30}, {40, 30}, {40, 40}, {30, 40}, {30, 30}, {20, 30}};
const Contour GRAVATA{{0, 0}, {200, 100}, {200, 0}, {0, 100}};  // two triangles of 5 000 mm²

struct Caso {
  const char* nome;
  std::vector<Contour> aneis;
  double area;
  int pecas;          // units read
  std::size_t furos;  // holes of the first part
  std::string destino;  // what the warning says of the pieces
};

const std::vector<Caso>& casos() {
  static const std::vector<Caso> c{
      {"sol de 101 pétalas", {sol_de_petalas(101, 100, 0.45)}, 14135, 101, 0,
       "em 101 pedaço(s): 101 como peça(s) ('peca-01', 'peca-02', 'peca-03', 'peca-04', 'peca-05', 'peca-06', "
       "'peca-07', 'peca-08', 'peca-09', 'peca-10' e mais "},
      {"sol de 5 pétalas", {sol_de_petalas(5, 100, 0.45)}, 13396, 5, 0, "em 5 pedaço(s): 5 como peça(s) ('peca-0"},
      {"gravata", {GRAVATA}, 10000, 2, 0, "em 2 pedaço(s): 2 como peça(s) ('peca')."},
      {"furo estrangulado", {PLACA, FURO_ESTRANGULADO}, 9800, 1, 2, "em 2 pedaço(s): 2 como furo(s) de 'peca'."},
  };
  return c;
}

TEST_F(ContornosCruzados, CadaPedacoLidoEAvisado) {
  for (const Caso& c : casos())
    for (const bool svg : {false, true}) {
      const std::string nome = std::string(c.nome) + (svg ? " (SVG)" : " (DXF)");
      const ImportResult r = svg ? ler_svg(c.aneis) : ler_dxf(c.aneis);
      ASSERT_FALSE(r.parts.empty()) << nome;
      EXPECT_NEAR(area_lida(r), c.area, c.area * 1e-3) << nome;
      EXPECT_EQ(r.total_pecas(), c.pecas) << nome;
      EXPECT_EQ(r.parts[0]->geometry().holes().size(), c.furos) << nome;
      EXPECT_EQ(r.contornos_descartados, 0) << nome;
      const auto avisos = sobre_cruzamentos(r);
      ASSERT_EQ(avisos.size(), 1u) << nome;
      EXPECT_THAT(avisos[0], ::testing::HasSubstr("pela regra de preenchimento não nulo " + c.destino)) << nome;
    }
}

// Every piece of a crossed ring's fill is read, whatever its gaps touch: random rings, figure-
// eights and touching lobes, each as a DXF (nonzero), an SVG and an even-odd SVG, read to
// within 0.1 % of an independent winding-number fill, in as many units as the fill has pieces
// of at least the least area, with the warning for those that cross or touch themselves.
TEST_F(ContornosCruzados, CadaDesenhoComoOPreenchimentoIndependente) {
  std::size_t lidos = 0, diferentes = 0;
  for (const DesenhoQueSeCruza& d : desenhos_que_se_cruzam())
    for (int modo = 0; modo < 3; ++modo) {
      const bool par_impar = modo == 2;
      const std::string nome = d.nome + (modo == 0 ? " (DXF)" : par_impar ? " (SVG par-ímpar)" : " (SVG)");
      const PreenchimentoDeReferencia esperado = preencher_por_faixas(d.anel, par_impar);
      const ImportResult r = modo == 0 ? ler_dxf({d.anel}) : ler_svg({d.anel}, {}, par_impar ? "fill-rule=\"evenodd\"" : "");
      ++lidos;
      const bool igual = std::abs(area_lida(r) - esperado.area()) <= 1e-3 * esperado.area() &&
                         r.total_pecas() == static_cast<std::int64_t>(esperado.pedacos_de_ao_menos(1.0)) &&
                         sobre_cruzamentos(r).size() == (se_cruza_ou_toca(d.anel) ? 1u : 0u);
      diferentes += !igual;
      EXPECT_TRUE(igual) << nome << ": lida " << area_lida(r) << " mm² em " << r.total_pecas() << " unidade(s), o preenchimento "
                         << esperado.area() << " mm² em " << esperado.pedacos_de_ao_menos(1.0) << " pedaço(s)";
    }
  EXPECT_EQ(lidos, 633u);
  EXPECT_EQ(diferentes, 0u);
}

// The smallest of them: its six gaps touch the outline at two points each, cutting its fill in two.
TEST_F(ContornosCruzados, AnelDeOitoPontosEmDoisPedacos) {
  for (const bool svg : {false, true}) {
    const ImportResult r = svg ? ler_svg({anel_de_8_pontos()}) : ler_dxf({anel_de_8_pontos()});
    EXPECT_NEAR(area_lida(r), 611607, 1) << svg;
    EXPECT_EQ(r.total_pecas(), 2) << svg;
    ASSERT_EQ(r.avisos.size(), 1u) << svg;
    EXPECT_THAT(r.avisos[0], ::testing::HasSubstr("em 2 pedaço(s): 2 como peça(s) ('peca-01', 'peca-02').")) << svg;
  }
}

// A rectangle drawn across a plate's edge: with its centre off the plate it is a part of its
// own, and a warning names both overlapping parts; with its centre on the plate it is a hole,
// cut from the plate as a notch with every piece kept (a slot across the plate leaves both
// halves), and the warning says so.
TEST_F(ContornosCruzados, EntalhesEContornosQueSeSobrepoem) {
  auto retangulo = [](double x0, double y0, double x1, double y1) { return Contour{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; };
  const Contour placa = retangulo(0, 0, 800, 800);
  struct Caso {
    const char* nome;
    Contour outro;
    std::vector<double> areas;  // of the parts, in order
    std::vector<std::string> avisos;
  };
  const Caso casos[] = {
      {"metade para dentro", retangulo(650, 250, 950, 550), {640000, 90000},
       {"Os contornos das peças 'peca-01' (canto em (0, 0) mm) e 'peca-02' (canto em (650, 250) mm) se sobrepõem em "
        "45000 mm²: foram lidos como peças separadas."}},
      {"sobre o canto", retangulo(700, 700, 900, 900), {640000, 40000},
       {"Os contornos das peças 'peca-01' (canto em (0, 0) mm) e 'peca-02' (canto em (700, 700) mm) se sobrepõem em "
        "10000 mm²: foram lidos como peças separadas."}},
      {"70% para dentro", retangulo(590, 250, 890, 550), {640000 - 210 * 300},
       {"O furo que cruza o contorno da peça 'peca' foi recortado do contorno como entalhe."}},
      {"rasgo de lado a lado", retangulo(-50, 290, 850, 310), {800 * 290, 800 * 490},
       {"O furo que cruza o contorno com o canto em (0, 0) mm foi recortado do contorno como entalhe, que ficou em 2 "
        "pedaços: 'peca-01', 'peca-02'."}},
  };
  for (const Caso& c : casos)
    for (const bool svg : {false, true}) {
      const std::string nome = std::string(c.nome) + (svg ? " (SVG)" : " (DXF)");
      const ImportResult r = svg ? ler_svg({placa, c.outro}) : ler_dxf({placa, c.outro});
      ASSERT_EQ(r.parts.size(), c.areas.size()) << nome;
      for (const double a : c.areas) {
        const auto achada = std::find_if(r.parts.begin(), r.parts.end(), [&](const auto& p) { return std::abs(p->area_mm2() - a) < 1e-6; });
        ASSERT_NE(achada, r.parts.end()) << nome << ": " << a;
        EXPECT_EQ((*achada)->quantidade, 1) << nome;
      }
      if (!svg) EXPECT_EQ(r.avisos, c.avisos) << nome;  // the SVG's y runs down: other corners
      else EXPECT_EQ(r.avisos.size(), 1u) << nome;
    }
  // Two notches of one plate, one warning; a piece below the least area dropped, with its area.
  ImportOptions o;
  o.area_minima_mm2 = 100;
  const ImportResult r = ler_dxf({placa, retangulo(-10, 100, 795, 120), retangulo(300, 700, 320, 820)}, o);
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_NEAR(r.parts[0]->area_mm2(), 640000 - 20 * 795 - 20 * 100, 1e-6);
  EXPECT_EQ(r.avisos, std::vector<std::string>{"Cada um dos 2 furos que cruzam o contorno da peça 'peca' foi recortado "
                                               "do contorno como entalhe."});
  const ImportResult fino = ler_dxf({placa, retangulo(-10, 100, 810, 799.9)}, o);
  ASSERT_EQ(fino.parts.size(), 1u);
  EXPECT_EQ(fino.avisos, std::vector<std::string>{"O furo que cruza o contorno da peça 'peca' foi recortado do contorno "
                                                  "como entalhe; 1 pedaço(s) com menos de 100 mm² descartado(s), ao "
                                                  "todo 80 mm²."});
}

// Parts in a plate's hole share nothing with the plate, and are not told as overlapping it;
// one that runs from the hole into the plate is, by what it covers of the plate.
TEST_F(ContornosCruzados, PecasNoFuroDaChapa) {
  auto retangulo = [](double x0, double y0, double x1, double y1) { return Contour{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; };
  const Contour placa = retangulo(0, 0, 800, 800), furo = retangulo(100, 100, 300, 300);
  const Contour dentro = retangulo(110, 110, 190, 190), rente = retangulo(110, 200, 190, 299.999);
  const ImportResult so_dentro = ler_dxf({placa, furo, dentro, rente});
  ASSERT_EQ(so_dentro.parts.size(), 3u);
  EXPECT_TRUE(so_dentro.avisos.empty()) << so_dentro.avisos.front();
  const ImportResult vazando = ler_dxf({placa, furo, dentro, retangulo(200, 150, 320, 250)});
  ASSERT_EQ(vazando.parts.size(), 3u);
  EXPECT_EQ(vazando.avisos, std::vector<std::string>{"Os contornos das peças 'peca-01' (canto em (0, 0) mm) e 'peca-03' "
                                                     "(canto em (200, 150) mm) se sobrepõem em 2000 mm²: foram lidos "
                                                     "como peças separadas."});
}

// The corner names the contour as the drawing places it; the warning comes before those of
// holes lost.
TEST_F(ContornosCruzados, AvisoInteiro) {
  EXPECT_EQ(ler_dxf({GRAVATA}).avisos,
            std::vector<std::string>{"O contorno com o canto em (0, 0) mm se cruza e foi refeito pela regra de "
                                     "preenchimento não nulo em 2 pedaço(s): 2 como peça(s) ('peca')."});
  // One square of the pinched ring runs over the plate's edge: it is cut from the plate as a
  // notch, the other stays a hole.
  const Contour vaza{{20, 20}, {30, 20}, {30, 30}, {102, 30}, {102, 40}, {30, 40}, {30, 30}, {20, 30}};
  const ImportResult r = ler_dxf({PLACA, vaza});
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_EQ(r.avisos,
            (std::vector<std::string>{
                "O contorno com o canto em (20, 20) mm se cruza e foi refeito pela regra de preenchimento não nulo em 2 "
                "pedaço(s): 2 como furo(s) de 'peca'.",
                "O furo que cruza o contorno da peça 'peca' foi recortado do contorno como entalhe."}));
  EXPECT_EQ(r.parts[0]->geometry().holes().size(), 1u);
  EXPECT_NEAR(r.parts[0]->area_mm2(), 10000 - 100 - 700, 1e-6);
}

// The drawn area is what was kept plus what the warnings say was dropped, in every grouping
// mode and with a least area that drops some pieces.
TEST_F(ContornosCruzados, NadaSomeSemAvisoEmQualquerAgrupamento) {
  auto descartado = [](const std::vector<std::string>& avisos) {
    double a = 0;
    const std::regex numero("descartado\\(s\\)[^;.]*, ao todo ([0-9.e+-]+) mm²");
    for (const std::string& t : avisos)
      for (std::sregex_iterator it(t.begin(), t.end(), numero), fim; it != fim; ++it)
        a += ler_numero((*it)[1].str()).value_or(0);
    return a;
  };
  ImportOptions arquivo;
  arquivo.agrupamento = "arquivo";
  ImportOptions sem_furos;
  sem_furos.furos_como_furos = false;
  ImportOptions pequenas;
  pequenas.area_minima_mm2 = 150;  // a petal of the 101 is 140 mm²
  struct Modo {
    const char* nome;
    ImportOptions opcoes;
  };
  for (const Modo& m : {Modo{"auto", {}}, Modo{"arquivo", arquivo}, Modo{"sem furos", sem_furos},
                        Modo{"área mínima de 150 mm²", pequenas}})
    for (const Caso& c : casos())
      for (const bool svg : {false, true}) {
        const std::string nome = std::string(c.nome) + " / " + m.nome + (svg ? " (SVG)" : " (DXF)");
        const ImportResult r = svg ? ler_svg(c.aneis, m.opcoes) : ler_dxf(c.aneis, m.opcoes);
        const auto avisos = sobre_cruzamentos(r);
        ASSERT_EQ(avisos.size(), 1u) << nome;
        // Without holes, the plate and its cut-outs are three parts: 10 200 mm² drawn. A
        // cut-out dropped leaves its area on the part.
        const double desenhada = m.opcoes.furos_como_furos || c.furos == 0 ? c.area : c.area + 400;
        const double sinal = c.furos > 0 ? -1 : 1;
        EXPECT_NEAR(area_lida(r) + sinal * descartado(avisos), desenhada, desenhada * 1e-3) << nome << ": " << avisos[0];
      }
}

// An SVG shape filled by the even-odd rule (its own or inherited) is read by it: a pentagram
// is five points around an empty centre, nonzero fills the centre too.
TEST_F(ContornosCruzados, RegraDePreenchimentoDoSVG) {
  Contour estrela;
  for (int i = 0; i < 5; ++i) {
    const double a = M_PI / 2 + 2 * M_PI * (2 * i % 5) / 5;
    estrela.push_back({100 + 100 * std::cos(a), 100 + 100 * std::sin(a)});
  }
  struct Caso {
    const char* nome;
    std::string atributos;
    int pecas;
    const char* regra;
  };
  const Caso casos[] = {
      {"sem regra", "", 1, "não nulo"},
      {"evenodd", "fill-rule=\"evenodd\"", 5, "par-ímpar"},
      {"no estilo", "style=\"fill:none; fill-rule: evenodd\"", 5, "par-ímpar"},
      {"nonzero", "fill-rule=\"nonzero\"", 1, "não nulo"},
  };
  for (const Caso& c : casos) {
    const ImportResult r = ler_svg({estrela}, {}, c.atributos);
    EXPECT_EQ(r.total_pecas(), c.pecas) << c.nome;
    ASSERT_EQ(sobre_cruzamentos(r).size(), 1u) << c.nome;
    EXPECT_THAT(sobre_cruzamentos(r)[0], ::testing::HasSubstr(std::string("preenchimento ") + c.regra)) << c.nome;
  }
  // Inherited from a group, and given back by a shape of its own.
  std::string pontos;
  for (const Point& p : estrela) pontos += texto_plano(p.x) + "," + texto_plano(p.y) + " ";
  const std::string grupo = "<svg xmlns=\"http://www.w3.org/2000/svg\"><g fill-rule=\"evenodd\"><polygon points=\"" +
                            pontos + "\"/><polygon fill-rule=\"nonzero\" transform=\"translate(300)\" points=\"" +
                            pontos + "\"/></g></svg>";
  ImportOptions mm;
  mm.unidade = Unit::MM;
  EXPECT_EQ(importar_svg(escrever("grupo.svg", grupo), mm).total_pecas(), 6);
}

// Past ten contours rebuilt, the rest are told in one line that still gives what was dropped.
TEST_F(ContornosCruzados, MuitosContornosNumaLinha) {
  std::vector<Contour> aneis;
  ImportOptions o;
  o.area_minima_mm2 = 10;
  for (int i = 0; i < 12; ++i) {
    const double x = 20.0 * i;
    aneis.push_back({{x, 0}, {x + 12, 10}, {x + 12, 0}, {x, 3}});  // lobes of 46.2 and 4.2 mm²
  }
  const ImportResult r = ler_dxf(aneis, o);
  ASSERT_EQ(r.avisos.size(), 11u);
  EXPECT_EQ(r.avisos[9],
            "O contorno com o canto em (180, 0) mm se cruza e foi refeito pela regra de preenchimento não nulo em 2 "
            "pedaço(s): 1 como peça(s) ('peca'); 1 com menos de 10 mm² descartado(s), ao todo 4.1538 mm².");
  EXPECT_EQ(r.avisos[10],
            "Outro(s) 2 contorno(s) que se cruzam foram refeitos da mesma forma, em 4 pedaço(s): 2 como peça(s); 2 "
            "com menos de 10 mm² descartado(s), ao todo 8.3076 mm².");
}

}  // namespace
}  // namespace ravelin
