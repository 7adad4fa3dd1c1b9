/*
 * Checks the built-in tool catalogue: that its entries are valid, hold the expected figures and
 * fall into the right families. Entries are addressed by position, so inserting or moving a tool
 * means updating the indices and the family table here. Each call must build a fresh list, so that
 * a caller can edit its tools freely.
 */
#include "core/tool_catalogue.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

namespace cf = catalogo_ferramentas;

TEST(ToolCatalogue, TwentyFourValidTools) {
  const auto c = catalogo_padrao();
  ASSERT_EQ(c.size(), 24u);
  for (const auto& t : c) {
    EXPECT_TRUE(t.do_catalogo) << t.nome;
    // Building the tool again from its own fields runs the constructor's checks on each catalogue
    // entry.
    EXPECT_NO_THROW(Tool{t.campos()}) << t.nome;
    // An inch mark in the name and the inch unit must go together, so a tool entered in the wrong
    // unit shows up here.
    EXPECT_EQ(t.eh_imperial(), t.nome.find('"') != std::string::npos) << t.nome;
  }
  EXPECT_EQ(c[0].nome, "Fresa topo reto 1/8\" · 2 cortes");
  EXPECT_EQ(c[23].nome, "Fresa topo reto 6 mm · 2 cortes (HSS)");
}

TEST(ToolCatalogue, RowsAsEntered) {
  const auto c = catalogo_padrao();
  EXPECT_EQ(c[4].diametro_texto(), "1/4\" (6,35 mm)");
  EXPECT_EQ(c[3].diametro_texto(), "6 mm");
  // Inch sizes are stored in millimetres: 7/8 × 25.4 = 22.225, 1 1/4 × 25.4 = 31.75 and 1/8 × 25.4
  // = 3.175.
  EXPECT_DOUBLE_EQ(*c[8].comprimento_util_mm, 22.225);
  EXPECT_DOUBLE_EQ(*c[6].comprimento_util_mm, 31.75);
  EXPECT_DOUBLE_EQ(*c[0].diametro_haste_mm, 3.175);
  EXPECT_EQ(c[17].tipo, ToolType::V_BIT);
  EXPECT_EQ(c[17].angulo_v_graus, 90.0);
  // Figures that were not entered stay empty; they are not stored as 0.
  EXPECT_FALSE(c[17].comprimento_util_mm);
  EXPECT_FALSE(c[3].angulo_v_graus);
  EXPECT_EQ(c[15].revestimento, "ZrN");
  EXPECT_EQ(c[23].material_ferramenta, MaterialFerramenta::HSS);
  EXPECT_EQ(c[22].material_ferramenta, MaterialFerramenta::METAL_DURO);
  EXPECT_EQ(c[10].numero_cortes, 3);
  EXPECT_EQ(c[7].helice, Helice::COMPRESSAO);
  EXPECT_EQ(c[16].profundidade_passe_mm, 0.8);
  EXPECT_EQ(c[3].observacoes, "O cavalo de batalha do roteador de marcenaria.");
  EXPECT_EQ(c[1].observacoes, "");
  EXPECT_EQ(c[20].materiais_indicados, "Acrílico, ACM, latão, placa de identificação");
}

TEST(ToolCatalogue, Families) {
  const auto c = catalogo_padrao();
  // One family per tool, in catalogue order. The loop below runs over the catalogue's size, so
  // this table must grow with it.
  const std::string_view esperadas[] = {
      cf::FAMILIA_PLASTICO, cf::FAMILIA_MADEIRA,  cf::FAMILIA_MADEIRA,  cf::FAMILIA_MADEIRA,  cf::FAMILIA_MADEIRA,
      cf::FAMILIA_MADEIRA,  cf::FAMILIA_MADEIRA,  cf::FAMILIA_MADEIRA,  cf::FAMILIA_MADEIRA,  cf::FAMILIA_MADEIRA,
      cf::FAMILIA_MADEIRA,  cf::FAMILIA_MADEIRA,  cf::FAMILIA_MADEIRA,  cf::FAMILIA_PLASTICO, cf::FAMILIA_PLASTICO,
      cf::FAMILIA_METAL,    cf::FAMILIA_METAL,    cf::FAMILIA_GRAVACAO, cf::FAMILIA_GRAVACAO, cf::FAMILIA_GRAVACAO,
      cf::FAMILIA_GRAVACAO, cf::FAMILIA_FURACAO,  cf::FAMILIA_FURACAO,  cf::FAMILIA_PLASTICO,
  };
  for (std::size_t i = 0; i < c.size(); ++i) EXPECT_EQ(familia_de(c[i]), esperadas[i]) << c[i].nome;

  ToolCampos reta{.nome = "Reta", .materiais_indicados = "Latão"};
  // For a straight cutter the indicated materials decide: brass makes it a metal tool, and with
  // none given it falls back to wood.
  EXPECT_EQ(familia_de(Tool(reta)), cf::FAMILIA_METAL);
  reta.materiais_indicados = "";
  EXPECT_EQ(familia_de(Tool(reta)), cf::FAMILIA_MADEIRA);

  EXPECT_EQ(cf::familias(), (std::vector<std::string>{"Madeira, MDF e compensado", "Acrílico e plásticos",
                                                      "Alumínio e metais não ferrosos", "Gravação e chanfro",
                                                      "Furação"}));
  const auto furacao = cf::por_familia(cf::FAMILIA_FURACAO);
  ASSERT_EQ(furacao.size(), 2u);
  EXPECT_EQ(furacao[0].nome, "Broca 5 mm (cavilha)");
}

TEST(ToolCatalogue, EachCallGivesNewRecords) {
  auto a = catalogo_padrao();
  const auto b = catalogo_padrao();
  EXPECT_EQ(a, b);
  // Changing one list must reach neither a list already handed out nor the next one built.
  a[0].rpm = 1;
  EXPECT_EQ(b[0].rpm, 18000);
  EXPECT_EQ(catalogo_padrao()[0].rpm, 18000);
}

}  // namespace
}  // namespace ravelin
