/*
 * Pins down the table of cutting process profiles: how one is chosen from a text, a process type
 * or a machine, the lead length it works out from the kerf, and the form fields and starting
 * parameters it carries. Expected values are written out literally, so a change to one of them in
 * a profile has to be made here as well.
 */
#include "core/process_profiles.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

TEST(PerfisDeProcesso, Escolha) {
  EXPECT_EQ(perfil_de("faca").processo, ProcessType::KNIFE);
  EXPECT_EQ(perfil_de("jato_dagua").processo, ProcessType::WATERJET);
  // Empty and unknown texts fall back to laser, as do a missing text and a null machine below, so
  // these lookups still give a profile.
  for (const char* t : {"LASER", "", "xyz"}) EXPECT_EQ(perfil_de(t).processo, ProcessType::LASER) << t;
  EXPECT_EQ(perfil_de(std::nullopt).processo, ProcessType::LASER);
  EXPECT_EQ(perfil_da_maquina(nullptr).processo, ProcessType::LASER);
  Machine router{.nome = "R", .tipo_processo = ProcessType::ROUTER_CNC};
  EXPECT_EQ(perfil_da_maquina(&router).processo, ProcessType::ROUTER_CNC);
  auto todos = todos_os_perfis();
  ASSERT_EQ(todos.size(), 5u);
  // Positions are checked too, so moving these entries in the list breaks the test.
  EXPECT_EQ(todos[2].first, ProcessType::WATERJET);
  EXPECT_EQ(todos[3].second.processo, ProcessType::ROUTER_CNC);
}

TEST(PerfisDeProcesso, ComprimentoDoLead) {
  struct Caso {
    ProcessType p;
    double kerf, lead;
  };
  // The lead grows with the kerf but has a floor. Plasma at 1.8 gives 4 x 1.8 = 7.2, while 4 x 0.2
  // = 0.8 is raised to 6; laser at 1.0 gives 3, and 3 x 0.15 = 0.45 is raised to 1.5. A negative
  // kerf lands on the floor, and router and knife expect 0 even with a wide kerf.
  const Caso casos[] = {
      {ProcessType::PLASMA, 0.2, 6.0}, {ProcessType::PLASMA, 1.8, 7.2},   {ProcessType::LASER, 0.15, 1.5},
      {ProcessType::LASER, 1.0, 3.0},  {ProcessType::WATERJET, -5, 6.0},  {ProcessType::ROUTER_CNC, 6, 0.0},
      {ProcessType::KNIFE, 3, 0.0},    {ProcessType::ROUTER_CNC, 0, 0.0},
  };
  for (const auto& c : casos)
    EXPECT_DOUBLE_EQ(perfil_de(c.p).comprimento_lead_mm(c.kerf), c.lead) << valor(c.p);
}

TEST(PerfisDeProcesso, CamposEValoresIniciais) {
  const auto& plasma = perfil_de(ProcessType::PLASMA);
  EXPECT_TRUE(plasma.mostra(CampoMaquina::USAR_THC));
  EXPECT_FALSE(plasma.mostra(CampoMaquina::LASER_DINAMICO));
  EXPECT_EQ(plasma.campos.size(), 12u);
  EXPECT_EQ(plasma.sufixo_potencia, " A");
  EXPECT_EQ(plasma.furo_minimo_x_espessura, 1.5);
  // Collected into a vector so that the comparison fixes the order of the keys as well as their
  // names.
  std::vector<std::string> chaves;
  for (const auto& [k, v] : plasma.parametros_iniciais) chaves.push_back(k);
  EXPECT_EQ(chaves, (std::vector<std::string>{"pierce_delay_s", "altura_perfuracao_mm", "altura_corte_mm",
                                              "lead_in_mm", "usar_thc"}));

  const auto& faca = perfil_de(ProcessType::KNIFE);
  EXPECT_FALSE(faca.mostra(CampoMaquina::KERF));
  EXPECT_TRUE(faca.kerf_fixo_zero);
  EXPECT_FALSE(faca.usa_abas);
  EXPECT_EQ(faca.chave_potencia, "forca_faca");
  EXPECT_EQ(como_texto(*faca.parametros_iniciais.procurar("canto_faca")), "arraste");

  const auto& router = perfil_de(ProcessType::ROUTER_CNC);
  EXPECT_EQ(router.familia_ferramenta, FamiliaFerramenta::FRESA);
  EXPECT_EQ(router.lead_forma_padrao, FormaLead::RETO);
  EXPECT_EQ(*router.parametros_iniciais.procurar("rpm"), ValorParametro(std::int64_t{18000}));

  const auto& laser = perfil_de(ProcessType::LASER);
  EXPECT_FALSE(laser.familia_ferramenta.has_value());
  EXPECT_FALSE(laser.chave_potencia.has_value());
  // Waterjet starts with height control off although its form does not show the field.
  const auto& jato = perfil_de(ProcessType::WATERJET);
  EXPECT_FALSE(jato.mostra(CampoMaquina::USAR_THC));
  EXPECT_EQ(*jato.parametros_iniciais.procurar("usar_thc"), ValorParametro(false));
}

TEST(PerfisDeProcesso, TextosDosCampos) {
  EXPECT_EQ(membros<CampoMaquina>().size(), 21u);
  EXPECT_EQ(valor(CampoMaquina::PIERCE_DELAY), "pierce_delay_s");
  EXPECT_EQ(de_texto<CampoMaquina>("z_giro_mm"), CampoMaquina::Z_GIRO);
  EXPECT_EQ(label(FormaLead::ARCO), "Em arco (tangente ao contorno)");
  EXPECT_EQ(label(FamiliaFerramenta::BICO_ABRASIVO), "Bico e abrasivo de jato");
  EXPECT_EQ(de_texto<FamiliaFerramenta>("consumivel_plasma"), FamiliaFerramenta::CONSUMIVEL_PLASMA);
}

}  // namespace
}  // namespace ravelin
