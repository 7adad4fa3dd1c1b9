#pragma once
// Shape figures of the free area a layout leaves, in mm²: reusable remnants (aligned
// rectangles above the commercial thresholds, exactly those shown and reported) and scrap.
// They only order arrangements that already tie on material.
#include <vector>

#include "core/nesting_config.h"

namespace ravelin {

class Layout;

// Usable area less the consumed part area (engravings consume nothing), never below 0.
double area_livre_mm2(const Layout& layout);
// Sum of the chosen remnant rectangles (they never overlap, so summing is sound).
double area_sobra_util_mm2(const Layout& layout, const NestingConfig& config = NestingConfig());
double maior_sobra_util_mm2(const Layout& layout, const NestingConfig& config = NestingConfig());
// Free area that does not come back as a remnant, never below 0.
double refugo_mm2(const Layout& layout, const NestingConfig& config = NestingConfig());
// Shape cost of one sheet, smaller better: its scrap.
double custo_de_forma_mm2(const Layout& layout, const NestingConfig& config = NestingConfig());
double custo_de_forma_do_job(const std::vector<Layout>& layouts,
                             const NestingConfig& config = NestingConfig());
double maior_sobra_do_job_mm2(const std::vector<Layout>& layouts,
                              const NestingConfig& config = NestingConfig());
// Both figures of a job at once, each sheet's remnants found once.
struct FormaDoJob {
  double maior_sobra_mm2 = 0.0;
  double custo_mm2 = 0.0;
};
FormaDoJob forma_do_job(const std::vector<Layout>& layouts, const NestingConfig& config = NestingConfig());

}  // namespace ravelin
