#include "ui/background.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <vector>

#include "core/log.h"
#include "core/numeros.h"
#include "exporters/andamento.h"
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

Trabalho::Trabalho(Corpo corpo, std::vector<int> chapas) : corpo_(std::move(corpo)), chapas_(std::move(chapas)) {}

void Trabalho::relatar(double fracao) {
  const int agora = static_cast<int>(std::clamp(fracao, 0.0, 1.0) * 100.0);
  if (por_cento_.exchange(agora) != agora) emit progresso(agora);
}

void Trabalho::run() {
  bool abandonado = false;
  try {
    const EscopoDoAndamento escopo([this] { return cancelado(); }, [this](int numero, double fracao) {
      const auto onde = std::find(chapas_.begin(), chapas_.end(), numero);
      if (chapas_.empty() || onde == chapas_.end()) return relatar(fracao);
      const auto n = static_cast<double>(chapas_.size());
      relatar((static_cast<double>(onde - chapas_.begin()) + fracao) / n);
    });
    corpo_(*this);
  } catch (const TrabalhoAbandonado&) {
    abandonado = true;
  } catch (...) {
    // A failure that the cancel caused is no failure to show.
    abandonado = cancelado();
    if (!abandonado) falha_ = std::current_exception();
  }
  emit terminou(abandonado);
}

QPointer<Trabalho> iniciar(Trabalho* trabalho) {
  QPointer<Trabalho> vivo(trabalho);
  manter_viva(trabalho);
  trabalho->start();
  return vivo;
}

namespace {

std::atomic<void (*)()> ao_violar{nullptr};

void vigia() {
  const QCoreApplication* app = QCoreApplication::instance();
  if (auto* f = ao_violar.load(); f && app && QThread::currentThread() == app->thread()) f();
}

}  // namespace

void vigiar_percursos(void (*no_thread_da_interface)()) {
  ao_violar.store(no_thread_da_interface);
  definir_vigia_do_percurso(no_thread_da_interface ? vigia : nullptr);
}

}  // namespace ravelin::background
