// Time per call of the kernel's hot paths: no-fit polygon, overlap test, offset.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "core/geometry.h"

namespace ravelin {
namespace {

// A 64-vertex concave outline: a wavy ring around (cx, cy).
Polygon contorno_64(double cx, double cy, double raio, double fase) {
  Contour anel;
  for (int i = 0; i < 64; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 64.0;
    const double r = raio * (1.0 + 0.25 * std::sin(5.0 * a + fase));
    anel.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return make_polygon(anel);
}

void BM_NoFitPolygon64(benchmark::State& state) {
  const Polygon fixo = contorno_64(0, 0, 50, 0.0);
  const Polygon movel = move_to_origin(contorno_64(0, 0, 30, 1.0)).first;
  for (auto _ : state) benchmark::DoNotOptimize(no_fit_polygon(fixo, movel));
}
BENCHMARK(BM_NoFitPolygon64)->Unit(benchmark::kMicrosecond);

// Overlapping pair (the full intersection path) and touching-free distant pair (box reject).
void BM_PolygonsOverlap(benchmark::State& state) {
  const Polygon a = contorno_64(0, 0, 50, 0.0);
  const Polygon b = contorno_64(state.range(0) ? 70.0 : 300.0, 0, 30, 1.0);
  for (auto _ : state) benchmark::DoNotOptimize(polygons_overlap(a, b));
}
BENCHMARK(BM_PolygonsOverlap)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Overlap of a pair that touches but does not overlap: a NFP vertex position.
void BM_PolygonsOverlapTouching(benchmark::State& state) {
  const Polygon a = contorno_64(0, 0, 50, 0.0);
  const Polygon b = move_to_origin(contorno_64(0, 0, 30, 1.0)).first;
  const Point t = no_fit_polygon(a, b)->exterior()[0];
  const Polygon posto = translate(b, t.x, t.y);
  for (auto _ : state) benchmark::DoNotOptimize(polygons_overlap(a, posto));
}
BENCHMARK(BM_PolygonsOverlapTouching)->Unit(benchmark::kMicrosecond);

void BM_OffsetRound(benchmark::State& state) {
  const Polygon p = contorno_64(0, 0, 50, 0.0);
  for (auto _ : state) benchmark::DoNotOptimize(offset_polygon(p, 1.5));
}
BENCHMARK(BM_OffsetRound)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ravelin
