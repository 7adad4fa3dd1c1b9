#pragma once
// Rectangular packing: inflated bounding boxes into free-rectangle packers, one packer per
// sheet, searched over insertion orders and fit keys. Each attempt is deterministic; the
// variety comes from the orders, some of them seeded shuffles, so a seed repeats a run.
#include <string_view>
#include <vector>

#include "nesting/base_strategy.h"

namespace ravelin {

// Leftover instances as one UnplacedPart per part object, in order of first appearance,
// with the reason "Sem espaco nas chapas disponiveis".
std::vector<UnplacedPart> agrupar_nao_posicionadas(const std::vector<PartInstance>& sobras);

class RectangularBinPackingStrategy : public BaseNestingStrategy {
 public:
  static constexpr std::string_view NOME = "retangular";
  static constexpr std::string_view ROTULO = "Retangular (bin packing 2D)";
  // Attempts of equal material kept for the choice by shape.
  static constexpr int MAX_FINALISTAS = 8;

  std::string_view nome() const override { return NOME; }
  std::string_view rotulo() const override { return ROTULO; }
  // Every part of quantity above 0 is an axis-aligned rectangle without holes.
  bool suporta(const NestingRequest& request) const override;
  NestingResult nest(NestingRequest& request) override;
};

}  // namespace ravelin
