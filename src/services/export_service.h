#pragma once
// The single entry to file exports: checks the request, completes the export context with
// the machine's cut chart from the store, runs the exporter registry and logs what it wrote.
#include <optional>

#include "core/cut_chart.h"
#include "core/machine.h"

namespace ravelin {

class ExportService {
 public:
  // The stored chart of the machine; nothing without a machine, for a machine never
  // stored, for an empty chart, and when the store cannot be read (a warning is logged):
  // a chart never fails an export or a drawing.
  static std::optional<TabelaDeCorte> tabela_de_corte(const Machine* machine);
  static std::optional<TabelaDeCorte> tabela_de_corte(const MachinePtr& machine) {
    return tabela_de_corte(machine.get());
  }
};

}  // namespace ravelin
