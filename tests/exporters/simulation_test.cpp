#include "exporters/simulation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/machine.h"

namespace ravelin {
namespace {

Machine maquina(Parametros p = {}) {
  Machine m;
  m.velocidade_corte_mm_min = 600;  // 10 mm/s
  m.velocidade_deslocamento_mm_min = 6000;
  m.parametros = std::move(p);
  return m;
}

ToolPath caminho() {
  ToolPath tp;
  // From the origin: no rapid. Three cuts of 10, 10 and 10 mm (1 s each).
  tp.contornos.push_back(CutContour{.pontos = {{0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}}});
  tp.contornos.push_back(CutContour{.pontos = {{50, 50}}});  // skipped, still a pierce
  tp.contornos.push_back(CutContour{.pontos = {{100, 10}, {100, 20}}});
  return tp;
}

TEST(Simulacao, VaziaNaoTemEventos) {
  const SimulacaoCorte s = construir_simulacao(ToolPath{}, maquina());
  EXPECT_TRUE(s.eventos.empty());
  EXPECT_EQ(s.duracao_s(), 0.0);
  EXPECT_EQ(s.posicao_em(3), (Ponto{0, 0}));
  EXPECT_EQ(s.tipo_em(3), RAPIDO);
  EXPECT_EQ(s.evento_em(0), nullptr);
  EXPECT_TRUE(s.cortes_ate(5).empty());
}

TEST(Simulacao, LinhaDoTempoSemPausas) {
  const SimulacaoCorte s = construir_simulacao(caminho(), maquina());
  std::vector<std::string> tipos;
  for (const EventoSim& e : s.eventos) tipos.push_back(e.tipo);
  EXPECT_EQ(tipos, (std::vector<std::string>{"corte", "corte", "corte", "rapido", "corte"}));
  const double rapido = 100.0 / 6000 * 60;  // from (0, 10), where the first contour ends
  EXPECT_NEAR(s.tempo_corte_s, 4.0, 1e-12);
  EXPECT_NEAR(s.tempo_deslocamento_s, rapido, 1e-12);
  EXPECT_EQ(s.tempo_perfuracao_s, 0.0);
  EXPECT_EQ(s.perfuracoes, 3);
  EXPECT_NEAR(s.comprimento_corte_mm, 40, 1e-12);
  EXPECT_NEAR(s.duracao_s(), 4 + rapido, 1e-12);
  EXPECT_NEAR(s.tempo_maquina_s, caminho().tempo_estimado_s(maquina()), 1e-12);
  EXPECT_EQ(s.duracao_s(), s.tempo_maquina_s);  // the one-point contour costs no travel
  for (std::size_t i = 1; i < s.eventos.size(); ++i) EXPECT_EQ(s.eventos[i].t0, s.eventos[i - 1].t1);
}

TEST(Simulacao, ConsultasNoTempo) {
  const SimulacaoCorte s = construir_simulacao(caminho(), maquina());
  EXPECT_EQ(s.posicao_em(-1), (Ponto{0, 0}));
  EXPECT_EQ(s.posicao_em(1.5), (Ponto{10, 5}));
  EXPECT_EQ(s.tipo_em(3.5), RAPIDO);
  EXPECT_EQ(s.posicao_em(1e9), (Ponto{100, 20}));
  EXPECT_EQ(s.evento_em(1.0), &s.eventos[1]);  // the last event starting at or before t
  const auto cortes = s.cortes_ate(2.25);
  ASSERT_EQ(cortes.size(), 3u);
  EXPECT_EQ(cortes[0], (std::pair<Ponto, Ponto>{{0, 0}, {10, 0}}));
  EXPECT_EQ(cortes[1], (std::pair<Ponto, Ponto>{{10, 0}, {10, 10}}));
  EXPECT_EQ(cortes[2].first, (Ponto{10, 10}));
  EXPECT_NEAR(cortes[2].second.x, 7.5, 1e-12);
  EXPECT_NEAR(cortes[2].second.y, 10, 1e-12);
  EXPECT_EQ(s.cortes_ate(3.0).size(), 3u);  // the rapid is skipped, the fourth cut not begun
}

// The timeline is the machine time: a laser dwells at each pierce; a router of three passes
// dwells nowhere, plunges three times from the safe height at each contour's start and cuts
// each stretch three times over, so its one walk lasts what the program takes.
TEST(Simulacao, PausasEPassesDentroDaLinhaDoTempo) {
  const MachiningConfig tres_passes({.passes = 3, .avanco_mm_min = 1200.0, .avanco_mergulho_mm_min = 300.0});
  struct Caso {
    std::string nome;
    ProcessType processo;
    double pausa_s;  // each of the two contours cut
    double corte_s;
  };
  const double mergulhos_s = (3 * tres_passes.z_seguranca_mm + tres_passes.passe_efetivo_mm(10) * (1 + 2 + 3)) / 300.0 * 60.0;
  for (const Caso& c : {Caso{"laser", ProcessType::LASER, 0.5, 4.0 / 2},
                        Caso{"router", ProcessType::ROUTER_CNC, mergulhos_s, 3 * 4.0 / 2}}) {
    SCOPED_TRACE(c.nome);
    ToolPath tp = caminho();
    tp.espessura_mm = 10;
    tp.usinagem = tres_passes;
    Machine m = maquina({{"pierce_delay_s", 0.5}});
    m.tipo_processo = c.processo;
    const SimulacaoCorte s = construir_simulacao(tp, m);
    std::vector<double> pausas;
    for (const EventoSim& e : s.eventos)
      if (e.tipo == PERFURACAO) {
        pausas.push_back(e.duracao());
        EXPECT_EQ(e.p0, e.p1);
      }
    ASSERT_EQ(pausas.size(), 2u);  // the one-point contour gets none
    for (double p : pausas) EXPECT_NEAR(p, c.pausa_s, 1e-12);
    EXPECT_NEAR(s.tempo_perfuracao_s, 2 * c.pausa_s, 1e-12);
    EXPECT_NEAR(s.tempo_corte_s, c.corte_s, 1e-12);
    EXPECT_NEAR(s.comprimento_corte_mm, 40, 1e-12);  // the path's length, once
    EXPECT_EQ(s.tempo_maquina_s, tp.tempo_estimado_s(m));
    EXPECT_EQ(s.duracao_s(), s.tempo_maquina_s);
    EXPECT_NEAR(s.tempo_corte_s + s.tempo_deslocamento_s + s.tempo_perfuracao_s, s.tempo_maquina_s, 1e-12);
  }
}

TEST(Simulacao, FormatarTempo) {
  const std::vector<std::pair<double, std::string>> casos{
      {3599.5, "1:00:00"}, {59.5, "1:00"}, {2.5, "0:02"}, {3661, "1:01:01"}, {-4, "0:00"}, {0.5, "0:00"},
      {1.5, "0:02"},       {36000, "10:00:00"}};
  for (const auto& [s, texto] : casos) EXPECT_EQ(formatar_tempo(s), texto) << s;
}

}  // namespace
}  // namespace ravelin
