#include "nesting/compacidade.h"

#include <algorithm>

#include "core/layout.h"
#include "nesting/sobras.h"

namespace ravelin {

namespace {

double soma_das_areas(const std::vector<Rect>& rs) {
  double s = 0.0;
  for (const Rect& r : rs) s += r.area();
  return s;
}

}  // namespace

double area_livre_mm2(const Layout& layout) {
  return std::max(0.0, layout.sheet->area_util_mm2() - layout.area_utilizada_mm2());
}

double area_sobra_util_mm2(const Layout& layout, const NestingConfig& config) {
  return soma_das_areas(rects_aproveitaveis(layout, config));
}

double maior_sobra_util_mm2(const Layout& layout, const NestingConfig& config) {
  const std::vector<Rect> rs = rects_aproveitaveis(layout, config);
  return rs.empty() ? 0.0 : rs.front().area();  // chosen largest first
}

double refugo_mm2(const Layout& layout, const NestingConfig& config) {
  return std::max(0.0, area_livre_mm2(layout) - area_sobra_util_mm2(layout, config));
}

double custo_de_forma_mm2(const Layout& layout, const NestingConfig& config) {
  return refugo_mm2(layout, config);
}

double custo_de_forma_do_job(const std::vector<Layout>& layouts, const NestingConfig& config) {
  double total = 0.0;
  for (const Layout& l : layouts) total += custo_de_forma_mm2(l, config);
  return total;
}

double maior_sobra_do_job_mm2(const std::vector<Layout>& layouts, const NestingConfig& config) {
  double maior = 0.0;
  for (const Layout& l : layouts) maior = std::max(maior, maior_sobra_util_mm2(l, config));
  return maior;
}

}  // namespace ravelin
