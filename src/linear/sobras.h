#pragma once
// The reusable piece left at the end of each bar: where it lies on the bar, measured from
// the raw end, and as a remnant bar ready to register in the stock.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/linear_models.h"

namespace ravelin {

struct SobraLinear {
  int numero_barra = 0;
  double inicio_mm = 0.0;  // from the bar's raw end
  double comprimento_mm = 0.0;
  BarPtr bar;  // quantity 1, remnant flag on, named after profile, length and bar

  double fim_mm() const { return inicio_mm + comprimento_mm; }
  std::string descricao() const;  // "2134 mm": the length rounded to a whole number
  std::string perfil() const;     // the profile name, empty without profile
  std::optional<double> peso_kg() const;
};

// The end of the last piece plus the saw cut that separates the remnant.
double inicio_da_sobra_mm(const BarLayout& layout);

// The configuration given, else the result's, else the defaults decide the minimum length.
std::vector<SobraLinear> identificar_sobras(const LinearResult& resultado,
                                            const std::optional<LinearConfig>& config = std::nullopt);
std::vector<BarPtr> extrair_sobras(const LinearResult& resultado,
                                                       const std::optional<LinearConfig>& config = std::nullopt);

// (profile name, length rounded to 1 decimal) to count, in order of first appearance.
std::vector<std::pair<std::pair<std::string, double>, int>> agrupar_por_medida(const std::vector<SobraLinear>& sobras);

}  // namespace ravelin
