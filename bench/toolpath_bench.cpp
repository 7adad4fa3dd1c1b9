// Tool-path generation time for sheets of 100, 200 and 400 parts with holes. The lead
// test goes through a spatial index, so the time should grow about linearly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "core/layout.h"
#include "core/machine.h"
#include "core/nesting_config.h"
#include "core/part.h"
#include "core/sheet.h"
#include "exporters/toolpath_geracao.h"

namespace ravelin {
namespace {

// Plates of 40 x 30 mm with a round hole and a square one, 2 mm apart, in rows of 20.
Layout chapa_com(int pecas) {
  Contour redondo, quadrado{{26, 10}, {34, 10}, {34, 18}, {26, 18}};
  for (int k = 0; k < 24; ++k) {
    const double a = k * std::numbers::pi / 12;
    redondo.push_back({12 + 6 * std::cos(a), 15 + 6 * std::sin(a)});
  }
  const PartPtr p =
      Part::criar({.nome = "Flange", .geometry = make_polygon({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, {redondo, quadrado})});
  Layout l{.sheet = Sheet::criar({.largura_mm = 20 * 42.0, .altura_mm = std::ceil(pecas / 20.0) * 32.0})};
  for (int i = 0; i < pecas; ++i) l.placements.emplace_back(p, (i % 20) * 42.0, (i / 20) * 32.0, 0.0, i);
  return l;
}

void BM_GerarToolpath(benchmark::State& state) {
  const Layout l = chapa_com(static_cast<int>(state.range(0)));
  Machine m;
  m.tipo_processo = ProcessType::PLASMA;
  m.kerf_padrao_mm = 1.5;
  const NestingConfig cfg({.kerf_mm = 0.0});
  for (auto _ : state) benchmark::DoNotOptimize(gerar_toolpath(l, &m, &cfg));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GerarToolpath)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace ravelin
