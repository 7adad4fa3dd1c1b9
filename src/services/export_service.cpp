#include "services/export_service.h"

#include "core/log.h"
#include "services/machine_service.h"

namespace ravelin {

namespace {

const Logger& log_exportacao() { return obter_logger("ravelin.export"); }

}  // namespace

std::optional<TabelaDeCorte> ExportService::tabela_de_corte(const Machine* machine) {
  if (!machine || !machine->id) return std::nullopt;
  try {
    TabelaDeCorte tabela = MachineService().tabela_de_corte(machine->id);
    if (tabela.vazia()) return std::nullopt;
    return tabela;
  } catch (...) {
    log_exportacao().warning("Tabela de corte da máquina " + machine->nome + " não pôde ser lida.");
    return std::nullopt;
  }
}

}  // namespace ravelin
