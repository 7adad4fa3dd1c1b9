/*
 * Checks a sheet's usable area, outlines, refusals, texts, copying and equality. Sheets are built
 * from a plain set of fields that the constructor validates, and copying edits those fields and
 * builds again, so the same refusals apply to both ways. Refused inputs are compared by message,
 * which also fixes the order of the checks.
 */
#include "core/sheet.h"

#include <gtest/gtest.h>

#include "core/exceptions.h"
#include "core/geometry.h"
#include "recusa.h"

namespace ravelin {
namespace {

TEST(Chapa, AreaUtil) {
  struct Caso {
    double margem, recuo;
    double uw, uh, origem;
  };
  // Margin and edge inset add up and are taken from both ends of a side: 1000 - 2 × (10 + 5) =
  // 970. With a margin of 300 the height would be 500 - 600, so it stops at 0, while the origin
  // still moves to 300.
  const Caso casos[] = {
      {10, 5, 970, 470, 15},
      {300, 0, 400, 0, 300},  // never negative
      {0, 0, 1000, 500, 0},
      {600, 0, 0, 0, 600},
  };
  for (const auto& c : casos) {
    Sheet s({.largura_mm = 1000, .altura_mm = 500, .margem_mm = c.margem, .recuo_borda_mm = c.recuo});
    EXPECT_EQ(s.largura_util_mm(), c.uw) << c.margem;
    EXPECT_EQ(s.altura_util_mm(), c.uh) << c.margem;
    EXPECT_EQ(s.origem_util(), (Point{c.origem, c.origem}));
    EXPECT_EQ(s.area_util_mm2(), c.uw * c.uh);
    EXPECT_EQ(s.area_mm2(), 500'000.0);
  }
}

TEST(Chapa, Poligonos) {
  Sheet s({.largura_mm = 1000, .altura_mm = 500, .margem_mm = 10, .recuo_borda_mm = 5});
  EXPECT_EQ(bounds(s.polygon()), (Bounds{0, 0, 1000, 500}));
  EXPECT_EQ(bounds(s.polygon_util()), (Bounds{15, 15, 985, 485}));
  // A margin that uses up the whole height does not stop the sheet from being built; only asking
  // for the usable outline fails.
  Sheet sem_area({.largura_mm = 1000, .altura_mm = 500, .margem_mm = 300});
  EXPECT_THROW(sem_area.polygon_util(), InvalidPolygonError);
}

TEST(Chapa, RecusasNaOrdem) {
  struct Caso {
    SheetCampos campos;
    const char* mensagem;
  };
  // Rows with several bad fields show which check comes first: size, then margin, then edge inset.
  const Caso casos[] = {
      {{.largura_mm = 0, .altura_mm = 10}, "Chapa com dimensão inválida: 0.0 x 10.0 mm."},
      {{.largura_mm = 1500.5, .altura_mm = -1, .margem_mm = -1},
       "Chapa com dimensão inválida: 1500.5 x -1.0 mm."},
      {{.largura_mm = 10, .altura_mm = 10, .margem_mm = -1, .recuo_borda_mm = -1},
       "A margem da chapa não pode ser negativa."},
      {{.largura_mm = 10, .altura_mm = 10, .recuo_borda_mm = -0.1},
       "O recuo de borda não pode ser negativo."},
  };
  for (const auto& c : casos) EXPECT_EQ(mensagem_de_recusa([&] { Sheet{c.campos}; }), c.mensagem);
  // Neither quantity nor thickness is tested.
  EXPECT_NO_THROW(Sheet({.largura_mm = 1, .altura_mm = 1, .espessura_mm = -3, .quantidade = -2}));
}

TEST(Chapa, NomePadraoEDescricao) {
  auto mat = std::make_shared<Material>(Material{.nome = "Inox"});
  Sheet s({.largura_mm = 3000, .altura_mm = 1500, .espessura_mm = 2});
  // The name is made from the sizes when none is given, without trailing zeros.
  EXPECT_EQ(s.nome, "3000x1500x2mm");
  EXPECT_EQ(s.descricao(), "3000 x 1500 mm");
  Sheet sobra({.largura_mm = 812.25,
               .altura_mm = 400,
               .espessura_mm = 1.5,
               .material = mat,
               .eh_sobra = true,
               .nome = "Retalho A"});
  EXPECT_EQ(sobra.nome, "Retalho A");
  EXPECT_EQ(sobra.descricao(), "812.25 x 400 mm — Inox (sobra)");
}

TEST(Chapa, CopiaValidaDeNovo) {
  auto s = Sheet::criar({.largura_mm = 1000, .altura_mm = 500, .margem_mm = 10, .eh_sobra = true});
  auto c = s->copy([](SheetCampos& k) { k.recuo_borda_mm = 5; });
  EXPECT_NE(c.get(), s.get());
  EXPECT_EQ(c->recuo_util_mm(), 15.0);
  EXPECT_EQ(c->margem_mm, 10.0);  // a remnant keeps its own margin
  // The generated name was stored when s was built, so a copy carries it along like one that was
  // typed in.
  EXPECT_EQ(c->nome, s->nome);
  EXPECT_THROW(s->copy([](SheetCampos& k) { k.altura_mm = 0; }), ValidationError);
  // An empty name is filled again from the new sizes.
  auto renomeada = s->copy([](SheetCampos& k) {
    k.nome.clear();
    k.largura_mm = 20;
  });
  // The height 500 comes from s and the 1 is the default thickness, since s never set one.
  EXPECT_EQ(renomeada->nome, "20x500x1mm");
}

TEST(Chapa, IgualdadePorValorComMaterialPorValor) {
  auto m1 = std::make_shared<Material>(Material{.nome = "MDF"});
  auto m2 = std::make_shared<Material>(Material{.nome = "MDF"});
  Sheet a({.largura_mm = 10, .altura_mm = 10, .material = m1});
  Sheet b({.largura_mm = 10, .altura_mm = 10, .material = m2});
  Sheet c({.largura_mm = 10, .altura_mm = 10});
  // m1 and m2 are separate objects, so this holds only if the materials are compared by content
  // and not by pointer.
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  // b shares the material instead of holding its own copy, so a change through m2 shows up in the
  // next comparison.
  m2->nome = "OSB";
  EXPECT_FALSE(a == b);
}

}  // namespace
}  // namespace ravelin
