#pragma once
// An output of the plan made by a worker: what the window keeps of it while it runs.
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

#include "core/layout.h"
#include "ui/background.h"

namespace ravelin {

struct SaidaDoTrabalho {
  background::Trabalho* trabalho = nullptr;  // not started yet
  // On the interface thread once the worker has ended: shows the outcome (falha: none when
  // it ended normally), rethrowing the failure to show it in the command's own words.
  std::function<void(std::exception_ptr falha)> concluir;
};

struct SaidaEmCurso {
  QString descricao;  // "Exportação em GCODE": a feminine noun, as the status bar says of it
  std::function<SaidaDoTrabalho()> preparar;
  QPointer<background::Trabalho> trabalho;
  const background::Trabalho* endereco = nullptr;  // of the worker whose end is awaited
  std::function<void(std::exception_ptr)> concluir;
  bool reiniciar = false;  // an edit came: made again once this worker has ended
  bool cancelada = false;
  bool plano_mudou = false;
};

// The sheets' numbers in order, over which a worker's progress is spread.
std::vector<int> numeros_das_chapas(const std::vector<Layout>& layouts);

}  // namespace ravelin
