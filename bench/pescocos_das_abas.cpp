// Plain runner: the necks of material router programs leave at their holding tabs, over a matrix
// of parts, cutters, compensation modes, tab layouts and dialects. Each program is read back by
// LinuxCNC's interpreter (`rs274 -g`) where it reads the dialect, else by a reading of its
// G0/G1 words (software compensation only: without the controller's offset the words are the
// path); the material is measured by tests/exporters/data/pescocos_das_abas.py (Shapely), not
// by the tab model. Prints one line per part set, tab layout, compensation and cutter, then the
// totals.
//   pescocos_das_abas PASTA
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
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
#include "processo_filho.h"

namespace {

using namespace ravelin;
namespace fs = std::filesystem;

constexpr double PONTE_MM = 8.0;
constexpr double ESPESSURA_MM = 18.0;

Contour circulo(double cx, double cy, double raio, int lados = 64) {
  Contour c;
  for (int i = 0; i < lados; ++i) {
    const double a = 2.0 * std::numbers::pi * i / lados;
    c.push_back({cx + raio * std::cos(a), cy + raio * std::sin(a)});
  }
  return c;
}

// The four parts of the tab matrix, far apart on one sheet.
Layout quatro_pecas() {
  const PartPtr painel = Part::retangular("Painel", 300, 200);
  const PartPtr l = Part::criar(
      {.nome = "Esquadro", .geometry = make_polygon({{0, 0}, {250, 0}, {250, 80}, {100, 80}, {100, 200}, {0, 200}})});
  const PartPtr moldura = Part::criar(
      {.nome = "Moldura",
       .geometry = make_polygon({{0, 0}, {300, 0}, {300, 200}, {0, 200}},
                                {{{40, 70}, {140, 70}, {140, 130}, {40, 130}}, circulo(220, 100, 35)})});
  const PartPtr taco = Part::retangular("Taco", 40, 40);
  Layout out{.sheet = Sheet::criar({.largura_mm = 1200, .altura_mm = 800, .espessura_mm = ESPESSURA_MM})};
  out.placements = {Placement(painel, 50, 50), Placement(l, 450, 50), Placement(moldura, 800, 50),
                    Placement(taco, 50, 400)};
  return out;
}

// Rectangles from 100 x 50 to 800 x 400 (each height up to half the width), in rows.
Layout retangulos() {
  Layout out{.sheet = Sheet::criar({.largura_mm = 3000, .altura_mm = 3000, .espessura_mm = ESPESSURA_MM})};
  double x = 40, y = 40, linha = 0;
  for (int w = 100; w <= 800; w += 100)
    for (int h = 50; h <= w / 2; h += 50) {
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

double distancia_ao_longo(const std::vector<Ponto>& perfil, Ponto p) {
  double melhor = INFINITY, onde = 0.0, andado = 0.0;
  for (std::size_t i = 1; i < perfil.size(); ++i) {
    const Ponto a = perfil[i - 1], b = perfil[i];
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    if (l > 0) {
      const double t = std::clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (l * l), 0.0, 1.0);
      const double d = std::hypot(a.x + t * (b.x - a.x) - p.x, a.y + t * (b.y - a.y) - p.y);
      if (d < melhor) {
        melhor = d;
        onde = andado + t * l;
      }
    }
    andado += l;
  }
  return onde;
}

// A bridge centred on every corner of each part, on the profile the tool path cuts it by.
Layout com_pontes_nos_cantos(Layout l, const ToolPath& caminho) {
  for (std::size_t k = 0; k < l.placements.size(); ++k)
    for (const CutContour& c : caminho.contornos) {
      if (c.tipo != TipoContorno::EXTERNO || c.colocacao != static_cast<int>(k)) continue;
      std::vector<double> inicios;
      const Contour& cantos = l.placements[k].geometry().exterior();
      for (std::size_t i = 0; i + 1 < cantos.size(); ++i)
        inicios.push_back(distancia_ao_longo(c.perfil(), cantos[i]) - PONTE_MM / 2);
      l.placements[k] = l.placements[k].com_abas(inicios);
    }
  return l;
}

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

std::vector<double> fresas() {
  std::set<double> kerfs{3.175, 6.0, 8.0, 12.7};
  for (const Tool& t : catalogo_padrao())
    if (MachiningConfig(MachiningConfigCampos{.tool = t}).kerf_efetivo(std::nullopt) == t.kerf_mm())
      kerfs.insert(t.kerf_mm());
  return {kerfs.begin(), kerfs.end()};
}

struct Dialeto {
  std::string nome;
  Parametros parametros;
  bool compensa;
};

std::vector<Dialeto> dialetos() {
  std::vector<Dialeto> out;
  for (const ClasseDePostProcessor& d : dialetos_registrados()) {
    const auto& p = d.processos;
    if (!p.empty() && std::find(p.begin(), p.end(), ProcessType::ROUTER_CNC) == p.end()) continue;
    Parametros parametros;
    if (d.dialeto == "NC_TEMPLATE") parametros.definir("arquivo_template", std::string("linuxcnc_router"));
    out.push_back({d.dialeto, parametros, d.criar()->compensacao_pelo_controlador});
  }
  return out;
}

// The program as LinuxCNC reads it: the industrial dialects' words it does not know left out.
std::string para_o_rs274(const std::string& dialeto, const std::string& programa) {
  if (dialeto != "FANUC" && dialeto != "SIEMENS_840D") return programa;
  std::istringstream in(programa);
  std::string out, linha;
  while (std::getline(in, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (dialeto == "FANUC") {
      if (linha == "%" || (linha.size() > 1 && linha[0] == 'O' && std::isdigit(static_cast<unsigned char>(linha[1]))))
        continue;
      if (linha.size() > 1 && linha[0] == 'N') linha = linha.substr(std::min(linha.find(' ') + 1, linha.size()));
      if (linha.rfind("G43 H", 0) == 0 && linha.find(" Z") != std::string::npos) linha = "G0" + linha.substr(linha.find(" Z"));
    } else {
      if (linha.rfind("G710", 0) == 0 || linha.rfind("MSG(", 0) == 0) continue;
      if (linha.rfind("G41 ;", 0) == 0) linha = "G41 D1 ;" + linha.substr(5);
      if (linha.size() > 1 && linha[0] == 'T' && linha.find(" D") != std::string::npos) linha = linha.substr(0, linha.find(" D"));
    }
    out += linha + "\n";
  }
  return out;
}

// The G0/G1 moves of a program as "x0 y0 z0 x1 y1 z1" lines: absolute X, Y, Z, comments and
// block numbers left out, machine-frame and home moves skipped.
std::string movimentos_do_texto(const std::string& programa) {
  std::istringstream in(programa);
  std::string out = "#movimentos\n", linha;
  double x = 0, y = 0, z = 0;
  while (std::getline(in, linha)) {
    std::string palavras;
    int dentro = 0;
    for (char ch : linha) {
      if (ch == ';' && dentro == 0) break;
      if (ch == '(') ++dentro;
      else if (ch == ')') dentro = std::max(0, dentro - 1);
      else if (dentro == 0) palavras += ch;
    }
    std::optional<double> nx, ny, nz;
    bool fora = false;
    for (std::size_t i = 0; i < palavras.size();) {
      const char letra = palavras[i];
      std::size_t j = i + 1;
      while (j < palavras.size() && (std::isdigit(static_cast<unsigned char>(palavras[j])) || palavras[j] == '.' ||
                                     palavras[j] == '-' || palavras[j] == '+'))
        ++j;
      const std::optional<double> v = ler_numero(palavras.substr(i + 1, j - i - 1));
      if (v && letra == 'G' && (*v == 53 || *v == 28)) fora = true;
      if (v && letra == 'X') nx = v;
      if (v && letra == 'Y') ny = v;
      if (v && letra == 'Z') nz = v;
      i = j;
    }
    if (fora || (!nx && !ny && !nz)) continue;
    const double qx = nx.value_or(x), qy = ny.value_or(y), qz = nz.value_or(z);
    out += texto_plano(x) + " " + texto_plano(y) + " " + texto_plano(z) + " " + texto_plano(qx) + " " +
           texto_plano(qy) + " " + texto_plano(qz) + "\n";
    x = qx, y = qy, z = qz;
  }
  return out;
}

int abas_no_cabecalho(const std::string& programa) {
  const std::string texto = minusculas(programa);
  const std::size_t k = texto.find("abas: ");
  if (k == std::string::npos) return 0;
  return static_cast<int>(ler_numero(texto.substr(k + 6, texto.find(' ', k + 6) - k - 6)).value_or(-1));
}

struct Programa {
  std::string grupo;
  std::string movimentos;
  double raio, topo;
  int abas_cabecalho;
  bool rs274;
};

struct Grupo {
  int programas = 0, pelo_rs274 = 0, abas = 0, medidas = 0, contagens_erradas = 0, estreitas = 0;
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
  registrar_exportadores();
  const std::vector<std::pair<const char*, Layout>> chapas{{"quatro pecas", quatro_pecas()},
                                                           {"retangulos", retangulos()}};
  std::vector<Programa> programas;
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
            if (modo.nos_cantos) l = com_pontes_nos_cantos(l, gerar_toolpath(l, &m, &cfg, opcoes));
            const std::string programa = get_post_processor(std::string_view(d.nome))->generate(l, m, &cfg, opcoes);
            const std::string base_arquivo = "p" + std::to_string(arquivo++);
            std::ofstream(pasta / (base_arquivo + ".ngc"), std::ios::binary) << para_o_rs274(d.nome, programa);
            std::ofstream(pasta / (base_arquivo + ".tbl"), std::ios::binary)
                << "T1 P1 D" << texto_fixo(diametro / 25.4, 8) << " Z0 ;\n";
            const std::optional<std::string> traco = bench::saida_de(
                {"env", "HOME=" + pasta.string(), "rs274", "-g", "-t", (pasta / (base_arquivo + ".tbl")).string(),
                 (pasta / (base_arquivo + ".ngc")).string()});
            const bool lido = traco && traco->find("PROGRAM_END()") != std::string::npos &&
                              traco->find("gouging") == std::string::npos;
            if (!lido && compensacao == KerfCompensationMode::MAQUINA) {
              std::printf("NAO LIDO sob G41: %s %s\n", grupo.c_str(), d.nome.c_str());
              continue;
            }
            const fs::path mov = pasta / (base_arquivo + (lido ? ".txt" : ".mov"));
            std::ofstream(mov, std::ios::binary) << (lido ? *traco : movimentos_do_texto(programa));
            programas.push_back({grupo, mov.string(), diametro / 2, topo, abas_no_cabecalho(programa), lido});
          }
        }

  std::map<std::string, Grupo> grupos;
  std::vector<std::string> ordem;
  Grupo total;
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
    for (std::size_t i = de; i < ate && std::getline(linhas, linha); ++i) {
      const Programa& p = programas[i];
      if (!grupos.count(p.grupo)) ordem.push_back(p.grupo);
      Grupo& g = grupos[p.grupo];
      const nlohmann::json j = nlohmann::json::parse(linha, nullptr, false);
      const int abas = j.is_object() ? j.value("abas", -1) : -1;
      std::vector<double> larguras;
      if (j.is_object())
        for (const auto& w : j["pescocos"]) larguras.push_back(w.get<double>());
      for (Grupo* alvo : {&g, &total}) {
        ++alvo->programas;
        alvo->pelo_rs274 += p.rs274 ? 1 : 0;
        alvo->abas += p.abas_cabecalho;
        alvo->medidas += abas;
        alvo->contagens_erradas += abas != p.abas_cabecalho ? 1 : 0;
        for (double w : larguras) {
          alvo->menor = std::min(alvo->menor, w);
          alvo->estreitas += w < PONTE_MM - 0.05 ? 1 : 0;
        }
      }
    }
  }
  std::printf("%-62s %5s %5s %6s %6s %5s %5s %8s\n", "chapa | abas | compensacao | fresa", "progs", "rs274", "abas",
              "medid", "difer", "estr", "menor");
  for (const std::string& nome : ordem) {
    const Grupo& g = grupos[nome];
    std::printf("%-62s %5d %5d %6d %6d %5d %5d %8s\n", nome.c_str(), g.programas, g.pelo_rs274, g.abas, g.medidas,
                g.contagens_erradas, g.estreitas, texto_fixo(g.menor, 3).c_str());
  }
  std::printf("tab_necks programs=%d read_by_rs274=%d tabs_in_headers=%d tabs_measured=%d count_mismatches=%d "
              "necks_under_%s=%d narrowest=%s\n",
              total.programas, total.pelo_rs274, total.abas, total.medidas, total.contagens_erradas,
              texto_curto(PONTE_MM - 0.05).c_str(), total.estreitas, texto_fixo(total.menor, 3).c_str());
  return total.contagens_erradas == 0 && total.estreitas == 0 ? 0 : 1;
}
