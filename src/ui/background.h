#pragma once
// Ending a window's background thread without freezing the window and without destroying a
// running thread (that aborts the process): ask it to cancel, wait briefly, and otherwise
// detach it and keep it until it finishes on its own. Interface thread only.
//
// A worker signals its window with the window as the connection's context, so a worker left
// to finish alone never reaches a window that is gone.
#include <QPointer>
#include <QThread>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

namespace ravelin::background {

inline constexpr int ESPERA_PADRAO_MS = 1500;

// Offered by threads that can be asked to stop. cancelar only sets a flag the worker polls
// (an std::atomic): it is called directly from the interface thread, never queued, because
// a busy worker runs no event loop to deliver it.
class Cancelavel {
 public:
  virtual ~Cancelavel() = default;
  virtual void cancelar() = 0;
};

// Keeps the thread referenced until it finishes; then, when it has no parent, deletes it
// (deferred, on the interface thread). Nothing for a null thread or one already kept.
void manter_viva(QPointer<QThread> tarefa);

// True when the thread is known to have stopped (a null or destroyed one counts), false when
// it did not end within espera_ms and was detached from its parent and kept.
bool encerrar(QPointer<QThread> tarefa, int espera_ms = ESPERA_PADRAO_MS);

// The kept set, for whoever must know what is still running.
bool mantida(const QThread* tarefa);
std::size_t quantas_mantidas();

// One piece of work that grows with the job (a tool path, a simulation, a report, an
// export), run off the interface thread. The body runs inside a scope of
// exporters/andamento.h: once cancelled, it is given up within a contour of the sheet being
// cut, and the contours' progress reaches `progresso`, spread over the sheets named (their
// numbers, in order). What the body makes it leaves where its caller captured; a failure is
// kept for the caller to rethrow on the interface thread, where the one guard meets it.
class Trabalho : public QThread, public Cancelavel {
  Q_OBJECT
 public:
  using Corpo = std::function<void(Trabalho& eu)>;
  explicit Trabalho(Corpo corpo, std::vector<int> chapas = {});

  void cancelar() override { cancelado_.store(true); }
  bool cancelado() const { return cancelado_.load(); }
  // From the body: how far the whole work is, 0 to 1.
  void relatar(double fracao);
  // After `terminou`: the body's failure; none when it ended normally or was given up.
  std::exception_ptr falha() const { return falha_; }

 signals:
  // The whole percent, each time it changes.
  void progresso(int por_cento);
  // The body ended; `abandonado` when it was given up (nothing to show).
  void terminou(bool abandonado);

 protected:
  void run() override;

 private:
  Corpo corpo_;
  std::vector<int> chapas_;
  std::atomic<bool> cancelado_{false};
  std::atomic<int> por_cento_{-1};
  std::exception_ptr falha_;
};

// Starts the work kept alive until it ends, then deleted: no window's end destroys it running.
QPointer<Trabalho> iniciar(Trabalho* trabalho);

// From now on every tool path made on the interface thread calls `no_thread_da_interface`
// (null: nothing is watched). The interface tests fail with it: that work freezes the window.
void vigiar_percursos(void (*no_thread_da_interface)());

}  // namespace ravelin::background
