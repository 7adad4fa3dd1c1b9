// Plain runner: the necks of material router programs leave at their holding tabs, over a matrix
// of parts, cutters, compensation modes, tab layouts and dialects. Each program is read back by
// LinuxCNC's interpreter (`rs274 -g`); a dialect it does not read to the end is counted and left
// out. The material is measured by tests/exporters/data/pescocos_das_abas.py (Shapely), not by
// the tab model. Prints one line per part set, tab layout, compensation and cutter, then the
// totals; the exit status is 1 when any tab leaves less than its bridge or the header's count
// is not the count cut.
//   pescocos_das_abas PASTA

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/layout.h"
#include "core/machine.h"
#include "core/numeros.h"
#include "core/part.h"
#include "core/sheet.h"
#include "core/texto.h"
#include "core/tool_catalogue.h"
#include "exporters/exporters.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/registro.h"
#include "exporters/toolpath_geracao.h"
#include "pecas_com_abas.h"
#include "processo_filho.h"

namespace {

using namespace ravelin;
namespace fs = std::filesystem;

// Used three ways: the tab length asked for in the settings, the length of the bridges centred on
// corners, and the width each measured neck is held against.
constexpr double PONTE_MM = 8.0;
// Sets the tab top for both part sets, so it must agree with the 18 mm that chapa_das_abas gives
// its own sheet.
constexpr double ESPESSURA_MM = 18.0;

// The four parts of the tab matrix, far apart on one sheet.
Layout quatro_pecas() {
  Layout out{.sheet = bancada::chapa_das_abas()};
  out.placements = {bancada::no_lugar_do_painel(), bancada::no_lugar_do_esquadro(), bancada::no_lugar_da_moldura(),
                    bancada::no_lugar_do_taco()};
  return out;
}

// Rectangles from 100 x 50 to 800 x 400 (each height up to half the width), in rows.
Layout retangulos() {
  Layout out{.sheet = Sheet::criar({.largura_mm = 3000, .altura_mm = 3000, .espessura_mm = ESPESSURA_MM})};
  double x = 40, y = 40, linha = 0;
  for (int w = 100; w <= 800; w += 100)
    for (int h = 50; h <= w / 2; h += 50) {
      // Wraps before a part would pass x = 2960. The first row ends with the 400 x 100 part, x
      // then being 2720; the 400 x 150 would reach 3120, so it starts a row at y = 40 + 150 + 60 =
      // 250.
      if (x + w > 2960) {
        x = 40;
        y += linha + 60;
        linha = 0;
      }
      out.placements.emplace_back(Part::retangular("R" + std::to_string(w) + "x" + std::to_string(h), w, h), x, y);
      x += w + 60;
      linha = std::max<double>(linha, h);
    }
  return out;
}

// One tab layout of the matrix. With nos_cantos set, main also puts bridges on the corners by
// hand, while abas still goes into the machining settings.
struct Modo {
  const char* nome;
  TabConfigCampos abas;
  bool nos_cantos;
};

std::vector<Modo> modos() {
  const TabConfigCampos padrao{.ativas = true, .comprimento_mm = PONTE_MM, .espessura_mm = 1.0, .em_furos = true};
  TabConfigCampos impar = padrao;
  impar.espacamento_alvo_mm = 340.0;
  TabConfigCampos oito = padrao;
  oito.automatico = false;
  oito.quantidade = 8;
  return {{"automaticas", padrao, false},
          {"automaticas a 340", impar, false},
          {"oito", oito, false},
          {"nos cantos", padrao, true}};
}

// The set sorts the diameters and drops equal ones, so a catalogue cutter of 6 mm adds no second
// run. A catalogue tool counts only when its effective kerf, with no value passed in, is exactly
// its own kerf.
std::vector<double> fresas() {
  std::set<double> kerfs{3.175, 6.0, 8.0, 12.7};
  for (const Tool& t : catalogo_padrao())
    if (MachiningConfig(MachiningConfigCampos{.tool = t}).kerf_efetivo(std::nullopt) == t.kerf_mm())
      kerfs.insert(t.kerf_mm());
  return {kerfs.begin(), kerfs.end()};
}

// A dialect with the machine parameters it is run with; compensa decides whether it takes part in
// the MAQUINA runs.
struct Dialeto {
  std::string nome;
  Parametros parametros;
  bool compensa;
};

std::vector<Dialeto> dialetos() {
  std::vector<Dialeto> out;
  for (const ClasseDePostProcessor& d : dialetos_registrados()) {
    const auto& p = d.processos;
    // An empty process list lets the dialect through; otherwise it must name ROUTER_CNC.
    if (!p.empty() && std::find(p.begin(), p.end(), ProcessType::ROUTER_CNC) == p.end()) continue;
    Parametros parametros;
    if (d.dialeto == "NC_TEMPLATE") parametros.definir("arquivo_template", std::string("linuxcnc_router"));
    // A post-processor is created here just to read its compensation flag.
    out.push_back({d.dialeto, parametros, d.criar()->compensacao_pelo_controlador});
  }
  return out;
}

// Reads the count from the first "abas: " of the lowercased program: "abas: 12 x" gives 12, the
// text between the label's six characters and the next space. No label means 0 tabs, and a number
// that can't be read gives -1.
int abas_no_cabecalho(const std::string& programa) {
  const std::string texto = minusculas(programa);
  const std::size_t k = texto.find("abas: ");
  if (k == std::string::npos) return 0;
  return static_cast<int>(ler_numero(texto.substr(k + 6, texto.find(' ', k + 6) - k - 6)).value_or(-1));
}

// One program the interpreter read to its end: movimentos is the path of the saved trace, and raio
// and topo are what the checker needs to measure it.
struct Programa {
  std::string grupo;
  std::string movimentos;
  double raio, topo;
  int abas_cabecalho;
};

// abas sums the header counts and medidas the checker's; contagens_erradas counts programs,
// estreitas counts single necks. menor starts at infinity so that the first neck replaces it.
struct Grupo {
  int programas = 0, abas = 0, medidas = 0, contagens_erradas = 0, estreitas = 0;
  double menor = INFINITY;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: pescocos_das_abas PASTA\n");
    return 2;
  }
  const fs::path pasta = argv[1];
  fs::create_directories(pasta);
  const fs::path checador = fs::path(RAVELIN_SOURCE_ROOT) / "tests/exporters/data/pescocos_das_abas.py";
  // Comes before the first call of dialetos(), which walks the registered post-processors.
  registrar_exportadores();
  const std::vector<std::pair<const char*, Layout>> chapas{{"quatro pecas", quatro_pecas()},
                                                           {"retangulos", retangulos()}};
  std::vector<Programa> programas;
  std::map<std::string, int> nao_lidos;  // by dialect
  // Runs on across the whole matrix, so no two programs share a file name.
  int arquivo = 0;
  for (const auto& [nome_da_chapa, base] : chapas)
    for (const Modo& modo : modos())
      for (KerfCompensationMode compensacao : {KerfCompensationMode::SOFTWARE, KerfCompensationMode::MAQUINA})
        for (double diametro : fresas()) {
          const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = compensacao});
          MachiningConfigCampos u;
          u.tool = Tool(ToolCampos{.nome = "Fresa", .diametro_mm = diametro});
          u.abas = TabConfig(modo.abas);
          const OpcoesToolpath opcoes{.usinagem = MachiningConfig(u)};
          const double topo = opcoes.usinagem->z_topo_da_aba(ESPESSURA_MM);
          // The dialect is left out of the key, so one printed row pools the programs of all
          // dialects.
          const std::string grupo = std::string(nome_da_chapa) + " | " + modo.nome + " | " +
                                    std::string(valor(compensacao)) + " | fresa " + texto_curto(diametro);
          for (const Dialeto& d : dialetos()) {
            Machine m;
            m.nome = "Router";
            m.tipo_processo = ProcessType::ROUTER_CNC;
            m.dialeto_controlador = d.nome;
            m.parametros = d.parametros;
            if (compensacao == KerfCompensationMode::MAQUINA && !d.compensa) continue;
            Layout l = base;
            // The bridges need the profiles of a tool path, so one is generated first from the
            // layout without them; the program is then generated from the changed copy, and base
            // stays as it was for the next dialect.
            if (modo.nos_cantos) l = bancada::com_pontes_nos_cantos(l, gerar_toolpath(l, &m, &cfg, opcoes), PONTE_MM);
            const std::string programa = get_post_processor(std::string_view(d.nome))->generate(l, m, &cfg, opcoes);
            const std::string base_arquivo = "p" + std::to_string(arquivo++);
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the interpreter opens it.
            std::ofstream(pasta / (base_arquivo + ".ngc"), std::ios::binary) << programa;
            // The tool table gives the diameter in inches: 12.7 mm is written as 0.50000000.
            std::ofstream(pasta / (base_arquivo + ".tbl"), std::ios::binary)
                << "T1 P1 D" << texto_fixo(diametro / 25.4, 8) << " Z0 ;\n";
            const std::optional<std::string> traco = bench::saida_de(
                {"env", "HOME=" + pasta.string(), "rs274", "-g", "-t", (pasta / (base_arquivo + ".tbl")).string(),
                 (pasta / (base_arquivo + ".ngc")).string()});
            // An empty result means the interpreter didn't start or ended with an error; a trace
            // without PROGRAM_END() stopped short of the end.
            if (!traco || traco->find("PROGRAM_END()") == std::string::npos) {
              ++nao_lidos[d.nome];
              continue;
            }
            const fs::path mov = pasta / (base_arquivo + ".txt");
            std::ofstream(mov, std::ios::binary) << *traco;
            programas.push_back({grupo, mov.string(), diametro / 2, topo, abas_no_cabecalho(programa)});
          }
        }

  // The map sorts by key, so ordem keeps the order in which groups first appear, for printing.
  std::map<std::string, Grupo> grupos;
  std::vector<std::string> ordem;
  Grupo total;
  // One Python start serves up to 200 programs, which also bounds the argument list; 450 programs
  // go as 200, 200 and 50.
  constexpr std::size_t LOTE = 200;
  for (std::size_t de = 0; de < programas.size(); de += LOTE) {
    std::vector<std::string> args{"/usr/bin/python3", checador.string()};
    const std::size_t ate = std::min(programas.size(), de + LOTE);
    for (std::size_t i = de; i < ate; ++i)
      args.push_back(programas[i].movimentos + ":" + texto_plano(programas[i].raio) + ":" +
                     texto_plano(programas[i].topo));
    const std::optional<std::string> saida = bench::saida_de(args);
    if (!saida) {
      std::fprintf(stderr, "o checador falhou (python3-shapely instalado?)\n");
      return 1;
    }
    std::istringstream linhas(*saida);
    std::string linha;
    // Output lines are matched to programs by position, so the checker must print one line per
    // argument, in argument order.
    for (std::size_t i = de; i < ate && std::getline(linhas, linha); ++i) {
      const Programa& p = programas[i];
      // Must come before the lookup below, which inserts the key.
      if (!grupos.count(p.grupo)) ordem.push_back(p.grupo);
      Grupo& g = grupos[p.grupo];
      // With exceptions off, a bad line parses to a value that isn't an object; its count becomes
      // -1, which differs from any header count of 0 or more.
      const nlohmann::json j = nlohmann::json::parse(linha, nullptr, false);
      const int abas = j.is_object() ? j.value("abas", -1) : -1;
      std::vector<double> larguras;
      if (j.is_object())
        for (const auto& w : j["pescocos"]) larguras.push_back(w.get<double>());
      for (Grupo* alvo : {&g, &total}) {
        ++alvo->programas;
        alvo->abas += p.abas_cabecalho;
        alvo->medidas += abas;
        alvo->contagens_erradas += abas != p.abas_cabecalho ? 1 : 0;
        for (double w : larguras) {
          alvo->menor = std::min(alvo->menor, w);
          // Allows 0.05 mm of tolerance: a neck of 7.96 passes, one of 7.94 counts as narrow.
          alvo->estreitas += w < PONTE_MM - 0.05 ? 1 : 0;
        }
      }
    }
  }
  std::printf("%-62s %5s %6s %6s %5s %5s %8s\n", "chapa | abas | compensacao | fresa", "progs", "abas", "medid",
              "difer", "estr", "menor");
  for (const std::string& nome : ordem) {
    const Grupo& g = grupos[nome];
    std::printf("%-62s %5d %6d %6d %5d %5d %8s\n", nome.c_str(), g.programas, g.abas, g.medidas, g.contagens_erradas,
                g.estreitas, texto_fixo(g.menor, 3).c_str());
  }
  for (const auto& [dialeto, n] : nao_lidos) std::printf("nao lidos pelo rs274: %s %d\n", dialeto.c_str(), n);
  std::printf("tab_necks programs=%d tabs_in_headers=%d tabs_measured=%d count_mismatches=%d necks_under_%s=%d "
              "narrowest=%s\n",
              total.programas, total.abas, total.medidas, total.contagens_erradas,
              texto_curto(PONTE_MM - 0.05).c_str(), total.estreitas, texto_fixo(total.menor, 3).c_str());
  return total.contagens_erradas == 0 && total.estreitas == 0 ? 0 : 1;
}
