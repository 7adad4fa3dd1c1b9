/*
 * Runs small SVG drawings through the importer and checks the parts, sizes, warnings and failure
 * messages that come back. A test builds its drawing as a string, usually with svg(), and ler()
 * writes it to a temporary file and imports it; falha() does the same but returns the text of the
 * refusal. Expected sizes are in millimetres, so lengths given in pixels are multiplied by PX. The
 * fixture owns one importer, and a limit changed on it holds for the later reads of the same test;
 * GoogleTest builds a new fixture for the next one.
 */
#include "importers/svg_importer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "../core/chapas_furadas.h"
#include "../core/estrela.h"
#include "../core/pente.h"
#include "../core/recusa.h"
#include "core/exceptions.h"
#include "core/passos_do_contorno.h"
#include "core/numeros.h"
#include "core/units.h"
#include "core/part.h"
#include "furos_avisados.h"
#include "pasta_temporaria.h"

namespace ravelin {
namespace {

using namespace teste;

// Millimetres per CSS pixel: 96 pixels make one inch of 25.4 mm, so a rectangle 96 units wide must
// come out 25.4 mm wide.
constexpr double PX = 25.4 / 96.0;

// Puts the body inside a root element that declares the SVG and xlink namespaces, so that both
// href and xlink:href parse. The second argument lands on the root tag itself, which is how a test
// sets width, height or viewBox.
std::string svg(const std::string& corpo, const std::string& atributos = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
         atributos + ">\n" + corpo + "\n</svg>\n";
}

class LeitorSVG : public PastaTemporaria {
 protected:
  // The file name is fixed, which is why the expected messages can quote 'peca.svg' literally.
  ImportResult ler(const std::string& texto, const ImportOptions& opcoes = {}) {
    return leitor.importar(escrever("peca.svg", texto), opcoes);
  }
  std::string falha(const std::string& texto) {
    return mensagem_de_recusa<ImportFailure>([&] { ler(texto); });
  }
  // Kept as a member so that a test can lower its limits or replace its XML loader before calling
  // ler() or falha().
  SVGImporter leitor;
};

TEST_F(LeitorSVG, PixelsDocumentoEViewBox) {
  struct Caso {
    std::string atributos, corpo;
    double largura, altura;
  };
  // The third row has a square 200 mm viewport over a 100 by 50 view box: the candidate scales are
  // 2 and 4, the smaller wins and the result is 200 by 100. With "none" both scales apply and it
  // becomes 200 by 200. In the row with width "50%" the expected size is still the plain pixel
  // one, 96 units giving 25.4 mm. In the last row only the scale counts, 10 units becoming 20
  // pixels, since a translation does not change a size.
  const Caso casos[] = {
      {"", "<rect width=\"96\" height=\"48\"/>", 25.4, 12.7},
      {"width=\"100mm\" height=\"50mm\" viewBox=\"0 0 100 50\"", "<rect width=\"100\" height=\"50\"/>", 100, 50},
      // The view box fits the viewport keeping its proportion (centred), unless told "none".
      {"width=\"200mm\" height=\"200mm\" viewBox=\"0 0 100 50\"", "<rect width=\"100\" height=\"50\"/>", 200, 100},
      {"width=\"200mm\" height=\"200mm\" viewBox=\"0 0 100 50\" preserveAspectRatio=\"none\"",
       "<rect width=\"100\" height=\"50\"/>", 200, 200},
      {"width=\"50%\" viewBox=\"10 10 96 48\"", "<rect x=\"10\" y=\"10\" width=\"96\" height=\"48\"/>", 25.4, 12.7},
      {"", "<rect width=\"1in\" height=\"12.7mm\"/>", 25.4, 12.7},
      {"", "<g transform=\"translate(10) scale(2)\"><rect width=\"10\" height=\"10\"/></g>", 20 * PX, 20 * PX},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.atributos + c.corpo);
    auto r = ler(svg(c.corpo, c.atributos));
    ASSERT_EQ(r.parts.size(), 1u);
    EXPECT_NEAR(r.parts[0]->largura_mm(), c.largura, 1e-9);
    EXPECT_NEAR(r.parts[0]->altura_mm(), c.altura, 1e-9);
    EXPECT_TRUE(r.avisos.empty());
  }
  auto r = ler(svg("<rect width=\"96\" height=\"48\"/>"));
  EXPECT_EQ(r.unidade_detectada, Unit::PIXEL);
  EXPECT_EQ(r.resumo(), "1 peça(s) distintas (1 unidades) de peca.svg — unidade original: pixel (SVG)");
  // A unit set in the options replaces the pixel reading: the same 96 units now measure 96 mm
  // instead of 25.4.
  ImportOptions mm;
  mm.unidade = Unit::MM;
  EXPECT_NEAR(ler(svg("<rect width=\"96\" height=\"48\"/>"), mm).parts[0]->largura_mm(), 96, 1e-9);
}

TEST_F(LeitorSVG, EixoYEspelhado) {
  // An L pointing up on screen: the upright on the left, the foot along the bottom (large y).
  auto r = ler(svg("<polygon points=\"0,0 10,0 10,90 60,90 60,100 0,100\"/>"));
  ASSERT_EQ(r.parts.size(), 1u);
  // SVG's y axis grows downwards and the part's grows upwards. The foot drawn at y 90 to 100 must
  // therefore end up at 0 to 10, where the first point lies at 5. Without the mirror both checks
  // would give the opposite answer.
  const Polygon& l = r.parts[0]->geometry();
  EXPECT_TRUE(contains_point(l, {55 * PX, 5 * PX}));   // the foot lies low
  EXPECT_FALSE(contains_point(l, {55 * PX, 95 * PX}));  // nothing at the top right
}

TEST_F(LeitorSVG, TransformacoesLevamAsCurvasJunto) {
  // An ellipse turned and stretched: the area scales by the determinant of the whole map.
  auto r = ler(svg("<g transform=\"scale(2,1)\"><ellipse transform=\"rotate(30) skewX(10)\" cx=\"100\" cy=\"100\" "
                   "rx=\"40\" ry=\"20\"/></g>"));
  ASSERT_EQ(r.parts.size(), 1u);
  // Rotation and skewX have determinant 1 and scale(2,1) has 2, so the ellipse's area of pi * 40 *
  // 20 is doubled, then turned into square millimetres by PX twice. The 1% margin is there because
  // the curve is read as a polygon.
  EXPECT_NEAR(r.parts[0]->area_mm2(), M_PI * 40 * 20 * 2 * PX * PX, M_PI * 40 * 20 * 2 * PX * PX * 0.01);
  auto arco = ler(svg("<path d=\"M 0 0 A 50 50 0 0 1 100 0 Z\" transform=\"matrix(1 0 0 3 5 5)\"/>"));
  ASSERT_EQ(arco.parts.size(), 1u);
  // The path is a half disc of radius 50, with area pi * 2500 / 2, and the matrix stretches y by
  // 3. The height follows the same way: 50 * 3 = 150 pixels. The margin covers the flattening of
  // the arc into straight segments.
  EXPECT_NEAR(arco.parts[0]->area_mm2(), M_PI * 2500 / 2 * 3 * PX * PX, M_PI * 2500 * 3 * PX * PX * 0.02);
  EXPECT_NEAR(arco.parts[0]->altura_mm(), 150 * PX, 1 * PX);
}

TEST_F(LeitorSVG, TextoImagemETracoAberto) {
  auto r = ler(svg("<text x=\"0\" y=\"10\">Porta<tspan>2</tspan></text><image href=\"x.png\" width=\"5\" height=\"5\"/>"
                   "<path d=\"M0 0 H100 V50 H0 Z\"/><polyline points=\"0,100 50,120\"/>"));
  ASSERT_EQ(r.parts.size(), 1u);
  // The text and the image make the count of 2; the tspan nested in the text is not counted again.
  // The open polyline gets its own warning, and neither stops the closed path from being read. The
  // comparison is of whole vectors, so the order of the two warnings matters as well.
  EXPECT_EQ(r.avisos, (std::vector<std::string>{
                          "2 elemento(s) sem contorno (texto/imagem) ignorado(s). Converta textos em curvas se eles "
                          "deviam ser cortados.",
                          "1 traço(s) aberto(s) ignorado(s) — no SVG, linhas de guia e traços não fechados não formam "
                          "peça.",
                      }));
}

TEST_F(LeitorSVG, DisplayNoneEDefinicoes) {
  // Every rectangle has a different size, so the width of the single part tells which one was
  // read. The hidden ones cover the attribute, a style with spaces around the colon, a hidden
  // group, and containers that are not drawn in place.
  auto r = ler(svg("<rect width=\"10\" height=\"10\" display=\"none\"/>"
                   "<rect width=\"20\" height=\"20\" style=\"fill:red; display : none\"/>"
                   "<g style=\"display:none\"><rect width=\"30\" height=\"30\"/></g>"
                   "<defs><rect id=\"d\" width=\"40\" height=\"40\"/></defs>"
                   "<symbol id=\"s\"><rect width=\"50\" height=\"50\"/></symbol>"
                   "<clipPath><rect width=\"60\" height=\"60\"/></clipPath>"
                   "<rect width=\"70\" height=\"70\"/>"));
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_NEAR(r.parts[0]->largura_mm(), 70 * PX, 1e-9);
}

TEST_F(LeitorSVG, UseCopiaDefinicoesESimbolos) {
  auto r = ler(svg("<defs><rect id=\"r\" width=\"10\" height=\"10\"/></defs>"
                   "<symbol id=\"s\" viewBox=\"0 0 10 10\"><circle cx=\"5\" cy=\"5\" r=\"5\"/></symbol>"
                   "<use href=\"#r\" x=\"0\"/><use xlink:href=\"#r\" x=\"20\"/>"
                   "<use href=\"#s\" x=\"100\" width=\"40\" height=\"40\"/>"
                   "<use href=\"#nada\"/><use href=\"outro.svg#r\"/>"));
  // The two uses of the plain rectangle give equal shapes and merge into one part of quantity 2.
  // The uses that point to a missing id or to another file add no part and do not make the import
  // fail.
  ASSERT_EQ(r.parts.size(), 2u);
  EXPECT_EQ(r.parts[0]->quantidade, 2);
  EXPECT_NEAR(r.parts[1]->largura_mm(), 40 * PX, 1e-9);  // the symbol's view box fills the use's size
}

TEST_F(LeitorSVG, UseEmCicloOuProfundoTermina) {
  // Group "a" uses itself: its rectangle must be read once, and the inner use must not add a copy
  // at x 50. Groups "b" and "c" only refer to each other and contribute nothing.
  auto r = ler(svg("<g id=\"a\"><rect width=\"10\" height=\"10\"/><use href=\"#a\" x=\"50\"/></g>"
                   "<g id=\"b\"><use href=\"#c\"/></g><g id=\"c\"><use href=\"#b\"/></g>"));
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_EQ(r.parts[0]->quantidade, 1);
}

TEST_F(LeitorSVG, UsesRepetidosParamNoLimiteDeElementos) {
  // Each level uses the one below ten times: a million rectangles from a few hundred bytes.
  std::string corpo = "<defs><rect id=\"n0\" width=\"1\" height=\"1\"/>";
  for (int nivel = 1; nivel <= 6; ++nivel) {
    corpo += "<g id=\"n" + std::to_string(nivel) + "\">";
    for (int i = 0; i < 10; ++i) corpo += "<use href=\"#n" + std::to_string(nivel - 1) + "\" x=\"" + std::to_string(i * 2) + "\"/>";
    corpo += "</g>";
  }
  corpo += "</defs><use href=\"#n6\"/>";
  // Lowered so that the refusal comes early. The message says 5001, not a million, which shows
  // that the expansion stops at the first element over the limit instead of being counted after it
  // is complete.
  leitor.limites.entidades = 5000;
  EXPECT_EQ(falha(svg(corpo)),
            "'peca.svg' gerou 5001 entidades, acima do limite de 5000. Verifique se o arquivo não está corrompido "
            "ou se não há blocos e referências repetidos em excesso.");
}

TEST_F(LeitorSVG, CaminhosContadosEnquantoSaoFeitos) {
  std::string d;
  // Each "M0 0h1" starts a new subpath, so the path holds exactly one more than the limit of
  // 200000. They are all open lines, yet they count: the limit applies before open strokes are
  // dropped.
  for (int i = 0; i < 200001; ++i) d += "M0 0h1";
  EXPECT_EQ(falha(svg("<path d=\"" + d + "\"/>")),
            "'peca.svg' gerou 200001 contornos, acima do limite de 200000. Verifique se o arquivo não está "
            "corrompido ou se não há hachuras e textos explodidos em vez de geometria de corte.");
  // Limits the points made while flattening curves, not the number of shapes: this drawing has a
  // single circle, large enough to need more than 100 points.
  leitor.limites.pontos = 100;
  EXPECT_EQ(falha(svg("<circle r=\"1000\"/>")),
            "'peca.svg' gerou mais de 100 pontos ao aproximar as curvas. Verifique se o arquivo não está corrompido "
            "ou aumente a tolerância de curva.");
}

TEST_F(LeitorSVG, FalhasDoArquivoInteiro) {
  struct Caso {
    std::string texto, mensagem;
  };
  const std::string interpretar = "Não foi possível interpretar 'peca.svg' como SVG: ";
  // Each row fails for a reason of its own and must get its own message. In the first, byte 48 is
  // where the name in the closing tag begins: 40 bytes of opening svg tag, 6 of <rect> and 2 of
  // "</". The third is plain text without a tag, so it is refused for having no element rather
  // than for a wrong root.
  const Caso casos[] = {
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"><rect></svg>",
       interpretar + "marcas de abertura e fechamento não correspondem (byte 48)"},
      {"<html><body/></html>", interpretar + "o elemento raiz é <html>, não <svg>"},
      {"0\nSECTION\n2\nENTITIES\n", interpretar + "o documento não tem nenhum elemento"},
      {svg("<text>só texto</text>"),
       "Nenhum contorno encontrado em 'peca.svg'. Converta textos em curvas e verifique se há formas visíveis no "
       "arquivo."},
      {svg("<line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"0\"/>"),
       "'peca.svg' não tem nenhum contorno fechado. No Inkscape use Caminho > Fechar caminho antes de exportar."},
      {"", "'peca.svg' está vazio."},
  };
  for (const auto& c : casos) EXPECT_EQ(falha(c.texto), c.mensagem);
  // A loader that returns a null pointer stands for an XML library that could not be loaded. It is
  // set after the table because the rows above need the real parser.
  leitor.carregar_analisador = [] { return std::unique_ptr<AnalisadorSVG>(); };
  EXPECT_EQ(falha(svg("<rect width=\"1\" height=\"1\"/>")),
            "A importação de SVG precisa da biblioteca de leitura de XML, que não pôde ser carregada. Reinstale o "
            "programa.");
}

// A shape beyond the geometry kernel's range loses its subpath with a warning naming it;
// the rest of the drawing reads as if it were not there (the mirror included).
TEST_F(LeitorSVG, FormaForaDoAlcanceIgnoradaComAviso) {
  struct Caso {
    std::string forma, nome;
  };
  // The warning names a shape by its tag, plus its id when it has one. The control character in
  // one id must be shown as "?", so that it does not reach the message. The huge values come from
  // coordinates, radii and transforms in turn, since a small rectangle can also leave the range
  // through its group's scale.
  const Caso casos[] = {
      {"<polygon id=\"longe\" points=\"0,0 1e308,0 1e308,10 0,10\"/>", "<polygon id=\"longe\">"},
      {"<rect y=\"1e308\" width=\"10\" height=\"10\"/>", "<rect>"},
      {"<circle r=\"1e300\"/>", "<circle>"},
      {"<g transform=\"scale(1e300)\"><rect id=\"\x01 ok\" width=\"10\" height=\"10\"/></g>", "<rect id=\"? ok\">"},
      {"<path transform=\"matrix(1e200 0 0 1e200 0 0)\" d=\"M0 0 H1e200 V10 Z\"/>", "<path>"},
      // Transforms whose product overflows to infinity.
      {"<g transform=\"scale(1e300)\"><rect id=\"infinito\" transform=\"scale(1e300)\" width=\"10\" height=\"10\"/></g>",
       "<rect id=\"infinito\">"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.forma);
    // The good rectangle comes first and must keep its exact size. Had the far shape entered the
    // drawing's overall extent, mirroring around 1e308 would have destroyed the good one's
    // coordinates.
    auto r = ler(svg("<rect x=\"200\" width=\"96\" height=\"48\"/>" + c.forma));
    ASSERT_EQ(r.parts.size(), 1u);
    EXPECT_NEAR(r.parts[0]->largura_mm(), 25.4, 1e-9);
    EXPECT_NEAR(r.parts[0]->altura_mm(), 12.7, 1e-9);
    EXPECT_EQ(r.avisos, (std::vector<std::string>{"1 forma(s) com coordenadas fora do intervalo suportado "
                                                  "ignorada(s): " + c.nome + "."}));
  }
  // Only the subpath beyond the range goes; a file of many such shapes names the first ten.
  std::string muitas = "<path id=\"dupla\" d=\"M0 0 H96 V48 H0 Z M0 0 H1e308 V1 Z\"/>";
  for (int i = 0; i < 11; ++i) muitas += "<rect id=\"r" + std::to_string(i) + "\" x=\"1e308\" width=\"1\" height=\"1\"/>";
  auto r = ler(svg(muitas));
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_NEAR(r.parts[0]->largura_mm(), 25.4, 1e-9);
  // One path and eleven rectangles make 12 skipped shapes. The list stops after ten names, the
  // path and r0 to r8, and r9 and r10 become "mais 2".
  EXPECT_EQ(r.avisos, (std::vector<std::string>{
                          "12 forma(s) com coordenadas fora do intervalo suportado ignorada(s): <path id=\"dupla\">, "
                          "<rect id=\"r0\">, <rect id=\"r1\">, <rect id=\"r2\">, <rect id=\"r3\">, <rect id=\"r4\">, "
                          "<rect id=\"r5\">, <rect id=\"r6\">, <rect id=\"r7\">, <rect id=\"r8\"> e mais 2."}));
}

// When every shape was skipped for its range, the failure says so, not that there is nothing.
TEST_F(LeitorSVG, SoFormasForaDoAlcanceFalhaPeloAlcance) {
  const std::string alcance =
      "Nenhum contorno utilizável em 'peca.svg': todas as formas têm coordenadas fora do intervalo suportado, de "
      "-230584300921369.4 a 230584300921369.4 mm. Confira a escala e as transformações do desenho.";
  // The last drawing also holds a text, which has no outline of its own. The range must still be
  // given as the cause, because a real shape was there and was lost to it.
  for (const std::string& corpo : {std::string("<rect x=\"1e308\" width=\"1\" height=\"1\"/>"),
                                   std::string("<g transform=\"scale(1e300)\"><g transform=\"scale(1e300)\">"
                                               "<rect width=\"10\" height=\"10\"/></g></g>"),
                                   std::string("<text>nome</text><circle r=\"1e300\"/>")})
    EXPECT_EQ(falha(svg(corpo)), alcance) << corpo;
  // The counterpart: with nothing but a text in the file no shape was skipped for its range, so
  // the general message is the right one.
  EXPECT_EQ(falha(svg("<text>só texto</text>")),
            "Nenhum contorno encontrado em 'peca.svg'. Converta textos em curvas e verifique se há formas visíveis no "
            "arquivo.");
}

// A shape that crosses itself more than the kernel repairs is skipped with a warning that
// places it; one that crosses itself a little is rebuilt, both its lobes kept.
TEST_F(LeitorSVG, ContornoQueSeCruzaDemaisIgnoradoComAviso) {
  // Writes a contour as the value of a points attribute, moved dx to the right. The move keeps the
  // star clear of the 100 mm rectangle and is what puts 200 in the corner quoted by the warning.
  auto pontos = [](const Contour& c, double dx) {
    std::string t;
    for (const Point& p : c) t += texto_plano(p.x + dx) + "," + texto_plano(p.y) + " ";
    return t;
  };
  ImportOptions mm;
  mm.unidade = Unit::MM;
  auto r = ler(svg("<rect width=\"100\" height=\"50\"/><polygon id=\"estrela\" points=\"" +
                   pontos(estrela(1001, 50), 200) + "\"/><polygon points=\"300,0 310,10 310,0 300,4\"/>"),
               mm);
  ASSERT_EQ(r.parts.size(), 3u);
  EXPECT_NEAR(r.parts[0]->largura_mm(), 100, 1e-9);
  const double lobos[] = {r.parts[1]->area_mm2(), r.parts[2]->area_mm2()};  // the bow-tie's, in either order
  // Measured from x = 300, the crossing edges are y = x and y = 4 - 0.4x, which meet at x = 20/7.
  // The left lobe has a base of 4 and a height of 20/7, area 40/7; the right one a base of 10 and
  // a height of 50/7, area 250/7.
  EXPECT_NEAR(std::max(lobos[0], lobos[1]), 250.0 / 7.0, 1e-3);
  EXPECT_NEAR(std::min(lobos[0], lobos[1]), 40.0 / 7.0, 1e-3);
  // Only the star counts as discarded. The bow-tie was rebuilt into parts, so it appears in the
  // warnings but not in this number.
  EXPECT_EQ(r.contornos_descartados, 1);
  ASSERT_EQ(r.avisos.size(), 2u);
  EXPECT_THAT(r.avisos[1], ::testing::HasSubstr(" mm se cruza e foi refeito pela regra de preenchimento não nulo em 2 "
                                                "pedaço(s): 2 como peça(s) ('peca-02', 'peca-03')."));
  EXPECT_THAT(r.avisos[0], ::testing::StartsWith("O contorno ignorado com o canto em (200, "));
  EXPECT_THAT(r.avisos[0], ::testing::HasSubstr(") mm se cruza mais de 20000 vezes, além do que o Ravelin consegue "
                                                "corrigir sem travar. Redesenhe a peça sem laços que se cruzam."));
}

TEST_F(LeitorSVG, ContornoQueCustaDemaisIgnoradoComAviso) {
  auto pontos = [](const Contour& c) {
    std::string t;
    for (const Point& p : c) t += texto_plano(p.x + 200) + "," + texto_plano(p.y) + " ";
    return t;
  };
  auto zigue = [](int n) {  // back and forth along one line
    Contour c;
    for (int i = 0; i < n; ++i) c.push_back({i % 2 ? 100.0 : 0.0, 0.0});
    return c;
  };
  ImportOptions mm;
  mm.unidade = Unit::MM;
  // There are two separate ceilings, one on crossings and one on the steps the work takes. The
  // second text is built from LIMITE_PASSOS so that it follows the constant.
  const std::string cruza = ") mm se cruza mais de 20000 vezes", custa = ") mm pede mais de " + std::to_string(LIMITE_PASSOS) + " passos";
  // The zigzags lie on a single line, so their edges overlap one another and the crossings limit
  // refuses them. The slanted comb must be refused by the step count instead, which is why each
  // row carries the reason it expects.
  for (const auto& [contorno, recusa] :
       {std::pair{zigue(2001), cruza}, std::pair{zigue(4001), cruza}, std::pair{pente_inclinado(20000), custa}}) {
    const auto r = ler(svg("<rect width=\"100\" height=\"50\"/><polygon points=\"" + pontos(contorno) + "\"/>"), mm);
    ASSERT_EQ(r.parts.size(), 1u) << recusa;
    EXPECT_EQ(r.contornos_descartados, 1) << recusa;
    ASSERT_EQ(r.avisos.size(), 1u) << recusa;
    EXPECT_THAT(r.avisos[0], ::testing::StartsWith("O contorno ignorado com o canto em (200, "));
    EXPECT_THAT(r.avisos[0], ::testing::HasSubstr(recusa));
  }
}

// A plate keeps its holes, or a warning names it with the holes it lost and why: a hole that
// runs over the edge becomes a notch of it; a plate of 800 slanted slots, each slot's box
// over every other's, a screen of 2 238 slots and a plate of 30 000 round holes are read with
// them all.
TEST_F(LeitorSVG, NenhumFuroSomeSemAviso) {
  // Each ring is written as a polygon of its own, with nothing to mark it as a hole. The importer
  // has to find out from the positions which rings lie inside the plate.
  auto desenho = [](const std::vector<Contour>& aneis) {
    std::string corpo;
    for (const Contour& c : aneis) {
      corpo += "<polygon points=\"";
      for (const Point& p : c) corpo += texto_plano(p.x) + "," + texto_plano(p.y) + " ";
      corpo += "\"/>";
    }
    return svg(corpo);
  };
  const Contour placa{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  auto quadrado = [](double x, double y, double lado) {
    return Contour{{x, y}, {x + lado, y}, {x + lado, y + lado}, {x, y + lado}};
  };
  struct Caso {
    const char* nome;
    std::vector<Contour> aneis;
    std::size_t furos_lidos;
    std::string aviso;
  };
  // In the second row the square spans x 80 to 105 on a plate 100 wide. Of the two rings besides
  // the plate one stays a hole and the other is cut out of the edge, so one hole and one warning
  // are expected. An empty warning text means that the list must be empty.
  const Caso casos[] = {
      {"três furos", {placa, quadrado(10, 10, 10), quadrado(40, 40, 10), quadrado(70, 10, 10)}, 3, ""},
      {"um furo que vaza a borda",
       {placa, quadrado(10, 10, 10), quadrado(80, 40, 25)},
       1,
       "O furo que cruza o contorno da peça 'peca' foi recortado do contorno como entalhe."},
      {"800 rasgos inclinados", chapa_de_rasgos_inclinados(800), 800, ""},
      {"tela de 2238 rasgos", tela_de_rasgos(2238), 2238, ""},
      {"30000 furos redondos", chapa_de_furos_redondos(30000), 30000, ""},
  };
  ImportOptions mm;
  mm.unidade = Unit::MM;
  for (const Caso& c : casos) {
    const auto r = ler(desenho(c.aneis), mm);
    ASSERT_EQ(r.parts.size(), 1u) << c.nome;
    // The first ring is the plate, so the others are the holes to account for, whether read or
    // named in a warning. The next check is stricter and fixes how many were really read.
    EXPECT_TRUE(furos_lidos_ou_avisados(r, *r.parts[0], c.aneis.size() - 1)) << c.nome;
    EXPECT_EQ(r.parts[0]->geometry().holes().size(), c.furos_lidos) << c.nome;
    EXPECT_EQ(r.avisos, c.aviso.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.aviso}) << c.nome;
  }
}

TEST_F(LeitorSVG, AgrupamentoArquivoSemAviso) {
  ImportOptions o;
  o.agrupamento = "arquivo";
  auto r = ler(svg("<rect width=\"10\" height=\"10\"/><rect x=\"50\" width=\"30\" height=\"30\"/>"), o);
  ASSERT_EQ(r.parts.size(), 1u);
  // The width is the larger rectangle's 30 pixels, not the 80 that the two span together.
  EXPECT_NEAR(r.parts[0]->largura_mm(), 30 * PX, 1e-9);
  EXPECT_TRUE(r.avisos.empty());
}

TEST_F(LeitorSVG, ElementosDeOutroNamespaceNaoSaoLidos) {
  // Written without svg() because the root itself needs a prefix. The namespace decides, not the
  // prefix or the local name: svg:rect is read, while x:rect and the XHTML rect are left out
  // although both are called rect.
  auto r = ler("<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\" xmlns:x=\"urn:outro\">"
               "<svg:rect width=\"10\" height=\"10\"/><x:rect width=\"20\" height=\"20\"/>"
               "<svg:foreignObject><rect xmlns=\"http://www.w3.org/1999/xhtml\" width=\"30\" height=\"30\"/>"
               "</svg:foreignObject></svg:svg>");
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_NEAR(r.parts[0]->largura_mm(), 10 * PX, 1e-9);
}

}  // namespace
}  // namespace ravelin
