#pragma once
// The best combination of pending lengths for one bar: a bounded knapsack solved
// exactly by depth-first search, with a node budget so a bar never stalls the run.
#include <cstdint>
#include <vector>

namespace ravelin {

// Nodes one bar's search may expand before it stops with the best pattern so far.
inline constexpr std::int64_t LIMITE_NOS = 60000;
// Only the longest distinct lengths take part in one bar's search.
inline constexpr int MAX_DISTINTOS = 250;

struct Padrao {
  std::vector<int> quantidades;  // one count per given length, in the given order
  double carga_mm = 0.0;         // sum of the chosen lengths
  bool truncada = false;         // the node budget ran out before the search was exhausted

  int total_pecas() const;
  bool vazio() const { return total_pecas() == 0; }
};

// `comprimentos` and `disponiveis` are parallel; lists of different sizes raise
// std::invalid_argument. A piece costs its length plus `serra_mm`, the bar offers
// `util_mm` plus `serra_mm`.
Padrao melhor_padrao(double util_mm, const std::vector<double>& comprimentos,
                     const std::vector<int>& disponiveis, double serra_mm,
                     std::int64_t limite_nos = LIMITE_NOS);

}  // namespace ravelin
