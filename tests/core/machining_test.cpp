/*
 * Checks the settings for cutting with a tool: the holding tabs, the depth passes, the speeds and
 * the warnings given before a job. Tab and machining settings are checked when built, and the two
 * falha helpers return the message of the first check that fails. A valid MachiningConfig then
 * combines its own values with those of its tool and the thickness or default passed to each call.
 * Warnings come back as text and do not stop the job.
 */
#include "core/machining.h"

#include <gtest/gtest.h>

#include "core/exceptions.h"

namespace ravelin {
namespace {

// Builds a tool with a chosen pass depth, cutting edge length and type. An angle is added just for
// the types that use one.
Tool fresa(double passe = 6.0, std::optional<double> aresta = std::nullopt, ToolType tipo = ToolType::TOPO_RETO) {
  ToolCampos c{.nome = "Fresa 6", .tipo = tipo, .comprimento_util_mm = aresta, .profundidade_passe_mm = passe};
  if (usa_angulo(tipo)) c.angulo_v_graus = 90;
  return Tool(c);
}

std::string falha_abas(TabConfigCampos c) {
  try {
    TabConfig t(c);
  } catch (const ValidationError& e) {
    return e.what();
  }
  return "(no error)";
}

std::string falha_usinagem(MachiningConfigCampos c) {
  try {
    MachiningConfig m(std::move(c));
  } catch (const ValidationError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Machining, TabChecksInOrder) {
  EXPECT_EQ(falha_abas({.quantidade = -1, .comprimento_mm = 0}), "A quantidade de abas não pode ser negativa.");
  EXPECT_EQ(falha_abas({.comprimento_mm = 0, .espessura_mm = 0}), "O comprimento da aba deve ser positivo.");
  EXPECT_EQ(falha_abas({.espessura_mm = 0}), "A espessura da aba deve ser positiva.");
  EXPECT_EQ(falha_abas({.espacamento_alvo_mm = -5}), "O espaçamento entre abas deve ser positivo.");
  EXPECT_EQ(falha_abas({.quantidade_minima = -1}), "Faixa de quantidade de abas inválida.");
  EXPECT_EQ(falha_abas({.quantidade_minima = 5, .quantidade_maxima = 4}), "Faixa de quantidade de abas inválida.");
  // The count of 0 lies outside the range 3 to 3 and is still accepted, since the range is checked
  // only against itself.
  EXPECT_EQ(falha_abas({.quantidade = 0, .quantidade_minima = 3, .quantidade_maxima = 3}), "(no error)");
  EXPECT_THROW(TabConfig().copy([](TabConfigCampos& c) { c.comprimento_mm = 0; }), ValidationError);
}

TEST(Machining, TabCounts) {
  const TabConfig automaticas({.ativas = true});
  // Contours shorter than 80 mm get no tabs, and zero or negative lengths are handled the same
  // way.
  const std::pair<double, int> casos[] = {{100, 2}, {1000, 4}, {5000, 12}, {80, 2}, {79, 0}, {0, 0}, {-10, 0}};
  for (const auto& [perimetro, n] : casos) EXPECT_EQ(automaticas.quantidade_para(perimetro), n) << perimetro;

  const TabConfig manuais({.ativas = true, .automatico = false, .quantidade = 6});
  EXPECT_EQ(manuais.quantidade_para(100), 4);  // at most a third of the contour: 100 / 24
  // 1000 / 24 leaves room for 41 tabs, so the six asked for stand.
  EXPECT_EQ(manuais.quantidade_para(1000), 6);

  const TabConfig desligadas;
  for (double p : {79.0, 100.0, 5000.0}) EXPECT_EQ(desligadas.quantidade_para(p), 0) << p;
}

TEST(Machining, ConstructionChecksInOrder) {
  // Each call breaks one rule or two neighbouring ones, so the message also shows which check
  // comes first.
  EXPECT_EQ(falha_usinagem({.profundidade_total_mm = 0, .profundidade_passe_mm = 0}),
            "A profundidade de corte deve ser positiva.");
  EXPECT_EQ(falha_usinagem({.profundidade_passe_mm = -1, .passes = 0}), "A profundidade por passe deve ser positiva.");
  EXPECT_EQ(falha_usinagem({.passes = 0}), "O número de passes deve ser pelo menos 1.");
  EXPECT_EQ(falha_usinagem({.folga_fundo_mm = -0.1}), "A folga de fundo não pode ser negativa.");
  EXPECT_EQ(falha_usinagem({.z_seguranca_mm = 0}), "A altura de segurança deve ser positiva.");
  EXPECT_EQ(falha_usinagem({.folga_fundo_mm = 0}), "(no error)");
  EXPECT_THROW(MachiningConfig().copy([](MachiningConfigCampos& c) { c.passes = 0; }), ValidationError);
}

TEST(Machining, PassLevels) {
  const MachiningConfig com_fresa({.tool = fresa(6)});
  // The cut goes 0.5 mm below the 18 mm sheet. 18.5 / 6 is just over 3, so it takes 4 equal passes
  // of 4.625 mm, not three of 6 and a thin last one.
  EXPECT_DOUBLE_EQ(com_fresa.profundidade_final_mm(18), 18.5);
  EXPECT_EQ(com_fresa.numero_de_passes(18), 4);
  EXPECT_EQ(com_fresa.profundidades(18), (std::vector<double>{-4.625, -9.25, -13.875, -18.5}));

  // A set number of passes wins over the pass depth of the tool, even though 18.5 / 3 is more than
  // its 6 mm.
  const MachiningConfig tres_passes({.tool = fresa(6), .passes = 3});
  EXPECT_EQ(tres_passes.numero_de_passes(18), 3);
  EXPECT_NEAR(tres_passes.passe_efetivo_mm(18), 6.1667, 1e-4);
  EXPECT_DOUBLE_EQ(tres_passes.profundidades(18).back(), -18.5);

  // The pass depth of the job wins over the 3 mm of the tool, and the effective pass is the 6.5 mm
  // really cut, not the 10 mm allowed.
  const MachiningConfig passe_do_trabalho({.tool = fresa(3), .profundidade_passe_mm = 10});
  EXPECT_EQ(passe_do_trabalho.numero_de_passes(6), 1);
  EXPECT_DOUBLE_EQ(passe_do_trabalho.passe_efetivo_mm(6), 6.5);

  const MachiningConfig nada;
  EXPECT_EQ(nada.profundidades(18), (std::vector<double>{-18.5}));
  // A negative thickness counts as 0, which leaves just the bottom clearance to cut.
  EXPECT_EQ(nada.profundidades(-3), (std::vector<double>{-0.5}));
  EXPECT_EQ(MachiningConfig({.folga_fundo_mm = 0}).profundidades(0), (std::vector<double>{-0.0}));

  // A tool passing 0 mm cuts in one pass; a quotient a hair above a whole one adds none.
  EXPECT_EQ(MachiningConfig({.tool = fresa(0)}).numero_de_passes(18), 1);
  // A set total depth replaces both the thickness and the bottom clearance: 0.3 / 0.1 gives 3
  // passes.
  EXPECT_EQ(MachiningConfig({.profundidade_total_mm = 0.3, .profundidade_passe_mm = 0.1}).numero_de_passes(0), 3);
}

TEST(Machining, TabTop) {
  // The tab is measured up from the underside of the sheet, or from the set total depth, and not
  // from the deeper end of the cut: 18 - 1 is 17.
  EXPECT_DOUBLE_EQ(MachiningConfig().z_topo_da_aba(18), -17);
  EXPECT_DOUBLE_EQ(MachiningConfig({.profundidade_total_mm = 10}).z_topo_da_aba(18), -9);
  // A sheet thinner than the tab would put its top above the surface, so the height stops at 0.
  EXPECT_DOUBLE_EQ(MachiningConfig().z_topo_da_aba(0.5), 0);
  EXPECT_DOUBLE_EQ(MachiningConfig({.abas = TabConfig({.espessura_mm = 2})}).z_topo_da_aba(6), -4);
}

TEST(Machining, EffectiveSpeedsFeedsAndKerf) {
  const MachiningConfig nada;
  EXPECT_EQ(nada.rpm_efetivo(12000.0), 12000.0);
  EXPECT_EQ(nada.avanco_efetivo(std::nullopt), std::nullopt);
  EXPECT_EQ(nada.mergulho_efetivo(300.0), 300.0);
  EXPECT_EQ(nada.kerf_efetivo(0.2), 0.2);

  // Each value comes from the job first, then the tool, then the default passed in: the feed of
  // 1800 is from the job, the 18000 rpm from the tool.
  const MachiningConfig com_fresa({.tool = fresa(), .rpm = 0, .avanco_mm_min = 1800});
  EXPECT_EQ(com_fresa.rpm_efetivo(12000.0), 18000.0);  // 0 counts as not set
  EXPECT_EQ(com_fresa.avanco_efetivo(1000.0), 1800.0);
  EXPECT_EQ(com_fresa.mergulho_efetivo(std::nullopt), 600.0);
  EXPECT_EQ(com_fresa.kerf_efetivo(0.2), 6.0);

  const MachiningConfig com_v({.tool = fresa(3, std::nullopt, ToolType::V_BIT)});
  // The cut width of a V-bit is not taken from the tool, so the value passed in is returned, even
  // when it is empty.
  EXPECT_EQ(com_v.kerf_efetivo(0.2), 0.2);
  EXPECT_EQ(com_v.kerf_efetivo(std::nullopt), std::nullopt);
}

TEST(Machining, Warnings) {
  EXPECT_TRUE(MachiningConfig().avisos(18).empty());
  // An edge of 22 mm is enough for the 18.5 mm that this cut needs.
  EXPECT_TRUE(MachiningConfig({.tool = fresa(6, 22)}).avisos(18).empty());

  const TabConfig abas({.ativas = true});
  // Built to raise three warnings at once, which come in a fixed order: edge length, pass depth,
  // tool type. The active tabs add none, as the sheet is thicker than they are.
  const MachiningConfig tudo({.tool = fresa(3, 22, ToolType::BROCA), .profundidade_passe_mm = 4, .abas = abas});
  EXPECT_EQ(tudo.avisos(25), (std::vector<std::string>{
                                 "A ferramenta 'Fresa 6' tem 22 mm de aresta e o corte precisa de 25.5 mm.",
                                 "Passe de 4 mm acima do recomendado para 'Fresa 6' (3 mm).",
                                 "'Fresa 6' é broca — confira se ela deve mesmo recortar o perfil das peças.",
                             }));
  // The tab is 1 mm thick by default, so on a 1 mm sheet it reaches the surface.
  EXPECT_EQ(MachiningConfig({.tool = fresa(), .abas = abas}).avisos(1),
            (std::vector<std::string>{"A aba é tão espessa quanto a chapa: a peça não seria cortada."}));
  EXPECT_EQ(MachiningConfig({.tool = fresa(), .abas = abas}).avisos(0).size(), 1u);
  EXPECT_EQ(MachiningConfig({.tool = fresa(3, std::nullopt, ToolType::V_BIT)}).avisos(3),
            (std::vector<std::string>{
                "'Fresa 6' é ponta em v (gravação e chanfro) — confira se ela deve mesmo recortar o perfil das peças."}));
  // With apenas_abas set, the warnings about the drill and the thick tab are both left out.
  EXPECT_TRUE(MachiningConfig({.tool = fresa(3, 10, ToolType::BROCA), .abas = abas, .apenas_abas = true})
                  .avisos(1)
                  .empty());
}

}  // namespace
}  // namespace ravelin
