/*
 * Checks the helpers that cutting strategies share: laying pieces along a bar, explaining which
 * pieces were not cut, and scoring a whole plan. The scoring test builds its plans with the layout
 * helper, so its figures depend on how that one places pieces. Scores are compared with "<", and
 * the lower one is the better plan.
 */
#include <gtest/gtest.h>

#include "fabrica.h"
#include "linear/base_strategy.h"

namespace ravelin {
namespace {

using teste::barra;
using teste::peca;

TEST(MontarLayout, PecasJuntasDesdeORefileMaisLongaPrimeiro) {
  auto a = peca("A", 500, 2);
  auto b = peca("B", 800);
  auto bar = barra(6000, {.refile_inicial = 10});
  // B goes first for being longer and starts after the 10 mm trim. It ends at 810, and the 3 mm
  // saw puts the first A at 813; that one ends at 1313, so the second starts at 1316.
  BarLayout l = montar_layout(bar, {{a, 0}, {b, 0}, {a, 1}}, 3.0, 4);
  ASSERT_EQ(l.placements.size(), 3u);
  EXPECT_EQ(l.placements[0].part, b);
  EXPECT_DOUBLE_EQ(l.placements[0].posicao_mm, 10.0);
  EXPECT_DOUBLE_EQ(l.placements[1].posicao_mm, 813.0);
  EXPECT_EQ(l.placements[1].instancia, 0);
  EXPECT_DOUBLE_EQ(l.placements[2].posicao_mm, 1316.0);
  EXPECT_EQ(l.placements[2].instancia, 1);
  EXPECT_EQ(l.numero, 4);
  EXPECT_DOUBLE_EQ(l.serra_mm, 3.0);
  EXPECT_EQ(l.bar, bar);
  auto volta = instancias_do_layout(l);
  ASSERT_EQ(volta.size(), 3u);
  EXPECT_EQ(volta[0].part, b);
  EXPECT_EQ(volta[2].instancia, 1);
}

TEST(Faltantes, MotivoPorPecaMaisLongaPrimeiro) {
  auto grande = peca("Grande", 7000, 2);
  auto media = peca("Media", 5000, 1);
  BarSupply s({barra(6000, {.quantidade = 1})});
  // Uses up the only bar before asking. Grande is still told that it is too long for 6000 mm,
  // because a bar that ran out keeps counting for the longest length; only Media, which would fit,
  // blames the stock.
  s.consumir(s.proxima());
  auto f = faltantes({{media, 0}, {grande, 0}, {grande, 1}}, s);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].part, grande);
  EXPECT_EQ(f[0].quantidade, 2);
  EXPECT_EQ(f[0].motivo, "a peça tem 7000 mm e a maior barra disponível oferece 6000 mm úteis");
  EXPECT_EQ(f[1].part, media);
  EXPECT_EQ(f[1].quantidade, 1);
  EXPECT_EQ(f[1].motivo, "o estoque de barras acabou antes de cortar tudo");
}

TEST(Pontuar, MenosPendentesDepoisMenosMaterialDepoisMenosPerda) {
  auto bar = barra(3000);
  auto p2400 = peca("P2400", 2400);
  auto p1800 = peca("P1800", 1800);
  auto p600 = peca("P600", 600);
  // The same bars for the same pieces: one plan leaves one 1200 end, the other two 600 ends.
  Solucao um_retalho, dois_retalhos;
  um_retalho.layouts = {montar_layout(bar, {{p2400, 0}, {p600, 0}}, 0), montar_layout(bar, {{p1800, 0}}, 0, 2)};
  dois_retalhos.layouts = {montar_layout(bar, {{p2400, 0}}, 0), montar_layout(bar, {{p1800, 0}, {p600, 0}}, 0, 2)};
  LinearConfigCampos c;
  // With a 700 mm minimum the 1200 end is worth keeping, while the two 600 ends are both lost,
  // which gives the loss of 1200. Under the default settings the plans tie.
  c.comprimento_minimo_sobra_mm = 700;
  const LinearConfig exigente(c);
  EXPECT_LT(pontuar(um_retalho, exigente), pontuar(dois_retalhos, exigente));
  EXPECT_DOUBLE_EQ(pontuar(dois_retalhos, exigente).perda_mm, 1200.0);
  EXPECT_EQ(pontuar(um_retalho, LinearConfig{}), pontuar(dois_retalhos, LinearConfig{}));

  // Fewer uncut units win even against less material.
  Solucao incompleta;
  // Uses one 3000 bar against the 6000 mm of the complete plans, but leaves one piece uncut.
  incompleta.layouts = {montar_layout(bar, {{p2400, 0}, {p600, 0}}, 0)};
  incompleta.nao_posicionadas.push_back(UnplacedLinearPart{p1800, 1, "motivo"});
  EXPECT_LT(pontuar(dois_retalhos, exigente), pontuar(incompleta, exigente));
  EXPECT_EQ(pontuar(incompleta, exigente).pendentes, 1);
  EXPECT_DOUBLE_EQ(pontuar(um_retalho, exigente).material_mm, 6000.0);
}

}  // namespace
}  // namespace ravelin
