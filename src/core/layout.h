#pragma once
// Everything placed on one sheet of a job, the figures of that sheet and the two physical
// checks every result must pass: no two parts overlap, no part leaves the usable area.
// Sheet coordinates: millimetres, origin at the lower-left corner, Y up.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/data_hora.h"
#include "core/placement.h"
#include "core/sheet.h"

namespace ravelin {

// Runs tarefa(i) for every i below n, side by side or one after another, and returns when
// all have ended; a task's exception comes out of it.
using ExecutorDeTrechos = std::function<void(std::size_t n, const std::function<void(std::size_t)>& tarefa)>;

struct Layout {
  SheetPtr sheet;  // as the job sees it, with the edge set-back stamped
  std::vector<Placement> placements{};
  int numero = 1;  // sheet number within the job, from 1
  DataHora gerado_em = agora_local();
  std::optional<std::int64_t> id{};

  double area_utilizada_mm2() const;  // engravings count 0
  double area_gravada_mm2() const;    // for information; never consumption
  double aproveitamento() const;
  double aproveitamento_util() const;
  double area_sobra_mm2() const;
  std::optional<Bounds> bounds_ocupados() const;
  double comprimento_corte_mm() const;  // engravings included

  // Part name to its number of placements, in order of first appearance.
  std::vector<std::pair<std::string, int>> contagem_por_peca() const;
  // Sorted pairs (i, j), i < j, of placements whose outlines overlap by more than
  // max(TOL, tolerancia²); a pair with an engraving is never one.
  std::vector<std::pair<int, int>> sobreposicoes(double tolerancia_mm = 0.0) const;
  // The same pairs, the sweep cut into `trechos` runs of its order that `executar` may run
  // side by side; sorted afterwards, so the answer never depends on how the runs ran.
  std::vector<std::pair<int, int>> sobreposicoes(double tolerancia_mm, std::size_t trechos,
                                                 const ExecutorDeTrechos& executar) const;
  // Ascending indices of placements whose box leaves the usable area by more than TOUCH_TOL.
  std::vector<int> fora_da_chapa() const;
  bool eh_valido() const { return sobreposicoes().empty() && fora_da_chapa().empty(); }
};

}  // namespace ravelin
