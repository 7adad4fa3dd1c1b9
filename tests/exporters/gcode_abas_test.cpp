// Holding tabs in the program: the beam switched off over each tab by a dialect that has
// codes for it, and the router lifted over each tab on the passes that reach below it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/numeros.h"
#include "core/texto.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/gcode.h"
#include "exporters/gcode/mach3.h"
#include "exporters/gcode/registro.h"
#include "gcode_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

const std::string APAGA = "M5 (aba)";
const std::string ACENDE = "M3 (fim da aba)";

// A controller that can switch the beam off over a tab, or not, at the test's choice.
class DialetoDeAbas : public BasePostProcessor {
 public:
  explicit DialetoDeAbas(bool apaga = true, bool acende = true) : apaga_(apaga), acende_(acende) {
    dialeto = "ABAS_TESTE";
  }
  Linhas cabecalho(const ToolPath&, const Machine&) const override { return {"G21 G90"}; }
  Linhas rodape(const ToolPath&, const Machine&) const override { return {"M2"}; }
  Linhas iniciar_corte(const CutContour&, const ToolPath&, const Machine&, std::optional<double> z,
                       int) const override {
    if (z) return {"G1 Z" + n(*z) + " F300", "F1200"};
    return {"M3", "F1200"};
  }
  Linhas finalizar_corte(const CutContour&, const ToolPath&, const Machine& m, bool) const override {
    return {uses_z_axis(m.tipo_processo) ? "G0 Z5" : "M5"};
  }
  Linhas interromper_para_aba(const CutContour&, const ToolPath&, const Machine&) const override {
    return apaga_ ? Linhas{APAGA} : Linhas{};
  }
  Linhas retomar_apos_aba(const CutContour&, const ToolPath&, const Machine&) const override {
    return acende_ ? Linhas{ACENDE} : Linhas{};
  }
  Linhas blocos_ao_iniciar_a_saida(const CutContour&, const ToolPath&, const Machine&) const override {
    return {"(saida)"};
  }

 private:
  bool apaga_, acende_;
};

// A 100 mm square travelled from (0, 0) along X first, 400 mm of profile, with a lead-in
// from (-5, 0) and a lead-out to (0, -5), or without leads.
CutContour quadrado(std::vector<Aba> abas, bool com_leads = true) {
  CutContour c;
  c.pontos = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  if (com_leads) {
    c.pontos.insert(c.pontos.begin(), Ponto{-5, 0});
    c.pontos.push_back({0, -5});
    c.inicio_perfil = 1;
    c.pontos_lead_out = 1;
  }
  c.peca = "Caixa";
  c.abas = std::move(abas);
  return c;
}

// Through depth 6 in `passes` passes, tabs of that thickness: the tab top at -(6 - thickness).
MachiningConfig usinagem(int passes, double espessura_aba) {
  MachiningConfigCampos m;
  m.profundidade_total_mm = 6.0;
  m.passes = passes;
  m.abas = TabConfig(TabConfigCampos{.ativas = true, .comprimento_mm = 10.0, .espessura_mm = espessura_aba});
  return MachiningConfig(m);
}

ToolPath caminho_de(CutContour c, std::optional<MachiningConfig> u = std::nullopt) {
  ToolPath t;
  t.espessura_mm = 6.0;
  t.contornos.push_back(std::move(c));
  t.usinagem = std::move(u);
  return t;
}

Linhas juntar_linhas(std::initializer_list<Linhas> partes) {
  Linhas out;
  for (const Linhas& p : partes) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::string texto_de(const Linhas& l) { return juntar(l, "\n"); }

// One tab layout on the square and the lines from the lead-in's end up to the lead-out.
struct CasoDeAba {
  const char* nome;
  std::vector<Aba> abas;
  Linhas perfil;
};

const Linhas LASER_ANTES = {"(Caixa #1 - externo)", "G0 X-5 Y0", "M3", "F1200"};
const Linhas LASER_DEPOIS = {"(saida)", "G1 X0 Y-5", "M5"};

TEST(MicroJuncoes, FeixeApagadoSobreCadaAba) {
  const CasoDeAba casos[] = {
      {"no meio de um lado",
       {Aba(40, 10)},
       {"G1 X40 Y0", APAGA, "G0 X50 Y0", ACENDE, "G1 X100 Y0", "G1 X100 Y100", "G1 X0 Y100", "G1 X0 Y0"}},
      {"por cima de um vértice",
       {Aba(95, 10)},
       {"G1 X95 Y0", APAGA, "G0 X100 Y0", "G0 X100 Y5", ACENDE, "G1 X100 Y100", "G1 X0 Y100", "G1 X0 Y0"}},
      {"passando do vértice de fechamento",
       {Aba(395, 10)},
       {APAGA, "G0 X5 Y0", ACENDE, "G1 X100 Y0", "G1 X100 Y100", "G1 X0 Y100", "G1 X0 Y5", APAGA, "G0 X0 Y0",
        ACENDE}},
      {"no início do perfil",
       {Aba(0, 10)},
       {APAGA, "G0 X10 Y0", ACENDE, "G1 X100 Y0", "G1 X100 Y100", "G1 X0 Y100", "G1 X0 Y0"}},
      {"até o fim do perfil",
       {Aba(390, 10)},
       {"G1 X100 Y0", "G1 X100 Y100", "G1 X0 Y100", "G1 X0 Y10", APAGA, "G0 X0 Y0", ACENDE}},
      {"terminando num vértice",
       {Aba(90, 10)},
       {"G1 X90 Y0", APAGA, "G0 X100 Y0", ACENDE, "G1 X100 Y100", "G1 X0 Y100", "G1 X0 Y0"}},
      {"começando num vértice",
       {Aba(100, 10)},
       {"G1 X100 Y0", APAGA, "G0 X100 Y10", ACENDE, "G1 X100 Y100", "G1 X0 Y100", "G1 X0 Y0"}},
      {"duas abas",
       {Aba(40, 10), Aba(240, 10)},
       {"G1 X40 Y0", APAGA, "G0 X50 Y0", ACENDE, "G1 X100 Y0", "G1 X100 Y100", "G1 X60 Y100", APAGA,
        "G0 X50 Y100", ACENDE, "G1 X0 Y100", "G1 X0 Y0"}},
  };
  const Machine m = maquina_de("ABAS_TESTE", ProcessType::LASER);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    DialetoDeAbas pp;
    const ToolPath t = caminho_de(quadrado(c.abas));
    const Linhas esperado =
        juntar_linhas({LASER_ANTES, {"(" + std::to_string(c.abas.size()) + " micro-juncao[oes])", "G1 X0 Y0"},
                       c.perfil, LASER_DEPOIS});
    const Linhas obtido = pp.bloco_contorno(t.contornos[0], t, m);
    EXPECT_EQ(obtido, esperado) << texto_de(obtido);
  }
}

TEST(MicroJuncoes, SemCodigosDeInterrupcaoCortaAsAbas) {
  struct Caso {
    bool apaga, acende;
  };
  const Caso casos[] = {{false, false}, {true, false}, {false, true}};
  const Machine m = maquina_de("ABAS_TESTE", ProcessType::LASER);
  const Linhas inteiro = juntar_linhas(
      {LASER_ANTES, {"G1 X0 Y0", "G1 X100 Y0", "G1 X100 Y100", "G1 X0 Y100", "G1 X0 Y0"}, LASER_DEPOIS});
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.apaga ? "apaga" : "-") + (c.acende ? " acende" : " -"));
    DialetoDeAbas pp(c.apaga, c.acende);
    const ToolPath t = caminho_de(quadrado({Aba(40, 10), Aba(395, 10)}));
    EXPECT_EQ(pp.bloco_contorno(t.contornos[0], t, m), inteiro);
  }
}

// The whole program from a sheet layout, with a tab placed by hand across the contour's
// closing vertex: the tool path's own start and direction, and its arc leads, which are
// always cut with the beam on.
TEST(MicroJuncoes, AbaManualSobreOFechamentoNoProgramaInteiro) {
  MachiningConfigCampos u;
  u.apenas_abas = true;
  u.abas = TabConfig(TabConfigCampos{.ativas = true, .comprimento_mm = 8.0});
  // 596 is taken modulo the 300 mm profile: 4 mm before its end.
  const Layout l = layout(chapa(), {Placement(retangulo("Peça", 100, 50), 10, 10).com_abas(std::vector{596.0})});
  const NestingConfig cfg = sem_compensacao();
  DialetoDeAbas pp;
  const Linhas programa =
      linhas_de(pp.generate(l, maquina_de("ABAS_TESTE", ProcessType::LASER), &cfg, {.usinagem = MachiningConfig(u)}));
  const auto micro = posicao(programa, "(1 micro-juncao[oes])");
  const auto perfil = posicao(programa, "G1 X10 Y60");  // the lead-in's end: the profile's first point
  const auto saida = posicao(programa, "(saida)");
  ASSERT_GT(micro, 0) << texto_de(programa);
  ASSERT_GT(perfil, micro) << texto_de(programa);
  ASSERT_GT(saida, perfil) << texto_de(programa);
  EXPECT_EQ(Linhas(programa.begin(), programa.begin() + micro),
            (Linhas{"G21 G90", "(Peca #1 - externo)", programa[2], "M3", "F1200"}));
  EXPECT_EQ(programa[2].rfind("G0 ", 0), 0u);
  // The lead-in meets the profile at the corner and cuts the joint there, so the beam stays off
  // from 4 mm before the corner until 8 mm of the joint lie past that cut (and the hundredth
  // that counts as touching it).
  const Linhas esperado = {APAGA,        "G0 X18.01 Y60", ACENDE, "G1 X110 Y60", "G1 X110 Y10",
                           "G1 X10 Y10", "G1 X10 Y56",    APAGA,  "G0 X10 Y60",  ACENDE};
  EXPECT_EQ(Linhas(programa.begin() + perfil + 1, programa.begin() + saida), esperado) << texto_de(programa);
  // The lead-in and lead-out are all cuts.
  for (auto k = micro + 1; k < perfil; ++k) EXPECT_EQ(programa[k].rfind("G1 ", 0), 0u) << programa[k];
  for (auto k = saida + 1; k + 2 < static_cast<std::ptrdiff_t>(programa.size()); ++k)
    EXPECT_EQ(programa[k].rfind("G1 ", 0), 0u) << programa[k];
  EXPECT_EQ(Linhas(programa.end() - 2, programa.end()), (Linhas{"M5", "M2"}));
}

const Linhas ROUTER_ANTES = {"(Caixa #1 - externo)", "G0 X-5 Y0", "G1 Z-6 F300", "F1200", "G1 X0 Y0"};
const Linhas ROUTER_DEPOIS = {"(saida)", "G1 X0 Y-5", "G0 Z5"};

TEST(AbasNoRouter, SobeAteOTopoDaAbaEVoltaAoPasse) {
  const CasoDeAba casos[] = {
      {"no meio de um lado",
       {Aba(40, 10)},
       {"G1 X40 Y0", "G1 X40 Y0 Z-4.5", "G1 X50 Y0", "G1 X50 Y0 Z-6", "G1 X100 Y0", "G1 X100 Y100", "G1 X0 Y100",
        "G1 X0 Y0"}},
      {"por cima de um vértice",
       {Aba(95, 10)},
       {"G1 X95 Y0", "G1 X95 Y0 Z-4.5", "G1 X100 Y0", "G1 X100 Y5", "G1 X100 Y5 Z-6", "G1 X100 Y100", "G1 X0 Y100",
        "G1 X0 Y0"}},
      {"passando do vértice de fechamento",
       {Aba(395, 10)},
       {"G1 X0 Y0 Z-4.5", "G1 X5 Y0", "G1 X5 Y0 Z-6", "G1 X100 Y0", "G1 X100 Y100", "G1 X0 Y100", "G1 X0 Y5",
        "G1 X0 Y5 Z-4.5", "G1 X0 Y0", "G1 X0 Y0 Z-6"}},
      {"terminando num vértice",
       {Aba(90, 10)},
       {"G1 X90 Y0", "G1 X90 Y0 Z-4.5", "G1 X100 Y0", "G1 X100 Y0 Z-6", "G1 X100 Y100", "G1 X0 Y100",
        "G1 X0 Y0"}},
      {"começando num vértice",
       {Aba(100, 10)},
       {"G1 X100 Y0", "G1 X100 Y0 Z-4.5", "G1 X100 Y10", "G1 X100 Y10 Z-6", "G1 X100 Y100", "G1 X0 Y100",
        "G1 X0 Y0"}},
  };
  const Machine m = maquina_de("ABAS_TESTE", ProcessType::ROUTER_CNC);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    DialetoDeAbas pp;
    const ToolPath t = caminho_de(quadrado(c.abas), usinagem(1, 1.5));
    const Linhas obtido = pp.bloco_contorno(t.contornos[0], t, m);
    EXPECT_EQ(obtido, juntar_linhas({ROUTER_ANTES, c.perfil, ROUTER_DEPOIS})) << texto_de(obtido);
  }
}

// Passes at -2, -4 and -6: only those below the tab top go over the tabs; a pass exactly at
// the top cuts straight through.
TEST(AbasNoRouter, SoOsPassesAbaixoDoTopoDaAbaSobem) {
  struct Caso {
    double espessura_aba;
    const char* topo;
    std::vector<bool> sobe;  // per pass
  };
  const Caso casos[] = {{1.5, "-4.5", {false, false, true}},
                        {2.0, "-4", {false, false, true}},
                        {2.5, "-3.5", {false, true, true}},
                        {4.5, "-1.5", {true, true, true}},
                        {6.0, "0", {true, true, true}}};
  const Machine m = maquina_de("ABAS_TESTE", ProcessType::ROUTER_CNC);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.topo);
    DialetoDeAbas pp;
    const ToolPath t = caminho_de(quadrado({Aba(40, 10)}), usinagem(3, c.espessura_aba));
    const Linhas l = pp.bloco_contorno(t.contornos[0], t, m);
    const char* niveis[] = {"-2", "-4", "-6"};
    ASSERT_EQ(conta(l, "G0 Z5"), 3);
    ASSERT_EQ(conta(l, "G0 X-5 Y0"), 3);  // the approach and two returns
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(niveis[i]);
      const auto abre = posicao(l, std::string("G1 Z") + niveis[i] + " F300");
      ASSERT_GE(abre, 0);
      Linhas passe;
      for (auto k = static_cast<std::size_t>(abre); k < l.size() && l[k] != "G0 Z5"; ++k) passe.push_back(l[k]);
      const std::string sobe = std::string("G1 X40 Y0 Z") + c.topo;
      const std::string desce = std::string("G1 X50 Y0 Z") + niveis[i];
      EXPECT_EQ(tem(passe, sobe), c.sobe[i]) << texto_de(passe);
      EXPECT_EQ(tem(passe, desce), c.sobe[i]) << texto_de(passe);
      // Four more lines over the tab: to its start, up, to its end, down.
      EXPECT_EQ(passe.size(), c.sobe[i] ? 13u : 9u) << texto_de(passe);
    }
  }
}

// Without a lead-in the plunge is on the tab itself: it stops at the tab's top, so the first
// move is along the profile. Without a lead-out the tool stays on the tab that ends the
// profile: the retract follows, with no descent into the tab.
TEST(AbasNoRouter, SemEntradaComecandoNaAbaMergulhaSoAteOTopo) {
  const Machine m = maquina_de("ABAS_TESTE", ProcessType::ROUTER_CNC);
  DialetoDeAbas pp;
  const ToolPath um = caminho_de(quadrado({Aba(395, 10)}, false), usinagem(1, 1.5));
  const Linhas bloco = pp.bloco_contorno(um.contornos[0], um, m);
  EXPECT_EQ(bloco, (Linhas{"(Caixa #1 - externo)", "G0 X0 Y0", "G1 Z-4.5 F300", "F1200", "G1 X5 Y0", "G1 X5 Y0 Z-6",
                           "G1 X100 Y0", "G1 X100 Y100", "G1 X0 Y100", "G1 X0 Y5", "G1 X0 Y5 Z-4.5", "G1 X0 Y0",
                           "G0 Z5"}))
      << texto_de(bloco);
  // A tab that ends exactly at the profile's end: the same.
  const ToolPath ate_o_fim = caminho_de(quadrado({Aba(390, 10)}, false), usinagem(1, 1.5));
  const Linhas fim = pp.bloco_contorno(ate_o_fim.contornos[0], ate_o_fim, m);
  EXPECT_EQ(Linhas(fim.end() - 4, fim.end()), (Linhas{"G1 X0 Y10", "G1 X0 Y10 Z-4.5", "G1 X0 Y0", "G0 Z5"}))
      << texto_de(fim);

  // Passes above the tab's top plunge to their own depth.
  const ToolPath tres = caminho_de(quadrado({Aba(395, 10)}, false), usinagem(3, 1.5));
  const Linhas passes = pp.bloco_contorno(tres.contornos[0], tres, m);
  for (const char* l : {"G1 Z-2 F300", "G1 Z-4 F300", "G1 Z-4.5 F300"}) EXPECT_TRUE(tem(passes, l)) << l;
  EXPECT_FALSE(tem(passes, "G1 Z-6 F300"));

  ToolPath maquina = um;
  maquina.compensacao = KerfCompensationMode::MAQUINA;
  Mach3LinuxCNCPostProcessor mach3;
  const Linhas l = mach3.bloco_contorno(maquina.contornos[0], maquina, maquina_de("MACH3", ProcessType::ROUTER_CNC));
  const auto compensacao = posicao(l, "G41 D1 (compensacao)");
  ASSERT_GT(compensacao, 0) << texto_de(l);
  const auto k = static_cast<std::size_t>(compensacao);
  EXPECT_EQ(Linhas(l.begin() + compensacao - 1, l.begin() + compensacao + 5),
            (Linhas{"G0 X0 Y5", l[k], "G0 X0 Y0", "G1 Z-4.5 F500", "F1500", "G1 X5 Y0"}))
      << texto_de(l);
}

TEST(AbasNoRouter, SemUsinagemOuSemAbasOPasseEReto) {
  const Machine m = maquina_de("ABAS_TESTE", ProcessType::ROUTER_CNC);
  DialetoDeAbas pp;
  const ToolPath sem_usinagem = caminho_de(quadrado({Aba(40, 10)}));
  const ToolPath sem_abas = caminho_de(quadrado({}), usinagem(1, 1.5));
  for (const ToolPath* t : {&sem_usinagem, &sem_abas})
    for (const auto& [ponto, altura] : pp.movimentos_do_passe(t->contornos[0], -6.0, *t))
      EXPECT_FALSE(altura) << ponto.x << " " << ponto.y;
}

// The Mach3 program with the beam switched off over each tab, which no built-in dialect
// that compensates does.
class Mach3QueApaga : public Mach3LinuxCNCPostProcessor {
 public:
  Linhas interromper_para_aba(const CutContour&, const ToolPath&, const Machine&) const override { return {APAGA}; }
  Linhas retomar_apos_aba(const CutContour&, const ToolPath&, const Machine&) const override { return {ACENDE}; }
};

// What each pass cuts on past the closing vertex: the lines after its last arrival at the
// profile's first point, up to the end of the pass.
std::vector<Linhas> sobreposicoes(const Linhas& bloco, const std::string& fim_do_passe) {
  std::vector<Linhas> out;
  Linhas passe;
  for (const std::string& l : bloco) {
    if (l == fim_do_passe) {
      out.push_back(passe);
      passe.clear();
    } else if (l == "G1 X0 Y0") {
      passe.clear();
    } else {
      passe.push_back(l);
    }
  }
  return out;
}

// The square cut by the controller's compensation without a lead-out: the cut runs on to
// the middle of the first edge, (50, 0), and on meeting a tab there rises to its top (or
// switches the beam off) and goes on without cutting.
TEST(AbasNoRouter, SobreposicaoDaCompensacaoPassaPorCimaDasAbas) {
  struct Caso {
    const char* nome;
    std::vector<Aba> abas;
    int passes;
    std::vector<Linhas> por_passe;
  };
  const Caso casos[] = {
      {"aba na primeira metade da primeira aresta", {Aba(20, 10)}, 1,
       {{"G1 X20 Y0", "G1 X20 Y0 Z-4.5", "G1 X50 Y0"}}},
      {"aba no início do perfil", {Aba(0, 10)}, 1, {{"G1 X0 Y0 Z-4.5", "G1 X50 Y0"}}},
      // The profile ends on the tab, at its top: the overlap stays there.
      {"aba sobre o fechamento", {Aba(395, 10)}, 1, {{"G1 X50 Y0"}}},
      {"aba começando no meio da aresta", {Aba(50, 10)}, 1, {{"G1 X50 Y0"}}},
      {"aba depois do meio da aresta", {Aba(60, 10)}, 1, {{"G1 X50 Y0"}}},
      {"duas abas na primeira metade", {Aba(10, 5), Aba(30, 5)}, 1, {{"G1 X10 Y0", "G1 X10 Y0 Z-4.5", "G1 X50 Y0"}}},
      // Passes at -3 and -6: the first stays above the tab's top.
      {"passe acima do topo da aba", {Aba(20, 10)}, 2,
       {{"G1 X50 Y0"}, {"G1 X20 Y0", "G1 X20 Y0 Z-4.5", "G1 X50 Y0"}}},
  };
  const Machine m = maquina_de("MACH3", ProcessType::ROUTER_CNC);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    ToolPath t = caminho_de(quadrado(c.abas, false), usinagem(c.passes, 1.5));
    t.compensacao = KerfCompensationMode::MAQUINA;
    const Linhas bloco = Mach3LinuxCNCPostProcessor().bloco_contorno(t.contornos[0], t, m);
    EXPECT_EQ(sobreposicoes(bloco, "G0 Z5"), c.por_passe) << texto_de(bloco);
    EXPECT_EQ(conta(bloco, "G40"), c.passes) << texto_de(bloco);
  }

  // On a beam machine whose dialect keeps the tabs, the beam goes off at the tab.
  const Machine laser = maquina_de("MACH3", ProcessType::LASER);
  for (const auto& [abas, esperado] :
       {std::pair{std::vector{Aba(20, 10)}, Linhas{"G1 X20 Y0", APAGA, "G0 X50 Y0"}},
        std::pair{std::vector{Aba(0, 10)}, Linhas{APAGA, "G0 X50 Y0"}},
        std::pair{std::vector{Aba(60, 10)}, Linhas{"G1 X50 Y0"}}}) {
    SCOPED_TRACE(abas[0].inicio_mm);
    ToolPath t = caminho_de(quadrado(abas, false));
    t.compensacao = KerfCompensationMode::MAQUINA;
    const Linhas bloco = Mach3QueApaga().bloco_contorno(t.contornos[0], t, laser);
    EXPECT_EQ(sobreposicoes(bloco, "M5"), std::vector<Linhas>{esperado}) << texto_de(bloco);
  }
}

// A laser job with two micro-joints per part, in every dialect: the header says the tabs
// stay only where the program switches the beam off over them, and otherwise that they are
// cut and the parts come loose.
TEST(MicroJuncoes, CabecalhoDizSeODialetoMantemAsAbas) {
  registrar_dialetos();
  const std::set<std::string> mantem{"GRBL", "GRBL_HAL", "FLUIDNC", "GRBL_ESP32", "JTECH", "PLASMA_GENERICO",
                                     "DSP_PLASMA"};
  MachiningConfigCampos u;
  u.apenas_abas = true;
  u.abas = TabConfig(TabConfigCampos{.ativas = true, .comprimento_mm = 8.0});
  const NestingConfig cfg = sem_compensacao();
  int dialetos = 0;
  for (const auto& [dialeto, rotulo] : available_post_processors()) {
    if (dialeto == "FACA_GCODE") continue;  // a knife has no tabs
    SCOPED_TRACE(dialeto);
    ++dialetos;
    const bool plasma = dialeto.find("PLASMA") != std::string::npos;
    Parametros p;
    if (dialeto == "NC_TEMPLATE") p.definir("arquivo_template", std::string("grbl_laser"));
    const Machine m = maquina_de(dialeto, plasma ? ProcessType::PLASMA : ProcessType::LASER, p);
    const auto pp = get_post_processor(std::string_view(dialeto));
    EXPECT_EQ(pp->mantem_micro_juncoes(m), mantem.count(dialeto) == 1);
    const std::string programa = pp->generate(um_retangulo(), m, &cfg, {.usinagem = MachiningConfig(u)});
    const bool apaga = contem_sem_caixa(programa, "2 micro-juncao");  // the beam switched off over them
    EXPECT_EQ(apaga, mantem.count(dialeto) == 1) << programa;
    EXPECT_EQ(contem_sem_caixa(programa, "Micro-juncoes: 2 de 8 mm - feixe apagado no trecho"), apaga) << programa;
    EXPECT_EQ(contem_sem_caixa(programa,
                               "Micro-juncoes: 2 de 8 mm NAO mantidas - o dialeto nao apaga o feixe no trecho e as "
                               "pecas se soltam"),
              !apaga)
        << programa;
  }
  EXPECT_EQ(dialetos, 21);

  // A router keeps its tabs by height, whatever its dialect.
  MachiningConfigCampos r;
  r.abas = TabConfig(TabConfigCampos{.ativas = true, .comprimento_mm = 8.0});
  const Machine router = maquina_de("MACH3", ProcessType::ROUTER_CNC);
  const auto mach3 = get_post_processor(std::string_view("MACH3"));
  EXPECT_TRUE(mach3->mantem_micro_juncoes(router));
  const Linhas l = linhas_de(mach3->generate(um_retangulo(), router, &cfg, {.usinagem = MachiningConfig(r)}));
  EXPECT_TRUE(tem(l, "(Abas: 2 - 8 mm de comprimento - 1 mm de espessura)")) << texto_de(l);
}

// The header counts the tabs the program cuts and states the bridge they leave: a fixed count
// that does not fit is held to what does and the program says so; a hand-placed bridge that no
// span can leave stays, and the header states what it leaves.
TEST(AbasNoCabecalho, DizAsAbasCortadasEAPonteQueDeixam) {
  registrar_dialetos();
  MachiningConfigCampos r;
  r.tool = Tool(ToolCampos{.nome = "Fresa", .diametro_mm = 12.7});
  r.abas = TabConfig(TabConfigCampos{.ativas = true, .automatico = false, .quantidade = 8, .comprimento_mm = 8.0});
  const NestingConfig cfg({.kerf_mm = 0.0});
  const Machine router = maquina_de("MACH3", ProcessType::ROUTER_CNC);
  const auto mach3 = get_post_processor(std::string_view("MACH3"));
  const std::string taco = mach3->generate(layout(chapa(), {Placement(retangulo("Taco", 40, 40), 100, 100)}), router,
                                           &cfg, {.usinagem = MachiningConfig(r)});
  EXPECT_TRUE(tem(linhas_de(taco), "(Abas: 4 - 8 mm de comprimento - 1 mm de espessura)")) << taco;
  EXPECT_TRUE(contem_sem_caixa(taco, "(AVISO: Foram cortadas 4 das 8 abas pedidas: em 1 contorno[s]")) << taco;

  const Placement pino = Placement(retangulo("Pino", 5, 5), 100, 100).com_abas(std::vector<double>{2});
  const std::string programa =
      mach3->generate(layout(chapa(), {pino}), router, &cfg, {.usinagem = MachiningConfig(r)});
  const std::size_t k = programa.find("(Abas: 1 - ");
  ASSERT_NE(k, std::string::npos) << programa;
  EXPECT_LT(ler_numero(programa.substr(k + 11, programa.find(' ', k + 11) - k - 11)).value_or(8.0), 8.0) << programa;
  EXPECT_TRUE(contem_sem_caixa(programa, "(AVISO: 1 aba[s] posta[s] a mao deixam menos que 8 mm de ponte")) << programa;
}

}  // namespace
}  // namespace ravelin
