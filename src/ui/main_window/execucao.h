#pragma once
// The optimisation run's thread: it nests its own project record and hands back nothing but
// its signals; the window installs the result.
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <string>
#include <vector>

#include "core/nesting_result.h"
#include "core/project.h"
#include "services/nesting_service.h"
#include "ui/background.h"

namespace ravelin {

class NestingWorker : public QThread, public background::Cancelavel {
  Q_OBJECT
 public:
  NestingWorker(Project projeto, std::vector<SheetPtr> sobras, QObject* pai = nullptr);

  void cancelar() override { cancelado_.store(true); }
  // The progress callback handed to the service: false once cancelled.
  bool _relatar(const std::string& mensagem, double fracao);

  Project projeto;
  std::vector<SheetPtr> sobras;
  CorteDoJob corte;  // what the paths will cut with: the plan spaces the parts by it
  Relogio relogio = relogio_monotonico();  // times the engine's run

 signals:
  void progresso(QString mensagem, double fracao);
  void concluido(ravelin::NestingResult resultado);
  void falhou(QString mensagem);
  // The project cannot be nested as it is (a part that fits no sheet): what blocks it.
  void recusada(QStringList problemas);
  // Stopped at the user's request: no fault to report.
  void cancelada();

 protected:
  void run() override;

 private:
  std::atomic<bool> cancelado_{false};
};

}  // namespace ravelin
