#pragma once
// Guillotine packer: disjoint free rectangles that always stay reachable by edge-to-edge
// cuts, as a panel saw needs. Free rectangles are never merged, so the tree of cuts stays valid.
#include "nesting/rect_bin.h"

namespace ravelin {

class GuillotineBin : public RectBin {
 public:
  GuillotineBin(double x, double y, double largura, double altura)
      : RectBin(x, y, largura, altura) {}

  std::optional<Insertion> insert(double w, double h, bool permitir_giro) override;
};

}  // namespace ravelin
