// The tool path and the G-code of every built-in dialect, for the benchmark's sheets and a
// table of small layouts, against files written by an earlier build of the same code: any
// change in the lead choice, the order, the tabs or the knife corrections shows up here.
// RAVELIN_REESCREVER_FIXTURES=1 writes the files instead of comparing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../bench/toolpath_chapas.h"
#include "core/numeros.h"
#include "exporters/gcode/gcode.h"
#include "exporters/gcode/registro.h"
#include "toolpath_fixture.h"

namespace ravelin {
namespace {

using bancada::Corte;
namespace fs = std::filesystem;

// One sheet with the settings it is cut with. The name serves both as the suffix of the GoogleTest
// case and as the stem of the expected file, so it must be unique and hold only letters, digits
// and underscores.
struct Caso {
  std::string nome;
  Layout layout;
  Corte corte;
};

std::string p(double v) { return texto_plano(v); }

// Field order, spacing and labels are part of the stored files: altering any of them here makes
// every case differ until the files are written again.
std::string descrever(const ToolPath& tp) {
  std::ostringstream o;
  o << "chapa " << p(tp.largura_chapa_mm) << " x " << p(tp.altura_chapa_mm) << " kerf " << p(tp.kerf_mm) << " "
    << valor(tp.compensacao) << " abas " << tp.total_abas() << "\n";
  for (const CutContour& c : tp.contornos) {
    o << "contorno " << valor(c.tipo) << " " << c.peca << " #" << c.instancia << " perfil " << c.inicio_perfil
      << " saida " << c.pontos_lead_out << " area " << p(c.area_mm2);
    // Written only when the contour has a depth, so a contour without one stays distinct from one
    // with a depth of zero.
    if (c.profundidade_mm) o << " profundidade " << p(*c.profundidade_mm);
    o << "\n abas";
    for (const Aba& a : c.abas) o << " " << p(a.inicio_mm) << "+" << p(a.comprimento_mm);
    o << "\n elevacoes";
    for (int e : c.elevacoes) o << " " << e;
    o << "\n";
    // Points go out in path order, one per line, so a moved start or a reversed direction shows up
    // even when the shape is the same.
    for (const Ponto& q : c.pontos) o << " " << p(q.x) << " " << p(q.y) << "\n";
  }
  return o.str();
}

// The built-in dialects alone, whatever another test left in the registry.
std::vector<ClasseDePostProcessor> dialetos_embutidos() {
  // A copy by value, taken before the registry is emptied, so that the last call can put back what
  // other tests rely on.
  const std::vector<ClasseDePostProcessor> antes = dialetos_registrados();
  substituir_dialetos({});
  registrar_dialetos_embutidos();
  std::vector<ClasseDePostProcessor> embutidos = dialetos_registrados();
  substituir_dialetos(antes);
  return embutidos;
}

// Joins the path dump and one "===" section per dialect, all from the same layout, config and
// options. A change in the path therefore shows in the first part, and one confined to a single
// dialect only in its section.
std::string registro_completo(const Caso& caso, const std::vector<ClasseDePostProcessor>& dialetos) {
  const Corte& k = caso.corte;
  std::string texto = descrever(gerar_toolpath(caso.layout, k.machine(), &k.config, k.opcoes));
  for (const ClasseDePostProcessor& d : dialetos) {
    // The dialect name travels in the machine, so a case without a machine gets a default one to
    // carry it.
    Machine m = k.com_maquina ? k.maquina : Machine{};
    m.dialeto_controlador = d.dialeto;
    texto += "=== " + d.dialeto + "\n";
    // A dialect may refuse a case; its message then becomes the expected text, and the remaining
    // dialects still run. Nothing of the program is appended when generate throws, so the section
    // holds the error line alone.
    try {
      texto += d.criar()->generate(caso.layout, m, &k.config, k.opcoes);
    } catch (const std::exception& e) {
      texto += std::string("erro: ") + e.what() + "\n";
    }
  }
  return texto;
}

Corte com(ProcessType tipo, Parametros parametros = {}, NestingConfigCampos config = {.kerf_mm = 0.0},
          std::optional<MachiningConfig> usinagem = {}) {
  Corte c;
  c.nome = std::string(valor(tipo));
  // Makes registro_completo hand this machine to the dialects instead of a default one.
  c.com_maquina = true;
  c.maquina = teste::maquina(tipo, tipo == ProcessType::KNIFE ? 0.0 : 1.0, std::move(parametros));
  c.config = NestingConfig(config);
  c.opcoes.usinagem = std::move(usinagem);
  return c;
}

MachiningConfig com_abas(TabConfigCampos abas, bool apenas_abas = false) {
  MachiningConfigCampos u;
  u.tool = Tool(ToolCampos{.nome = "Fresa 3", .diametro_mm = 3.0});
  u.abas = TabConfig(abas);
  u.apenas_abas = apenas_abas;
  return MachiningConfig(u);
}

// Built afresh on each call, once to list the names and again in every test, so the names must
// come out the same each time.
std::vector<Caso> casos() {
  const PartPtr placa = bancada::chapa_de_placas(1).placements[0].part;
  const PartPtr ele = Part::criar(
      {.nome = "Esquadro", .geometry = make_polygon({{0, 0}, {60, 0}, {60, 15}, {15, 15}, {15, 50}, {0, 50}})});
  // The tip at (50, 0) closes at about 15 degrees (12 mm of rise over 45 mm), a sharp corner for
  // the leads and the knife.
  const PartPtr cunha = Part::criar({.nome = "Cunha", .geometry = make_polygon({{0, 0}, {50, 0}, {5, 12}})});
  const PartPtr furada = teste::com_furo("Moldura", 80, 60, 20, 15, 40, 30);
  const PartPtr logo = Part::retangular("Logo", 30, 10, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1.0});
  const PartPtr tira = teste::retangulo("Tira", 30, 8);

  // Holes, angles, a part on the sheet's corner and two parts closer than a lead.
  const std::vector<Placement> mistura{
      Placement(placa, 5, 5, 0, 0),     Placement(placa, 50, 5, 90, 1),  Placement(ele, 100, 5, 0, 0),
      Placement(ele, 100, 60, 180, 1),  Placement(cunha, 170, 5, 30, 0), Placement(cunha, 0, 150, 0, 1),
      Placement(furada, 200, 100, 0, 0), Placement(furada, 200, 40.5, 0, 1)};
  // Engravings among the cut parts, one inside a frame's hole.
  const std::vector<Placement> gravadas{Placement(furada, 10, 10, 0, 0), Placement(logo, 35, 32, 0, 0),
                                        Placement(logo, 100, 10, 90, 1), Placement(tira, 95, 50, 0, 0)};
  // Manual tabs: wrapping past the closing vertex, an empty list, starts beyond the profile.
  const std::vector<Placement> abas_manuais{Placement(furada, 10, 10, 0, 0).com_abas(std::vector{-4.0}),
                                            Placement(furada, 100, 10, 0, 1).com_abas(std::vector<double>{}),
                                            Placement(furada, 10, 80, 0, 2).com_abas(std::vector{10.0, 500.0}),
                                            Placement(ele, 100, 80, 90, 0)};
  // The same part at the same angle in different company: open, crowded, on the edges.
  std::vector<Placement> apertado;
  // Four columns by three rows at a pitch of 31 x 9 mm, which leaves 1 mm between strips of 30 x
  // 8. Strip 5, for instance, falls in column 1, row 1, at (31, 9).
  for (int i = 0; i < 12; ++i) apertado.emplace_back(tira, (i % 4) * 31.0, (i / 4) * 9.0, 0, i);
  apertado.emplace_back(tira, 150, 60, 0, 12);
  // The strip below ends at 60 + 8 = 68, so the gap here is 1.5 mm.
  apertado.emplace_back(tira, 150, 69.5, 0, 13);
  apertado.emplace_back(tira, 150, 90, 90, 14);
  apertado.emplace_back(cunha, 200, 5, 0, 0);
  // The wedge below reaches 5 + 12 = 17 at its highest point, 1 mm short of this one.
  apertado.emplace_back(cunha, 200, 18, 0, 1);

  const auto folha = [] { return teste::chapa(300, 200, "", 3.0); };
  const auto router_abas = com_abas({.ativas = true, .comprimento_mm = 6.0, .em_furos = true});
  // The same placements recur under several processes, so a difference can be traced to the
  // process or to the sheet. A new entry needs its expected file written before it can pass.
  std::vector<Caso> t{
      {"mistura_plasma_arco", teste::layout(folha(), mistura), com(ProcessType::PLASMA, {{"lead_forma", std::string("arco")}})},
      {"mistura_laser_reto_maquina", teste::layout(folha(), mistura),
       com(ProcessType::LASER,
           {{"lead_forma", std::string("reto")}, {"lead_in_mm", 4.0}, {"lead_out_mm", 2.0}},
           {.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA})},
      {"mistura_jato_sem_compensacao", teste::layout(folha(), mistura),
       com(ProcessType::WATERJET, {}, {.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::NENHUMA})},
      {"gravacoes_laser", teste::layout(folha(), gravadas), com(ProcessType::LASER, {{"lead_in_mm", 5.0}})},
      {"gravacoes_router_abas", teste::layout(folha(), gravadas), com(ProcessType::ROUTER_CNC, {}, {.kerf_mm = 0.0}, router_abas)},
      {"abas_manuais_router", teste::layout(folha(), abas_manuais),
       com(ProcessType::ROUTER_CNC, {}, {.kerf_mm = 0.0}, router_abas)},
      {"abas_manuais_plasma_leads", teste::layout(folha(), abas_manuais),
       com(ProcessType::PLASMA, {{"lead_in_mm", 8.0}, {"lead_out_mm", 3.0}}, {.kerf_mm = 0.0},
           com_abas({.ativas = true, .automatico = false, .quantidade = 3, .comprimento_mm = 2.0}, true))},
      {"faca_levantar", teste::layout(folha(), mistura),
       com(ProcessType::KNIFE, {{"canto_faca", std::string("levantar")}})},
      {"faca_arraste", teste::layout(folha(), mistura),
       com(ProcessType::KNIFE, {{"canto_faca", std::string("arraste")}, {"overcut_mm", 1.0}})},
      {"apertado_plasma", teste::layout(folha(), apertado), com(ProcessType::PLASMA)},
      {"apertado_laser_compensado", teste::layout(folha(), apertado),
       com(ProcessType::LASER, {{"lead_in_mm", 3.0}}, {.kerf_mm = 0.8})},
      {"chapa_vazia", teste::layout(folha(), {}), com(ProcessType::PLASMA)},
  };
  // The prefix keeps the benchmark's names apart from those in the table above.
  for (const Corte& c : bancada::cortes()) t.push_back({"placas_" + c.nome, bancada::chapa_de_placas(24), c});
  return t;
}

fs::path pasta() { return fs::path(RAVELIN_TEST_DATA) / "toolpath_identidade"; }

// Read in binary, as the files are written, so line endings are compared untouched. A file that
// cannot be opened gives an empty string, which is why the test checks that it exists first.
std::string ler(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::ostringstream o;
  o << in.rdbuf();
  return o.str();
}

// The first line where the two texts part, for a readable failure.
std::string primeira_diferenca(const std::string& esperado, const std::string& obtido) {
  std::istringstream a(esperado), b(obtido);
  std::string la, lb;
  for (int linha = 1;; ++linha) {
    // Both streams advance on every pass, before either result is tested, which keeps them on the
    // same line number.
    const bool ha = static_cast<bool>(std::getline(a, la)), hb = static_cast<bool>(std::getline(b, lb));
    // Reached for unequal texts when only the final newline differs, as with "a\n" against "a".
    if (!ha && !hb) return "iguais linha a linha";
    if (!ha || !hb || la != lb)
      return "linha " + std::to_string(linha) + ": esperado '" + (ha ? la : "<fim>") + "', obtido '" +
             (hb ? lb : "<fim>") + "'";
  }
}

// The parameter is the name alone; the test body looks the case up in casos().
class ToolpathIdentidade : public ::testing::TestWithParam<std::string> {};

TEST_P(ToolpathIdentidade, CaminhoEGCodeDeCadaDialetoIguaisAosGravados) {
  const std::vector<Caso> todos = casos();
  const auto caso = std::find_if(todos.begin(), todos.end(), [](const Caso& c) { return c.nome == GetParam(); });
  ASSERT_NE(caso, todos.end());
  const std::vector<ClasseDePostProcessor> dialetos = dialetos_embutidos();
  // Without dialects the record would hold only the path and no G-code would be compared.
  ASSERT_FALSE(dialetos.empty());
  const std::string obtido = registro_completo(*caso, dialetos);
  const fs::path arquivo = pasta() / (caso->nome + ".txt");
  // Only the variable's presence counts: an empty value or 0 also rewrites the file and ends the
  // test without comparing.
  if (std::getenv("RAVELIN_REESCREVER_FIXTURES")) {
    fs::create_directories(pasta());
    std::ofstream(arquivo, std::ios::binary) << obtido;
    return;
  }
  ASSERT_TRUE(fs::exists(arquivo)) << arquivo;
  const std::string esperado = ler(arquivo);
  // Compared as a boolean so that a failure prints the first differing line rather than two whole
  // programs.
  EXPECT_TRUE(esperado == obtido) << primeira_diferenca(esperado, obtido);
}

std::vector<std::string> nomes_dos_casos() {
  std::vector<std::string> nomes;
  for (const Caso& c : casos()) nomes.push_back(c.nome);
  return nomes;
}

// Using the case name as the suffix lets one case be run by filter, such as *faca_arraste.
INSTANTIATE_TEST_SUITE_P(Casos, ToolpathIdentidade, ::testing::ValuesIn(nomes_dos_casos()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace ravelin
