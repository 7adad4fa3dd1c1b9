#pragma once
// The pieces still to cut, seen both by distinct length (what the pattern search works
// on) and as physical units (what a layout places).
#include <deque>
#include <memory>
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
  // The same units as runs of one piece's consecutive units, in the same order.
  struct Lote {
    LinearPartPtr part;
    int primeira = 0;  // instance number of the run's first unit
    int n = 0;
  };
  std::vector<Lote> lotes_pendentes() const;
  // Independent queues; the pieces themselves are shared.
  Demanda copiar() const { return *this; }

 private:
  // A queue holds runs, not units: a piece of a million units is one entry.
  struct Fila {
    double chave;
    std::deque<Lote> lotes;
    int n = 0;
  };
  std::vector<Fila> filas_;  // longest key first
  int total_ = 0;
};

}  // namespace ravelin
