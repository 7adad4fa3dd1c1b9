/*
 * Checks the catalogue of standard sheets and the lookups built on it: by family, by the family
 * guessed from a material name, and by size. The tests refer to entries by position, so the
 * catalogue's order is part of what they fix.
 */
#include "core/sheet_standards.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

TEST(SheetStandards, Catalogue) {
  const auto& c = CHAPAS_PADRAO();
  ASSERT_EQ(c.size(), 16u);
  EXPECT_EQ(familias(), (std::vector<std::string>{std::string(FAMILIA_METAL), std::string(FAMILIA_MDF),
                                                  std::string(FAMILIA_COMPENSADO), std::string(FAMILIA_ACRILICO),
                                                  std::string(FAMILIA_PLASTICO), std::string(FAMILIA_ACM)}));
  EXPECT_EQ(c[1].descricao(), "Chapa 3 × 1,2 m — 3000 × 1200 mm");
  EXPECT_EQ(c[6].descricao(), "MDF padrão — 2750 × 1840 mm");
  EXPECT_DOUBLE_EQ(c[0].area_m2(), 2.0);
  EXPECT_EQ(c[5].espessuras_mm, (std::vector<double>{3.0, 4.75, 6.35, 8.0, 9.5, 12.7}));
  EXPECT_EQ(c[15].espessuras_mm, (std::vector<double>{3, 4}));
  for (const auto& chapa : c) {
    EXPECT_TRUE(std::is_sorted(chapa.espessuras_mm.begin(), chapa.espessuras_mm.end())) << chapa.apelido;
  }

  // The family filter keeps catalogue order, and an unknown family gives an empty list, not an
  // error.
  const auto mdf = por_familia("MDF / MDP");
  ASSERT_EQ(mdf.size(), 3u);
  EXPECT_EQ(mdf[0], c[6]);
  EXPECT_EQ(mdf[1], c[7]);
  EXPECT_EQ(mdf[2], c[8]);
  EXPECT_TRUE(por_familia("Couro").empty());
}

TEST(SheetStandards, FamilyGuess) {
  // The guess ignores case and works on part of the name. "Alumínio composto" must give ACM and
  // not metal, and "PP" alone is not enough while "PP branco" is.
  const std::pair<const char*, std::optional<std::string_view>> casos[] = {
      {"Alumínio composto", FAMILIA_ACM},
      {"MDF cru", FAMILIA_MDF},
      {"Aço inox 304", FAMILIA_METAL},
      {"AÇO CARBONO", FAMILIA_METAL},
      {"PP branco", FAMILIA_PLASTICO},
      {"PP", std::nullopt},
      {"Couro", std::nullopt},
      {"", std::nullopt},
      {"Compensado naval", FAMILIA_COMPENSADO},
      {"ACRÍLICO cristal", FAMILIA_ACRILICO},
      {"Chapa xadrez", FAMILIA_METAL},
  };
  for (const auto& [nome, familia] : casos) {
    const auto achada = familia_do_material(nome);
    EXPECT_EQ(achada ? std::optional<std::string_view>(*achada) : std::nullopt, familia) << nome;
  }
}

TEST(SheetStandards, Suggestions) {
  // A material with no known family gets the whole catalogue of 16 instead of nothing.
  EXPECT_EQ(sugerir_para_material("Couro").size(), 16u);
  EXPECT_EQ(espessuras_do_material("Couro").size(), 12u);
  EXPECT_EQ(sugerir_para_material("Acrílico").size(), 2u);
  EXPECT_EQ(espessuras_do_material("ACM preto"), (std::vector<double>{3, 4}));
}

TEST(SheetStandards, SizeMatch) {
  EXPECT_EQ(buscar(1220, 2440)->apelido, "MDF 8 × 4 pés");
  // Sides match in either order: 1003 × 1998 finds the 2 × 1 m sheet. A difference of 3 mm passes
  // by default and 6 mm does not, until the tolerance is raised to 6.
  EXPECT_EQ(buscar(1003, 1998)->apelido, "Chapa 2 × 1 m");
  EXPECT_FALSE(buscar(2000, 1006));
  EXPECT_EQ(buscar(2000, 1006, 6.0)->apelido, "Chapa 2 × 1 m");
  EXPECT_FALSE(buscar(500, 500));
}

}  // namespace
}  // namespace ravelin
