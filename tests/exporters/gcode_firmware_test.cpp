// The firmware dialects: GRBL and its relatives, the RepRap-family boards and the NcStudio
// router controllers.
#include <gtest/gtest.h>

#include <regex>

#include "exporters/gcode/grbl.h"
#include "exporters/gcode/mach3.h"
#include "exporters/gcode/ncstudio.h"
#include "exporters/gcode/gcode.h"
#include "exporters/gcode/reprap.h"
#include "gcode_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

// Runs small laser and router jobs through the GRBL, JTech, RepRap-family and NcStudio dialects
// and checks exact lines, their counts and their order. programa registers the built-in dialects,
// finds the post-processor by name and generates with zero kerf, so a relative is compared with
// its parent by changing only the name. com_micro_juncoes adds tabs to a job, while dois_contornos
// skips generation and feeds a toolpath straight to the NcStudio header. Most order checks find
// one line with posicao and then look at its neighbours.
std::vector<std::string> programa(const std::string& dialeto, const Machine& m, const Layout& l = um_retangulo(),
                                  OpcoesToolpath opcoes = {},
                                  KerfCompensationMode modo = KerfCompensationMode::NENHUMA) {
  registrar_dialetos_embutidos();
  const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = modo});
  return linhas_de(get_post_processor(std::string_view(dialeto))->generate(l, m, &cfg, opcoes));
}

// Tabs on the rectangle's outline with the beam switched off over them.
OpcoesToolpath com_micro_juncoes() {
  MachiningConfigCampos u;
  u.apenas_abas = true;
  // Automatic placement is off, so the outline gets the two tabs asked for, and the laser tests
  // can expect two beam-off lines and two resume lines.
  u.abas = TabConfig(TabConfigCampos{.ativas = true, .automatico = false, .quantidade = 2, .comprimento_mm = 5.0});
  return {.usinagem = MachiningConfig(u)};
}

// The words of the program, comments left out.
std::string sem_comentarios(const std::vector<std::string>& linhas) {
  std::string out;
  // Only ";" starts a comment here, which suits GRBL; text in parentheses, as NcStudio writes it,
  // would stay in. A line without ";" is kept whole, since find then returns npos.
  for (const auto& l : linhas) out += l.substr(0, l.find(';')) + "\n";
  return out;
}

TEST(Grbl, LaserLigaComM4OuM3EPerfuraSoQuandoHaTempo) {
  struct Caso {
    Parametros p;
    std::string liga;
    long perfuracoes;
  };
  // Without parameters the beam starts with M4, and laser_dinamico false turns that into M3. The
  // dwell line appears only when pierce_delay_s is given.
  const Caso casos[] = {
      {{}, "M4 S100 ; liga o laser", 0},
      {{{"laser_dinamico", false}}, "M3 S100 ; liga o laser", 0},
      {{{"potencia", std::int64_t{800}}, {"pierce_delay_s", 0.3}}, "M4 S800 ; liga o laser", 1},
  };
  for (const auto& c : casos) {
    const auto l = programa("GRBL", maquina_de("GRBL", ProcessType::LASER, c.p));
    EXPECT_EQ(conta(l, c.liga), 1) << c.liga;
    EXPECT_EQ(conta(l, "G4 P0.3 ; perfuracao"), c.perfuracoes);
    // The feed comes right after the power line, or one line later when a dwell sits between them:
    // with one pierce the index is that of the M4 line plus 2.
    EXPECT_EQ(l[static_cast<std::size_t>(posicao(l, c.liga) + 1 + c.perfuracoes)], "F1500");
  }
}

TEST(Grbl, CompensacaoDaMaquinaAvisaUmaVezENuncaEscreveG41) {
  const auto l = programa("GRBL", maquina_de("GRBL", ProcessType::LASER), um_retangulo(), {},
                          KerfCompensationMode::MAQUINA);
  EXPECT_EQ(conta(l, "; ATENCAO: GRBL nao implementa G41/G42. O contorno foi enviado sem compensacao - ative a "
                     "compensacao por software no Ravelin."),
            1);
  // The warning itself names G41/G42, so comments are stripped before the search. G40 must be
  // missing as well.
  EXPECT_FALSE(std::regex_search(sem_comentarios(l), std::regex("G4[012]")));
}

TEST(Grbl, RouterCabecalhoRodapeEOsParentesEscrevemOMesmoPrograma) {
  const Machine m = maquina_de("GRBL", ProcessType::ROUTER_CNC);
  const auto grbl = programa("GRBL", m);
  const auto m3 = posicao(grbl, "M3 S18000 ; liga o spindle");
  ASSERT_GE(m3, 0);
  EXPECT_EQ(grbl[static_cast<std::size_t>(m3) + 1], "G0 Z5");
  // The tool is raised before the spindle stops and before the travel to the origin, so it is out
  // of the sheet for both.
  EXPECT_EQ(std::vector<std::string>(grbl.end() - 4, grbl.end()),
            (std::vector<std::string>{"G0 Z5", "M5 ; desliga o spindle", "G0 X0 Y0", "M2 ; fim do programa"}));
  for (const char* parente : {"GRBL_HAL", "FLUIDNC", "GRBL_ESP32"}) {
    auto l = programa(parente, m);
    EXPECT_NE(l[0], grbl[0]) << parente;  // the first summary line names the dialect
    EXPECT_EQ(std::vector<std::string>(l.begin() + 1, l.end()), std::vector<std::string>(grbl.begin() + 1, grbl.end()))
        << parente;
  }
  const auto sem_volta = programa("GRBL", maquina_de("GRBL", ProcessType::LASER, {{"retornar_origem", false}}));
  // Turning the return off removes only that move from the ending; the program end must still be
  // the last line.
  EXPECT_FALSE(tem(sem_volta, "G0 X0 Y0"));
  EXPECT_EQ(sem_volta.back(), "M2 ; fim do programa");
}

TEST(Grbl, MicroJuncoesApagamORaioERestauramOAvanco) {
  const auto l = programa("GRBL", maquina_de("GRBL", ProcessType::LASER), um_retangulo(), com_micro_juncoes());
  EXPECT_EQ(conta(l, "M5 ; micro-juncao: apaga o feixe"), 2);
  const auto volta = posicao(l, "M4 S100 ; retoma apos a micro-juncao");
  ASSERT_GE(volta, 0);
  // The feed is written again after the beam returns, as it is after the first start.
  EXPECT_EQ(l[static_cast<std::size_t>(volta) + 1], "F1500");
  EXPECT_EQ(conta(l, "M4 S100 ; retoma apos a micro-juncao"), 2);
}

TEST(JTech, M3SemLaserDinamicoEmTodaPartidaEOMapaDaMaquinaFicaIgual) {
  struct Caso {
    Parametros p;
    const char* palavra;
  };
  // JTECH starts from the opposite default to GRBL: M3 when laser_dinamico is absent. A value set
  // by the user still wins, and the resume lines must use the same word as the start.
  const Caso casos[] = {{{}, "M3"}, {{{"laser_dinamico", true}}, "M4"}, {{{"laser_dinamico", false}}, "M3"}};
  for (const auto& c : casos) {
    const Machine m = maquina_de("JTECH", ProcessType::LASER, c.p);
    // Copied before generating, so a dialect that wrote its own default into the machine's
    // parameters would be caught by the comparison below.
    const Parametros antes = m.parametros;
    const auto l = programa("JTECH", m, um_retangulo(), com_micro_juncoes());
    const std::string w = c.palavra;
    EXPECT_EQ(conta(l, w + " S100 ; liga o laser"), 1) << w;
    EXPECT_EQ(conta(l, w + " S100 ; retoma apos a micro-juncao"), 2) << w;
    EXPECT_EQ(m.parametros, antes);
    EXPECT_EQ(m.parametros.size(), antes.size());
  }
}

TEST(RepRap, PotenciaReescaladaParaAPlaca) {
  struct Caso {
    const char* dialeto;
    Parametros p;
    const char* liga;
    const char* nota;
  };
  // potencia is read on a scale of 1000 and converted to the board's: 800 gives 0.8 of 1 or 0.8 x
  // 255 = 204, and 1500 is capped at 255. Small values keep four decimals, so 12.34 becomes
  // 0.0123. escala_potencia replaces the board's full scale, but text or zero there falls back to
  // 255.
  const Caso casos[] = {
      {"SMOOTHIEWARE", {{"potencia", std::int64_t{800}}}, "M3 S0.8 ; liga o laser", "; Potencia: S0.8 de S1"},
      {"MARLIN_LASER", {{"potencia", std::int64_t{800}}}, "M3 S204 ; liga o laser", "; Potencia: S204 de S255"},
      {"RRF", {{"potencia", std::int64_t{1500}}}, "M3 S255 ; liga o laser", "; Potencia: S255 de S255"},
      {"SMOOTHIEWARE", {{"potencia", std::int64_t{1000}}}, "M3 S1 ; liga o laser", "; Potencia: S1 de S1"},
      {"SMOOTHIEWARE", {{"potencia", 12.34}}, "M3 S0.0123 ; liga o laser", "; Potencia: S0.0123 de S1"},
      {"MARLIN_LASER", {{"potencia", std::int64_t{800}}, {"escala_potencia", std::int64_t{1000}}},
       "M3 S800 ; liga o laser", "; Potencia: S800 de S1000"},
      {"MARLIN_LASER", {{"potencia", std::int64_t{800}}, {"escala_potencia", std::string("abc")}},
       "M3 S204 ; liga o laser", "; Potencia: S204 de S255"},
      {"MARLIN_LASER", {{"potencia", std::int64_t{800}}, {"escala_potencia", std::int64_t{0}}},
       "M3 S204 ; liga o laser", "; Potencia: S204 de S255"},
  };
  for (const auto& c : casos) {
    const auto l = programa(c.dialeto, maquina_de(c.dialeto, ProcessType::LASER, c.p));
    EXPECT_TRUE(tem(l, c.liga)) << c.dialeto << " " << c.liga;
    EXPECT_TRUE(tem(l, std::string(c.nota) + " (100%). Confira a escala de S no manual da placa.")) << c.nota;
  }
  // The full-scale note is for lasers only.
  const auto router = programa("RRF", maquina_de("RRF", ProcessType::ROUTER_CNC));
  for (const auto& linha : router) EXPECT_EQ(linha.find("; Potencia:"), std::string::npos);
}

TEST(RepRap, PreparacaoERodapeDeCadaPlaca) {
  const auto marlin = programa("MARLIN_LASER", maquina_de("MARLIN_LASER", ProcessType::LASER));
  const auto motores = posicao(marlin, "M17 ; habilita os motores");
  ASSERT_GE(motores, 0);
  EXPECT_EQ(marlin[static_cast<std::size_t>(motores) + 1], "M5 ; garante o laser desligado");
  EXPECT_EQ(marlin[static_cast<std::size_t>(motores) + 2], "F1500");
  // The motors are released only after the return to the origin, because that move needs them
  // powered.
  EXPECT_EQ(std::vector<std::string>(marlin.end() - 4, marlin.end()),
            (std::vector<std::string>{"M5 ; desliga a saida", "G0 X0 Y0", "M18 ; libera os motores",
                                      "M2 ; fim do programa"}));

  const auto rrf = programa("RRF", maquina_de("RRF", ProcessType::ROUTER_CNC));
  const auto modo = posicao(rrf, "M453 ; modo CNC");
  ASSERT_GE(modo, 0);
  // CNC mode is chosen before the spindle starts, and the tool is lifted before the cutting feed
  // is set.
  EXPECT_EQ(std::vector<std::string>(rrf.begin() + modo + 1, rrf.begin() + modo + 4),
            (std::vector<std::string>{"M3 S18000 ; liga o spindle", "G0 Z5", "F1500"}));
  EXPECT_TRUE(tem(rrf, "G1 Z-3.5 F500"));
  EXPECT_EQ(std::vector<std::string>(rrf.end() - 4, rrf.end()),
            (std::vector<std::string>{"G0 Z5", "M5 ; desliga a saida", "G0 X0 Y0", "M2 ; fim do programa"}));
  EXPECT_FALSE(tem(rrf, "M18 ; libera os motores"));
}

TEST(RepRap, AbasNoLaserSaoCortadasSemApagarOFeixe) {
  const auto l = programa("SMOOTHIEWARE", maquina_de("SMOOTHIEWARE", ProcessType::LASER), um_retangulo(),
                          com_micro_juncoes());
  // conta compares whole lines, so this counts only an M5 without a comment; a beam switched off
  // over the two tabs would raise it. The single start at S0.1 is the default power, 100 of 1000.
  EXPECT_EQ(conta(l, "M5"), 1);
  EXPECT_EQ(conta(l, "M3 S0.1 ; liga o laser"), 1);
}

// Two contours of ten points each, as the block estimate counts them.
ToolPath dois_contornos() {
  ToolPath t;
  t.espessura_mm = 3.0;
  for (int k = 0; k < 2; ++k) {
    CutContour c;
    c.peca = "P";
    for (int i = 0; i < 10; ++i) c.pontos.push_back({static_cast<double>(i), static_cast<double>(k)});
    t.contornos.push_back(c);
  }
  return t;
}

TEST(NcStudio, EstimativaDeBlocosPorPasses) {
  struct Caso {
    std::int64_t passes;
    const char* linha;
  };
  // The 20 points come to 28 blocks in one pass, 8 more than the points alone. The whole sum is
  // multiplied by the passes, 3 x 28 = 84, so no part of it is counted once per program.
  const Caso casos[] = {{1, "(Blocos de movimento: ~28 [compare com o limite de programa da sua controladora])"},
                        {3, "(Blocos de movimento: ~84 [compare com o limite de programa da sua controladora])"}};
  for (const auto& c : casos) {
    NcStudioPostProcessor pp;
    const Machine m = maquina_de("NCSTUDIO", ProcessType::ROUTER_CNC, {{"passes", c.passes}});
    EXPECT_TRUE(tem(pp.cabecalho(dois_contornos(), m), c.linha)) << c.passes;
  }
}

TEST(NcStudio, PausaEntrePassesEVacuoSoComCodigo) {
  const Machine m = maquina_de("NCSTUDIO", ProcessType::ROUTER_CNC,
                               {{"passes", std::int64_t{3}},
                                {"pausa_entre_passes", true},
                                {"codigo_vacuo_liga", std::string("  M10 ")},
                                {"codigo_vacuo_desliga", std::string(" ")}});
  const auto l = programa("NCSTUDIO", m);
  // Three passes have two gaps between them, so there are two pauses and none before the first
  // pass or after the last.
  EXPECT_EQ(conta(l, "M0 (pausa antes do proximo passe)"), 2);
  // posicao finds the first pause, so the next line must be the second descent: 3.5 x 2 / 3 =
  // 2.333.
  EXPECT_EQ(posicao(l, "M0 (pausa antes do proximo passe)") + 1, posicao(l, "G1 Z-2.333 F500"));
  EXPECT_EQ(conta(l, "G0 Z5"), 5);  // header, after each pass, footer
  // The vacuum code is trimmed, "  M10 " to M10, and comes before the spindle start. The code for
  // switching it off is only a blank, so the ending below has no vacuum line.
  const auto vacuo = posicao(l, "M10 (liga a mesa de vacuo)");
  ASSERT_GE(vacuo, 0);
  EXPECT_EQ(l[static_cast<std::size_t>(vacuo) + 1], "S18000 M3 (liga o spindle)");
  EXPECT_EQ(std::vector<std::string>(l.end() - 4, l.end()),
            (std::vector<std::string>{"G0 Z5", "M5 (desliga o spindle)", "G0 X0 Y0", "M30 (fim do programa)"}));

  const auto weihong = programa("WEIHONG", m);
  // The first line is left out of the comparison; everything after it must match NCSTUDIO exactly.
  EXPECT_EQ(std::vector<std::string>(weihong.begin() + 1, weihong.end()), std::vector<std::string>(l.begin() + 1, l.end()));
}

}  // namespace
}  // namespace ravelin
