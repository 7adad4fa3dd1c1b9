#include "ui/background.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <vector>

#include "core/log.h"
#include "core/numeros.h"
#include "ui/guarda.h"

namespace ravelin::background {

namespace {

// Non-owning: nothing destroys a kept thread, not even the end of the process. A kept
// thread that its parent deleted after it finished shows up as null and is dropped.
std::vector<QPointer<QThread>>& mantidas() {
  static std::vector<QPointer<QThread>> conjunto;
  return conjunto;
}

void varrer() { std::erase_if(mantidas(), [](const QPointer<QThread>& t) { return t.isNull(); }); }

void soltar(QThread* tarefa) {
  std::erase_if(mantidas(), [tarefa](const QPointer<QThread>& t) { return t.isNull() || t.data() == tarefa; });
  if (!tarefa->parent()) tarefa->deleteLater();
}

}  // namespace

bool mantida(const QThread* tarefa) {
  varrer();
  return tarefa && std::any_of(mantidas().begin(), mantidas().end(),
                               [tarefa](const QPointer<QThread>& t) { return t.data() == tarefa; });
}

std::size_t quantas_mantidas() {
  varrer();
  return mantidas().size();
}

void manter_viva(QPointer<QThread> tarefa) {
  if (!tarefa || mantida(tarefa.data())) return;
  mantidas().push_back(tarefa);
  // finished comes from the worker's own thread; the application object as context queues
  // the removal to the interface thread, where the set lives.
  QObject::connect(tarefa.data(), &QThread::finished, QCoreApplication::instance(), [tarefa] {
    guardar(nullptr, [&] {
      if (tarefa && mantida(tarefa.data())) soltar(tarefa.data());
    });
  });
  // It may have finished before the connection existed: its finished is then gone.
  if (tarefa->isFinished()) soltar(tarefa.data());
}

bool encerrar(QPointer<QThread> tarefa, int espera_ms) {
  if (!tarefa || !tarefa->isRunning()) return true;
  if (auto* cancelavel = dynamic_cast<Cancelavel*>(tarefa.data())) cancelavel->cancelar();
  if (tarefa->wait(QDeadlineTimer(espera_ms))) return true;
  obter_logger("ravelin.ui")
      .info("Tarefa de segundo plano não parou em " + texto_plano(espera_ms) +
            " ms; desacoplada para terminar sozinha.");
  // Parentless first: should it finish meanwhile, manter_viva then deletes it at once.
  tarefa->setParent(nullptr);
  manter_viva(tarefa);
  return false;
}

}  // namespace ravelin::background
