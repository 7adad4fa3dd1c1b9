// The bridges the holding tabs and micro-joints leave, measured on the material: the union of
// the tool's discs along every feed that cuts the tab layer (below the tab's top on a router,
// with the beam on elsewhere), read back from the program by LinuxCNC's interpreter where it
// reads the dialect, else by our own reader of the program's words. A router's necks are
// measured by a checker of their own (data/pescocos_das_abas.py, on Shapely): the width of
// material between the cut where the tool rises and the cut where it comes down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "../../bench/pecas_com_abas.h"
#include "../core/programa_externo.h"
#include "compensacao_fixture.h"
#include "core/machining.h"
#include "core/numeros.h"
#include "core/tool_catalogue.h"
#include "exporters/exporters.h"
#include "exporters/gcode/registro.h"
#include "exporters/toolpath_geracao.h"
#include "gcode_fixture.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using namespace teste;

// The straight feeds of rs274's trace, read without a regular expression (slow in a sanitized
// build, and the trace of a router job runs to thousands of lines).
std::vector<Trecho> retas_do_rs274(const std::string& saida) {
  std::vector<Trecho> out;
  Ponto em{0, 0};
  double z = 0.0;
  for (const std::string& linha : linhas_de(saida)) {
    const bool avanco = linha.find("STRAIGHT_FEED(") != std::string::npos;
    if (!avanco && linha.find("STRAIGHT_TRAVERSE(") == std::string::npos) continue;
    std::size_t i = linha.find('(') + 1;
    double v[3];
    for (double& x : v) {
      const std::size_t fim = linha.find_first_of(",)", i);
      x = ler_numero(linha.substr(i, fim - i)).value_or(NAN);
      i = fim + 2;
    }
    if (avanco) out.push_back({em, {v[0], v[1]}, z, v[2]});
    em = {v[0], v[1]};
    z = v[2];
  }
  return out;
}

// The tab count the program's header states ("Abas: N - ...", in any case); -1 without one.
int abas_no_cabecalho(const std::string& programa) {
  const std::string texto = minusculas(programa);
  const std::size_t k = texto.find("abas: ");
  if (k == std::string::npos) return -1;
  return static_cast<int>(ler_numero(texto.substr(k + 6, texto.find(' ', k + 6) - k - 6)).value_or(-1));
}

// The moves the controller makes of a program: rs274's trace when it reads the whole program,
// else our own reading of its G0/G1 words.
class Pontes : public ::testing::Test {
 protected:
  void SetUp() override {
    registrar_exportadores();
    pasta = fs::temp_directory_path() / ("ravelin_pontes_" + std::to_string(getpid()));
    fs::remove_all(pasta);
    fs::create_directories(pasta);
  }
  void TearDown() override { fs::remove_all(pasta); }

  std::vector<Trecho> avancos(const std::string& dialeto, const std::string& programa, double diametro_mm) {
    const std::string lido = para_o_rs274(dialeto, programa);
    const std::string base = "p" + std::to_string(arquivos++);
    std::ofstream(pasta / (base + ".ngc"), std::ios::binary) << lido;
    std::ofstream(pasta / (base + ".tbl"), std::ios::binary)
        << "T1 P1 D" << texto_fixo(diametro_mm / 25.4, 8) << " Z0 ;\n";
    const SaidaDoPrograma s =
        rodar_programa({"env", "HOME=" + pasta.string(), "rs274", "-g", "-t", (pasta / (base + ".tbl")).string(),
                        (pasta / (base + ".ngc")).string()},
                       pasta / (base + ".txt"), true);
    if (s.status == 0 && s.texto.find("PROGRAM_END()") != std::string::npos) {
      ++lidos_pelo_rs274;
      return s.texto.find("ARC_FEED(") == std::string::npos ? retas_do_rs274(s.texto) : avancos_do_rs274(s.texto);
    }
    return avancos_do_programa(programa);
  }

  // What the checker finds at the tabs of one program.
  struct Pescocos {
    std::string rotulo;
    std::string programa;
    int abas = 0;  // the tabs the program leaves, each once
    std::vector<double> larguras;
  };

  // Queues a router program for the checker: rs274's trace where it reads the whole program,
  // else our own reading of its moves.
  void conferir(const std::string& rotulo, const std::string& dialeto, const std::string& programa, double diametro_mm,
                double topo) {
    const std::string lido = para_o_rs274(dialeto, programa);
    const std::string base = "p" + std::to_string(arquivos++);
    std::ofstream(pasta / (base + ".ngc"), std::ios::binary) << lido;
    std::ofstream(pasta / (base + ".tbl"), std::ios::binary)
        << "T1 P1 D" << texto_fixo(diametro_mm / 25.4, 8) << " Z0 ;\n";
    fs::path movimentos = pasta / (base + ".txt");
    const SaidaDoPrograma s = rodar_programa({"env", "HOME=" + pasta.string(), "rs274", "-g", "-t",
                                              (pasta / (base + ".tbl")).string(), (pasta / (base + ".ngc")).string()},
                                             movimentos, true);
    if (s.status == 0 && s.texto.find("PROGRAM_END()") != std::string::npos) {
      ++lidos_pelo_rs274;
    } else {
      movimentos = pasta / (base + ".mov");
      std::ofstream f(movimentos, std::ios::binary);
      f << "#movimentos\n";
      for (const Trecho& t : avancos_do_programa(programa))
        f << texto_plano(t.a.x) << ' ' << texto_plano(t.a.y) << ' ' << texto_plano(t.za) << ' ' << texto_plano(t.b.x)
          << ' ' << texto_plano(t.b.y) << ' ' << texto_plano(t.zb) << '\n';
    }
    argumentos.push_back(movimentos.string() + ":" + texto_plano(diametro_mm / 2) + ":" + texto_plano(topo));
    fila.push_back({rotulo, programa});
  }

  // The checker over every program queued, in one run.
  std::vector<Pescocos> medir_fila() {
    std::vector<std::string> argv{PYTHON_DO_SISTEMA, fs::path(RAVELIN_TEST_DATA) / "pescocos_das_abas.py"};
    argv.insert(argv.end(), argumentos.begin(), argumentos.end());
    const SaidaDoPrograma s = rodar_programa(argv, pasta / "pescocos.json");
    EXPECT_EQ(s.status, 0) << "python3-shapely instalado? " << s.texto;
    std::vector<Pescocos> out;
    std::istringstream linhas(s.texto);
    std::string linha;
    for (std::size_t i = 0; std::getline(linhas, linha) && i < fila.size(); ++i) {
      const nlohmann::json j = nlohmann::json::parse(linha, nullptr, false);
      Pescocos p{fila[i].first, fila[i].second, 0, {}};
      if (j.is_object()) {
        p.abas = j.value("abas", -1);
        for (const auto& l : j["pescocos"]) p.larguras.push_back(l.get<double>());
      }
      out.push_back(std::move(p));
    }
    EXPECT_EQ(out.size(), fila.size()) << s.texto;
    argumentos.clear();
    fila.clear();
    return out;
  }

  // Every program queued lifts over tabs (`abas` of them, where given), counts them in its
  // header, and each leaves a neck of at least the bridge.
  void cada_aba_deixa(double ponte, int abas = -1) {
    for (const Pescocos& p : medir_fila()) {
      SCOPED_TRACE(p.rotulo);
      EXPECT_GT(p.abas, 0);
      if (abas >= 0) {
        EXPECT_EQ(p.abas, abas);
      }
      EXPECT_EQ(p.abas, abas_no_cabecalho(p.programa));
      EXPECT_EQ(p.larguras.size(), static_cast<std::size_t>(p.abas));
      for (double largura : p.larguras) EXPECT_GE(largura, ponte - 0.05) << p.programa;
    }
  }

  fs::path pasta;
  int arquivos = 0;
  int lidos_pelo_rs274 = 0;
  std::vector<std::string> argumentos;
  std::vector<std::pair<std::string, std::string>> fila;
};

// The point at a distance along a closed profile, the distance taken modulo its length.
Ponto no_perfil(const std::vector<Ponto>& perfil, double perimetro, double d) {
  d = mod_piso(d, perimetro);
  for (std::size_t i = 1; i < perfil.size(); ++i) {
    const double l = std::hypot(perfil[i].x - perfil[i - 1].x, perfil[i].y - perfil[i - 1].y);
    if (d <= l && l > 0) return {perfil[i - 1].x + (perfil[i].x - perfil[i - 1].x) * d / l,
                                 perfil[i - 1].y + (perfil[i].y - perfil[i - 1].y) * d / l};
    d -= l;
  }
  return perfil.back();
}

// The bridge around a distance along the tool-centre profile (the middle of the kerf, where the
// cut leaves the least of it): how far material stays uncut on each side of it, in steps of
// 0.01 mm, a point being cut where some disc of the cutting feeds covers it.
double ponte_em(const std::vector<Ponto>& perfil, double perimetro, double centro, const std::vector<Trecho>& todos,
                double raio) {
  // Only the feeds that come near the bridge: it is shorter than 30 mm here.
  const Ponto c = no_perfil(perfil, perimetro, centro);
  std::vector<Trecho> cortes;
  for (const Trecho& t : todos)
    if (distancia_ponto_trecho(c, t.a, t.b) < raio + 30.0) cortes.push_back(t);
  auto cortado = [&](double d) {
    const Ponto q = no_perfil(perfil, perimetro, d);
    return std::any_of(cortes.begin(), cortes.end(),
                       [&](const Trecho& t) { return distancia_ponto_trecho(q, t.a, t.b) < raio - 1e-4; });
  };
  constexpr double PASSO = 0.01;
  if (cortado(centro)) return 0.0;
  double antes = 0.0, depois = 0.0;
  while (antes < 30.0 && !cortado(centro - antes - PASSO)) antes += PASSO;
  while (depois < 30.0 && !cortado(centro + depois + PASSO)) depois += PASSO;
  return antes + depois;
}

// The dialects registered for a process, the template one with its built-in profile.
std::vector<std::pair<std::string, Parametros>> dialetos_de(ProcessType tipo) {
  std::vector<std::pair<std::string, Parametros>> out;
  for (const ClasseDePostProcessor& d : dialetos_registrados()) {
    const auto& p = d.processos;
    if (!p.empty() && std::find(p.begin(), p.end(), tipo) == p.end()) continue;
    Parametros parametros;
    if (d.dialeto == "NC_TEMPLATE") {
      if (tipo != ProcessType::ROUTER_CNC && tipo != ProcessType::PLASMA) continue;
      parametros.definir("arquivo_template",
                         std::string(tipo == ProcessType::ROUTER_CNC ? "linuxcnc_router" : "plasma_basico"));
    }
    if (tipo == ProcessType::PLASMA) parametros.definir("usar_thc", false);
    out.emplace_back(d.dialeto, std::move(parametros));
  }
  return out;
}

// The kerfs of the factory cutters that cut with their diameter, each once.
std::vector<double> fresas_de_fabrica() {
  std::set<double> kerfs;
  for (const Tool& t : catalogo_padrao())
    if (MachiningConfig(MachiningConfigCampos{.tool = t}).kerf_efetivo(std::nullopt) == t.kerf_mm())
      kerfs.insert(t.kerf_mm());
  return {kerfs.begin(), kerfs.end()};
}

// The panel with automatic tabs, or with bridges placed by hand: 0 starts on the closing
// corner, 145 and 596 lie on two edges, -4 runs across the closing corner.
struct Painel {
  const char* nome;
  std::optional<std::vector<double>> manuais;
  Layout layout() const {
    Placement p(retangulo("Painel", 300, 200), 50, 50);
    if (manuais) p = p.com_abas(*manuais);
    return teste::layout(chapa(600, 400, "", 18.0), {p});
  }
};
const Painel PAINEIS[] = {{"automatica", std::nullopt},
                          {"manuais", std::vector<double>{0.0, 145.0, 596.0}},
                          {"sobre o canto", std::vector<double>{-4.0}}};

struct Medida {
  int pontes = 0;
  double menor = INFINITY, maior = 0.0;
};

// Every bridge of the panel's outer contour, by where it was asked for: centred in each of the
// automatic intervals, or from each hand-placed start.
Medida medir(const ToolPath& caminho, const std::vector<Trecho>& cortes, double comprimento, const Painel& painel) {
  Medida m;
  for (const CutContour& c : caminho.contornos) {
    if (c.tipo != TipoContorno::EXTERNO) continue;
    const std::vector<Ponto> perfil = c.perfil();
    const double p = c.comprimento_perfil_mm();
    const std::size_t n = painel.manuais ? painel.manuais->size() : c.abas.size();
    EXPECT_EQ(c.abas.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const double centro =
          painel.manuais ? (*painel.manuais)[i] + comprimento / 2 : (i + 0.5) * p / static_cast<double>(n);
      const double ponte = ponte_em(perfil, p, centro, cortes, caminho.kerf_mm / 2);
      m.menor = std::min(m.menor, ponte);
      m.maior = std::max(m.maior, ponte);
      ++m.pontes;
    }
  }
  return m;
}

// One case per factory cutter, so that each stays short: every cutter is one of these.
constexpr std::size_t FRESAS_DE_FABRICA = 8;

TEST(PontesCatalogo, CadaFresaDeFabricaTemSeuCaso) { EXPECT_EQ(fresas_de_fabrica().size(), FRESAS_DE_FABRICA); }

class PontesPorFresa : public Pontes, public ::testing::WithParamInterface<std::size_t> {};

// Every factory cutter in every router dialect: each 8 mm tab leaves a neck of 8 mm of material
// in the layer below its top, automatic or by hand, over the closing corner included, and the
// header counts the tabs cut; the tab's span is no longer than that neck needs.
TEST_P(PontesPorFresa, AbasDoRouterDeixamAPontePedida) {
  MachiningConfigCampos u;
  u.abas = TabConfig(TabConfigCampos{.ativas = true, .comprimento_mm = 8.0, .espessura_mm = 1.0});
  const NestingConfig cfg({.kerf_mm = 0.0});
  const std::vector<double> fresas = fresas_de_fabrica();
  ASSERT_LT(GetParam(), fresas.size());
  const double diametro = fresas[GetParam()];
  u.tool = Tool(ToolCampos{.nome = "Fresa", .diametro_mm = diametro});
  const OpcoesToolpath opcoes{.usinagem = MachiningConfig(u)};
  const double topo = opcoes.usinagem->z_topo_da_aba(18.0);
  for (const auto& [dialeto, parametros] : dialetos_de(ProcessType::ROUTER_CNC))
    for (const Painel& painel : PAINEIS) {
      const Machine m = maquina_de(dialeto, ProcessType::ROUTER_CNC, parametros);
      const Layout l = painel.layout();
      ASSERT_DOUBLE_EQ(gerar_toolpath(l, &m, &cfg, opcoes).kerf_mm, diametro);
      conferir(dialeto + " fresa " + texto_curto(diametro) + " " + painel.nome, dialeto,
               get_post_processor(std::string_view(dialeto))->generate(l, m, &cfg, opcoes), diametro, topo);
    }
  for (const Pescocos& p : medir_fila()) {
    SCOPED_TRACE(p.rotulo);
    EXPECT_GT(p.abas, 0);
    EXPECT_EQ(p.abas, abas_no_cabecalho(p.programa));
    for (double largura : p.larguras) {
      EXPECT_GE(largura, 8.0 - 0.05) << p.programa;
      EXPECT_LE(largura, 8.0 + 0.05) << p.programa;
    }
  }
  EXPECT_GT(lidos_pelo_rs274, 0);
}

INSTANTIATE_TEST_SUITE_P(Fresas, PontesPorFresa, ::testing::Range<std::size_t>(0, FRESAS_DE_FABRICA));

// The thermal dialects that switch the beam off over a micro-joint leave the joint asked for,
// under a plasma's kerf and a laser's.
TEST_F(Pontes, MicroJuncoesDeixamAJuncaoPedida) {
  struct Caso {
    ProcessType tipo;
    double kerf;
  };
  for (const Caso& c : {Caso{ProcessType::PLASMA, 1.5}, Caso{ProcessType::LASER, 0.3}})
    for (const double comprimento : {1.0, 2.0, 8.0}) {
      MachiningConfigCampos u;
      u.apenas_abas = true;
      u.abas = TabConfig(TabConfigCampos{.ativas = true, .comprimento_mm = comprimento});
      const OpcoesToolpath opcoes{.usinagem = MachiningConfig(u)};
      const NestingConfig cfg({.kerf_mm = c.kerf});
      int dialetos = 0;
      for (const auto& [dialeto, parametros] : dialetos_de(c.tipo)) {
        SCOPED_TRACE(dialeto + " " + std::string(valor(c.tipo)) + " " + texto_curto(comprimento) + " mm");
        Machine m = maquina_de(dialeto, c.tipo, parametros);
        m.kerf_padrao_mm = c.kerf;
        const auto pp = get_post_processor(std::string_view(dialeto));
        if (!pp->mantem_micro_juncoes(m)) continue;
        ++dialetos;
        const Layout l = PAINEIS[0].layout();
        const ToolPath caminho = gerar_toolpath(l, &m, &cfg, opcoes);
        ASSERT_DOUBLE_EQ(caminho.kerf_mm, c.kerf);
        const std::string programa = pp->generate(l, m, &cfg, opcoes);
        const Medida medida = medir(caminho, avancos(dialeto, programa, c.kerf), comprimento, PAINEIS[0]);
        ASSERT_GT(medida.pontes, 0);
        EXPECT_GE(medida.menor, comprimento - 0.05) << programa;
        EXPECT_LE(medida.maior, comprimento + 0.05) << programa;
      }
      EXPECT_GT(dialetos, 0);
    }
}

// The parts whose tabs fall on corners: a panel whose middle one of three lands on a corner, an
// L whose concave corner draws tabs near it, a frame with a rectangular and a round hole that
// carry tabs too, and a 40 x 40 part asked for 6 tabs, more than fit with the larger cutters.
struct Trabalho {
  const char* nome;
  std::vector<Placement> pecas;
  TabConfigCampos abas;
  bool nos_cantos;  // a bridge placed by hand centred on every corner of each part
  int pedidas;      // the tabs asked for where the count is fixed; 0: every tab asked fits
};

std::vector<Trabalho> trabalhos() {
  const TabConfigCampos espacadas{.ativas = true, .comprimento_mm = 8.0, .espessura_mm = 1.0,
                                  .espacamento_alvo_mm = 340.0, .em_furos = true};
  TabConfigCampos seis = espacadas;
  seis.automatico = false;
  seis.quantidade = 6;
  const std::vector<Placement> tres{bancada::no_lugar_do_painel(), bancada::no_lugar_do_esquadro(),
                                    bancada::no_lugar_da_moldura()};
  std::vector<Placement> quatro = tres;
  quatro.push_back(bancada::no_lugar_do_taco());
  return {{"automaticas", tres, espacadas, false, 0},
          {"seis no taco", {bancada::no_lugar_do_taco()}, seis, false, 6},
          {"nos cantos", quatro, espacadas, true, 0}};
}

class PescocosNosCantos : public Pontes,
                          public ::testing::WithParamInterface<std::pair<double, KerfCompensationMode>> {};

// Wherever a tab falls, at a corner too, and whoever compensates the tool's radius, the material
// left in the tab layer joins each part to the sheet at every tab by a neck of the 8 mm asked,
// measured on LinuxCNC's own run of the program; the header's count is the count cut, and the
// program warns when fewer tabs fit than were asked.
TEST_P(PescocosNosCantos, CadaAbaDeixaOPescocoPedido) {
  const auto [diametro, modo] = GetParam();
  const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = modo});
  const Machine m = maquina_de("LINUXCNC", ProcessType::ROUTER_CNC);
  for (const Trabalho& t : trabalhos()) {
    MachiningConfigCampos u;
    u.tool = Tool(ToolCampos{.nome = "Fresa", .diametro_mm = diametro});
    u.abas = TabConfig(t.abas);
    const OpcoesToolpath opcoes{.usinagem = MachiningConfig(u)};
    Layout l = layout(bancada::chapa_das_abas(), t.pecas);
    if (t.nos_cantos) l = bancada::com_pontes_nos_cantos(l, gerar_toolpath(l, &m, &cfg, opcoes), 8.0);
    const std::string programa = get_post_processor(std::string_view("LINUXCNC"))->generate(l, m, &cfg, opcoes);
    const int cortadas = abas_no_cabecalho(programa);
    if (cortadas < t.pedidas)
      EXPECT_NE(programa.find("Foram cortadas " + std::to_string(cortadas) + " das " + std::to_string(t.pedidas)),
                std::string::npos)
          << t.nome << "\n" << programa;
    else
      EXPECT_EQ(programa.find("Foram cortadas"), std::string::npos) << t.nome << "\n" << programa;
    conferir(t.nome, "LINUXCNC", programa, diametro, opcoes.usinagem->z_topo_da_aba(18.0));
  }
  cada_aba_deixa(8.0);
  EXPECT_EQ(lidos_pelo_rs274, 3);
}

INSTANTIATE_TEST_SUITE_P(Fresas, PescocosNosCantos,
                         ::testing::Values(std::pair{3.175, KerfCompensationMode::SOFTWARE},
                                           std::pair{12.7, KerfCompensationMode::SOFTWARE},
                                           std::pair{6.0, KerfCompensationMode::MAQUINA},
                                           std::pair{12.7, KerfCompensationMode::MAQUINA}));

class PescocosNaChapa : public Pontes,
                        public ::testing::WithParamInterface<std::pair<double, KerfCompensationMode>> {};

// Nine squares a kerf apart share their inner grooves: on the material every pass of the sheet
// leaves (each neighbour's full-depth pass included), every tab the program lifts over leaves a
// neck of the 8 mm asked, the header counts those tabs, and the middle square, which no stretch
// outside a shared groove holds, is named in the program as held by nothing.
TEST_P(PescocosNaChapa, CadaAbaDeixaOPescocoComOsPassesVizinhos) {
  const auto [diametro, modo] = GetParam();
  MachiningConfigCampos u;
  u.tool = Tool(ToolCampos{.nome = "Fresa", .diametro_mm = diametro});
  u.abas = TabConfig(TabConfigCampos{.ativas = true, .comprimento_mm = 8.0, .espessura_mm = 1.0});
  const OpcoesToolpath opcoes{.usinagem = MachiningConfig(u)};
  const NestingConfig cfg({.kerf_mm = diametro, .compensacao_kerf = modo});
  const Machine m = maquina_de("LINUXCNC", ProcessType::ROUTER_CNC);
  const std::string programa =
      get_post_processor(std::string_view("LINUXCNC"))->generate(grade_de_quadrados(diametro), m, &cfg, opcoes);
  EXPECT_TRUE(contem_sem_caixa(programa, "Nada segura 1 peca")) << programa;
  EXPECT_TRUE(contem_sem_caixa(programa, "'Q5' #1.")) << programa;
  conferir("grade", "LINUXCNC", programa, diametro, opcoes.usinagem->z_topo_da_aba(18.0));
  cada_aba_deixa(8.0, 16);
  EXPECT_EQ(lidos_pelo_rs274, 1);
}

INSTANTIATE_TEST_SUITE_P(Fresas, PescocosNaChapa,
                         ::testing::Values(std::pair{3.175, KerfCompensationMode::SOFTWARE},
                                           std::pair{12.7, KerfCompensationMode::SOFTWARE},
                                           std::pair{6.0, KerfCompensationMode::MAQUINA}));

class PontesManuaisNoCantoConcavo : public Pontes, public ::testing::WithParamInterface<double> {};

// An L with a bridge placed by hand every 25 mm, cut under the controller's compensation: a
// bridge that starts where the controller trims the concave corner rises where the controller's
// path goes on past it, so the interpreter reads the program to its end and every bridge leaves
// the 8 mm asked, as the header says; spans that come to overlap there are one lift, counted once.
TEST_P(PontesManuaisNoCantoConcavo, CadaPonteDeixaOPedido) {
  const double diametro = GetParam();
  MachiningConfigCampos u;
  u.tool = Tool(ToolCampos{.nome = "Fresa", .diametro_mm = diametro});
  u.abas = TabConfig(TabConfigCampos{.ativas = true, .comprimento_mm = 8.0, .espessura_mm = 1.0});
  const OpcoesToolpath opcoes{.usinagem = MachiningConfig(u)};
  const NestingConfig cfg({.kerf_mm = diametro, .compensacao_kerf = KerfCompensationMode::MAQUINA});
  const PartPtr l = Part::criar(
      {.nome = "Esquadro", .geometry = make_polygon({{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 200}, {0, 200}})});
  std::vector<double> inicios;
  for (int k = 0; k < 32; ++k) inicios.push_back(25.0 * k);
  const Layout trabalho = layout(chapa(600, 600, "", 18.0), {Placement(l, 100, 100).com_abas(inicios)});
  for (const char* dialeto : {"LINUXCNC", "MACH3"}) {
    const Machine m = maquina_de(dialeto, ProcessType::ROUTER_CNC);
    const std::string programa = get_post_processor(std::string_view(dialeto))->generate(trabalho, m, &cfg, opcoes);
    EXPECT_TRUE(contem_sem_caixa(programa, " - 8 mm de comprimento")) << programa;
    EXPECT_FALSE(contem_sem_caixa(programa, "posta(s) a mao")) << programa;
    conferir(dialeto, dialeto, programa, diametro, opcoes.usinagem->z_topo_da_aba(18.0));
  }
  cada_aba_deixa(8.0);
  EXPECT_EQ(lidos_pelo_rs274, 2);
}

INSTANTIATE_TEST_SUITE_P(Fresas, PontesManuaisNoCantoConcavo, ::testing::Values(6.0, 12.7));

}  // namespace
}  // namespace ravelin
