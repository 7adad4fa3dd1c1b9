// Every dialect on every process it serves, in both compensation modes: what the program
// makes of the kerf, what it says of it, and the heights it travels at.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "core/alcance_da_ferramenta.h"
#include "core/avisos_de_processo.h"
#include "core/cut_chart.h"
#include "core/texto.h"
#include "compensacao_fixture.h"
#include "exporters/exporters.h"
#include "exporters/gcode/registro.h"
#include "exporters/toolpath_geracao.h"

namespace ravelin {
namespace {

using namespace teste;

// A profile with nothing but the moves: the template dialect on every process.
const std::string PERFIL_SIMPLES = R"toml(
[cabecalho]
linhas = ["G21 G90", "G0 Z{z_seguranca}"]
[corte]
iniciar = ["G1 Z{z_corte} F{avanco_mergulho}", "F{avanco}"]
finalizar = ["G0 Z{z_seguranca}"]
[rodape]
linhas = ["G0 Z{z_seguranca}", "M5", "M2"]
)toml";

struct Combinacao {
  std::string dialeto;
  ProcessType tipo;
};

void PrintTo(const Combinacao& c, std::ostream* os) { *os << c.dialeto << " " << valor(c.tipo); }

// The built-in dialects and the processes each declares.
const std::map<std::string, std::vector<ProcessType>>& PROCESSOS() {
  using P = ProcessType;
  static const std::vector<P> quatro{P::LASER, P::PLASMA, P::ROUTER_CNC, P::WATERJET};
  static const std::vector<P> grbl{P::LASER, P::ROUTER_CNC};
  static const std::vector<P> mach3{P::ROUTER_CNC, P::LASER, P::PLASMA};
  static const std::map<std::string, std::vector<P>> p{
      {"FANUC", quatro},        {"GCODE_GENERICO", quatro},
      {"GRBL", grbl},           {"GRBL_HAL", grbl},
      {"FLUIDNC", grbl},        {"GRBL_ESP32", grbl},
      {"JTECH", {P::LASER}},    {"FACA_GCODE", {P::KNIFE}},
      {"MACH3", mach3},         {"LINUXCNC", mach3},
      {"MACH4", mach3},         {"UCCNC", mach3},
      {"CENTROID", mach3},      {"NCSTUDIO", {P::ROUTER_CNC}},
      {"WEIHONG", {P::ROUTER_CNC}}, {"PLASMA_GENERICO", {P::PLASMA, P::WATERJET}},
      {"DSP_PLASMA", {P::PLASMA, P::WATERJET}}, {"SMOOTHIEWARE", grbl},
      {"MARLIN_LASER", grbl},   {"RRF", grbl},
      {"SIEMENS_840D", quatro}, {"NC_TEMPLATE", {P::LASER, P::PLASMA, P::ROUTER_CNC, P::WATERJET, P::KNIFE}},
  };
  return p;
}

std::vector<Combinacao> combinacoes() {
  std::vector<Combinacao> out;
  for (const auto& [dialeto, processos] : PROCESSOS())
    for (ProcessType p : processos) out.push_back({dialeto, p});
  return out;
}

const std::set<std::string> COMPENSAM{"FANUC", "MACH3", "LINUXCNC", "MACH4", "UCCNC", "CENTROID", "SIEMENS_840D"};
const std::set<std::string> FAMILIA_GRBL{"GRBL", "GRBL_HAL", "FLUIDNC", "GRBL_ESP32", "JTECH"};

Machine maquina_da_combinacao(const Combinacao& c) {
  Parametros p;
  if (c.dialeto == "NC_TEMPLATE") p.definir("template_toml", PERFIL_SIMPLES);
  return maquina_do_processo(c.dialeto, c.tipo, std::move(p));
}

std::optional<MachiningConfig> usinagem_de(ProcessType tipo) {
  if (tipo == ProcessType::ROUTER_CNC) return fresa();
  return std::nullopt;
}

class CompensacaoEmTodoDialeto : public ::testing::TestWithParam<Combinacao> {
 protected:
  void SetUp() override { registrar_exportadores(); }
};

// Software compensation: the tool's edge enters no part by more than the chord tolerance of
// the offsets, corners and leads included, and nothing warns. Controller compensation: the
// dialects that write no compensation words say once in the job's warnings and once in the
// header that the contour runs on the drawing's line (the GRBL family in its own words);
// the three compensating families say nothing. LinuxCNC reads those three (gcode_rs274_test).
TEST_P(CompensacaoEmTodoDialeto, FerramentaForaDasPecasEAvisoSoOndeFalta) {
  const Combinacao& c = GetParam();
  const Machine m = maquina_da_combinacao(c);
  const Layout l = quatro_pecas();
  const OpcoesToolpath opcoes{.usinagem = usinagem_de(c.tipo)};
  const MachiningConfig* u = opcoes.usinagem ? &*opcoes.usinagem : nullptr;
  const bool corta_abaixo = c.tipo == ProcessType::ROUTER_CNC;
  for (KerfCompensationMode modo : {KerfCompensationMode::SOFTWARE, KerfCompensationMode::MAQUINA}) {
    SCOPED_TRACE(std::string(valor(modo)));
    const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = modo});
    const double kerf = gerar_toolpath(l, &m, &cfg, opcoes).kerf_mm;
    const std::string programa = get_post_processor(std::string_view(c.dialeto))->generate(l, m, &cfg, opcoes);
    const std::vector<std::string> avisos = avisos_de_processo({l}, &m, &cfg, u);
    const std::string aviso = aviso_de_compensacao_ausente(get_post_processor(std::string_view(c.dialeto))->rotulo, kerf);
    const long no_job = std::count(avisos.begin(), avisos.end(), aviso);
    const long no_programa = vezes(comparavel(comentarios(programa)), comparavel(aviso));
    const long do_grbl = vezes(programa, "ATENCAO: GRBL nao implementa G41/G42");
    if (modo == KerfCompensationMode::SOFTWARE) {
      const Entrada e = maior_entrada(avancos_do_programa(programa), l.placements, kerf / 2.0, corta_abaixo);
      EXPECT_LE(e.profundidade, tolerancia_de_arco(kerf) + 0.005) << e.onde << "\n" << programa;
      EXPECT_GT(e.profundidade, -INFINITY);
      EXPECT_EQ(no_job + no_programa + do_grbl, 0) << programa;
    } else if (COMPENSAM.count(c.dialeto)) {
      EXPECT_EQ(no_job + no_programa + do_grbl, 0) << programa;
    } else if (kerf > 0.0) {
      EXPECT_EQ(no_job, 1);
      EXPECT_EQ(no_programa, FAMILIA_GRBL.count(c.dialeto) ? 0 : 1) << programa;
      EXPECT_EQ(do_grbl, FAMILIA_GRBL.count(c.dialeto) ? 1 : 0) << programa;
    } else {
      EXPECT_EQ(no_job + no_programa, 0) << "faca sem kerf\n" << programa;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dialetos, CompensacaoEmTodoDialeto, ::testing::ValuesIn(combinacoes()),
                         [](const ::testing::TestParamInfo<Combinacao>& info) {
                           return info.param.dialeto + "_" + std::string(valor(info.param.tipo));
                         });

TEST(CompensacaoEmTodoDialeto, TabelaTemTodoDialetoRegistrado) {
  registrar_exportadores();
  std::set<std::string> registrados;
  for (const auto& [chave, rotulo] : available_post_processors()) registrados.insert(chave);
  EXPECT_EQ(PROCESSOS().size(), 22u);
  for (const auto& [dialeto, processos] : PROCESSOS()) {
    EXPECT_TRUE(registrados.count(dialeto)) << dialeto;
    const auto pp = get_post_processor(std::string_view(dialeto));
    EXPECT_EQ(std::set<ProcessType>(processos.begin(), processos.end()),
              std::set<ProcessType>(pp->processos.begin(), pp->processos.end()))
        << dialeto;
    EXPECT_EQ(pp->compensacao_pelo_controlador, COMPENSAM.count(dialeto) == 1) << dialeto;
  }
}

// A profile without the job summary still writes the warnings: they are no summary.
TEST(CompensacaoEmTodoDialeto, ModeloSemResumoAindaAvisa) {
  registrar_exportadores();
  const std::string perfil = "[cabecalho]\nincluir_resumo = false\nlinhas = [\"G21 G90\"]\n";
  const Machine m = maquina_do_processo("NC_TEMPLATE", ProcessType::PLASMA, {{"template_toml", perfil}});
  const PartPtr furada = Part::criar(
      {.nome = "Furada", .geometry = make_polygon({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, {circulo(50, 30, 0.5)})});
  const Layout l = layout(chapa(300, 200, "", 6.0), {Placement(furada, 50, 50)});
  const auto pp = get_post_processor(std::string_view("NC_TEMPLATE"));
  const NestingConfig pela_maquina({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA});
  const std::string programa = pp->generate(l, m, &pela_maquina);
  const std::string texto = comparavel(comentarios(programa));
  EXPECT_EQ(texto.find("projeto:"), std::string::npos) << programa;
  EXPECT_EQ(vezes(texto, comparavel(aviso_de_compensacao_ausente(pp->rotulo, 1.5))), 1) << programa;
  EXPECT_EQ(vezes(texto, "a peca 'furada' tem um detalhe mais estreito que o kerf de 1.5 mm"), 1) << programa;
}

// The kerf a cut chart gives each sheet is the kerf its tool path cuts with: the job's
// warnings must name the hole that kerf loses and none that it keeps, and say the same
// half-kerf as each sheet's header when the controller is left the compensation.
TEST(CompensacaoEmTodoDialeto, AvisosComOKerfDaTabelaDeCorte) {
  registrar_exportadores();
  const PartPtr furada = Part::criar(
      {.nome = "Furada", .geometry = make_polygon({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, {circulo(50, 30, 2)})});
  const NestingConfig cfg({.kerf_mm = 0.0});
  struct Caso {
    double kerf_maquina, kerf_tabela;
  };
  for (const Caso& c : {Caso{1.5, 5.0}, Caso{6.0, 1.5}}) {
    SCOPED_TRACE("maquina " + texto_curto(c.kerf_maquina) + " tabela " + texto_curto(c.kerf_tabela));
    const Layout l = layout(chapa(300, 200, "Aço", 3.0), {Placement(furada, 50, 50)});
    Machine m = maquina_do_processo("MACH3", ProcessType::PLASMA);
    m.kerf_padrao_mm = c.kerf_maquina;
    const OpcoesToolpath opcoes{
        .tabela = TabelaDeCorte({LinhaDeCorte({.material = "Aço", .espessura_mm = 3.0, .kerf_mm = c.kerf_tabela})}),
        .qualidade = QualidadeDeCorte::MEDIA};
    const ToolPath caminho = gerar_toolpath(l, &m, &cfg, opcoes);
    ASSERT_DOUBLE_EQ(caminho.kerf_mm, c.kerf_tabela);
    const bool perdido = c.kerf_tabela > 4.0;
    EXPECT_EQ(caminho.contornos.size(), perdido ? 1u : 2u);
    EXPECT_EQ(caminho.avisos.size(), perdido ? 1u : 0u);
    std::vector<std::string> do_alcance;
    for (const std::string& a : avisos_de_processo({l}, &m, &cfg, nullptr, opcoes.tabela, opcoes.qualidade))
      if (a.find("mais estreito que") != std::string::npos) do_alcance.push_back(a);
    EXPECT_EQ(do_alcance, caminho.avisos);
  }

  // Sheets the chart gives 1.2 and 2 mm, one it does not know (the machine's 1.5), and the
  // first thickness again: one warning per half-kerf, each the one its header writes.
  const Machine m = maquina_do_processo("PLASMA_GENERICO", ProcessType::PLASMA);
  const NestingConfig pela_maquina({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA});
  const OpcoesToolpath opcoes{
      .tabela = TabelaDeCorte({LinhaDeCorte({.material = "Aço", .espessura_mm = 3.0, .kerf_mm = 1.2}),
                               LinhaDeCorte({.material = "Aço", .espessura_mm = 6.0, .kerf_mm = 2.0})}),
      .qualidade = QualidadeDeCorte::MEDIA};
  const auto pp = get_post_processor(std::string_view("PLASMA_GENERICO"));
  std::vector<Layout> chapas;
  std::vector<std::string> dos_cabecalhos;
  for (double espessura : {3.0, 6.0, 10.0, 3.0}) {
    chapas.push_back(layout(chapa(300, 200, "Aço", espessura), {Placement(furada, 50, 50)},
                            static_cast<int>(chapas.size()) + 1));
    const std::string aviso =
        aviso_de_compensacao_ausente(pp->rotulo, gerar_toolpath(chapas.back(), &m, &pela_maquina, opcoes).kerf_mm);
    const std::string programa = pp->generate(chapas.back(), m, &pela_maquina, opcoes);
    EXPECT_EQ(vezes(comparavel(comentarios(programa)), comparavel(aviso)), 1) << programa;
    if (std::find(dos_cabecalhos.begin(), dos_cabecalhos.end(), aviso) == dos_cabecalhos.end())
      dos_cabecalhos.push_back(aviso);
  }
  ASSERT_EQ(dos_cabecalhos.size(), 3u);
  std::vector<std::string> do_trabalho;
  for (const std::string& a : avisos_de_processo(chapas, &m, &pela_maquina, nullptr, opcoes.tabela, opcoes.qualidade))
    if (a.find("compensação de raio") != std::string::npos) do_trabalho.push_back(a);
  EXPECT_EQ(do_trabalho, dos_cabecalhos);
}

// The header names the kerf the program cuts with; a chart row's kerf that a typed kerf or
// the router's tool overrides is not written as though it cut.
TEST(CompensacaoEmTodoDialeto, CabecalhoDizOKerfQueCortaENaoODaTabelaQueNaoVale) {
  registrar_exportadores();
  const OpcoesToolpath opcoes{.tabela = TabelaDeCorte({LinhaDeCorte(
                                  {.material = "Aço", .espessura_mm = 3.0, .avanco_mm_min = 2000.0, .kerf_mm = 1.5})}),
                              .qualidade = QualidadeDeCorte::MEDIA};
  const Layout l = layout(chapa(300, 200, "Aço", 3.0), {Placement(retangulo("Tampa", 100, 50), 50, 50)});
  struct Caso {
    const char* dialeto;
    ProcessType processo;
    double kerf_digitado;
    std::optional<MachiningConfig> usinagem;
    std::vector<std::string> esperado;  // in this order, and nothing saying the row's kerf cuts
    bool kerf_da_linha;
  };
  const Caso casos[] = {
      {"PLASMA_GENERICO", ProcessType::PLASMA, 0.0, std::nullopt,
       {"kerf: 1.5 mm - compensacao software", "avanco 2000 mm/min, kerf 1.5 mm"}, true},
      {"PLASMA_GENERICO", ProcessType::PLASMA, 2.0, std::nullopt,
       {"kerf: 2 mm - compensacao software", "avanco 2000 mm/min",
        "kerf da tabela 1.5 mm nao aplicado: o corte usa 2 mm."},
       false},
      {"MACH3", ProcessType::ROUTER_CNC, 0.0, fresa(6.0),
       {"kerf: 6 mm - compensacao software", "avanco 2000 mm/min",
        "kerf da tabela 1.5 mm nao aplicado: o corte usa 6 mm."},
       false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.dialeto) + " kerf " + texto_curto(c.kerf_digitado));
    const Machine m = maquina_do_processo(c.dialeto, c.processo);
    const NestingConfig cfg({.kerf_mm = c.kerf_digitado});
    OpcoesToolpath desta = opcoes;
    desta.usinagem = c.usinagem;
    const std::string programa = get_post_processor(std::string_view(c.dialeto))->generate(l, m, &cfg, desta);
    const std::string texto = comparavel(comentarios(programa));
    std::size_t depois = 0;
    for (const std::string& e : c.esperado) {
      const std::size_t onde = texto.find(e, depois);
      ASSERT_NE(onde, std::string::npos) << e << "\n" << programa;
      depois = onde + e.size();
    }
    EXPECT_EQ(texto.find("kerf 1.5 mm") != std::string::npos, c.kerf_da_linha) << programa;
  }
}

// The heights of every rapid that carries a Z, machine-frame and home moves left out.
std::set<double> alturas_de_deslocamento(const std::string& programa) {
  const std::regex rapido(R"(^(?:N\d+ )?(?:G0|G00|G43 H\d+)\b.*\bZ([-0-9.]+))");
  std::set<double> out;
  for (const std::string& linha : linhas_de(programa)) {
    std::smatch m;
    if (linha.find("G53") == std::string::npos && linha.find("G28") == std::string::npos &&
        std::regex_search(linha, m, rapido))
      out.insert(ler_numero(m[1].str()).value_or(NAN));
  }
  return out;
}

// A router travels at the larger of its own safe height and the job's, and at the job's
// when the machine holds none, in every router dialect and in the template's field.
TEST(AlturaDeSeguranca, AMaiorEntreAMaquinaEOJob) {
  registrar_exportadores();
  struct Caso {
    std::optional<double> maquina;
    double job;
    double esperado;
  };
  const Caso casos[] = {{10.0, 5.0, 10.0}, {5.0, 10.0, 10.0}, {std::nullopt, 3.0, 3.0}};
  for (const auto& [dialeto, processos] : PROCESSOS()) {
    if (std::find(processos.begin(), processos.end(), ProcessType::ROUTER_CNC) == processos.end()) continue;
    for (const Caso& c : casos) {
      SCOPED_TRACE(dialeto + " " + (c.maquina ? texto_curto(*c.maquina) : std::string("sem")) + "/" + texto_curto(c.job));
      Machine m = maquina_da_combinacao({dialeto, ProcessType::ROUTER_CNC});
      if (c.maquina) m.parametros.definir("z_seguranca_mm", *c.maquina);
      const OpcoesToolpath opcoes{
          .usinagem = fresa().copy([&](MachiningConfigCampos& u) { u.z_seguranca_mm = c.job; })};
      const std::string programa =
          get_post_processor(std::string_view(dialeto))->generate(um_retangulo(), m, nullptr, opcoes);
      EXPECT_EQ(alturas_de_deslocamento(programa), std::set<double>{c.esperado}) << programa;
    }
  }
}

// The tabs-only settings of a thermal job hold no height: the machine's figure, else the
// default, whatever the settings say; the plasma dialects keep their own travel height.
TEST(AlturaDeSeguranca, AbasDePlasmaUsamAAlturaDaMaquina) {
  registrar_exportadores();
  MachiningConfigCampos u;
  u.apenas_abas = true;
  u.z_seguranca_mm = 20.0;
  u.abas = TabConfig(TabConfigCampos{.ativas = true, .comprimento_mm = 2.0});
  const OpcoesToolpath opcoes{.usinagem = MachiningConfig(u)};
  struct Caso {
    const char* dialeto;
    std::optional<double> maquina;
    double esperado;
  };
  const Caso casos[] = {{"MACH3", 12.0, 12.0}, {"MACH3", std::nullopt, 5.0}, {"PLASMA_GENERICO", 12.0, 12.0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.dialeto);
    Machine m = maquina_do_processo(c.dialeto, ProcessType::PLASMA);
    if (c.maquina) m.parametros.definir("z_seguranca_mm", *c.maquina);
    const std::string programa =
        get_post_processor(std::string_view(c.dialeto))->generate(um_retangulo(), m, nullptr, opcoes);
    const auto alturas = alturas_de_deslocamento(programa);
    EXPECT_TRUE(alturas.count(c.esperado)) << programa;
    EXPECT_FALSE(alturas.count(20.0)) << programa;
  }
}

}  // namespace
}  // namespace ravelin
