#pragma once
// The pieces still to cut, seen both by distinct length (what the pattern search works
// on) and as physical units (what a layout places).
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "linear/linear_request.h"

namespace ravelin {

class Demanda {
 public:
  // Pieces with quantity above 0, by priority (highest first), length (longest first) and
  // name; each unit joins the queue of its length rounded to CASAS_AGRUPAMENTO decimals.
  explicit Demanda(const std::vector<LinearPartPtr>& pecas);

  // Length keys with units pending, longest first, and the queue sizes in that order.
  std::vector<double> comprimentos() const;
  std::vector<int> quantidades() const;
  int total() const { return total_; }
  bool vazia() const { return total_ == 0; }
  double maior_comprimento_mm() const;
  double comprimento_total_mm() const;

  // The first `n` units of that key's queue; a queue left empty drops its key.
  std::vector<InstanciaLinear> retirar(double chave, int n);
  // Every unit still queued, longest key first, queue order within a key.
  std::vector<InstanciaLinear> instancias_pendentes() const;
  // Independent queues; the pieces themselves are shared.
  Demanda copiar() const { return *this; }

 private:
  std::vector<std::pair<double, std::deque<InstanciaLinear>>> filas_;  // longest key first
  int total_ = 0;
};

}  // namespace ravelin
