#pragma once
// The bar stock as one construction of a plan consumes it. Each construction builds its
// own, so tries never see each other's consumption.
#include <memory>
#include <vector>

#include "core/linear_models.h"

namespace ravelin {

class BarSupply {
 public:
  // Bars that are unlimited or have stock; remnants shortest first, whole bars longest
  // first (stable); remnants ahead of whole bars when `priorizar_sobras`.
  explicit BarSupply(const std::vector<BarPtr>& barras, bool priorizar_sobras = true);

  bool tem_disponivel() const;
  // Entries with stock, in queue order.
  std::vector<BarPtr> disponiveis() const;
  BarPtr proxima() const;  // null when none has stock
  // One more bar of that entry used: the copy with quantity 1 that a layout holds.
  BarPtr consumir(const BarPtr& entrada);
  // Nothing pending fits on it: skipped for the rest of this supply's life.
  void descartar(const BarPtr& entrada);
  // Over the whole queue, exhausted and discarded entries included; 0 when empty.
  double maior_comprimento_util_mm() const;
  int barras_consumidas() const { return consumidas_; }

 private:
  struct Entrada {
    BarPtr bar;
    int restante;  // ILIMITADO for an unlimited bar
    bool descartada = false;
    bool tem_estoque() const { return restante != 0 && !descartada; }
  };
  Entrada* entrada_de(const BarPtr& bar);

  std::vector<Entrada> fila_;
  int consumidas_ = 0;
};

}  // namespace ravelin
