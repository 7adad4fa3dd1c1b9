#pragma once
// The job report made off the interface thread: a copy of the plan and of the settings in
// force goes to a worker, which makes the report (and each sheet's tool path, kept for the
// drawing) and hands back its text; a newer change abandons it between sheets.
#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/cut_chart.h"
#include "core/machine.h"
#include "core/machining.h"
#include "core/nesting_config.h"
#include "core/nesting_result.h"
#include "exporters/toolpath_geracao.h"
#include "ui/background.h"

namespace ravelin {

class ReportService;
class ToolpathsGuardados;

// What one report is made from: copies, so nothing the window changes meanwhile is read.
struct PedidoDeRelatorio {
  NestingResult resultado;
  std::string nome_projeto;
  MachinePtr machine;  // the project's
  NestingConfig config;
  std::optional<MachiningConfig> usinagem;
  std::optional<TabelaDeCorte> tabela;  // the machine's chart, read on the interface thread
  // The drawing's programs, made after the report when they are not the report's own.
  MachinePtr maquina_do_desenho;
  OpcoesToolpath opcoes_do_desenho;
};

class RelatorioWorker : public QThread, public background::Cancelavel {
  Q_OBJECT
 public:
  RelatorioWorker(std::uint64_t numero, PedidoDeRelatorio pedido, std::shared_ptr<const ReportService> servico,
                  std::shared_ptr<ToolpathsGuardados> caminhos);

  void cancelar() override { abandonado_.store(true); }

  const std::uint64_t numero;

 signals:
  // The report's text, or why it could not be made; nothing when it was abandoned.
  void pronto(quint64 numero, QString texto, QString falha);

 protected:
  void run() override;

 private:
  void _fazer_desenho();

  PedidoDeRelatorio pedido_;
  std::shared_ptr<const ReportService> servico_;
  std::shared_ptr<ToolpathsGuardados> caminhos_;
  std::atomic<bool> abandonado_{false};
};

}  // namespace ravelin
