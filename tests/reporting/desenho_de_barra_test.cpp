/*
 * Draws single bars on a recording canvas and checks the paint commands it kept: rectangles, lines
 * and texts with their positions, colours and order. The usual path is to build a layout with
 * em_sequencia, pass it to desenhar_barra with an origin, a scale and options, and then pick the
 * paints apart by kind or colour. Many checks index into those lists, so they rely on the paint
 * order: bar, trims, parts in sequence, then the offcut. The expected figures are worked out by
 * hand from bar millimetres times the scale, plus the origin. The last test leaves drawing aside
 * and checks how a result's part names are numbered for colouring.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "canvas_gravador.h"
#include "plano_de_barras.h"
#include "reporting/linear_pages.h"

namespace ravelin {
namespace {

using teste::barra;
using teste::CanvasGravador;
using teste::em_sequencia;
using teste::peca;
using teste::Pintura;

// The order of the names sets the colour indices: mapa({"B", "A"}) gives B index 0 and A index 1,
// whatever their order on the bar.
MapaDeCores mapa(std::initializer_list<const char*> nomes) {
  MapaDeCores m;
  for (const char* n : nomes) m.acrescentar(n);
  return m;
}

// Colour stands in for the role of a text here, so a test can single out the cut numbers without
// counting past labels and captions. The paint order is kept, and callers compare the result as an
// ordered list.
std::vector<Pintura> textos_na_cor(const CanvasGravador& c, const std::string& cor) {
  std::vector<Pintura> out;
  for (const auto& p : c.do_tipo(Pintura::TEXTO))
    if (p.opcoes_texto.cor == cor) out.push_back(p);
  return out;
}

// 6000 mm with 10 mm trims at both ends: A (1000) from 10, B (2000) from 1013, the offcut
// of 2974 mm from 3016 after the separating cut.
BarLayout barra_com_refiles() {
  return em_sequencia(barra(6000, {.refile_inicial = 10, .refile_final = 10}), {peca("A", 1000), peca("B", 2000)});
}

// Pins the complete drawing of one bar at 0.03, with its top left corner at (54, 50) and a height
// of 9 mm, so the bottom edge is at 59. The indices into r and t below follow the paint order; a
// new rectangle or text drawn in between shifts them all.
TEST(DesenhoDeBarra, BarraRefilesPecasSobraEMarcas) {
  CanvasGravador c;
  // B first in the map: A takes colour 1, from the map and not from its place on the bar.
  desenhar_barra(c, barra_com_refiles(), 54.0, 50.0, 0.03, mapa({"B", "A"}),
                 {.rotulo = "Barra 01", .minimo_sobra_mm = 300.0});

  const auto r = c.do_tipo(Pintura::RETANGULO);
  // Six are the bar, two trims, two parts and the offcut. The size is asserted, not just expected,
  // because the fixed indices below would otherwise read past the end.
  ASSERT_EQ(r.size(), 6u);
  EXPECT_DOUBLE_EQ(r[0].largura, 180.0);
  EXPECT_EQ(r[0].forma.preenchimento, theme::COR_CHAPA);
  EXPECT_EQ(r[0].forma.traco, theme::COR_BORDA_CHAPA);
  EXPECT_EQ(r[0].forma.espessura_mm, 0.3);
  // Both trims come before the parts, the initial one first. 10 mm at 0.03 is 0.3 mm of paper.
  for (int i : {1, 2}) {
    EXPECT_EQ(r[i].forma.preenchimento, theme::COR_MARGEM);
    EXPECT_FALSE(r[i].forma.traco);
    EXPECT_NEAR(r[i].largura, 0.3, 1e-9);
    EXPECT_EQ(r[i].altura, 9.0);
  }
  // The final trim sits against the far end: 180 mm of bar less its own 0.3 mm.
  EXPECT_NEAR(r[2].x, 54.0 + 179.7, 1e-9);
  EXPECT_NEAR(r[3].x, 54.3, 1e-9);
  EXPECT_NEAR(r[3].largura, 30.0, 1e-9);
  EXPECT_EQ(r[3].forma.preenchimento, theme::cor_da_peca(1));
  EXPECT_EQ(r[3].forma.traco, theme::cor_do_contorno(1));
  EXPECT_EQ(r[3].forma.espessura_mm, 0.25);
  EXPECT_EQ(r[4].forma.preenchimento, theme::cor_da_peca(0));
  // The offcut starts after the last part and its separating cut.
  const double inicio = 54.0 + 3016 * 0.03;
  EXPECT_NEAR(r[5].x, inicio, 1e-9);
  EXPECT_NEAR(r[5].largura, 2974 * 0.03, 1e-9);
  EXPECT_EQ(r[5].forma.preenchimento, theme::COR_SOBRA_FUNDO);
  EXPECT_EQ(r[5].forma.traco, theme::COR_SOBRA);
  EXPECT_EQ(r[5].forma.tracejado, TRACEJADO_PADRAO);

  std::vector<Pintura> hachuras, tracos;
  // Hatching takes the offcut's colour and the cut marks take another, so colour alone separates
  // the two kinds of line.
  for (const auto& l : c.do_tipo(Pintura::LINHA)) (l.linha.cor == theme::COR_SOBRA ? hachuras : tracos).push_back(l);
  // Step 3 mm while short of the offcut's end less 0.2 mm: 29 strokes, 45 degrees, unclipped.
  ASSERT_EQ(hachuras.size(), 29u);
  // A stroke runs from the bottom edge up to the top, 9 mm left for 9 mm of height. The first one
  // therefore ends 6 mm left of where the offcut starts, and the recorded coordinates keep that
  // overhang.
  EXPECT_NEAR(hachuras[0].x, inicio + 3.0, 1e-9);
  EXPECT_EQ(hachuras[0].y, 59.0);
  EXPECT_NEAR(hachuras[0].x2, inicio + 3.0 - 9.0, 1e-9);
  EXPECT_EQ(hachuras[0].y2, 50.0);
  EXPECT_EQ(hachuras[0].linha.espessura_mm, 0.12);
  ASSERT_EQ(tracos.size(), 3u);
  // Bar positions where the saw comes down: the end of the initial trim, the end of A (10 + 1000)
  // and the end of B (1013 + 2000). The start of the final trim, 5990, gets no mark.
  const double marcas[] = {10, 1010, 3013};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(tracos[i].x, 54.0 + marcas[i] * 0.03, 1e-9);
    // The mark straddles the bottom edge at 59, from 0.4 mm inside the bar to 1.6 mm below it.
    EXPECT_NEAR(tracos[i].y, 58.6, 1e-9);
    EXPECT_NEAR(tracos[i].y2, 60.6, 1e-9);
    EXPECT_EQ(tracos[i].linha.cor, theme::COR_COTA);
  }

  // The whole text list in paint order: length and name of each part, the offcut's length, the cut
  // numbers, then the texts beside the bar. The yield is 3000 mm of parts over the full 6000 mm,
  // trims included.
  EXPECT_EQ(c.textos(), (std::vector<std::string>{"1.000", "A", "2.000", "B", "2.974", "10", "1.010", "3.013",
                                                  "Barra 01", "6000 mm", "50,0%", "sobra 2.974 mm"}));
  const auto t = c.do_tipo(Pintura::TEXTO);
  EXPECT_NEAR(t[0].y, 54.1, 1e-9);  // length: bold, above the middle
  EXPECT_TRUE(t[0].opcoes_texto.negrito);
  EXPECT_NEAR(t[1].y, 57.4, 1e-9);  // name near the bottom edge
  EXPECT_EQ(t[4].opcoes_texto.cor, theme::cor_de_rotulo_de_sobra(theme::COR_SOBRA));
  EXPECT_NEAR(t[4].x, inicio + 2974 * 0.03 / 2.0, 1e-9);
  EXPECT_EQ(t[5].opcoes_texto.cor, theme::COR_COTA_TEXTO);
  EXPECT_NEAR(t[5].y, 63.2, 1e-9);
  // The caption ends 2.5 mm left of the bar, 54 − 2.5, which is why it is right-aligned.
  EXPECT_EQ(t[8].x, 51.5);
  EXPECT_EQ(t[8].opcoes_texto.alinhamento, AlinhamentoTexto::direita);
  EXPECT_EQ(t[9].opcoes_texto.cor, theme::COR_TEXTO_FRACO);
  // The yield starts 2.5 mm past the bar's right end: 54 + 180 + 2.5.
  EXPECT_EQ(t[10].x, 236.5);
  EXPECT_NEAR(t[11].y, 57.6, 1e-9);
}

TEST(DesenhoDeBarra, NumeroApertadoSomeMasOTracoFica) {
  // Cuts at 100, 110 and 127 mm drawn 1 mm apart at 0.1: "110" would touch "100"; "127"
  // is measured against "100", the last number written, not against the skipped one.
  const BarLayout l = em_sequencia(barra(200), {peca("A", 100), peca("B", 7), peca("C", 14)});
  CanvasGravador c;
  // Turning the labels off leaves the cut numbers and their marks in place, so the two lists below
  // are still filled.
  desenhar_barra(c, l, 10.0, 20.0, 0.1, {}, {.mostrar_rotulos = false});
  std::vector<std::string> numeros;
  for (const auto& t : textos_na_cor(c, theme::COR_COTA_TEXTO)) numeros.push_back(t.texto);
  EXPECT_EQ(numeros, (std::vector<std::string>{"100", "127"}));
  int tracos = 0;
  for (const auto& p : c.do_tipo(Pintura::LINHA)) tracos += p.linha.cor == theme::COR_COTA;
  EXPECT_EQ(tracos, 3);
}

TEST(DesenhoDeBarra, SobraVerdeAPartirDoMinimo) {
  // 6000 − 4806 of parts and saws − 3 of the separating cut: 1191 mm.
  const BarLayout l = teste::barras_iguais(1).layouts[0];
  // The two minimums below sit right at and just above this length, so the test means nothing if
  // the helper's bar changes; hence the assert.
  ASSERT_DOUBLE_EQ(l.sobra_mm(), 1191.0);
  struct Caso {
    double minimo;
    const char* cor;
    const char* fundo;
  };
  // The limit is inclusive: an offcut of exactly the minimum counts as usable, and one 0.5 mm
  // short of it takes the waste colours.
  for (const Caso& caso : {Caso{1191.0, theme::COR_SOBRA, theme::COR_SOBRA_FUNDO},
                           Caso{1191.5, theme::COR_INVALIDO, theme::COR_INVALIDO_FUNDO}}) {
    CanvasGravador c;
    desenhar_barra(c, l, 54.0, 40.0, 0.03, {}, {.minimo_sobra_mm = caso.minimo});
    const auto r = c.do_tipo(Pintura::RETANGULO);
    // The offcut is the last rectangle painted, so back() finds it without counting the parts.
    EXPECT_EQ(r.back().forma.preenchimento, caso.fundo) << caso.minimo;
    EXPECT_EQ(r.back().forma.traco, caso.cor) << caso.minimo;
    int hachuras = 0;
    for (const auto& p : c.do_tipo(Pintura::LINHA)) hachuras += p.linha.cor == caso.cor;
    EXPECT_GT(hachuras, 0) << caso.minimo;
  }
}

TEST(DesenhoDeBarra, BarraSemPecas) {
  struct Caso {
    double refile_inicial, refile_final;
    std::vector<std::string> numeros;
    std::size_t retangulos;
  };
  // With trims there are four rectangles: bar, two trims and the offcut. Trims of zero draw
  // neither a rectangle nor a number, which leaves two. The final trim of 30 mm never yields a
  // number.
  const Caso casos[] = {{20, 30, {"20"}, 4}, {0, 0, {}, 2}};
  for (const auto& caso : casos) {
    // The layout is filled in directly because there is no part to place, so the saw width has to
    // be given here.
    const BarLayout l{.bar = barra(3000, {.refile_inicial = caso.refile_inicial, .refile_final = caso.refile_final}),
                      .serra_mm = 3.0};
    CanvasGravador c;
    desenhar_barra(c, l, 0.0, 0.0, 0.1, {});
    const auto r = c.do_tipo(Pintura::RETANGULO);
    ASSERT_EQ(r.size(), caso.retangulos);
    // Between the trims less one separating cut.
    EXPECT_NEAR(r.back().x, (caso.refile_inicial + 3.0) * 0.1, 1e-9);
    // For trims of 20 and 30 the offcut starts at 2.3 mm and is (3000 − 20 − 30 − 3) × 0.1 = 294.7
    // mm wide. Without trims the cut is still taken off: it starts at 0.3 and measures 299.7.
    EXPECT_NEAR(r.back().largura, (3000 - caso.refile_inicial - caso.refile_final - 3.0) * 0.1, 1e-9);
    std::vector<std::string> numeros;
    for (const auto& t : textos_na_cor(c, theme::COR_COTA_TEXTO)) numeros.push_back(t.texto);
    EXPECT_EQ(numeros, caso.numeros);
  }
}

TEST(DesenhoDeBarra, LarguraDesenhada) {
  struct Caso {
    double escala;
    std::optional<double> disponivel;
    std::optional<double> largura;  // absent: nothing drawn
  };
  // An available width of 150 replaces the 180 that the scale gives, while 0 behaves as if none
  // had been given. A zero scale or a negative width draws nothing.
  const Caso casos[] = {
      {0.03, std::nullopt, 180.0}, {0.03, 150.0, 150.0}, {0.03, 0.0, 180.0},
      {0.0, std::nullopt, std::nullopt}, {0.03, -1.0, std::nullopt},
  };
  for (const auto& caso : casos) {
    CanvasGravador c;
    desenhar_barra(c, barra_com_refiles(), 54.0, 50.0, caso.escala, {},
                   {.rotulo = "Barra 01", .largura_disponivel_mm = caso.disponivel});
    if (!caso.largura) {
      EXPECT_TRUE(c.pinturas.empty()) << caso.escala;  // not even the caption
      continue;
    }
    ASSERT_FALSE(c.pinturas.empty());
    EXPECT_DOUBLE_EQ(c.pinturas[0].largura, *caso.largura);
    // The yield is the last text but one, as the offcut's text follows it. It has to move with the
    // drawn width: at 150 mm it starts at 206.5, not at 236.5.
    EXPECT_EQ(c.textos()[c.textos().size() - 2], "50,0%");
    EXPECT_DOUBLE_EQ(c.do_tipo(Pintura::TEXTO)[c.textos().size() - 2].x, 54.0 + *caso.largura + 2.5);
  }
}

TEST(DesenhoDeBarra, RotulosDaPecaConformeALargura) {
  // 1000 mm part over the whole bar; the recording canvas makes each character a tenth of
  // the size wide (12 % more in bold), so "Travessa 45° / 90°" needs 11.9 mm at 6.6 pt.
  const auto travessa = peca("Travessa", 1000)->copy([](LinearPartCampos& c) { c.angulo_inicial_graus = 45.0; });
  // The part is as long as the bar and there are no trims, so rectangle 1 is the part itself.
  const BarLayout l = em_sequencia(barra(1000), {travessa});
  struct Caso {
    double escala;
    bool mostrar;
    std::vector<std::string> textos;
  };
  // The text gets the drawn width less 1.2 mm: 21.2 gives 20, 9.2 gives 8 and 3.7 gives 2.5. At 8
  // mm the angles no longer fit, but "Travessa" needs only 8 × 0.66 = 5.28 mm.
  const Caso casos[] = {
      {0.0212, true, {"1.000", "Travessa 45° / 90°"}},  // 20 mm inside
      {0.0092, true, {"1.000", "Travessa"}},            // 8 mm: the name alone
      {0.0037, true, {}},                               // 2.5 mm: neither length nor name
      {0.0212, false, {}},
  };
  const std::string cor = theme::cor_de_texto_sobre(theme::cor_da_peca(0));
  for (const auto& caso : casos) {
    CanvasGravador c;
    desenhar_barra(c, l, 54.0, 50.0, caso.escala, {}, {.mostrar_rotulos = caso.mostrar});
    // A part the map does not know is drawn in colour 0.
    EXPECT_EQ(c.do_tipo(Pintura::RETANGULO)[1].forma.preenchimento, theme::cor_da_peca(0));
    std::vector<std::string> textos;
    for (const auto& t : textos_na_cor(c, cor))  // the yield beside the bar is left-aligned
      if (t.opcoes_texto.alinhamento == AlinhamentoTexto::centro) textos.push_back(t.texto);
    EXPECT_EQ(textos, caso.textos) << caso.escala;
  }
}

TEST(DesenhoDeBarra, LegendaLongaNaoSaiDaPagina) {
  // 40 characters, 35.84 mm in bold at 8 pt on the recording canvas; the room is from
  // 3 mm off the page edge to x − 2.5.
  const std::string legenda = "Barras 01, 02, 03, 04, 05, 06, ... (20x)";
  struct Caso {
    double x;
    double tamanho;
    std::string texto;
  };
  // The room is x − 2.5 − 3. At 54 it is 48.5 mm, more than the 35.84 needed. At 30 it is 24.5, so
  // the size drops to about 5.47 pt. At 23 it is 17.5, which would need 3.9 pt; at 5 pt a
  // character takes 0.56 mm, so 31 fit, the ellipsis among them.
  const Caso casos[] = {
      {54.0, 8.0, legenda},                            // fits: as given
      {30.0, 24.5 / (40 * 0.112), legenda},            // smaller, whole
      {23.0, 5.0, "Barras 01, 02, 03, 04, 05, 06,…"},  // below 5 pt: cut at 5 pt
  };
  for (const auto& caso : casos) {
    CanvasGravador c;
    desenhar_barra(c, barra_com_refiles(), caso.x, 50.0, 0.03, {}, {.rotulo = legenda});
    const auto t = c.do_tipo(Pintura::TEXTO);
    const auto it = std::find_if(t.begin(), t.end(), [](const Pintura& p) { return p.texto.starts_with("Barras"); });
    ASSERT_NE(it, t.end()) << caso.x;
    EXPECT_EQ(it->texto, caso.texto) << caso.x;
    EXPECT_NEAR(it->opcoes_texto.tamanho_pt, caso.tamanho, 1e-9) << caso.x;
    // The caption is right-aligned, so its left edge is x less its width. It is measured in bold,
    // as it is drawn; the regular width would come out too small.
    EXPECT_GE(it->x - c.largura_texto(it->texto, it->opcoes_texto.tamanho_pt, true), 3.0 - 1e-9) << caso.x;
  }
}

// Every colour distinct from the paper palette, so a colour taken from anywhere else shows.
class PaletaDeTeste : public ProtocoloDePaleta {
 public:
  std::string COR_CHAPA() const override { return "#000001"; }
  std::string COR_BORDA_CHAPA() const override { return "#000002"; }
  std::string COR_MARGEM() const override { return "#000003"; }
  std::string COR_TEXTO() const override { return "#000004"; }
  std::string COR_TEXTO_FRACO() const override { return "#000005"; }
  std::string COR_SOBRA() const override { return "#000006"; }
  std::string COR_SOBRA_FUNDO() const override { return "#000007"; }
  std::string COR_INVALIDO() const override { return "#000008"; }
  std::string COR_INVALIDO_FUNDO() const override { return "#000009"; }
  std::string COR_COTA() const override { return "#00000a"; }
  std::string COR_COTA_TEXTO() const override { return "#00000b"; }
  // Adding 10 keeps the suffix at two digits, so index 0 gives "#100010" and index 1 gives
  // "#100011". Outlines use another prefix, which keeps fill and outline of one part apart.
  std::string cor_da_peca(int i) const override { return "#1000" + std::to_string(10 + i); }
  std::string cor_do_contorno(int i) const override { return "#2000" + std::to_string(10 + i); }
  std::string cor_de_texto_sobre(std::string_view) const override { return "#300000"; }
  std::string cor_de_rotulo_de_sobra(std::string_view) const override { return "#400000"; }
};

TEST(DesenhoDeBarra, PaletaDadaDaTodasAsCores) {
  const PaletaDeTeste paleta;
  std::set<std::string> dela = {paleta.COR_CHAPA(), paleta.COR_BORDA_CHAPA(), paleta.COR_MARGEM(),
                                paleta.COR_TEXTO(), paleta.COR_TEXTO_FRACO(), paleta.COR_SOBRA(),
                                paleta.COR_SOBRA_FUNDO(), paleta.COR_INVALIDO(), paleta.COR_INVALIDO_FUNDO(),
                                paleta.COR_COTA(), paleta.COR_COTA_TEXTO(), "#300000", "#400000"};
  for (int i = 0; i < 3; ++i) dela.insert({paleta.cor_da_peca(i), paleta.cor_do_contorno(i)});

  CanvasGravador c;
  const BarLayout l = barra_com_refiles();
  const MapaDeCores cores = mapa({"A", "B"});
  // The same 2974 mm offcut is drawn twice, usable against a minimum of 300 and waste against
  // 5000, so both pairs of offcut colours are reached.
  desenhar_barra(c, l, 54.0, 20.0, 0.03, cores, {.rotulo = "Barra 01", .minimo_sobra_mm = 300.0, .paleta = &paleta});
  desenhar_barra(c, l, 54.0, 40.0, 0.03, cores, {.rotulo = "Barra 02", .minimo_sobra_mm = 5000.0, .paleta = &paleta});
  std::set<std::string> usadas;
  for (const auto& p : c.pinturas) {
    // Line and text colours are read only from paints of that kind. Outline and fill are optional,
    // so their presence decides.
    if (p.tipo == Pintura::LINHA) usadas.insert(p.linha.cor);
    if (p.tipo == Pintura::TEXTO) usadas.insert(p.opcoes_texto.cor);
    if (p.forma.traco) usadas.insert(*p.forma.traco);
    if (p.forma.preenchimento) usadas.insert(*p.forma.preenchimento);
  }
  // This direction catches a colour from outside the palette. The loop after it is needed too,
  // since a drawing that left elements out would pass this one.
  for (const auto& cor : usadas) EXPECT_TRUE(dela.contains(cor)) << cor;
  // Usable and waste offcut, parts, trims, texts on parts and offcuts: all drawn.
  for (const auto& cor : {"#000006", "#000008", "#000003", "#300000", "#400000", "#100010", "#100011"})
    EXPECT_TRUE(usadas.contains(cor)) << cor;
}

// Indices follow the first appearance of a name: B and A from the first bar, then C from the uncut
// parts. The second "A", 300 mm long, and the uncut A add no new entry, because the name alone is
// the key.
TEST(MapaDeCoresLinear, ColocadasPrimeiroDepoisAsQueFaltaram) {
  const auto a = peca("A", 500), b = peca("B", 400), c = peca("C", 9000), a2 = peca("A", 300);
  LinearResult r = teste::resultado_de({em_sequencia(barra(6000), {b, a}), em_sequencia(barra(6000), {a2, b}, 2)});
  r.nao_posicionadas = {{c, 1, "não cabe"}, {a, 1, "sem estoque"}};
  const MapaDeCores m = mapa_de_cores(r);
  EXPECT_EQ(m.nomes(), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(m.indice("B"), 0);
  EXPECT_EQ(m.indice("C"), 2);
  // An unknown name gets index 0, the same as B here, so only contem can tell the two apart.
  EXPECT_EQ(m.indice("Z"), 0);
  EXPECT_FALSE(m.contem("Z"));
}

}  // namespace
}  // namespace ravelin
