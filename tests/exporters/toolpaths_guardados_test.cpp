#include "exporters/toolpaths_guardados.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/machining.h"
#include "toolpath_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

// A sheet's tool path is made once while nothing that reaches it changes, and again as soon
// as the sheet, a part's place, the machine, the kerf or an option does; another sheet keeps
// its own.
TEST(ToolpathsGuardados, GuardaAteAChapaOuOsAjustesMudarem) {
  const Layout base = layout(chapa(), {Placement(retangulo("R", 100, 50), 100, 100)}, 1);
  const Layout outra = layout(chapa(), {Placement(retangulo("S", 80, 40), 200, 100)}, 2);
  const Machine laser = maquina(ProcessType::LASER, 0.2);
  const NestingConfig cfg({.kerf_mm = 0.0});
  struct Caso {
    std::string nome;
    std::function<std::shared_ptr<const ToolPath>(ToolpathsGuardados&)> mudanca;
  };
  Machine outro_laser = laser;
  outro_laser.kerf_padrao_mm = 0.3;
  const NestingConfig outro_kerf({.kerf_mm = 0.5});
  MachiningConfigCampos com_abas;
  com_abas.abas.ativas = true;
  const Caso casos[] = {
      {"peça movida", [&](ToolpathsGuardados& g) {
         Layout l = base;
         l.placements[0] = l.placements[0].moved(300, 100);
         return g.obter(l, &laser, &cfg);
       }},
      {"outra chapa", [&](ToolpathsGuardados& g) {
         Layout l = base;
         l.sheet = chapa(2000, 1000);
         return g.obter(l, &laser, &cfg);
       }},
      {"outra máquina", [&](ToolpathsGuardados& g) { return g.obter(base, &outro_laser, &cfg); }},
      {"sem máquina", [&](ToolpathsGuardados& g) { return g.obter(base, nullptr, &cfg); }},
      {"outro kerf", [&](ToolpathsGuardados& g) { return g.obter(base, &laser, &outro_kerf); }},
      {"outra usinagem",
       [&](ToolpathsGuardados& g) { return g.obter(base, &laser, &cfg, {.usinagem = MachiningConfig(com_abas)}); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ToolpathsGuardados g;
    const auto primeiro = g.obter(base, &laser, &cfg);
    const auto da_outra = g.obter(outra, &laser, &cfg);
    EXPECT_EQ(g.obter(base, &laser, &cfg), primeiro);
    EXPECT_EQ(g.geracoes(), 2u);
    const auto mudado = c.mudanca(g);
    EXPECT_NE(mudado, primeiro);
    EXPECT_EQ(g.geracoes(), 3u);
    EXPECT_EQ(g.obter(outra, &laser, &cfg), da_outra);
    EXPECT_EQ(g.geracoes(), 3u);
  }
}

// What is kept is what gerar_toolpath makes; forgotten, it is made again.
TEST(ToolpathsGuardados, OGuardadoEOQueAGeracaoFazEEsquecerRefaz) {
  const Layout l = layout(chapa(), {Placement(com_furo("F", 100, 60, 20, 20, 10, 10), 100, 100)}, 3);
  const Machine plasma = maquina(ProcessType::PLASMA, 1.5);
  const NestingConfig cfg({.kerf_mm = 0.0});
  ToolpathsGuardados g;
  const auto guardado = g.obter(l, &plasma, &cfg);
  const ToolPath novo = gerar_toolpath(l, &plasma, &cfg);
  ASSERT_EQ(guardado->contornos.size(), novo.contornos.size());
  for (std::size_t i = 0; i < novo.contornos.size(); ++i) EXPECT_EQ(guardado->contornos[i].pontos, novo.contornos[i].pontos);
  EXPECT_DOUBLE_EQ(guardado->kerf_mm, novo.kerf_mm);
  g.esquecer();
  EXPECT_NE(g.obter(l, &plasma, &cfg), guardado);
  EXPECT_EQ(g.geracoes(), 2u);
}

}  // namespace
}  // namespace ravelin
