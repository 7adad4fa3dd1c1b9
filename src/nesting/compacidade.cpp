/*
 * Splits the free area of a layout into remnant rectangles and scrap, for one sheet and then for a
 * whole job. The remnant figures all start from rects_aproveitaveis, and scrap is what the free
 * area has beyond them. The two job functions both go through forma_do_job, which asks for the
 * rectangles once per layout.
 */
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

FormaDoJob forma_do_job(const std::vector<Layout>& layouts, const NestingConfig& config) {
  FormaDoJob f;
  for (const Layout& l : layouts) {
    const std::vector<Rect> rs = rects_aproveitaveis(l, config);
    // The floor applies sheet by sheet: 1000 mm² free with 700 mm² of remnants adds 300, while
    // remnants measuring more than the free area add 0 and never offset another sheet's scrap.
    f.custo_mm2 += std::max(0.0, area_livre_mm2(l) - soma_das_areas(rs));
    f.maior_sobra_mm2 = std::max(f.maior_sobra_mm2, rs.empty() ? 0.0 : rs.front().area());
  }
  return f;
}

double custo_de_forma_do_job(const std::vector<Layout>& layouts, const NestingConfig& config) {
  return forma_do_job(layouts, config).custo_mm2;
}

double maior_sobra_do_job_mm2(const std::vector<Layout>& layouts, const NestingConfig& config) {
  return forma_do_job(layouts, config).maior_sobra_mm2;
}

}  // namespace ravelin
