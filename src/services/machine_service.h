#pragma once
// The machine catalogue and each machine's cut chart. A machine is kept only with a dialect
// that has a post-processor, and a chart only when no two of its rows compete for one
// lookup; both checks run before the store is touched, so they reach the caller as
// ValidationError.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cut_chart.h"
#include "core/machine.h"

namespace ravelin {

class Database;

class MachineService {
 public:
  // Without a database, the process-wide one.
  explicit MachineService(std::shared_ptr<Database> db = nullptr);

  // ValidationError "Informe o nome da máquina." or "Dialeto '...' sem post-processor. ...";
  // EntityNotFoundError when a stored machine is gone. The dialect is kept as typed.
  MachinePtr salvar(const MachinePtr& machine);
  std::vector<MachinePtr> listar();  // by name
  MachinePtr obter(std::int64_t id_maquina);
  // Its chart goes with it; an unknown identifier does nothing. A machine a stored project
  // uses is refused by the store.
  void excluir(std::int64_t id_maquina);

  // Key to label, by key.
  static std::vector<std::pair<std::string, std::string>> dialetos_disponiveis();

  // Without an identifier an empty chart, and the store is not opened.
  TabelaDeCorte tabela_de_corte(std::optional<std::int64_t> id_maquina);
  // Replaces the whole chart and returns the stored rows with their new identifiers.
  std::vector<LinhaDeCorte> salvar_tabela_de_corte(std::optional<std::int64_t> id_maquina,
                                                   const std::vector<LinhaDeCorte>& linhas);
  // The rows of a cut-chart CSV text; with `substituir` false they go after the stored rows.
  std::vector<LinhaDeCorte> importar_tabela_de_corte(std::optional<std::int64_t> id_maquina,
                                                     std::string_view texto_csv, bool substituir = true);
  // The chart in reading order as CSV; the header line alone for an empty chart.
  std::string exportar_tabela_de_corte(std::optional<std::int64_t> id_maquina);

  // The factory machines whose exact names are not stored yet, inserted in their order.
  std::vector<MachinePtr> semear_padroes();

  // ValidationError naming the two rows (numbered from 1) that share a lookup key.
  static void conferir_duplicatas(const std::vector<LinhaDeCorte>& linhas);

 private:
  std::shared_ptr<Database> db_;
};

}  // namespace ravelin
