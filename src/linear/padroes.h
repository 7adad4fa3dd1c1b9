#pragma once
// Bars cut to exactly the same pattern, gathered so the cutting plan prints each once.
#include <string>
#include <vector>

#include "core/linear_models.h"

namespace ravelin {

struct PadraoRepetido {
  BarLayout layout;          // the first bar with the pattern, drawn as its representative
  int repeticoes = 1;        // how many bars of the job follow it
  std::vector<int> numeros;  // their bar numbers, in job order

  // "Barra 03", or "Barras 03, 04, 07 (3x)" (at most six numbers, then ", ...").
  std::string rotulo() const;
};

// In order of first appearance; trims, saw width and positions are not part of a pattern.
std::vector<PadraoRepetido> agrupar_padroes(const std::vector<BarLayout>& layouts);

}  // namespace ravelin
