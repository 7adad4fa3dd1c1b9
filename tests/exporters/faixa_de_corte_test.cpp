// The band each path removes, checked against the placed parts: the plan nested with one
// kerf and cut with another.
#include "exporters/faixa_de_corte.h"

#include <gtest/gtest.h>

#include <set>

#include "compensacao_fixture.h"
#include "toolpath_fixture.h"

namespace ravelin {
namespace {

using teste::chapa;
using teste::retangulo;

// Two 100 x 50 rectangles side by side, `folga` apart, on a 3 mm steel sheet.
Layout dois_lado_a_lado(double folga) {
  return teste::layout(chapa(400, 200, "Aço", 3.0), {Placement(retangulo("Base", 100, 50), 10, 10),
                                                     Placement(retangulo("Tampa", 100, 50), 110 + folga, 10)});
}

TEST(FaixaDeCorte, OKerfQueCortaContraAFolgaDoPlano) {
  const Machine laser = teste::maquina(ProcessType::LASER, 0.0);
  const Machine router = teste::maquina(ProcessType::ROUTER_CNC, 0.0);
  const TabelaDeCorte tabela({LinhaDeCorte({.material = "Aço", .espessura_mm = 3.0, .kerf_mm = 1.5})});
  const auto software = [](double kerf) { return NestingConfig({.kerf_mm = kerf}); };
  const auto modo = [](double kerf, KerfCompensationMode m) {
    return NestingConfig({.kerf_mm = kerf, .compensacao_kerf = m});
  };
  struct Caso {
    const char* nome;
    double folga;
    const Machine* machine;
    NestingConfig config;
    OpcoesToolpath opcoes;
    bool controlador;
    double kerf;  // 0: no fault
  };
  const Caso casos[] = {
      {"aninhado com o kerf que corta", 3, &laser, software(3), {}, false, 0},
      {"plano de 3 mm cortado pela fresa de 6", 3, &router, software(3), {.usinagem = teste::fresa(6)}, false, 6},
      {"kerf 0 e a tabela de 1.5", 0, &laser, software(0), {.tabela = tabela}, false, 1.5},
      {"kerf 0 em tudo: nada a conferir", 0, &laser, software(0), {}, false, 0},
      {"entra menos que a tolerância (0.075)", 5.95, &laser, software(6), {}, false, 0},
      {"entra mais que a tolerância", 5.8, &laser, software(6), {}, false, 6},
      {"sem compensação: meio kerf para cada lado", 2, &laser, modo(3, KerfCompensationMode::NENHUMA), {}, false, 0},
      {"sem compensação, peças perto demais", 1, &laser, modo(3, KerfCompensationMode::NENHUMA), {}, false, 3},
      {"controlador com G41 desloca meio kerf", 2, &laser, modo(3, KerfCompensationMode::MAQUINA), {}, true, 3},
      {"controlador sem G41 corta em cima da linha", 2, &laser, modo(3, KerfCompensationMode::MAQUINA), {}, false,
       0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto invasao = invasao_do_corte(dois_lado_a_lado(c.folga), c.machine, &c.config, c.opcoes, c.controlador);
    if (c.kerf == 0) {
      EXPECT_FALSE(invasao) << invasao->peca << " " << invasao->vizinha;
      continue;
    }
    ASSERT_TRUE(invasao);
    EXPECT_EQ(invasao->chapa, 1);
    EXPECT_EQ((std::set<std::string>{invasao->peca, invasao->vizinha}), (std::set<std::string>{"Base#1", "Tampa#1"}));
    EXPECT_NEAR(invasao->folga_mm, c.folga, 1e-9);
    EXPECT_DOUBLE_EQ(invasao->kerf_mm, c.kerf);
    EXPECT_EQ(invasao->compensacao, c.config.compensacao_kerf);
    EXPECT_EQ(invasao->outros_pares, 0);
  }
}

// A part in another's hole is cut into by the hole's path; a part's own contours, however
// close to one another, and an engraving lying over a part are not at fault.
TEST(FaixaDeCorte, FuroComPecaDentroContornosPropriosEGravacao) {
  const Machine laser = teste::maquina(ProcessType::LASER, 0.0);
  const NestingConfig tres({.kerf_mm = 3});
  const PartPtr moldura = teste::com_furo("Moldura", 200, 200, 50, 50, 100, 100);
  const auto no_furo = invasao_do_corte(
      teste::layout(chapa(400, 400), {Placement(moldura, 10, 10), Placement(retangulo("Miolo", 96, 96), 62, 62)}),
      &laser, &tres, {}, false);
  ASSERT_TRUE(no_furo);
  EXPECT_EQ((std::set<std::string>{no_furo->peca, no_furo->vizinha}), (std::set<std::string>{"Moldura#1", "Miolo#1"}));
  EXPECT_NEAR(no_furo->folga_mm, 2, 1e-9);

  // A 1 mm wall between a hole and the outer contour, and an engraving over the frame.
  const PartPtr parede_fina = teste::com_furo("Aro", 100, 100, 1, 1, 98, 98);
  const PartPtr marca = Part::criar({.nome = "Marca",
                                     .geometry = make_polygon({{0, 0}, {30, 0}, {30, 10}, {0, 10}}),
                                     .tipo = PartType::GRAVACAO,
                                     .profundidade_mm = 0.5});
  const Layout sem_vizinhas = teste::layout(
      chapa(400, 400), {Placement(parede_fina, 10, 10), Placement(moldura, 150, 10), Placement(marca, 160, 12)});
  EXPECT_FALSE(invasao_do_corte(sem_vizinhas, &laser, &tres, {}, false));
}

// A part is its placement: names are unique only within one import, so two records both named
// "Lateral" (instance 0 each), or one record placed twice under one instance, are two parts.
TEST(FaixaDeCorte, PecasDeMesmoNomeSaoPecasDiferentes) {
  const Machine router = teste::maquina(ProcessType::ROUTER_CNC, 0.0);
  const NestingConfig seis({.kerf_mm = 6});
  const OpcoesToolpath fresa{.usinagem = teste::fresa(6)};
  const PartPtr lateral = retangulo("Lateral", 100, 50);
  struct Caso {
    const char* nome;
    std::vector<Placement> colocadas;
    std::string onde, onde_vizinha;  // empty: the names tell them apart
  };
  const Caso casos[] = {
      {"dois cadastros com o mesmo nome",
       {Placement(retangulo("Lateral", 100, 50), 10, 10), Placement(retangulo("Lateral", 100, 50), 112, 10)},
       "em X 10, Y 10", "em X 112, Y 10"},
      {"o mesmo cadastro duas vezes", {Placement(lateral, 10, 10), Placement(lateral, 112, 10)}, "em X 10, Y 10",
       "em X 112, Y 10"},
      {"instâncias do mesmo cadastro", {Placement(lateral, 10, 10), Placement(lateral, 112, 10, 0, 1)},
       "em X 10, Y 10", "em X 112, Y 10"},
      {"nomes diferentes", {Placement(retangulo("Lateral", 100, 50), 10, 10), Placement(retangulo("Fundo", 100, 50), 112, 10)},
       "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const Layout layout = teste::layout(chapa(400, 200, "MDF", 15.0), c.colocadas);
    const auto invasao = invasao_do_corte(layout, &router, &seis, fresa, false);
    ASSERT_TRUE(invasao);
    EXPECT_EQ((std::set<int>{invasao->colocacao, invasao->colocacao_vizinha}), (std::set<int>{0, 1}));
    EXPECT_NEAR(invasao->folga_mm, 2, 1e-9);
    EXPECT_EQ((std::set<std::string>{invasao->onde, invasao->onde_vizinha}), (std::set<std::string>{c.onde, c.onde_vizinha}));
    EXPECT_EQ(invasao->peca, c.colocadas[static_cast<std::size_t>(invasao->colocacao)].nome());
    // Kept 6 mm apart, the same pair is cut.
    Layout afastadas = layout;
    afastadas.placements[1] = Placement(afastadas.placements[1].part, 116, 10, 0, afastadas.placements[1].instancia);
    EXPECT_FALSE(invasao_do_corte(afastadas, &router, &seis, fresa, false));
  }
}

// Of many pairs at fault the closest is named, the others counted; each sheet on its own.
TEST(FaixaDeCorte, OParMaisPertoDeCadaChapa) {
  const Machine laser = teste::maquina(ProcessType::LASER, 0.0);
  const NestingConfig tres({.kerf_mm = 3});
  const SheetPtr s = chapa(600, 200);
  const Layout folgada = teste::layout(s, {Placement(retangulo("A", 100, 50), 10, 10)}, 1);
  const Layout apertada = teste::layout(s,
                                        {Placement(retangulo("A", 100, 50), 10, 10),
                                         Placement(retangulo("B", 100, 50), 111, 10),
                                         Placement(retangulo("C", 100, 50), 211.5, 10)},
                                        2);
  const auto invasoes = invasoes_do_corte({folgada, apertada}, &laser, &tres, {}, false);
  ASSERT_EQ(invasoes.size(), 1u);
  EXPECT_EQ(invasoes[0].chapa, 2);
  EXPECT_EQ((std::set<std::string>{invasoes[0].peca, invasoes[0].vizinha}), (std::set<std::string>{"B#1", "C#1"}));
  EXPECT_NEAR(invasoes[0].folga_mm, 0.5, 1e-9);
  EXPECT_EQ(invasoes[0].outros_pares, 1);
}

}  // namespace
}  // namespace ravelin
