#pragma once
// Ending a window's background thread without freezing the window and without destroying a
// running thread (that aborts the process): ask it to cancel, wait briefly, and otherwise
// detach it and keep it until it finishes on its own. Interface thread only.
//
// A worker signals its window with the window as the connection's context, so a worker left
// to finish alone never reaches a window that is gone.
#include <QPointer>
#include <QThread>
#include <cstddef>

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

}  // namespace ravelin::background
