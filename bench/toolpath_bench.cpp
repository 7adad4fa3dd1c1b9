// Tool-path generation time for sheets of 100, 400 and 2000 plates with two holes each,
// cut by a plasma with arc leads, a router with tabs and no machine at all. The leads are
// tested only against the outlines near each contour, so the time should grow about
// linearly with the parts.
#include <benchmark/benchmark.h>

#include "toolpath_chapas.h"

namespace ravelin {
namespace {

void BM_GerarToolpath(benchmark::State& state) {
  const Layout l = bancada::chapa_de_placas(static_cast<int>(state.range(1)));
  const bancada::Corte corte = bancada::cortes()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(corte.nome);
  for (auto _ : state) benchmark::DoNotOptimize(gerar_toolpath(l, corte.machine(), &corte.config, corte.opcoes));
}
BENCHMARK(BM_GerarToolpath)
    ->ArgNames({"corte", "pecas"})
    ->ArgsProduct({{0, 1, 2}, {100, 400, 2000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravelin
