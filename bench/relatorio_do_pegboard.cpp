// The job report of a router pegboard beside the tool paths of its sheet alone, at 1 152 and
// 4 608 holes of 5 mm that a 6 mm cutter cannot enter: what the tool cannot reach is decided
// once, in the tool path, so the report should cost little more than the tool paths it reads
// and grow linearly with the holes.
// Usage: relatorio_do_pegboard [--repeticoes N]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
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
#include "exporters/toolpath_geracao.h"
#include "services/report_service.h"

namespace ravelin {
namespace {

constexpr double PASSO_MM = 20.0;

Contour furo(double cx, double cy) {
  Contour c;
  for (int i = 0; i < 16; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 16;
    c.push_back({cx + 2.5 * std::cos(a), cy + 2.5 * std::sin(a)});
  }
  return c;
}

// A board of colunas × linhas holes, one on the sheet.
NestingResult pegboard(int colunas, int linhas) {
  std::vector<Contour> furos;
  for (int j = 0; j < linhas; ++j)
    for (int i = 0; i < colunas; ++i) furos.push_back(furo(PASSO_MM * (i + 0.5), PASSO_MM * (j + 0.5)));
  const double w = PASSO_MM * colunas, h = PASSO_MM * linhas;
  const PartPtr p = Part::criar({.nome = "Pegboard", .geometry = make_polygon({{0, 0}, {w, 0}, {w, h}, {0, h}}, furos)});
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

int rodar(int repeticoes) {
  registrar_exportadores();
  Machine router;
  router.nome = "Router";
  router.tipo_processo = ProcessType::ROUTER_CNC;
  router.kerf_padrao_mm = 6.0;
  const NestingConfig cfg({.kerf_mm = 0.0});
  const ReportService relatorios;
  std::printf("%-8s %14s %14s %8s\n", "furos", "relatorio_s", "caminhos_s", "razao");
  for (const auto& [colunas, linhas] : {std::pair{48, 24}, std::pair{96, 48}}) {
    const NestingResult r = pegboard(colunas, linhas);
    std::size_t avisos = 0;
    const double caminhos = segundos(repeticoes, [&] {
      for (const Layout& l : r.layouts) avisos += gerar_toolpath(l, &router, &cfg).avisos.size();
    });
    const double relatorio = segundos(repeticoes, [&] {
      avisos += relatorios.gerar(r, {.machine = &router, .config = cfg, .calcular_sobras = false}).avisos.size();
    });
    if (avisos == 0) {
      std::fprintf(stderr, "o pegboard não perdeu furo nenhum\n");
      return 1;
    }
    std::printf("%-8d %14s %14s %8s\n", colunas * linhas, texto_fixo(relatorio, 3).c_str(),
                texto_fixo(caminhos, 3).c_str(), texto_fixo(relatorio / caminhos, 2).c_str());
  }
  return 0;
}

}  // namespace
}  // namespace ravelin

int main(int argc, char** argv) {
  int repeticoes = 3;
  if (argc == 3 && std::string(argv[1]) == "--repeticoes") repeticoes = std::max(1, std::atoi(argv[2]));
  return ravelin::rodar(repeticoes);
}
