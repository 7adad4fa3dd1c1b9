/*
 * Checks how the free space around placed parts becomes remnants worth keeping. retangulos_livres
 * lists the free rectangles, rects_aproveitaveis keeps those that pass the commercial test and do
 * not overlap one already kept, and identificar_sobras gives each a sheet of its own, with an
 * L-shaped outline when that is enabled. extrair_sobras returns just the sheets. Tests compare
 * exact coordinates, so the kerf is 0 unless a test sets one.
 */
#include "nesting/sobras.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/layout.h"
#include "core/material.h"
#include "core/part.h"
#include "core/random.h"

namespace ravelin {

// googletest finds this by argument-dependent lookup when it prints a Rect. It has to stay outside
// the unnamed namespace, where it would declare a different function with no definition.
void PrintTo(const Rect& r, std::ostream* os);

namespace {

using Rects = std::vector<Rect>;

// The change runs after the kerf is set to 0, so a test can still choose its own kerf.
NestingConfig config(std::function<void(NestingConfigCampos&)> mudar = {}) {
  NestingConfigCampos c;
  c.kerf_mm = 0;
  if (mudar) mudar(c);
  return NestingConfig(c);
}

SheetPtr chapa(double w, double h) { return Sheet::criar({.largura_mm = w, .altura_mm = h}); }

Placement bloco(double x, double y, double w, double h) {
  return Placement(Part::retangular("B", w, h), x, y);
}

Layout layout(SheetPtr s, std::vector<Placement> ps = {}, int numero = 1) {
  Layout l{.sheet = std::move(s), .placements = std::move(ps), .numero = numero};
  return l;
}

// Same ring whatever vertex it starts at and whichever way it runs.
bool mesmo_anel(Contour a, Contour b) {
  if (a.size() != b.size()) return false;
  for (int sentido = 0; sentido < 2; ++sentido) {
    // After a.size() turns the ring is back in its first order, so each start is tried once per
    // direction. Vertices must match exactly, and two empty rings count as different because the
    // loop never runs.
    for (std::size_t k = 0; k < a.size(); ++k) {
      std::rotate(a.begin(), a.begin() + 1, a.end());
      if (a == b) return true;
    }
    std::reverse(a.begin(), a.end());
  }
  return false;
}

TEST(Sobras, LayoutVazioEhUmaSobraDaChapaInteira) {
  const Layout l = layout(chapa(3000, 1500));
  const std::vector<Sobra> s = identificar_sobras(l, config());
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].x_mm, 0);
  EXPECT_EQ(s[0].y_mm, 0);
  EXPECT_EQ(s[0].largura_mm, 3000);
  EXPECT_EQ(s[0].altura_mm, 1500);
  EXPECT_EQ(s[0].numero_chapa, 1);
  // An unnamed sheet is named by its size and thickness. The number after # is the sheet's, then
  // the remnant's place on that sheet, and the remnant's own size closes the name.
  EXPECT_EQ(s[0].sheet->nome, "Sobra 3000x1500x1mm #1.1 (3000x1500)");
  EXPECT_FALSE(s[0].eh_irregular());
  EXPECT_EQ(s[0].descricao(), "3000 × 1500 mm");
}

TEST(Sobras, CantoOcupadoDaUmaSobraEAsSobrepostasCaem) {
  const Layout l = layout(chapa(1000, 1000), {bloco(0, 0, 400, 400)});
  EXPECT_EQ(retangulos_livres(l), (Rects{{400, 0, 600, 1000}, {0, 400, 1000, 600}}));
  // Both rectangles have 600000 mm² and share 600 × 600, so the first in the list is kept and the
  // second dropped.
  EXPECT_EQ(rects_aproveitaveis(l, config()), (Rects{{400, 0, 600, 1000}}));
}

TEST(Sobras, EmLCresceSobreOLivreEmVolta) {
  const Layout l = layout(chapa(1000, 1000), {bloco(0, 0, 400, 400)});
  const std::vector<Sobra> s = identificar_sobras(l, config([](auto& c) { c.sobras_irregulares = true; }));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(s[0].eh_irregular());
  // The 600 × 1000 remnant grows left above the block by 400 × 600 = 240000 mm². That makes the
  // gross area 840000, while area_mm2 stays at the rectangle's 600000.
  EXPECT_TRUE(mesmo_anel(s[0].contorno, {{400, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 400}, {400, 400}}));
  EXPECT_DOUBLE_EQ(s[0].area_mm2(), 600000);
  EXPECT_DOUBLE_EQ(s[0].area_bruta_mm2(), 840000);
  EXPECT_EQ(s[0].descricao(), "600 × 1000 mm em L");
  EXPECT_EQ(s[0].largura_mm, 600);  // the catalogued size never grows
  EXPECT_EQ(s[0].sheet->largura_mm, 600);
}

TEST(Sobras, BracoPequenoOuContornoComVerticesDemaisSaoRecusados) {
  // the arm above would add 99.99 × 100 = 9999 mm²
  const Layout l = layout(chapa(1000, 1000), {bloco(0, 0, 99.99, 900)});
  const auto irregular = [](double minimo) {
    return config([=](auto& c) {
      c.sobras_irregulares = true;
      c.area_minima_sobra_mm2 = minimo;
    });
  };
  // The minimum is applied to the arm alone: 9999 fails against 10000 and passes against 9998. The
  // 900.01 × 1000 rectangle is a remnant either way, so index 0 exists.
  EXPECT_FALSE(identificar_sobras(l, irregular(10000))[0].eh_irregular());
  EXPECT_TRUE(identificar_sobras(l, irregular(9998))[0].eh_irregular());
  // four corners taken: the union of the two bands is a twelve-vertex cross
  const Layout cruz = layout(chapa(1000, 1000), {bloco(0, 0, 300, 300), bloco(700, 0, 300, 300),
                                                 bloco(0, 700, 300, 300), bloco(700, 700, 300, 300)});
  const std::vector<Sobra> s = identificar_sobras(cruz, irregular(10000));
  // The bands of 400 × 1000 and 1000 × 400 share 400 × 400, so one is kept. Each arm beside it has
  // 300 × 400 = 120000 mm², well above the minimum, which leaves the vertex count as the reason to
  // refuse the shape.
  ASSERT_EQ(s.size(), 1u);
  EXPECT_FALSE(s[0].eh_irregular());
}

TEST(Sobras, TesteComercial) {
  const Rect faixa{0, 0, 2000, 55};
  EXPECT_TRUE(passa_teste_comercial(faixa, config()));
  // The sides are in a ratio of 2000 / 55, about 36, which the default limit allows and a limit of
  // 10 does not.
  EXPECT_FALSE(passa_teste_comercial(faixa, config([](auto& c) { c.razao_maxima_sobra = 10; })));
  // Both limits are inclusive. The 1000 × 49.99 case has 49990 mm², so only its short side can
  // reject it.
  const struct {
    Rect r;
    bool passa;
  } casos[] = {
      {{0, 0, 100, 100}, true},    // area exactly the minimum passes
      {{0, 0, 100, 99.99}, false},
      {{0, 0, 1000, 49.99}, false},  // short side below 50
      {{0, 0, 1000, 50}, true},
  };
  for (const auto& c : casos) EXPECT_EQ(passa_teste_comercial(c.r, config()), c.passa) << c.r.w << "x" << c.r.h;
}

TEST(Sobras, PartilharAteUmMilimetroQuadradoNaoEhSobreposicao) {
  // the free area is two maximal rectangles crossing over a small square
  const auto livres = [](double sobreposicao) {
    // One free rectangle is 501 × 500 at the origin, the other starts at x = 500 and y. They cross
    // in a strip 1 mm wide and 500 − y high, so the argument is also the shared area in mm².
    const double y = 500 - sobreposicao;
    return layout(chapa(1000, 1000), {bloco(0, 500, 500, 500), bloco(501, 0, 499, y)});
  };
  EXPECT_EQ(rects_aproveitaveis(livres(1.0), config()).size(), 2u);
  const Rects um = rects_aproveitaveis(livres(1.5), config());
  ASSERT_EQ(um.size(), 1u);
  // With 1.5 mm² shared only one can stay, and it is the larger: 500 × 501.5 = 250750 against 501
  // × 500 = 250500.
  EXPECT_EQ(um[0], (Rect{500, 498.5, 500, 501.5}));
}

TEST(Sobras, LimiteDoJobEDaConfiguracao) {
  const Layout l = layout(chapa(1000, 1000), {bloco(300, 300, 400, 400)});
  const NestingConfig zero = config([](auto& c) { c.maximo_sobras_por_chapa = 0; });
  EXPECT_TRUE(identificar_sobras(l, zero).empty());
  EXPECT_TRUE(extrair_sobras(l, zero).empty());
  // A limit passed in the call replaces the configured one, here 0.
  EXPECT_EQ(identificar_sobras(l, zero, 1).size(), 1u);
  const Layout l2 = layout(chapa(1000, 1000), {}, 2);
  // The job call finds remnants although the configuration allows 0 per sheet.
  const std::vector<Sobra> job = identificar_sobras_do_job({l, l2}, zero);
  ASSERT_EQ(job.size(), 3u);  // two of the first sheet, then the second
  EXPECT_EQ(job[0].numero_chapa, 1);
  EXPECT_EQ(job[1].numero_chapa, 1);
  EXPECT_EQ(job[2].numero_chapa, 2);
  EXPECT_EQ(job[2].sheet->nome, "Sobra 1000x1000x1mm #2.1 (1000x1000)");
  // The central block leaves four bands 300 wide. The two upright ones are kept, and the two lying
  // ones each overlap them by 300 × 300 in the corners. Numbering restarts on each sheet.
  EXPECT_EQ(job[1].sheet->nome, "Sobra 1000x1000x1mm #1.2 (300x1000)");
  EXPECT_EQ(identificar_sobras_do_job({l}, zero, 1).size(), 1u);
}

TEST(Sobras, FolgaDeMeioKerfEmVoltaDasPecas) {
  const Layout l = layout(chapa(1000, 1000), {bloco(0, 0, 400, 400)});
  const Rects r = rects_aproveitaveis(l, config([](auto& c) { c.kerf_mm = 2; }));
  ASSERT_EQ(r.size(), 1u);
  // Half the kerf, 1 mm, is kept clear of the part, so the remnant starts at 401. The sheet's
  // edges lose nothing.
  EXPECT_EQ(r[0], (Rect{401, 0, 599, 1000}));
}

TEST(Sobras, ChapaDaSobraHerdaEspessuraEMaterialComMedidaArredondada) {
  const MaterialPtr aco = std::make_shared<Material>(Material{.nome = "Aço"});
  const SheetPtr origem = Sheet::criar({.largura_mm = 1000.456, .altura_mm = 500.123, .espessura_mm = 3,
                                        .material = aco, .quantidade = 7, .nome = "Chapa A"});
  Layout l = layout(origem, {}, 3);
  l.id = 42;
  const std::vector<Sobra> s = identificar_sobras(l, config());
  ASSERT_EQ(s.size(), 1u);
  // The remnant keeps the exact measure, while its sheet is rounded to two decimals and its name
  // to whole millimetres.
  EXPECT_EQ(s[0].largura_mm, 1000.456);
  const Sheet& r = *s[0].sheet;
  EXPECT_EQ(r.largura_mm, 1000.46);
  EXPECT_EQ(r.altura_mm, 500.12);
  EXPECT_EQ(r.espessura_mm, 3);
  EXPECT_EQ(r.material, aco);
  // The remnant is a single piece even though the original sheet had a quantity of 7.
  EXPECT_EQ(r.quantidade, 1);
  EXPECT_TRUE(r.eh_sobra);
  EXPECT_EQ(r.id_sobra_origem, 42);
  EXPECT_EQ(r.margem_mm, 0);
  EXPECT_EQ(r.recuo_borda_mm, 0);
  EXPECT_EQ(r.nome, "Sobra Chapa A #3.1 (1000x500)");
  const std::vector<SheetPtr> e = extrair_sobras(l, config());
  ASSERT_EQ(e.size(), 1u);
  // The sheets are compared by value, so both calls must describe the same remnant.
  EXPECT_EQ(*e[0], r);
}

TEST(Sobras, LimiaresZeradosNuncaGeramSobraImpossivelDeGuardar) {
  const NestingConfig tudo = config([](auto& c) {
    c.area_minima_sobra_mm2 = 0;
    c.lado_minimo_sobra_mm = 0;
  });
  // a 0.003 mm strip is left beside the part
  const Layout l = layout(chapa(1000, 1000), {bloco(0, 0, 999.997, 1000)});
  // At two decimals a width of 0.003 rounds to 0, so the strip is dropped even with both
  // thresholds at zero.
  EXPECT_TRUE(identificar_sobras(l, tudo).empty());
  SheetCampos c{.largura_mm = 1000, .altura_mm = 1000, .margem_mm = 500};
  EXPECT_TRUE(identificar_sobras(layout(Sheet::criar(c)), tudo).empty());  // no usable area
}

// The chosen remnants, followed only through the splits that can still pass the thresholds,
// are those of the full free list put through the commercial test and the greedy choice.
TEST(Sobras, EscolhaIgualADaListaCompletaDeLivres) {
  // The fixed seed repeats the same sequence of draws on each run, and the round number is printed
  // on failure.
  GeradorAleatorio g(9);
  for (int rodada = 0; rodada < 20; ++rodada) {
    std::vector<Placement> ps;
    // Parts may overlap each other and reach past the sheet's edge, up to x = 1050 on a width of
    // 1000.
    for (int i = 0; i < 25; ++i)
      ps.push_back(bloco(g.uniforme(0, 900), g.uniforme(0, 500), g.uniforme(10, 150), g.uniforme(10, 150)));
    const Layout l = layout(chapa(1000, 600), ps);
    const NestingConfig cfg = config([&](auto& c) {
      c.kerf_mm = 0.2;
      c.area_minima_sobra_mm2 = g.uniforme(0, 20000);
      c.lado_minimo_sobra_mm = g.uniforme(0, 80);
      c.maximo_sobras_por_chapa = 6;
    });
    Rects esperado;
    // The clearance of 0.1 is half the kerf of 0.2 set above, and the 6 below is the configured
    // maximum. Change them together.
    for (const Rect& r : retangulos_livres(l, 0.1)) {
      if (esperado.size() >= 6) break;
      if (!passa_teste_comercial(r, cfg)) continue;
      const bool sobrepoe = std::any_of(esperado.begin(), esperado.end(), [&](const Rect& e) {
        const double w = std::min(r.right(), e.right()) - std::max(r.x, e.x);
        const double h = std::min(r.top(), e.top()) - std::max(r.y, e.y);
        // Both sides must be positive before multiplying: for rectangles apart in x and in y, two
        // negative values would give a positive area.
        return w > 0 && h > 0 && w * h > SOBREPOSICAO_MAXIMA_MM2;
      });
      if (!sobrepoe) esperado.push_back(r);
    }
    EXPECT_EQ(rects_aproveitaveis(l, cfg), esperado) << rodada;
  }
}

TEST(Sobras, AreaUtilDaChapaComRecuo) {
  const SheetPtr s = Sheet::criar({.largura_mm = 1000, .altura_mm = 500, .margem_mm = 10, .recuo_borda_mm = 5});
  // Margin and edge setback add up to 15 on each side: 1000 − 30 = 970 and 500 − 30 = 470.
  EXPECT_EQ(retangulos_livres(layout(s)), (Rects{{15, 15, 970, 470}}));
}

}  // namespace
}  // namespace ravelin
