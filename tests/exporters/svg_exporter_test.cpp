/*
 * Builds small sheet layouts, sends them through the "svg" exporter with the fixture's helpers and
 * checks the result at several depths: the whole document line by line, chosen fragments, the tree
 * pugixml parses, and pixels. Each test starts from the same export context and changes only the
 * options it is about. The last test needs rsvg-convert and a Python interpreter, because it draws
 * the files and reads colours back from the image.
 */
#include "exporters/svg_exporter.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <array>
#include <sstream>

#include "core/numeros.h"
#include "desenho_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

// The ampersand in the project name makes titles go through XML escaping, and the kerf reappears
// in the description line. Tests that want several sheets in one drawing clear `arquivo_por_chapa`
// themselves.
ExportContext so_o_desenho(bool rotulos = true, bool contorno = true) {
  ExportContext c;
  c.nome_projeto = "Loja & Cia";
  c.config = NestingConfig({.kerf_mm = 0.15});
  c.incluir_rotulos = rotulos;
  c.incluir_contorno_chapa = contorno;
  return c;
}

// Splits at LF only, so a CR would stay at the end of its line and break an exact comparison. A
// final newline adds no empty last element.
std::vector<std::string> linhas(const std::string& t) {
  std::vector<std::string> out;
  std::istringstream s(t);
  for (std::string l; std::getline(s, l);) out.push_back(l);
  return out;
}

using SVGDesenho = Desenhos;

TEST_F(SVGDesenho, DocumentoLinhaALinha) {
  SheetCampos campos{.largura_mm = 3000, .altura_mm = 1500, .margem_mm = 10};
  campos.material = std::make_shared<Material>(Material{.nome = "MDF"});
  Layout l = layout(Sheet::criar(campos), {Placement(com_furo("Tampo", 200, 100, 50, 25, 40, 50), 20, 30)});
  const std::string t = texto("svg", {l}, so_o_desenho());
  // Coordinates stay in sheet millimetres with y upwards, and the group's transform flips them.
  // The part placed at (20, 30) spans x 20 to 220, and its hole starts at 20 + 50 = 70 and 30 + 25
  // = 55, running the opposite way round. The label avoids the hole: x 165 is midway between the
  // hole's right side, 110, and the part's, 220. Its y is negated because the text is flipped a
  // second time to read upright.
  EXPECT_EQ(linhas(t), (std::vector<std::string>{
                           R"S(<?xml version="1.0" encoding="UTF-8" standalone="no"?>)S",
                           R"S(<svg xmlns="http://www.w3.org/2000/svg" version="1.1")S",
                           R"S(     width="3000.0000mm" height="1500.0000mm")S",
                           R"S(     viewBox="0 0 3000.0000 1500.0000">)S",
                           "  <title>Loja &amp; Cia — chapa 1</title>",
                           "  <desc>Ravelin · 3000 x 1500 mm — MDF · aproveitamento " +
                               texto_fixo(l.aproveitamento() * 100, 1) + "% · kerf 0.15 mm</desc>",
                           R"S(  <g transform="translate(0,1500.0000) scale(1,-1)">)S",
                           R"S(    <rect x="0.0000" y="0" width="3000.0000" height="1500.0000" fill="none" stroke="#c8c8c8" stroke-width="0.300"/>)S",
                           R"S(    <rect x="10.0000" y="10.0000" width="2980.0000" height="1480.0000" fill="none" stroke="#dddddd" stroke-width="0.200" stroke-dasharray="4,4"/>)S",
                           R"S(    <polyline points="20.0000,30.0000 220.0000,30.0000 220.0000,130.0000 20.0000,130.0000 20.0000,30.0000" fill="none" stroke="#ff0000" stroke-width="0.100"/>)S",
                           R"S(    <polyline points="70.0000,105.0000 110.0000,105.0000 110.0000,55.0000 70.0000,55.0000 70.0000,105.0000" fill="none" stroke="#0066ff" stroke-width="0.100"/>)S",
                           R"S(    <text x="165.0000" y="-80.0000" transform="scale(1,-1)" fill="#666666" font-family="sans-serif" font-size="10.00" text-anchor="middle">Tampo#1</text>)S",
                           "  </g>",
                           "</svg>",
                       }));
  // Written with CR LF.
  EXPECT_NE(ler(pasta / "job.svg").find("</title>\r\n"), std::string::npos);
}

TEST_F(SVGDesenho, ContornoERotulosDesligados) {
  Layout l = layout(chapa(500, 400), {Placement(retangulo("P", 10, 10), 0, 0)});
  const std::string t = texto("svg", {l}, so_o_desenho(false, false));
  // Sheet border and margin are both drawn as rects, so finding none covers the two at once.
  EXPECT_EQ(t.find("<rect"), std::string::npos);
  EXPECT_EQ(t.find("<text"), std::string::npos);
  EXPECT_NE(t.find("<polyline"), std::string::npos);
  // The smallest label is 3 mm high.
  EXPECT_NE(texto("svg", {l}, so_o_desenho()).find(R"S(font-size="3.00")S"), std::string::npos);
}

TEST_F(SVGDesenho, DuasChapasLadoALadoEmUmArquivo) {
  ExportContext c = so_o_desenho(false, true);
  c.arquivo_por_chapa = false;
  const std::string t = texto("svg", {layout(chapa(1000, 500), {}, 1), layout(chapa(1000, 800), {}, 2)}, c);
  // Each sheet takes its width plus 100 mm: the second starts at 1000 + 100 = 1100 and the total
  // is 2 x 1100 = 2200. The height is that of the tallest sheet.
  EXPECT_NE(t.find(R"S(width="2200.0000mm" height="800.0000mm")S"), std::string::npos);
  EXPECT_NE(t.find(R"S(<rect x="1100.0000" y="0" width="1000.0000" height="800.0000")S"), std::string::npos);
  EXPECT_NE(t.find("<title>Loja &amp; Cia — chapa 1</title>"), std::string::npos);
}

TEST_F(SVGDesenho, NomesSemControleEEscapadosComoXML) {
  // XML 1.0 forbids the character \x01 even when escaped, so escaping alone is not enough: each
  // control character becomes a space, which is why one stands before "#1".
  Layout l = layout(chapa(500, 400), {Placement(retangulo("<b>Porta</b>\n&\x01", 100, 100), 0, 0)});
  ExportContext c = so_o_desenho();
  c.nome_projeto = "A\tB";
  const std::string t = texto("svg", {l}, c);
  EXPECT_NE(t.find(">&lt;b&gt;Porta&lt;/b&gt; &amp; #1</text>"), std::string::npos);
  EXPECT_NE(t.find("<title>A B — chapa 1</title>"), std::string::npos);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(t.c_str()));
  // Parsing must undo the escapes and give the name back as plain text, with no `b` element inside
  // the label.
  EXPECT_STREQ(doc.child("svg").child("g").child("text").child_value(), "<b>Porta</b> & #1");
}

TEST_F(SVGDesenho, XMLValidoQueORsvgDesenha) {
  // Three 3000 mm sheets are more than 32767 pixels at 96 per inch: drawn at 2000 wide.
  ExportContext c = so_o_desenho();
  // One file is what makes the drawing wide: 9000 mm of sheets alone are 9000 / 25.4 x 96, about
  // 34016 pixels.
  c.arquivo_por_chapa = false;
  std::vector<Layout> tres;
  for (int i = 1; i <= 3; ++i) tres.push_back(layout(chapa(3000, 1500), {Placement(retangulo("P", 500, 300), 100, 100)}, i));
  const auto grande = arquivo("svg", tres, c);
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file(grande.c_str()));
  const auto png = pasta / "grande.png";
  auto s = rodar_programa({"rsvg-convert", "-w", "2000", "-a", grande.string(), "-o", png.string()}, pasta / "rsvg.txt");
  ASSERT_EQ(s.status, 0) << "librsvg2-bin instalado? " << s.texto;

  // A sheet of 20 x 10 mm at 10 pixels per millimetre: the part's top edge (y 7.5 mm) is red.
  const auto pequeno = arquivo("svg", {layout(chapa(20, 10), {Placement(retangulo("P", 10, 5), 5, 2.5)})}, so_o_desenho(false, false));
  // Overwrites the earlier image, so `pixel` below reads this small drawing.
  s = rodar_programa({"rsvg-convert", "-w", "200", "-a", pequeno.string(), "-o", png.string()}, pasta / "rsvg.txt");
  ASSERT_EQ(s.status, 0) << s.texto;
  const auto script = std::filesystem::path(RAVELIN_TEST_DATA) / "pixel_png.py";
  // Coordinates count from the image's top left corner. The check inside is an EXPECT because
  // gtest's ASSERT macros need a function returning void; if the script prints nothing, the values
  // stay zero.
  auto pixel = [&](int x, int y) {
    const auto saida = rodar_programa({PYTHON_DO_SISTEMA, script.string(), png.string(), std::to_string(x), std::to_string(y)},
                                      pasta / "pixel.txt");
    EXPECT_EQ(saida.status, 0) << saida.texto;
    std::array<int, 6> v{};
    std::istringstream campos(saida.texto);
    for (int& x : v) campos >> x;
    return v;  // width, height, r, g, b, a
  };
  // The edge at y 7.5 lies (10 - 7.5) x 10 = 25 pixels from the top, and x 100 is the middle of
  // the part. The 0.1 mm stroke is one pixel wide and centred on the boundary between rows 24 and
  // 25, so it covers about half of each; hence an alpha limit of only 100.
  const auto borda = pixel(100, 25);
  EXPECT_EQ(borda[0], 200);
  EXPECT_NEAR(borda[1], 100, 1);
  EXPECT_GT(borda[5], 100);
  EXPECT_GT(borda[2], 200);
  EXPECT_LT(borda[3], 60);
  EXPECT_LT(borda[4], 60);
  // This is the part's centre, so it also shows that outlines are not filled and the background
  // stays transparent.
  EXPECT_EQ(pixel(100, 50)[5], 0);  // far from any line, nothing is drawn
}

}  // namespace
}  // namespace ravelin
