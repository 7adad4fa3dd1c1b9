/*
 * Checks the totals and the one-line summary of a nesting result, both computed from its layouts
 * and its list of unplaced parts. A small hand-built result serves both tests, and an empty one
 * covers the case without sheets.
 */
#include "core/nesting_result.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// Three placements (one an engraving) on two sheets with a global yield of 0.8123.
NestingResult resultado() {
  auto chapa = Sheet::criar({.largura_mm = 100, .altura_mm = 100});
  // Each cut part covers 8123 mm² of a 10000 mm² sheet, so two give 16246 / 20000 = 0.8123. The
  // engraving's 100 mm² must stay out of that sum.
  auto a = Part::retangular("A", 100, 81.23);
  auto b = Part::retangular("B", 100, 81.23);
  auto g = Part::retangular("G", 10, 10, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1});
  NestingResult r{.estrategia = "X", .tempo_s = 1.5};
  r.layouts.push_back(Layout{.sheet = chapa, .placements = {Placement(a, 0, 0), Placement(g, 5, 5)}});
  r.layouts.push_back(Layout{.sheet = chapa, .placements = {Placement(b, 0, 0)}, .numero = 2});
  return r;
}

TEST(ResultadoNesting, Totais) {
  auto r = resultado();
  EXPECT_EQ(r.total_pecas_posicionadas(), 3);
  EXPECT_EQ(r.total_pecas_cortadas(), 2);
  EXPECT_EQ(r.total_gravacoes(), 1);
  EXPECT_EQ(r.chapas_usadas(), 2);
  EXPECT_DOUBLE_EQ(r.area_total_chapas_mm2(), 20000.0);
  EXPECT_NEAR(r.aproveitamento_global(), 0.8123, 1e-12);
  EXPECT_TRUE(r.completo());
  // Without sheets the yield is 0, not a division by a zero area.
  EXPECT_EQ(NestingResult{}.aproveitamento_global(), 0.0);
}

TEST(ResultadoNesting, Resumo) {
  auto r = resultado();
  EXPECT_EQ(r.resumo(), "3 peca(s) em 2 chapa(s) — aproveitamento 81.2% (1.50s, X)");
  // Unplaced parts count by quantity, not by entry: 3 + 1 = 4. The second entry gives no reason.
  r.nao_posicionadas.push_back({r.layouts[0].placements[0].part, 3, "sem chapa"});
  r.nao_posicionadas.push_back({r.layouts[1].placements[0].part, 1});
  EXPECT_EQ(r.total_pecas_nao_posicionadas(), 4);
  EXPECT_FALSE(r.completo());
  EXPECT_EQ(r.resumo(),
            "3 peca(s) em 2 chapa(s) — aproveitamento 81.2% (1.50s, X) — 4 peca(s) NAO posicionada(s)");
  EXPECT_EQ(NestingResult{}.resumo(), "0 peca(s) em 0 chapa(s) — aproveitamento 0.0% (0.00s, )");
}

}  // namespace
}  // namespace ravelin
