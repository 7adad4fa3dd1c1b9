#pragma once
// What every bar strategy shares: the abstract base, laying units on a bar, explaining
// what was left uncut, and the score by which plans are compared.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "linear/bar_supply.h"
#include "linear/linear_request.h"

namespace ravelin {

class BaseLinearStrategy {
 public:
  virtual ~BaseLinearStrategy() = default;
  // Registry name and the label shown in results and reports.
  virtual std::string nome() const { return "base"; }
  virtual std::string rotulo() const { return "Estrategia base"; }
  // Receives a started request; every unit of its effective pieces is placed once or
  // counted once among the unplaced. May raise NestingCancelledError through reportar.
  virtual Solucao otimizar(const LinearRequest& request) = 0;
};

// The units laid from the bar's trimmed end, longest first (then by name), one saw width
// apart, so the remnant lies at the far end.
BarLayout montar_layout(const BarPtr& bar, std::vector<InstanciaLinear> unidades,
                        double serra_mm, int numero = 1);
// The same over units the caller holds: they are sorted in place and their pieces moved out,
// so one buffer serves every bar.
BarLayout montar_layout(const BarPtr& bar, std::span<InstanciaLinear> unidades, double serra_mm, int numero);

// One record per piece among the units, with the reason it stayed uncut; longest first.
std::vector<UnplacedLinearPart> faltantes(const std::vector<InstanciaLinear>& unidades, const BarSupply& supply);

// The layout's units in placement order, for re-optimising one bar.
std::vector<InstanciaLinear> instancias_do_layout(const BarLayout& layout);

// Compared element by element, lower is better: fewer uncut units always win, then less
// bar material, then less waste outside keepable remnants.
struct Pontuacao {
  int pendentes = 0;
  double material_mm = 0.0;
  double perda_mm = 0.0;
  auto operator<=>(const Pontuacao&) const = default;
};

Pontuacao pontuar(const Solucao& solucao, const LinearConfig& config);

}  // namespace ravelin
