/*
 * Draws sheet pages onto a recording canvas and checks what was painted: positions in page
 * millimetres, colours, texts and their options. The tests build a layout, hand it to pagina(),
 * which derives the colour map from that same layout and calls the page drawing, and then search
 * the recorded paintings by exact text or by fill colour. The expected coordinates are worked out
 * by hand from the page's fixed bands and from the scale that fits the sheet, so changing a band,
 * a gap or a font size shifts many of them together. The order of the legend is tested directly,
 * without a canvas.
 */
#include "reporting/pagina_da_chapa.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "canvas_gravador.h"
#include "chapas_de_teste.h"
#include "core/concatenar.h"
#include "core/nesting_config.h"
#include "reporting/report_pages.h"

namespace ravelin {
namespace {

using sheet_pages::_entradas_da_legenda;
using teste::CanvasGravador;
using teste::chapa;
using teste::layout;
using teste::Pintura;
using teste::retangulo;

// Finds the first painted text equal to t, character for character, so the double spaces and the ×
// in the expected strings matter. The pointer aims into the recorder's own list: it holds only
// while that recorder lives and paints nothing more. Null means the text was not painted.
const Pintura* texto(const CanvasGravador& c, const std::string& t) {
  for (const auto& p : c.pinturas)
    if (p.tipo == Pintura::TEXTO && p.texto == t) return &p;
  return nullptr;
}

// Collects copies of the filled rectangles and paths of one colour, in the order they were
// painted. A shape with another fill or with none is passed over, so an outline alone does not
// count.
std::vector<Pintura> preenchidos(const CanvasGravador& c, const std::string& cor) {
  std::vector<Pintura> out;
  for (const auto& p : c.pinturas)
    if ((p.tipo == Pintura::RETANGULO || p.tipo == Pintura::CAMINHO) && p.forma.preenchimento == cor) out.push_back(p);
  return out;
}

// The colour map is made from this one layout, so the first part placed takes colour index 0.
void pagina(CanvasGravador& c, const MetricasChapa& m, const NestingConfig& config = {}, PaginaDaChapa p = {}) {
  desenhar_pagina_da_chapa(c, m, mapa_de_cores({m.layout}), config, p);
}

// A 1000 × 500 sheet under a one-row legend: the box from 35 to 179.8 mm leaves 265 × 136.8
// for the sheet, so the width sets the scale (0.265) and the sheet sits at (20, 37.15).
class PaginaDaChapaGeometria : public ::testing::Test {
 protected:
  // Runs afresh before each test, so no painting carries over. The part is what gives the legend
  // its row: without one the drawing box would reach down to 189 mm and the numbers above would
  // change.
  void SetUp() override {
    metricas_.layout = layout(chapa(1000, 500), {Placement(retangulo("A", 200, 100), 0, 0)});
    metricas_.sobras = {teste::sobra(800, 50, 100, 400)};
    pagina(c_, metricas_, {}, {.indice = 1, .total = 3, .nome_projeto = "Galpão"});
  }
  MetricasChapa metricas_;
  CanvasGravador c_;
};

// The y of 37.15 comes from centring: the sheet is 500 × 0.265 = 132.5 mm high in a room of 136.8,
// so half of the 4.3 mm left over goes above it, 35 + 2.15. The shadow starts 0.7 mm to the right
// of the sheet and 0.7 mm lower.
TEST_F(PaginaDaChapaGeometria, ChapaEmEscalaComSombra) {
  const auto chapas = preenchidos(c_, theme::COR_CHAPA);
  ASSERT_EQ(chapas.size(), 1u);
  EXPECT_DOUBLE_EQ(chapas[0].x, 20.0);
  EXPECT_NEAR(chapas[0].y, 37.15, 1e-9);
  EXPECT_NEAR(chapas[0].largura, 265.0, 1e-9);
  EXPECT_NEAR(chapas[0].altura, 132.5, 1e-9);
  EXPECT_EQ(chapas[0].forma.traco, theme::COR_BORDA_CHAPA);
  const auto sombra = preenchidos(c_, theme::COR_SOMBRA);
  ASSERT_EQ(sombra.size(), 1u);
  EXPECT_NEAR(sombra[0].x, 20.7, 1e-9);
  EXPECT_NEAR(sombra[0].y, 37.85, 1e-9);
  ASSERT_NE(texto(c_, "CHAPA 1  (1 de 3)"), nullptr);
}

// Sheet y grows upwards and page y downwards, so a part at y = 0 must touch the sheet's bottom
// edge, 37.15 + 132.5 = 169.65. Its 200 × 100 mm become 53 × 26.5 mm on the page.
TEST_F(PaginaDaChapaGeometria, PecaEmYZeroNoPeDaChapa) {
  const auto pecas = preenchidos(c_, theme::cor_da_peca(0));
  ASSERT_EQ(pecas.size(), 2u);  // the part and its legend chip
  // Part and chip share the fill colour, so the kind of shape tells them apart: the part is the
  // one painted as a path. Either order of painting is accepted.
  const Pintura& peca = pecas[0].tipo == Pintura::CAMINHO ? pecas[0] : pecas[1];
  ASSERT_EQ(peca.aneis.size(), 1u);
  double topo = 1e9, pe = -1e9, esquerda = 1e9, direita = -1e9;
  for (const auto& p : peca.aneis[0]) {
    topo = std::min(topo, p.y), pe = std::max(pe, p.y);
    esquerda = std::min(esquerda, p.x), direita = std::max(direita, p.x);
  }
  EXPECT_NEAR(pe, 169.65, 1e-9);  // the sheet's bottom edge
  EXPECT_NEAR(topo, 169.65 - 26.5, 1e-9);
  EXPECT_NEAR(esquerda, 20.0, 1e-9);
  EXPECT_NEAR(direita, 73.0, 1e-9);
  // Name over size, both centred on the part's inner point (its centre).
  const Pintura* nome = texto(c_, "A");
  const Pintura* medidas = texto(c_, "200×100");
  ASSERT_TRUE(nome && medidas);
  EXPECT_NEAR(nome->x, 46.5, 1e-9);
  EXPECT_TRUE(nome->opcoes_texto.negrito);
  EXPECT_FALSE(medidas->opcoes_texto.negrito);
  EXPECT_LT(nome->y, medidas->y);
  // Takes the two lines as one block, from a 9 pt letter height above the name's baseline down to
  // the baseline of the size. Its middle must fall on the part's centre, 169.65 − 13.25 = 156.4;
  // the tolerance is wide because a letter's height only comes near its point size.
  EXPECT_NEAR((nome->y - 9.0 * MM_POR_PT + medidas->y) / 2.0, 156.4, 0.4);
}

// The width text is centred on the sheet at 20 + 265 / 2 = 152.5, and the height text at 37.15 +
// 132.5 / 2, turned to read along the sheet's side. The 1.2 lifts the width text back towards the
// sheet, while the 1.4 moves the height text further out.
TEST_F(PaginaDaChapaGeometria, CotasDeLarguraEAltura) {
  const Pintura* largura = texto(c_, "1.000 mm");
  const Pintura* altura = texto(c_, "500 mm");
  ASSERT_TRUE(largura && altura);
  EXPECT_NEAR(largura->x, 152.5, 1e-9);
  EXPECT_NEAR(largura->y, 169.65 + 4.0 - 1.2, 1e-9);
  EXPECT_EQ(largura->opcoes_texto.rotacao_graus, 0.0);
  EXPECT_NEAR(altura->x, 20.0 - 4.0 - 1.4, 1e-9);
  EXPECT_NEAR(altura->y, 37.15 + 66.25, 1e-9);
  EXPECT_EQ(altura->opcoes_texto.rotacao_graus, 90.0);
  EXPECT_EQ(altura->opcoes_texto.tamanho_pt, 7.0);
  // Each dimension line with a tick across each end.
  int horizontais = 0, verticais = 0;
  for (const auto& p : c_.do_tipo(Pintura::LINHA)) {
    if (p.linha.cor != theme::COR_COTA) continue;
    // The length of 2.4 mm tells a tick from the long dimension lines. The difference is signed,
    // so a tick counts only when drawn left to right here, or top to bottom in the next test.
    if (p.y == p.y2 && std::abs(p.x2 - p.x - 2.4) < 1e-9) ++horizontais;  // ticks of the height line
    if (p.x == p.x2 && std::abs(p.y2 - p.y - 2.4) < 1e-9) ++verticais;
  }
  EXPECT_EQ(horizontais, 2);
  EXPECT_EQ(verticais, 2);
}

// The leftover's top edge is at sheet y 50 + 400 = 450, which gives 169.65 − 450 × 0.265 = 50.4 on
// the page. It is 26.5 mm wide and 106 mm high there, so the label goes in one line turned along
// the long side.
TEST_F(PaginaDaChapaGeometria, SobraAltaComRotuloDeLado) {
  const auto sobras = preenchidos(c_, theme::COR_SOBRA_FUNDO);
  ASSERT_EQ(sobras.size(), 1u);
  EXPECT_NEAR(sobras[0].x, 232.0, 1e-9);
  EXPECT_NEAR(sobras[0].y, 50.4, 1e-9);
  EXPECT_NEAR(sobras[0].largura, 26.5, 1e-9);
  EXPECT_NEAR(sobras[0].altura, 106.0, 1e-9);
  EXPECT_EQ(sobras[0].forma.tracejado, TRACEJADO_PADRAO);
  const Pintura* rotulo = texto(c_, "SOBRA  100 × 400 mm");
  ASSERT_NE(rotulo, nullptr);
  EXPECT_EQ(rotulo->opcoes_texto.rotacao_graus, 90.0);
  EXPECT_TRUE(rotulo->opcoes_texto.negrito);
  EXPECT_EQ(rotulo->opcoes_texto.tamanho_pt, 8.0);
  // Text turned by 90° has its baseline to the right of the letters. The baseline therefore sits
  // 0.36 of the font size to the right of the box's centre, 232 + 13.25 = 245.25, which centres
  // the letters across the width. The y is the plain centre, 50.4 + 53 = 103.4.
  EXPECT_NEAR(rotulo->x, 245.25 + 0.36 * 8.0 * MM_POR_PT, 1e-9);
  EXPECT_NEAR(rotulo->y, 103.4, 1e-9);
}

TEST(PaginaDaChapa, RotulosDeSobrasLargas) {
  struct Caso {
    double altura_mm;
    bool duas_linhas;
  };
  // Both leftovers are 106 mm wide on the page, so only the height decides. The 100 mm one is 26.5
  // mm high and has room for a separate line with the word; the 20 mm one is 5.3 mm high and shows
  // the measures alone.
  for (const auto& caso : {Caso{100, true}, Caso{20, false}}) {
    MetricasChapa m{.layout = layout(chapa(1000, 500), {})};
    m.sobras = {teste::sobra(0, 0, 400, caso.altura_mm)};
    CanvasGravador c;
    pagina(c, m);
    const std::string descricao = concatenar("400 × ", std::to_string(static_cast<int>(caso.altura_mm)), " mm");
    ASSERT_NE(texto(c, descricao), nullptr) << descricao;
    EXPECT_EQ(texto(c, descricao)->opcoes_texto.rotacao_graus, 0.0);
    EXPECT_EQ(texto(c, "SOBRA") != nullptr, caso.duas_linhas) << descricao;
  }
}

TEST(PaginaDaChapa, SobraEmLDesenhadaPeloContorno) {
  MetricasChapa m{.layout = layout(chapa(1000, 500), {})};
  m.sobras = {teste::sobra(0, 0, 400, 200, {{0, 0}, {600, 0}, {600, 100}, {400, 100}, {400, 200}, {0, 200}})};
  CanvasGravador c;
  pagina(c, m);
  const auto sobras = preenchidos(c, theme::COR_SOBRA_FUNDO);
  ASSERT_EQ(sobras.size(), 1u);
  EXPECT_EQ(sobras[0].tipo, Pintura::CAMINHO);
  ASSERT_EQ(sobras[0].aneis.size(), 1u);
  EXPECT_EQ(sobras[0].aneis[0].size(), 6u);
  // The label sits on the safe rectangle, not on the outline's box.
  const Pintura* rotulo = texto(c, "400 × 200 mm em L");
  ASSERT_NE(rotulo, nullptr);
  // The middle of the 400 mm rectangle is 20 + 53 = 73. The outline runs on to x = 600, and the
  // middle of its box would be 20 + 300 × 0.265 = 99.5.
  EXPECT_NEAR(rotulo->x, 20.0 + 200.0 * 0.265, 1e-9);
}

TEST(PaginaDaChapa, RotulosDasPecasPeloTamanho) {
  // At 0.265 mm a millimetre: the small part cannot take a 4.2 pt name; the flat one takes
  // its name but not its size under it.
  const auto l = layout(chapa(1000, 500), {Placement(retangulo("Pequena", 10, 10), 0, 0),
                                           Placement(retangulo("B", 100, 20), 100, 0),
                                           Placement(retangulo("Larga", 400, 300), 300, 0)});
  // On the page the parts measure 2.65 × 2.65, 26.5 × 5.3 and 106 × 79.5 mm, one for each outcome:
  // no text, the name alone, the name with the size.
  CanvasGravador c;
  pagina(c, MetricasChapa{.layout = l});
  EXPECT_EQ(texto(c, "Pequena"), nullptr);
  EXPECT_EQ(texto(c, "10×10"), nullptr);
  ASSERT_NE(texto(c, "B"), nullptr);
  EXPECT_EQ(texto(c, "100×20"), nullptr);
  EXPECT_NE(texto(c, "Larga"), nullptr);
  EXPECT_NE(texto(c, "400×300"), nullptr);

  CanvasGravador sem_rotulos;
  pagina(sem_rotulos, MetricasChapa{.layout = l}, {}, {.mostrar_rotulos = false});
  EXPECT_EQ(texto(sem_rotulos, "Larga"), nullptr);
  EXPECT_EQ(texto(sem_rotulos, "B"), nullptr);
  // Legend entries carry the count after the name, so the exact search tells this text from the
  // label on the part.
  EXPECT_NE(texto(sem_rotulos, "Larga  ×1"), nullptr);  // the legend stays
}

// Three units of one part 1160 x 680.5; where the first two sit their placed boxes come out a
// hair above and below 680.5 (681 and 680 when rounded); the third is turned.
TEST(PaginaDaChapa, PecasIguaisComAMesmaMedidaOndeQuerQueEstejam) {
  const auto fundo = retangulo("Fundo", 1160, 680.5);
  const auto l = layout(chapa(3100, 2300), {Placement(fundo, 10, 800.9), Placement(fundo, 1200, 700.1, 0, 1),
                                            Placement(fundo, 2400, 10, 90, 2)});
  using report_pages::_fmt;
  // Guards the fixture. A placed height is a difference of coordinates, so 680.5 can come back
  // slightly off, on either side of the rounding limit. If both boxes printed alike, the checks
  // below would pass even with labels measured on the placed box.
  ASSERT_NE(_fmt(l.placements[0].bounds().height(), 0), _fmt(l.placements[1].bounds().height(), 0))
      << "the fixture no longer shows the rounding of the position";
  CanvasGravador c;
  pagina(c, MetricasChapa{.layout = l});
  int deitadas = 0, em_pe = 0;
  for (const auto& p : c.pinturas) {
    if (p.tipo != Pintura::TEXTO) continue;
    EXPECT_NE(p.texto, "1.160×681");
    // Each comparison adds 0 or 1. The part's own 680.5 prints as 680, and the unit turned by 90°
    // swaps its two measures, so two labels read one way and one the other.
    deitadas += p.texto == "1.160×680";
    em_pe += p.texto == "680×1.160";
  }
  EXPECT_EQ(deitadas, 2);
  EXPECT_EQ(em_pe, 1);
}

TEST(PaginaDaChapa, LegendaOrdenadaPelaQuantidade) {
  const auto a = retangulo("A", 10, 10), b = retangulo("B", 10, 10), c = retangulo("C", 10, 10);
  const auto l = layout(chapa(1000, 500), {Placement(a, 0, 0), Placement(b, 20, 0), Placement(c, 40, 0),
                                           Placement(c, 60, 0, 0, 1), Placement(b, 80, 0, 0, 1)});
  MapaDeCores cores;
  // Filled in an order unlike the sheet's: C, A and B get 0, 1 and 2. B then leads the legend with
  // colour index 2, and a mix-up of position and index would show.
  for (const char* n : {"C", "A", "B"}) cores.acrescentar(n);
  const auto e = _entradas_da_legenda(l, cores);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].nome, "B");  // the tie with C keeps the order on the sheet
  EXPECT_EQ(e[1].nome, "C");
  EXPECT_EQ(e[2].nome, "A");
  EXPECT_EQ(e[0].quantidade, 2);
  EXPECT_EQ(e[0].indice_cor, 2);  // the job's index, not the legend's position
}

TEST(PaginaDaChapa, DezesseteTiposNaLegenda) {
  std::vector<Placement> pl;
  // Every type has one unit, so the order on the sheet decides who is left out: T0 to T15 fill the
  // sixteen places and T16 is only counted in the note.
  for (int i = 0; i < 17; ++i) pl.emplace_back(retangulo(concatenar("T", std::to_string(i)), 10, 10), 20.0 * i, 0);
  CanvasGravador c;
  pagina(c, MetricasChapa{.layout = layout(chapa(1000, 500), pl)});
  EXPECT_NE(texto(c, "T15  ×1"), nullptr);
  EXPECT_EQ(texto(c, "T16  ×1"), nullptr);
  const Pintura* resto = texto(c, "+1 outro(s) tipo(s)");
  ASSERT_NE(resto, nullptr);
  EXPECT_EQ(resto->opcoes_texto.alinhamento, AlinhamentoTexto::direita);
  // Legend of four rows: the drawing ends at 210 − 21 − 21.8, the legend 3 mm below.
  const double y_legenda = 210.0 - 21.0 - 21.8 + 3.0;
  // The note shares the baseline of the fourth row: 170.2 + 1 + 3 × 4.2 + 2.6 = 186.4. Its x is
  // the right end of the 265 mm drawing width, 20 + 265 = 285.
  EXPECT_NEAR(resto->y, y_legenda + 1.0 + 3 * 4.2 + 2.6, 1e-9);
  EXPECT_NEAR(resto->x, 285.0, 1e-9);
}

TEST(PaginaDaChapa, NomeLongoNaoInvadeONotaDosOutrosTipos) {
  std::vector<Placement> pl;
  for (int i = 0; i < 17; ++i)
    pl.emplace_back(retangulo("Tipo " + std::to_string(i) + std::string(80, 'x'), 10, 10), 20.0 * i, 0);
  CanvasGravador c;
  pagina(c, MetricasChapa{.layout = layout(chapa(1000, 500), pl)});
  const Pintura* resto = texto(c, "+1 outro(s) tipo(s)");
  ASSERT_NE(resto, nullptr);
  // The note is aligned right, so its left end is its x less its own width. Note and entries are
  // measured at different sizes, 7.0 and 7.2 pt.
  const double inicio_da_nota = resto->x - c.largura_texto(resto->texto, 7.0);
  int cortados = 0;
  for (const auto& p : c.do_tipo(Pintura::TEXTO))
    if (p.texto.ends_with("…") && std::abs(p.y - resto->y) < 1e-9) {
      // Counted so that the test cannot pass by finding no cut name at all on the note's row.
      ++cortados;
      EXPECT_LT(p.x + c.largura_texto(p.texto, 7.2), inicio_da_nota) << p.texto;
    }
  EXPECT_EQ(cortados, 4);  // the whole last row
}

TEST(PaginaDaChapa, SemPecasSemLegendaAteORodape) {
  // Tall sheet: the height sets the scale, so the room the legend takes shows.
  struct Caso {
    bool com_peca;
    double altura_da_chapa;
  };
  // The legend's room comes out of the sheet's height: 189 − 35 − 8 = 146 mm without parts, 179.8
  // − 35 − 8 = 136.8 with one row. The 500 mm of width then need only 73 or 68.4 mm of the 265, so
  // the width never sets the scale.
  for (const auto& caso : {Caso{false, 189.0 - 35.0 - 8.0}, Caso{true, 179.8 - 35.0 - 8.0}}) {
    std::vector<Placement> pl;
    if (caso.com_peca) pl.emplace_back(retangulo("A", 10, 10), 0, 0);
    CanvasGravador c;
    pagina(c, MetricasChapa{.layout = layout(chapa(500, 1000), pl)});
    const auto chapas = preenchidos(c, theme::COR_CHAPA);
    ASSERT_EQ(chapas.size(), 1u);
    EXPECT_NEAR(chapas[0].altura, caso.altura_da_chapa, 1e-9) << caso.com_peca;
    // Colour and thickness together identify the legend's rule; another line in the same colour
    // but of another thickness does not count.
    const bool regua_da_legenda = std::any_of(c.pinturas.begin(), c.pinturas.end(), [](const Pintura& p) {
      return p.tipo == Pintura::LINHA && p.linha.cor == theme::COR_REGUA && p.linha.espessura_mm == 0.2;
    });
    EXPECT_EQ(regua_da_legenda, caso.com_peca);
  }
}

TEST(PaginaDaChapa, AreaUtilESobrasDesligadas) {
  const auto s = Sheet::criar({.largura_mm = 1000, .altura_mm = 500, .margem_mm = 10});
  MetricasChapa m{.layout = layout(s, {})};
  m.sobras = {teste::sobra(10, 10, 300, 200)};
  CanvasGravador c;
  pagina(c, m, {}, {.mostrar_sobras = false});
  EXPECT_TRUE(preenchidos(c, theme::COR_SOBRA_FUNDO).empty());
  // The 10 mm margin on each side leaves 980 mm of width, drawn as a dashed outline without fill
  // from 20 + 2.65 = 22.65 mm and 259.7 mm wide. It stays when the leftovers are switched off.
  int margens = 0;
  for (const auto& p : c.do_tipo(Pintura::RETANGULO))
    if (p.forma.traco == theme::COR_MARGEM) {
      ++margens;
      EXPECT_FALSE(p.forma.preenchimento);
      EXPECT_EQ(p.forma.tracejado, TRACEJADO_PADRAO);
      EXPECT_NEAR(p.x, 20.0 + 10.0 * 0.265, 1e-9);
      EXPECT_NEAR(p.largura, 980.0 * 0.265, 1e-9);
    }
  EXPECT_EQ(margens, 1);
}

TEST(PaginaDaChapa, CabecalhoComDetalhes) {
  const auto gravacao = Part::criar({.nome = "Logo", .geometry = retangulo("x", 50, 50)->geometry(),
                                     .tipo = PartType::GRAVACAO, .profundidade_mm = 1.5});
  const auto gravacao_funda = Part::criar({.nome = "Furo cego", .geometry = retangulo("x", 50, 50)->geometry(),
                                           .tipo = PartType::GRAVACAO, .profundidade_mm = 3.0});
  const auto s = Sheet::criar({.largura_mm = 1000, .altura_mm = 500, .espessura_mm = 6.0,
                               .material = teste::material("MDF"), .margem_mm = 10});
  // The deeper engraving is placed first and the shallow one twice, so the header must sort the
  // depths and drop repeats, yet count all 3 placements. Engravings enter neither the part count
  // nor the used area: 500 × 500 over 1000 × 500 is 50,0%. The 4 is the layout's own number and
  // gives the title, while 2 de 5 comes from the page options.
  MetricasChapa m{.layout = layout(s, {Placement(retangulo("A", 500, 500), 0, 0), Placement(gravacao_funda, 600, 0),
                                       Placement(gravacao, 700, 0), Placement(gravacao, 800, 0, 0, 1)},
                                   4),
                  .comprimento_corte_mm = 12340.0,
                  .tempo_estimado_s = 90.0};
  const Machine laser = teste::laser();
  CanvasGravador c;
  pagina(c, m, NestingConfig({.distancia_borda_mm = 5.0}), {.indice = 2, .total = 5, .machine = &laser});
  EXPECT_NE(texto(c, "CHAPA 4  (2 de 5)"), nullptr);
  EXPECT_NE(texto(c, "1.000 × 500 × 6,0 mm  ·  MDF  ·  margem 10 mm  ·  borda 5 mm"), nullptr);
  EXPECT_NE(texto(c, "Aproveitamento 50,0%"), nullptr);
  EXPECT_NE(texto(c, "1 peça(s)  ·  corte 12,34 m  ·  3 gravação(ões) a 1,5, 3,0 mm  ·  1,5 min  ·  Laser 1"), nullptr);
}

// A margin or an edge distance typed with decimals prints them; a whole one prints none.
TEST(PaginaDaChapa, MargemEBordaComAsCasasQueTem) {
  struct Caso {
    double margem, borda;
    const char* subtitulo;
  };
  const Caso casos[] = {
      {10.0, 5.0, "1.000 × 500 × 6,0 mm  ·  margem 10 mm  ·  borda 5 mm"},
      {10.5, 2.25, "1.000 × 500 × 6,0 mm  ·  margem 10,5 mm  ·  borda 2,25 mm"},
  };
  for (const Caso& caso : casos) {
    // No material is given, so the subtitle leaves out its name together with the separator.
    const auto s = Sheet::criar({.largura_mm = 1000, .altura_mm = 500, .espessura_mm = 6.0, .margem_mm = caso.margem});
    MetricasChapa m{.layout = layout(s, {Placement(retangulo("A", 500, 400), 20, 20)}, 1)};
    CanvasGravador c;
    pagina(c, m, NestingConfig({.distancia_borda_mm = caso.borda}), {.indice = 1, .total = 1});
    EXPECT_NE(texto(c, caso.subtitulo), nullptr) << caso.subtitulo;
  }
}

}  // namespace
}  // namespace ravelin
