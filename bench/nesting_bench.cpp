// Time per call of the nesting foundations on the search's hot paths: remnant rectangles
// (every evaluation of the irregular search), the job scores, and kerf inflation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "core/layout.h"
#include "core/concatenar.h"
#include "core/part.h"
#include "nesting/compacidade.h"
#include "nesting/kerf.h"
#include "nesting/sobras.h"

namespace ravelin {
namespace {

// A 3000 × 1500 sheet with a grid of n parts of assorted sizes in its lower part.
Layout sheet_cheia(int n) {
  Layout l{.sheet = Sheet::criar({.largura_mm = 3000, .altura_mm = 1500})};
  double x = 0, y = 0, linha = 0;
  for (int i = 0; i < n; ++i) {
    // Widths run from 80 to 199 and heights from 60 to 149, from the index alone, so each run
    // builds the same sheet; part 1 is 117 x 113.
    const double w = 80 + (i * 37) % 120, h = 60 + (i * 53) % 90;
    if (x + w > 3000) {
      x = 0;
      // The next row starts 2 mm above the tallest part of the finished one, so parts of
      // neighbouring rows can't overlap.
      y += linha + 2;
      linha = 0;
    }
    l.placements.emplace_back(Part::retangular(concatenar("P", std::to_string(i)), w, h), x, y);
    x += w + 2;
    linha = std::max(linha, h);
  }
  return l;
}

// The layout and settings are built before the timed loop, so the figure holds only the rectangle
// search, at 20, 100 and 250 parts.
void BM_RectsAproveitaveis(benchmark::State& state) {
  const Layout l = sheet_cheia(static_cast<int>(state.range(0)));
  const NestingConfig cfg;
  for (auto _ : state) benchmark::DoNotOptimize(rects_aproveitaveis(l, cfg));
}
BENCHMARK(BM_RectsAproveitaveis)->Arg(20)->Arg(100)->Arg(250)->Unit(benchmark::kMicrosecond);

void BM_FigurasDoJob(benchmark::State& state) {
  // Three sheets, from crowded to nearly empty, make one job.
  const std::vector<Layout> job = {sheet_cheia(100), sheet_cheia(60), sheet_cheia(10)};
  const NestingConfig cfg;
  // Both scores run in each iteration, so the reported time is their sum.
  for (auto _ : state) {
    benchmark::DoNotOptimize(maior_sobra_do_job_mm2(job, cfg));
    benchmark::DoNotOptimize(custo_de_forma_do_job(job, cfg));
  }
}
BENCHMARK(BM_FigurasDoJob)->Unit(benchmark::kMicrosecond);

void BM_IdentificarSobrasEmL(benchmark::State& state) {
  const Layout l = sheet_cheia(100);
  NestingConfigCampos c;
  // The other benchmarks keep the default settings; this switch must be set before the
  // NestingConfig is built from the fields.
  c.sobras_irregulares = true;
  const NestingConfig cfg(c);
  for (auto _ : state) benchmark::DoNotOptimize(identificar_sobras(l, cfg));
}
BENCHMARK(BM_IdentificarSobrasEmL)->Unit(benchmark::kMicrosecond);

void BM_InflarDisco720(benchmark::State& state) {
  Contour anel;
  // Vertices lie half a degree apart; the last is at 359.5 degrees, so the first isn't repeated.
  for (int i = 0; i < 720; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 720.0;
    anel.push_back({50 + 50 * std::cos(a), 50 + 50 * std::sin(a)});
  }
  const PartPtr disco = Part::criar({.nome = "Disco", .geometry = make_polygon(anel)});
  const NestingConfig cfg;
  for (auto _ : state) benchmark::DoNotOptimize(inflar_para_nesting(*disco, cfg));
}
BENCHMARK(BM_InflarDisco720)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ravelin
