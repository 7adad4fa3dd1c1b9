#pragma once
// One physical unit of a part inside a nesting run. Its collision outline is the part's
// outline inflated by the job's kerf and gap; the part's own outline stays nominal and is
// what the writers cut.
#include <memory>
#include <string>
#include <utility>

#include "core/part.h"

namespace ravelin {

class PartInstance {
 public:
  PartInstance(PartPtr part, int indice, Polygon nesting_geometry)
      : part(std::move(part)),
        indice(indice),
        geometria_(std::move(nesting_geometry)),
        memo_(std::make_shared<MemoDeRotacao>()) {}

  PartPtr part;
  int indice = 0;  // unit number within the part, from 0

  // Read-only: the memo describes it.
  const Polygon& nesting_geometry() const { return geometria_; }

  std::string nome() const { return part->nome + "#" + std::to_string(indice + 1); }
  double area_mm2() const { return area(geometria_); }

  // The collision outline rotated and moved back to the origin. Copies of an instance
  // share this memo (same outline), so the units of a part compute each angle once.
  Polygon rotated(double angulo_graus) const { return memo_->rotated(geometria_, angulo_graus); }
  // What to add to a position found for the collision outline to place the nominal part: the
  // translation between the two as both turn about the part's origin. The mitred inflation
  // grows a side with an acute vertex further than the opposite one, so the nominal part
  // need not sit centred in its collision box.
  std::pair<double, double> offset_para_nominal(double angulo_graus) const;

 private:
  Polygon geometria_;
  std::shared_ptr<MemoDeRotacao> memo_;
};

}  // namespace ravelin
