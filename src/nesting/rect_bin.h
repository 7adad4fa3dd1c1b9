#pragma once
// Common base of the free-rectangle packers: a list of free rectangles over one usable
// rectangle, and the insert every packer provides.
#include <optional>
#include <vector>

#include "nesting/rect.h"

namespace ravelin {

class RectBin {
 public:
  virtual ~RectBin() = default;

  // Places a box of w by h (turned when allowed and better); none when it fits nowhere.
  virtual std::optional<Insertion> insert(double w, double h, bool permitir_giro) = 0;

  // The free rectangles, in the packer's order (its tie-breaks depend on it).
  const std::vector<Rect>& livres() const { return livres_; }

 protected:
  RectBin(double x, double y, double largura, double altura)
      : livres_{Rect{x, y, largura, altura}} {}

  static bool cabe(double pw, double ph, const Rect& f) {
    return !(pw > f.w + FIT_TOL || ph > f.h + FIT_TOL);
  }

  std::vector<Rect> livres_;
};

}  // namespace ravelin
