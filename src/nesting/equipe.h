#pragma once
// The worker threads of one engine run. Tasks run side by side; the calling thread alone
// looks at the clock and calls the progress hook, so a slow or cancelling hook is never
// called from a worker and a cancel stays prompt.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "nesting/request.h"

namespace ravelin {

// What the calling thread tells the tasks in flight; they read it at their watch's steps.
struct Sinais {
  std::atomic<bool> cancelar{false};
  std::atomic<bool> janela_fechada{false};   // the search window is used up
  std::atomic<bool> limite_atingido{false};  // the whole time limit is used up
};

class Equipe {
 public:
  // `trabalhadores` threads, started here and joined by the destructor.
  explicit Equipe(int trabalhadores);
  ~Equipe();
  Equipe(const Equipe&) = delete;
  Equipe& operator=(const Equipe&) = delete;

  int tamanho() const { return static_cast<int>(threads_.size()); }

  using Tarefa = std::function<void(std::size_t indice, std::size_t trabalhador)>;
  // Runs tarefa(i, w) for every i below n, w being the worker's number (below tamanho()),
  // and returns when all have ended. Meanwhile the calling thread calls vigiar() once as the
  // tasks are handed out and then every INTERVALO; when vigiar or a task throws, the tasks not yet begun are skipped, the running
  // ones are waited for, and the first exception is thrown here: no task outlives the call.
  void executar(std::size_t n, const Tarefa& tarefa, const std::function<void()>& vigiar);

  static constexpr std::chrono::milliseconds INTERVALO{100};

 private:
  void trabalhar(std::size_t trabalhador);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable ha_trabalho_;
  std::condition_variable acabou_;
  const Tarefa* tarefa_ = nullptr;  // guarded by mutex_
  std::size_t n_ = 0;               // guarded by mutex_
  std::size_t proxima_ = 0;         // guarded by mutex_
  std::size_t em_curso_ = 0;        // guarded by mutex_
  std::exception_ptr falha_;        // guarded by mutex_
  bool encerrar_ = false;           // guarded by mutex_
};

}  // namespace ravelin
