#include "exporters/toolpath.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/machine.h"
#include "exporters/gcode/gcode.h"

namespace ravelin {
namespace {

// A 100 x 100 square profile starting at (10, 0): 400 mm of cut, 10 mm of travel.
CutContour quadrado() { return CutContour{.pontos = {{10, 0}, {110, 0}, {110, 100}, {10, 100}, {10, 0}}}; }

Machine laser(Parametros p = {}) {
  Machine m;
  m.velocidade_corte_mm_min = 1500;
  m.velocidade_deslocamento_mm_min = 3000;
  m.parametros = std::move(p);
  return m;
}

TEST(ToolPathModelo, VazioNaoTemFiguras) {
  const ToolPath tp;
  EXPECT_EQ(tp.comprimento_corte_mm(), 0.0);
  EXPECT_EQ(tp.comprimento_deslocamento_mm(), 0.0);
  EXPECT_EQ(tp.perfuracoes(), 0);
  EXPECT_EQ(tp.bounds(), (Bounds{0, 0, 0, 0}));
  EXPECT_EQ(tp.tempo_estimado_s(laser({{"pierce_delay_s", 1.0}})), 0.0);
  EXPECT_TRUE(tp.profundidades().empty());
  EXPECT_EQ(tp.tool(), nullptr);
  EXPECT_EQ(tp.linha_do_job(), nullptr);
}

TEST(ToolPathModelo, ContornoDeUmPontoContaUmaPerfuracao) {
  ToolPath tp;
  tp.contornos.push_back(CutContour{.pontos = {{5, 5}}});
  EXPECT_EQ(tp.contornos[0].comprimento_mm(), 0.0);
  EXPECT_EQ(tp.perfuracoes(), 1);
  EXPECT_EQ(tp.bounds(), (Bounds{5, 5, 5, 5}));
}

TEST(ToolPathModelo, LeadsFicamForaDoPerfil) {
  CutContour c{.pontos = {{7, -3}, {10, 0}, {110, 0}, {110, 100}, {10, 100}, {10, 0}, {6, 0}},
               .inicio_perfil = 1,
               .pontos_lead_out = 1};
  EXPECT_EQ(c.perfil(), quadrado().pontos);
  EXPECT_DOUBLE_EQ(c.comprimento_perfil_mm(), 400.0);
  EXPECT_DOUBLE_EQ(c.comprimento_mm(), 400.0 + std::hypot(3, 3) + 4);
  EXPECT_EQ(c.inicio(), (Ponto{7, -3}));
  EXPECT_EQ(c.fim(), (Ponto{6, 0}));
  ToolPath tp;
  tp.contornos = {c, c};
  EXPECT_DOUBLE_EQ(tp.comprimento_deslocamento_mm(), std::hypot(7, 3) + std::hypot(1, 3));
  EXPECT_EQ(tp.bounds(), (Bounds{6, -3, 110, 100}));
}

TEST(ToolPathModelo, AbaMeioAbertaQueDaAVoltaNoFechamento) {
  const Aba a(10, 8);
  EXPECT_TRUE(a.contem(10));
  EXPECT_FALSE(a.contem(18));
  EXPECT_DOUBLE_EQ(a.fim_mm(), 18);
  CutContour c = quadrado();
  c.abas = {Aba(397, 8)};
  for (auto [d, dentro] : {std::pair{397.0, true}, {399.9, true}, {2.0, true}, {5.0, false}, {396.9, false}})
    EXPECT_EQ(c.dentro_de_aba(d), dentro) << d;
  EXPECT_EQ(trechos_da_aba(Aba(397, 8), 400), (std::vector<std::pair<double, double>>{{397, 400}, {0, 5}}));
  EXPECT_EQ(trechos_da_aba(Aba(10, 8), 400), (std::vector<std::pair<double, double>>{{10, 18}}));
}

// The time is the program's: the machine's dialect (GRBL by default) writes the contour's feed,
// F1000 for a machine whose cut speed is 0, the contour's pierce delay, and a router's passes
// each plunging from the safe height, retracting to it and coming back to the start.
TEST(ToolPathModelo, TempoEstimado) {
  registrar_dialetos();
  const LinhaDeCorte sem_avanco({.material = "Aço", .espessura_mm = 3, .avanco_mm_min = 0.0, .pierce_delay_s = 0.0});
  const LinhaDeCorte rapida({.material = "Aço", .espessura_mm = 3, .avanco_mm_min = 3000.0});
  const MachiningConfig fresa({.tool = Tool({.nome = "Reta 6", .profundidade_passe_mm = 6.0})});
  struct Caso {
    std::string nome;
    ProcessType processo;
    double velocidade;
    std::optional<LinhaDeCorte> linha;
    std::optional<MachiningConfig> usinagem;
    double esperado;
  };
  const std::vector<Caso> casos{
      {"maquina", ProcessType::LASER, 1500, {}, {}, 16 + 0.2 + 0.5},
      {"velocidade zero", ProcessType::LASER, 0, {}, {}, 24 + 0.2 + 0.5},
      {"linha sem avanco e pausa zero", ProcessType::LASER, 1500, sem_avanco, {}, 16 + 0.2},
      {"linha com avanco", ProcessType::LASER, 1500, rapida, {}, 8 + 0.2 + 0.5},
      // 18 mm + 0.5 in four passes of 4.625 mm (equal slices), tool feed 2400, plunge 600 from
      // the safe height of 5 mm; rapids at 3000: the rise to the safe height, the travel, the
      // retracts but the last (the back to the start is nil here); no dwell.
      {"router", ProcessType::ROUTER_CNC, 1500, {}, fresa, 0.1 + 0.2 + 4 * 10 + (4 * 5 + 46.25) / 600 * 60 +
                                                              (3 * 5 + 27.75) / 3000 * 60},
      {"mesma usinagem no laser", ProcessType::LASER, 1500, {}, fresa, 10 + 0.2 + 0.5},
  };
  for (const Caso& c : casos) {
    ToolPath tp;
    tp.espessura_mm = 18;
    tp.contornos.push_back(quadrado());
    if (c.linha) tp.consulta = ResultadoDaConsulta{c.linha, "", false};
    tp.usinagem = c.usinagem;
    Machine m = laser({{"pierce_delay_s", 0.5}});
    m.tipo_processo = c.processo;
    m.velocidade_corte_mm_min = c.velocidade;
    EXPECT_NEAR(tp.tempo_estimado_s(m), c.esperado, 1e-9) << c.nome;
  }
}

TEST(ToolPathModelo, TotaisDeAbasEProfundidades) {
  ToolPath tp;
  tp.espessura_mm = 18;
  tp.contornos = {quadrado(), quadrado()};
  tp.contornos[0].abas = {Aba(1, 2), Aba(5, 2)};
  tp.contornos[1].abas = {Aba(1, 2)};
  tp.usinagem = MachiningConfig({.tool = Tool({.nome = "Reta 6", .profundidade_passe_mm = 6.0})});
  EXPECT_EQ(tp.total_abas(), 3);
  EXPECT_EQ(tp.profundidades(), (std::vector<double>{-4.625, -9.25, -13.875, -18.5}));
  ASSERT_NE(tp.tool(), nullptr);
  EXPECT_EQ(tp.tool()->nome, "Reta 6");
  EXPECT_EQ(valor(TipoContorno::FURO), "furo");
  EXPECT_EQ(de_texto<TipoContorno>("marcacao"), TipoContorno::MARCACAO);
}

}  // namespace
}  // namespace ravelin
