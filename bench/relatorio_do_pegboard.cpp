// The job report of a router pegboard beside the tool paths of its sheet alone, at 1 152 and
// 4 608 holes of 5 mm that a 6 mm cutter cannot enter: what the tool cannot reach is decided
// once, in the tool path, so the report should cost little more than the tool paths it reads
// and grow linearly with the holes. Given the same program built from an earlier version's
// tree (this file and tests/core/chapas_furadas.h copied into it), it runs it beside and
// prints that version's report time in the same table.
// A second table times the tool path alone of a pegboard of 4 000 holes (80 x 50) and of 8 000,
// twice as long (80 x 100) and wider (100 x 80), cut by the plasma with arc leads and the router
// with tabs of the tool-path benchmark, median of 5 in wall and in processor time, each beside
// the 4 000 holes': the leads and the reach of the tool look only near each hole, so it should
// grow as n log n. Clipper's sweep, which compensates the outline, keeps a list as long as a
// row is wide: the wider board costs it more than twice (--repeticoes sets the runs of both
// tables: 3 for the first and 5 for the second unless given).
// With --programas PASTA the programs of that table are written there, to compare two builds
// byte for byte; --caminhos runs that table alone.
// Usage: relatorio_do_pegboard [--repeticoes N] [--anterior PROGRAMA] [--so-relatorio] [--caminhos]
//        [--programas PASTA]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/layout.h"
#include "core/machine.h"
#include "core/nesting_config.h"
#include "core/nesting_result.h"
#include "core/numeros.h"
#include "core/part.h"
#include "core/sheet.h"
#include "exporters/exporters.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/gcode.h"
#include "exporters/gcode/registro.h"
#include "exporters/toolpath_geracao.h"
#include "processo_filho.h"
#include "mediana.h"
#include "toolpath_chapas.h"
#include "../tests/core/chapas_furadas.h"
#include "services/report_service.h"

namespace ravelin {
namespace {

// A board of colunas × linhas holes, one on the sheet.
NestingResult pegboard(int colunas, int linhas) {
  const std::vector<Contour> aneis = ravelin::pegboard(colunas, linhas);
  const double w = aneis[0][2].x, h = aneis[0][2].y;
  const PartPtr p = Part::criar(
      {.nome = "Pegboard", .geometry = make_polygon(aneis[0], std::vector<Contour>(aneis.begin() + 1, aneis.end()))});
  NestingResult r;
  Layout l{.sheet = Sheet::criar({.largura_mm = w + 40, .altura_mm = h + 40, .espessura_mm = 6.0})};
  l.placements.emplace_back(p, 20.0, 20.0, 0.0, 0);
  l.numero = 1;
  r.layouts.push_back(std::move(l));
  return r;
}

template <class F>
double segundos(int repeticoes, F&& f) {
  double melhor = 1e300;
  for (int k = 0; k < repeticoes; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    melhor = std::min(melhor, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return melhor;
}

constexpr std::pair<int, int> TAMANHOS[] = {{48, 24}, {96, 48}};

// The tool path of the board at n and 2n holes, for each way of cutting it.
void caminhos_do_pegboard(int repeticoes, const std::optional<std::string>& pasta) {
  constexpr std::pair<int, int> FUROS[] = {{80, 50}, {80, 100}, {100, 80}};
  registrar_dialetos();
  std::printf("%-8s %8s %8s %10s %8s %10s %8s %10s\n", "corte", "furos", "placa", "caminho_s", "x_n", "cpu_s", "x_n",
              "contornos");
  for (std::size_t k : {std::size_t{0}, std::size_t{1}}) {
    const bancada::Corte corte = bancada::cortes()[k];
    bench::Mediana n{};
    for (const auto& [colunas, linhas] : FUROS) {
      const NestingResult r = pegboard(colunas, linhas);
      const Layout& l = r.layouts.front();
      std::size_t contornos = 0;
      const bench::Mediana s = bench::mediana(repeticoes, [&] {
        contornos = gerar_toolpath(l, corte.machine(), &corte.config, corte.opcoes).contornos.size();
      });
      const auto razao = [](double a, double b) { return b > 0.0 ? texto_fixo(a / b, 2) : std::string("-"); };
      const std::string placa = std::to_string(colunas) + "x" + std::to_string(linhas);
      std::printf("%-8s %8d %8s %10s %8s %10s %8s %10zu\n", corte.nome.c_str(), colunas * linhas, placa.c_str(),
                  texto_fixo(s.parede_s, 3).c_str(), razao(s.parede_s, n.parede_s).c_str(),
                  texto_fixo(s.cpu_s, 3).c_str(), razao(s.cpu_s, n.cpu_s).c_str(), contornos);
      if (n.parede_s == 0.0) n = s;
      if (pasta) {
        Machine m = *corte.machine();
        m.dialeto_controlador = m.tipo_processo == ProcessType::PLASMA ? "PLASMA_GENERICO" : "GRBL";
        std::ofstream(*pasta + "/pegboard_" + corte.nome + "_" + placa + ".nc",
                      std::ios::binary)
            << get_post_processor(std::string_view(m.dialeto_controlador))->generate(l, m, &corte.config, corte.opcoes);
      }
    }
  }
}

// Each size's report time, as "furos segundos" lines when only the report is asked for (what
// an earlier version's build prints for the side-by-side table).
std::map<int, double> do_anterior(const std::string& programa, int repeticoes) {
  std::map<int, double> tempos;
  const auto saida = bench::saida_de({programa, "--repeticoes", std::to_string(repeticoes), "--so-relatorio"});
  if (!saida) {
    std::fprintf(stderr, "a versão anterior (%s) não rodou\n", programa.c_str());
    return tempos;
  }
  std::istringstream linhas(*saida);
  int furos = 0;
  double s = 0.0;
  while (linhas >> furos >> s) tempos[furos] = s;
  return tempos;
}

int rodar(std::optional<int> vezes, const std::optional<std::string>& anterior, bool so_relatorio, bool so_caminhos,
          const std::optional<std::string>& programas) {
  registrar_exportadores();
  const int repeticoes = vezes.value_or(3);
  if (so_caminhos) {
    caminhos_do_pegboard(vezes.value_or(5), programas);
    return 0;
  }
  Machine router;
  router.nome = "Router";
  router.tipo_processo = ProcessType::ROUTER_CNC;
  router.kerf_padrao_mm = 6.0;
  const NestingConfig cfg({.kerf_mm = 0.0});
  const ReportService relatorios;
  const std::map<int, double> tempos_anteriores = anterior ? do_anterior(*anterior, repeticoes) : std::map<int, double>{};
  if (!so_relatorio)
    std::printf("%-8s %12s %12s %10s %12s %10s\n", "furos", "relatorio_s", "caminhos_s", "rel/cam", "anterior_s",
                "rel/ant");
  std::map<int, double> tempos;
  for (const auto& [colunas, linhas] : TAMANHOS) {
    const int furos = colunas * linhas;
    const NestingResult r = pegboard(colunas, linhas);
    std::size_t avisos = 0, contornos = 0;
    const double relatorio = segundos(repeticoes, [&] {
      avisos += relatorios.gerar(r, {.machine = &router, .config = cfg, .calcular_sobras = false}).avisos.size();
    });
    tempos[furos] = relatorio;
    if (so_relatorio) {  // an earlier version may not warn of the holes at all
      std::printf("%d %s\n", furos, texto_plano(relatorio).c_str());
      continue;
    }
    if (avisos == 0) {
      std::fprintf(stderr, "o pegboard não perdeu furo nenhum\n");
      return 1;
    }
    const double caminhos = segundos(repeticoes, [&] {
      for (const Layout& l : r.layouts) contornos += gerar_toolpath(l, &router, &cfg).contornos.size();
    });
    const auto ant = tempos_anteriores.find(furos);
    std::printf("%-8d %12s %12s %10s %12s %10s\n", furos, texto_fixo(relatorio, 3).c_str(),
                texto_fixo(caminhos, 3).c_str(), texto_fixo(relatorio / caminhos, 2).c_str(),
                ant == tempos_anteriores.end() ? "-" : texto_fixo(ant->second, 3).c_str(),
                ant == tempos_anteriores.end() ? "-" : texto_fixo(relatorio / ant->second, 2).c_str());
  }
  if (!so_relatorio) {
    const auto [c0, l0] = TAMANHOS[0];
    const auto [c1, l1] = TAMANHOS[1];
    const double holes = static_cast<double>(c1 * l1) / (c0 * l0);
    std::printf("crescimento do relatorio de %d a %d furos: x%s (linear: x%s)\n", c0 * l0, c1 * l1,
                texto_fixo(tempos[c1 * l1] / tempos[c0 * l0], 2).c_str(), texto_fixo(holes, 0).c_str());
  }
  return 0;
}

}  // namespace
}  // namespace ravelin

int main(int argc, char** argv) {
  std::optional<int> repeticoes;
  std::optional<std::string> anterior;
  bool so_relatorio = false, so_caminhos = false;
  std::optional<std::string> programas;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--repeticoes" && i + 1 < argc) {
      repeticoes = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--anterior" && i + 1 < argc) {
      anterior = argv[++i];
    } else if (a == "--so-relatorio") {
      so_relatorio = true;
    } else if (a == "--caminhos") {
      so_caminhos = true;
    } else if (a == "--programas" && i + 1 < argc) {
      programas = argv[++i];
    } else {
      std::fprintf(stderr,
                   "uso: relatorio_do_pegboard [--repeticoes N] [--anterior PROGRAMA] [--so-relatorio] [--caminhos] "
                   "[--programas PASTA]\n");
      return 2;
    }
  }
  return ravelin::rodar(repeticoes, anterior, so_relatorio, so_caminhos, programas);
}
