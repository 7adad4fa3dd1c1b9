#pragma once
// The stock as one packing attempt consumes it. Private to one attempt: every attempt
// builds a fresh supply, so attempts never see each other's consumption. Sheets are never
// changed; a consumed sheet is handed out as a copy of quantity 1.
#include <utility>
#include <vector>

#include "core/sheet.h"

namespace ravelin {

class SheetSupply {
 public:
  // Queue: remnants by usable area smallest first, whole sheets largest first (stable
  // sorts), remnants in front with preferir_sobras; sheets without stock are left out.
  explicit SheetSupply(const std::vector<SheetPtr>& sheets, bool preferir_sobras = true);

  bool tem_disponivel() const { return primeira_disponivel() < fila_.size(); }
  // The first sheet not discarded with stock left, not consumed; null when none.
  SheetPtr proxima() const;
  // One less of that queued sheet (never below 0); the copy is the sheet of the new layout.
  SheetPtr consumir(const SheetPtr& sheet);
  // Nothing could be placed on it: skipped for the rest of this attempt.
  void descartar(const SheetPtr& sheet);
  // Usable size of the queued sheet of largest usable area, discarded or not, the first on
  // a tie; (0, 0) for an empty queue.
  std::pair<double, double> maior_area_util() const;
  int chapas_consumidas() const { return consumidas_; }

  const std::vector<SheetPtr>& fila() const { return fila_; }
  int restantes(std::size_t posicao) const { return restantes_[posicao]; }

 private:
  std::size_t primeira_disponivel() const;
  std::size_t posicao_de(const SheetPtr& sheet) const;

  std::vector<SheetPtr> fila_;
  std::vector<int> restantes_;
  std::vector<bool> descartada_;
  int consumidas_ = 0;
};

}  // namespace ravelin
