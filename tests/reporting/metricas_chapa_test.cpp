#include "reporting/metricas_chapa.h"

#include <gtest/gtest.h>

#include "chapas_de_teste.h"
#include "core/nesting_config.h"
#include "exporters/toolpath_geracao.h"

namespace ravelin {
namespace {

using teste::chapa;
using teste::layout;
using teste::retangulo;

TEST(MapaDeCoresDaChapa, IndicesPelaPrimeiraAparicaoNoJob) {
  const auto r = teste::job_de_tres_chapas();
  // Two distinct parts of one name share the index of the name.
  auto layouts = r.layouts;
  layouts[1].placements.push_back(Placement(retangulo("Porta", 50, 50), 600, 0));
  const MapaDeCores mapa = mapa_de_cores(layouts);
  EXPECT_EQ(mapa.nomes(), (std::vector<std::string>{"Porta", "Lateral", "Prateleira"}));
  EXPECT_EQ(mapa.indice("Prateleira"), 2);  // first met on sheet 3
  EXPECT_EQ(mapa.indice("Porta"), 0);       // on sheets 1, 2 and 3
  EXPECT_EQ(mapa.indice("Desconhecida"), 0);
}

TEST(MetricasChapa, CorteSemMaquinaETempoComMaquina) {
  const auto l = layout(chapa(1000, 500), {Placement(retangulo("A", 100, 50), 10, 10)});
  const auto sem = calcular_metricas({l});
  ASSERT_EQ(sem.size(), 1u);
  EXPECT_NEAR(sem[0].comprimento_corte_mm, 300.0, 5.0);  // the kerf offset moves it a little
  EXPECT_EQ(sem[0].perfuracoes, 1);
  EXPECT_EQ(sem[0].tempo_estimado_s, 0.0);

  const Machine m = teste::laser();
  const auto com = calcular_metricas({l, l}, &m);
  ASSERT_EQ(com.size(), 2u);
  EXPECT_GT(com[0].tempo_estimado_s, 0.0);
  EXPECT_GT(com[0].comprimento_corte_mm, 0.0);
}

// The pages time the sheet as its program runs: with the chart's row for the sheet, a feed of
// 1000 mm/min beside the machine's 3000.
TEST(MetricasChapa, TempoComATabelaDeCorteDoPrograma) {
  const auto l = layout(chapa(1000, 500, teste::material("MDF")), {Placement(retangulo("A", 100, 50), 10, 10)});
  Machine m = teste::laser();
  m.velocidade_corte_mm_min = 3000.0;
  const TabelaDeCorte tabela({LinhaDeCorte({.material = "MDF", .espessura_mm = 6.0, .avanco_mm_min = 1000.0})});
  const NestingConfig cfg;
  const ToolPath programa = gerar_toolpath(l, &m, &cfg, {.tabela = tabela});
  const auto com = calcular_metricas({l}, &m, &cfg, nullptr, tabela);
  ASSERT_EQ(com.size(), 1u);
  EXPECT_EQ(com[0].tempo_estimado_s, programa.tempo_estimado_s(m));
  EXPECT_EQ(com[0].comprimento_corte_mm, programa.comprimento_corte_mm());
  const auto sem = calcular_metricas({l}, &m, &cfg);
  EXPECT_GT(com[0].tempo_estimado_s, 2.0 * sem[0].tempo_estimado_s);
}

TEST(MetricasChapa, SobrasAteOMaximoDaConfiguracao) {
  // A small part in the middle leaves two large free halves that share nothing.
  const auto l = layout(chapa(2000, 1000), {Placement(retangulo("A", 200, 200), 900, 400)});
  const NestingConfig um({.maximo_sobras_por_chapa = 1});
  const auto m = calcular_metricas({l}, nullptr, &um);
  ASSERT_EQ(m[0].sobras.size(), 1u);
  EXPECT_DOUBLE_EQ(m[0].area_sobras_mm2(), m[0].sobras[0].area_mm2());
  EXPECT_GE(calcular_metricas({l})[0].sobras.size(), 2u);
}

TEST(MetricasChapa, PerdaCustoEPeso) {
  const auto priced = teste::material("Aço", 40.0, 7850.0);
  MetricasChapa m{.layout = layout(chapa(1000, 1000, priced, 2.0), {Placement(retangulo("A", 500, 1000), 0, 0)})};
  EXPECT_DOUBLE_EQ(m.area_perdida_mm2(), 500'000.0);
  EXPECT_DOUBLE_EQ(*m.custo_chapa(), 40.0);  // the whole sheet, 1 m²
  EXPECT_DOUBLE_EQ(*m.peso_pecas_kg(), 0.5 * 0.002 * 7850.0);
  // Safe rectangles larger than the free area: the loss stops at zero.
  m.sobras = {teste::sobra(0, 0, 1000, 600)};
  EXPECT_EQ(m.area_perdida_mm2(), 0.0);

  const MetricasChapa sem_material{.layout = layout(chapa(1000, 1000), {})};
  EXPECT_FALSE(sem_material.custo_chapa());
  EXPECT_FALSE(sem_material.peso_pecas_kg());
  const MetricasChapa sem_preco{.layout = layout(chapa(1000, 1000, teste::material("MDF", std::nullopt, std::nullopt)), {})};
  EXPECT_FALSE(sem_preco.custo_chapa());
  EXPECT_FALSE(sem_preco.peso_pecas_kg());
}

TEST(NaoPosicionadasPorNome, PecasDiferentesDeMesmoNomeSomam) {
  NestingResult r;
  r.nao_posicionadas = {{retangulo("Porta", 10, 10), 2, ""}, {retangulo("Base", 10, 10), 1, ""},
                        {retangulo("Porta", 20, 20), 3, ""}};
  EXPECT_EQ(nao_posicionadas_por_nome(r), (std::vector<std::pair<std::string, int>>{{"Porta", 5}, {"Base", 1}}));
}

}  // namespace
}  // namespace ravelin
