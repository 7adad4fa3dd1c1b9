// The plasma dialects: the cut sequence of every contour, the cut chart's pierce values,
// small holes with the height control frozen, re-pierce after a tab and the THC check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <regex>

#include "core/cut_chart.h"
#include "core/exceptions.h"
#include "exporters/gcode/plasma.h"
#include "gcode_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

// Generates with zero kerf and no compensation, then splits the program into lines. The processor
// comes in as a reference to the base class, so the DSP dialect can go through the same helper and
// still run its own overrides.
std::vector<std::string> programa(PlasmaGenericPostProcessor& pp, const Machine& m, const Layout& l = um_retangulo(),
                                  OpcoesToolpath opcoes = {}) {
  const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::NENHUMA});
  return linhas_de(pp.generate(l, m, &cfg, opcoes));
}

// The lines from the first occurrence of `de`, `quantas` of them.
std::vector<std::string> trecho(const std::vector<std::string>& l, const std::string& de, std::size_t quantas) {
  // The sign is tested before the cast: a negative index turned into std::size_t would wrap and
  // could pass the length check. When the line is absent or too few lines follow it, the result is
  // empty, so the caller's comparison fails instead of reading past the end.
  const auto i = posicao(l, de);
  if (i < 0 || static_cast<std::size_t>(i) + quantas > l.size()) return {};
  return {l.begin() + i, l.begin() + i + static_cast<std::ptrdiff_t>(quantas)};
}

// The hole is a square, so its size is judged through its area. In a 6 mm sheet, where the limit
// is 1.5 x 6 = 9 mm, a side of 5 gives 25 mm2, about 5.6 mm of equivalent diameter, and is small;
// a side of 40 gives about 45 mm and is not.
Layout chapa_com_furo(double espessura, double lado_furo) {
  return layout(chapa(1000, 1000, "Aço", espessura),
                {Placement(com_furo("Flange", 200, 100, 80, 30, lado_furo, lado_furo), 50, 50)});
}

// Fixes the count at two tabs per contour, holes included. The minimum perimeter is kept at 1 mm
// so that even the 5 mm square hole, 20 mm around, gets its tabs; the re-pierce tests count on
// that.
OpcoesToolpath abas_em_tudo() {
  MachiningConfigCampos u;
  u.apenas_abas = true;
  u.abas = TabConfig(TabConfigCampos{
      .ativas = true, .automatico = false, .quantidade = 2, .comprimento_mm = 3.0, .perimetro_minimo_mm = 1.0,
      .em_furos = true});
  return {.usinagem = MachiningConfig(u)};
}

TEST(PlasmaGenerico, SequenciaPadraoDeUmaMaquinaSemChaves) {
  PlasmaGenericPostProcessor pp;
  const auto l = programa(pp, maquina_de("PLASMA_GENERICO", ProcessType::PLASMA));
  EXPECT_TRUE(tem(l, "(Cadastro da maquina: perfuracao 0.5 s a 3.8 mm, corte a 1.5 mm)"));
  EXPECT_TRUE(tem(l, "(THC travado em: furo pequeno, saida de corte [alem da perfuracao])"));
  EXPECT_EQ(trecho(l, "G21 G90 G17 G94 (mm, absoluto, plano XY)", 5),
            (std::vector<std::string>{"G21 G90 G17 G94 (mm, absoluto, plano XY)", "G40 (sem compensacao de raio)",
                                      "M5 (tocha desligada)", "M11 (THC desabilitado)", "G0 Z25"}));
  // The order matters: height control off, torch at pierce height, arc on, delay, down to cutting
  // height, and only then height control on. F is modal, so the closing F1500 is needed: without
  // it the contour would run at the F500 of the plunge.
  EXPECT_EQ(trecho(l, "M11 (THC off durante a perfuracao)", 7),
            (std::vector<std::string>{"M11 (THC off durante a perfuracao)", "G0 Z3.8 (altura de perfuracao)",
                                      "M3 (aciona a tocha)", "G4 P0.5 (pierce delay)",
                                      "G1 Z1.5 F500 (altura de corte)", "M10 (THC on)", "F1500"}));
  EXPECT_EQ(trecho(l, "M5 (tocha off)", 3), (std::vector<std::string>{"M5 (tocha off)", "M11", "G0 Z25"}));
  EXPECT_EQ(std::vector<std::string>(l.end() - 5, l.end()),
            (std::vector<std::string>{"M5 (tocha desligada)", "M11", "G0 Z25", "G0 X0 Y0", "M30 (fim do programa)"}));
  // The height control freezes where the lead-out begins, before its moves.
  const auto saida = posicao(l, "M11 (THC travado na saida: a tensao do arco cai ao deixar o material)");
  // Fatal on purpose: a missing line gives a negative position, which would be used as an index
  // into the program just below.
  ASSERT_GT(saida, posicao(l, "M10 (THC on)"));
  EXPECT_LT(saida, posicao(l, "M5 (tocha off)"));
  // rfind with position 0 is a "starts with" test: the line right after the freeze must already be
  // a cutting move in X.
  EXPECT_EQ(l[static_cast<std::size_t>(saida) + 1].rfind("G1 X", 0), 0u);
}

TEST(PlasmaGenerico, LinhaDaTabelaMudaPerfuracaoENaoANotaDoCadastro) {
  // The row sets the delay and the pierce height but no cutting height, so the program takes 1.2 s
  // and 4.5 mm from the chart and keeps the machine's 1.5 mm for the cut. The header note goes on
  // quoting the machine's own 0.5 s and 3.8 mm.
  const TabelaDeCorte tabela({LinhaDeCorte(
      {.material = "Aço", .espessura_mm = 3.0, .pierce_delay_s = 1.2, .altura_perfuracao_mm = 4.5})});
  PlasmaGenericPostProcessor pp;
  const auto l = programa(pp, maquina_de("PLASMA_GENERICO", ProcessType::PLASMA),
                          layout(chapa(1000, 1000, "Aço", 3.0), {Placement(retangulo("P", 100, 50), 10, 10)}),
                          {.tabela = tabela});
  EXPECT_TRUE(tem(l, "G4 P1.2 (pierce delay)"));
  EXPECT_TRUE(tem(l, "G0 Z4.5 (altura de perfuracao)"));
  EXPECT_TRUE(tem(l, "G1 Z1.5 F500 (altura de corte)"));
  EXPECT_TRUE(tem(l, "(Cadastro da maquina: perfuracao 0.5 s a 3.8 mm, corte a 1.5 mm)"));
}

TEST(PlasmaGenerico, NotaDoCadastroEscreveOsValoresComoGuardados) {
  struct Caso {
    Parametros p;
    const char* nota;
  };
  // An integer 4 and a double 4.0 are told apart in the note ("4 s" against "4.0 s"), while the
  // dwell command is written as P4 for both.
  const Caso casos[] = {
      {{{"pierce_delay_s", std::int64_t{4}}}, "(Cadastro da maquina: perfuracao 4 s a 3.8 mm, corte a 1.5 mm)"},
      {{{"pierce_delay_s", 4.0}, {"altura_corte_mm", std::int64_t{2}}},
       "(Cadastro da maquina: perfuracao 4.0 s a 3.8 mm, corte a 2 mm)"},
  };
  for (const auto& c : casos) {
    PlasmaGenericPostProcessor pp;
    const auto l = programa(pp, maquina_de("PLASMA_GENERICO", ProcessType::PLASMA, c.p));
    EXPECT_TRUE(tem(l, c.nota)) << c.nota;
    EXPECT_TRUE(tem(l, "G4 P4 (pierce delay)"));
  }
}

TEST(PlasmaGenerico, SemPerfuracaoSemZSemThc) {
  struct Caso {
    Parametros p;
    std::regex proibido;
    bool nota_thc;
  };
  // Each case turns one feature off and gives the pattern that must then vanish from the program's
  // commands.
  const Caso casos[] = {
      {{{"pierce_delay_s", std::int64_t{0}}}, std::regex("^G4 "), true},
      {{{"usar_z", false}}, std::regex("Z"), true},
      {{{"usar_thc", false}}, std::regex("M1[01]|THC"), false},
  };
  for (const auto& c : casos) {
    PlasmaGenericPostProcessor pp;
    // Tabs are on so that the pattern is also looked for in the re-pierce sequence, not just in
    // the first pierce of a contour.
    const auto l = programa(pp, maquina_de("PLASMA_GENERICO", ProcessType::PLASMA, c.p), um_retangulo(), abas_em_tudo());
    EXPECT_TRUE(tem(l, "M3 (refura apos a micro-juncao)"));
    for (const auto& linha : l) {
      // Lines that are wholly comments are skipped, since the header may still speak of heights. A
      // comment that follows a command on the same line is searched with it.
      if (linha.front() != '(') {
        EXPECT_FALSE(std::regex_search(linha, c.proibido)) << linha;
      }
    }
    EXPECT_EQ(tem(l, "(THC travado em: furo pequeno, saida de corte [alem da perfuracao])"), c.nota_thc);
  }
}

TEST(PlasmaGenerico, FuroPequenoPorDiametroEquivalente) {
  PlasmaGenericPostProcessor pp;
  const Machine m = maquina_de("PLASMA_GENERICO", ProcessType::PLASMA);
  ToolPath t;
  t.espessura_mm = 3.0;
  CutContour furo;
  furo.tipo = TipoContorno::FURO;
  struct Caso {
    TipoContorno tipo;
    double area;
    bool pequeno;
  };
  const double no_limite = std::numbers::pi * 2.25 * 2.25;  // diameter 4.5 = 1.5 x 3 mm
  // The limit itself is not small: the comparison is strict. At 99% of the area the equivalent
  // diameter is 4.5 x sqrt(0.99), about 4.48 mm, and the hole is small. Outlines and markings are
  // not small however little area they have, and a hole of zero area does not count either.
  const Caso casos[] = {{TipoContorno::FURO, no_limite, false},
                        {TipoContorno::FURO, no_limite * 0.99, true},
                        {TipoContorno::EXTERNO, 1.0, false},
                        {TipoContorno::MARCACAO, 1.0, false},
                        {TipoContorno::FURO, 0.0, false}};
  for (const auto& c : casos) {
    furo.tipo = c.tipo;
    furo.area_mm2 = c.area;
    EXPECT_EQ(pp.contorno_pequeno(furo, t, m), c.pequeno) << c.area;
  }
  // The cut chart says so when it had to give up the asked quality for the hole's area.
  const TabelaDeCorte tabela(
      {LinhaDeCorte({.material = "Aço", .espessura_mm = 3.0, .qualidade = QualidadeDeCorte::ALTA_QUALIDADE,
                     .area_minima_mm2 = 500.0}),
       LinhaDeCorte({.material = "Aço", .espessura_mm = 3.0, .qualidade = QualidadeDeCorte::MEDIA})});
  // The cases above ran without a chart, so geometry alone decided them; from here on the chart
  // has a say too.
  t.tabela = tabela;
  t.material = "Aço";
  t.qualidade = QualidadeDeCorte::ALTA_QUALIDADE;
  furo.tipo = TipoContorno::FURO;
  // 100 mm2 is about 11.3 mm across, but the high quality row asks for at least 500 mm2, so the
  // choice falls to the medium row and the hole counts as small. At 900 mm2 the high quality row
  // applies and the hole is not small.
  furo.area_mm2 = 100.0;  // well above the geometric limit
  EXPECT_TRUE(pp.contorno_pequeno(furo, t, m));
  furo.area_mm2 = 900.0;
  EXPECT_FALSE(pp.contorno_pequeno(furo, t, m));
}

TEST(PlasmaGenerico, FuroPequenoTravaOThcOuSoAvisa) {
  struct Caso {
    Parametros p;
    const char* comentario;
    long thc_on;  // the outline's and, when not frozen, the hole's
  };
  const Caso casos[] = {
      {{}, "(Furo pequeno: THC travado - o arco nao estabiliza neste diametro)", 1},
      {{{"congelar_thc_em_furo_pequeno", false}}, "(Furo pequeno para esta espessura - confira o acabamento)", 2},
  };
  for (const auto& c : casos) {
    PlasmaGenericPostProcessor pp;
    const auto l = programa(pp, maquina_de("PLASMA_GENERICO", ProcessType::PLASMA, c.p), chapa_com_furo(6.0, 5.0));
    EXPECT_EQ(conta(l, c.comentario), 1) << c.comentario;
    EXPECT_EQ(conta(l, "M10 (THC on)"), c.thc_on);
    // The freeze at the lead-out is written only where the height control had been turned on,
    // hence the same count as the M10 lines.
    EXPECT_EQ(conta(l, "M11 (THC travado na saida: a tensao do arco cai ao deixar o material)"), c.thc_on);
  }
}

TEST(PlasmaGenerico, RefuraComValoresDaMaquinaEAvancoDoJob) {
  const TabelaDeCorte tabela({LinhaDeCorte({.material = "Aço",
                                            .espessura_mm = 6.0,
                                            .avanco_mm_min = 900.0,
                                            .pierce_delay_s = 1.2,
                                            .altura_perfuracao_mm = 4.5,
                                            .altura_corte_mm = 2.0})});
  PlasmaGenericPostProcessor pp;
  // The 40 mm hole is above the small-hole limit, so whichever contour is cut first, its re-pierce
  // must turn the height control back on.
  const auto l = programa(pp, maquina_de("PLASMA_GENERICO", ProcessType::PLASMA), chapa_com_furo(6.0, 40.0),
                          {.usinagem = abas_em_tudo().usinagem, .tabela = tabela});
  EXPECT_EQ(trecho(l, "M5 (micro-juncao: tocha off)", 3),
            (std::vector<std::string>{"M5 (micro-juncao: tocha off)", "M11", "G0 Z3.8"}));
  // The re-pierce takes the machine's 0.5 s and 1.5 mm, not the chart's 1.2 s and 2.0 mm, but the
  // feed it restores is the chart's 900. The first pierce of a contour does use the chart's delay,
  // checked last.
  EXPECT_EQ(trecho(l, "M3 (refura apos a micro-juncao)", 5),
            (std::vector<std::string>{"M3 (refura apos a micro-juncao)", "G4 P0.5 (pierce delay)",
                                      "G1 Z1.5 F500 (altura de corte)", "M10 (THC on)", "F900"}));
  EXPECT_TRUE(tem(l, "G4 P1.2 (pierce delay)"));
}

TEST(PlasmaGenerico, FuroPequenoComAbaNaoReligaOThcNaRefura) {
  PlasmaGenericPostProcessor pp;
  const auto l = programa(pp, maquina_de("PLASMA_GENERICO", ProcessType::PLASMA), chapa_com_furo(6.0, 5.0),
                          abas_em_tudo());
  const auto furo = posicao(l, "(Furo pequeno: THC travado - o arco nao estabiliza neste diametro)");
  // Stops here when the line is absent, since a negative offset from begin() would be an invalid
  // iterator.
  ASSERT_GE(furo, 0);
  // The torch-off line at a tab has a different text, so this exact match passes over the tabs and
  // stops at the end of the hole's contour, with both re-pierces inside the range.
  const auto fim = std::find(l.begin() + furo, l.end(), "M5 (tocha off)");
  EXPECT_EQ(std::count(l.begin() + furo, fim, "M3 (refura apos a micro-juncao)"), 2);
  EXPECT_EQ(std::count(l.begin() + furo, fim, "M10 (THC on)"), 0);
}

TEST(PlasmaGenerico, MetodoDePerfuracaoComRotuloOuComoGuardado) {
  struct Caso {
    const char* metodo;
    const char* linha;
  };
  // A method with a label is written by that label; one without is written as stored, with the
  // blanks around it trimmed.
  const Caso casos[] = {{"oscilacao", "(Metodo de perfuracao previsto: com oscilacao [wiggle])"},
                        {" lenta ", "(Metodo de perfuracao previsto: lenta)"}};
  for (const auto& c : casos) {
    PlasmaGenericPostProcessor pp;
    const auto l = programa(pp, maquina_de("PLASMA_GENERICO", ProcessType::PLASMA,
                                           {{"metodo_perfuracao", std::string(c.metodo)}}));
    EXPECT_EQ(trecho(l, c.linha, 2),
              (std::vector<std::string>{c.linha, "(  Confira no painel da maquina: este programa nao comanda o metodo.)"}));
  }
}

TEST(DspPlasma, SemThcPorPadraoERecusaThcSemCodigos) {
  DSPPlasmaPostProcessor pp;
  const auto l = programa(pp, maquina_de("DSP_PLASMA", ProcessType::PLASMA));
  EXPECT_TRUE(tem(l, "(THC nao acionado por este programa [altura fixa de corte])"));
  EXPECT_EQ(trecho(l, "G21 (milimetros)", 5),
            (std::vector<std::string>{"G21 (milimetros)", "G90 (coordenada absoluta)", "G17 (plano XY)",
                                      "M5 (tocha desligada)", "G0 Z25"}));
  // "M1" as a substring catches both M10 and M11, wherever they stand in the line, but not the
  // final M30.
  for (const auto& linha : l) EXPECT_EQ(linha.find("M1"), std::string::npos) << linha;

  struct Caso {
    const char* dialeto;
    Parametros p;
    const char* faltando;
  };
  // An empty string, blanks alone and null all count as a missing code; none falls back to the
  // dialect's default. The last case gives the codes in reverse, yet the message names the turn-on
  // code first.
  const Caso recusas[] = {
      {"DSP_PLASMA", {{"usar_thc", true}}, "codigo_thc_liga, codigo_thc_desliga"},
      {"PLASMA_GENERICO", {{"codigo_thc_liga", std::string("")}}, "codigo_thc_liga"},
      {"PLASMA_GENERICO", {{"codigo_thc_desliga", std::string("  ")}, {"codigo_thc_liga", nullptr}},
       "codigo_thc_liga, codigo_thc_desliga"},
  };
  for (const auto& c : recusas) {
    DSPPlasmaPostProcessor dsp;
    PlasmaGenericPostProcessor generico;
    // Binds to the base part of either object without copying it, so generate still runs as the
    // chosen dialect.
    PlasmaGenericPostProcessor& alvo = std::string(c.dialeto) == "DSP_PLASMA" ? dsp : generico;
    Machine m = maquina_de(c.dialeto, ProcessType::PLASMA, c.p);
    m.nome = "Tocha 2";
    try {
      programa(alvo, m);
      ADD_FAILURE() << c.dialeto << " gerou sem os códigos de THC";
    } catch (const ValidationError& e) {
      // The whole message is compared, so the machine's name, the list of missing codes and the
      // advice to the operator are all fixed by this test.
      EXPECT_EQ(std::string(e.what()),
                std::string("A máquina 'Tocha 2' está configurada para usar THC (controle de altura da tocha), mas os "
                            "códigos não foram cadastrados: ") +
                    c.faltando +
                    ". Esses códigos variam por fabricante e firmware — pegue no manual da sua controladora e informe "
                    "em Parâmetros (JSON). Se a sua mesa não tem THC, desmarque \"usar_thc\" no cadastro da máquina.");
    }
  }
}

}  // namespace
}  // namespace ravelin
