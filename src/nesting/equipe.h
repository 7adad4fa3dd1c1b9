#pragma once
// The worker threads of one engine run. Tasks run side by side; the calling thread alone
// looks at the clock and calls the progress hook, so a slow or cancelling hook is never
// called from a worker and a cancel stays prompt.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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
  std::atomic<bool> abandonar{false};        // no result in flight is wanted any more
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

  // Tasks handed out one at a time and awaited one at a time, so that no batch waits for its
  // slowest task: the workers take the lowest priority first (then the earliest handed out).
  // One stream at a time per team; no task outlives it.
  class Fluxo {
   public:
    using Trabalho = std::function<void(std::size_t trabalhador)>;
    // `abandonar`, when given, is raised as the stream ends, so the tasks still running stop
    // early: their results are no longer wanted.
    Fluxo(Equipe& equipe, std::function<void()> vigiar, std::atomic<bool>* abandonar = nullptr);
    // Skips the tasks not yet begun and waits for the running ones.
    ~Fluxo();
    Fluxo(const Fluxo&) = delete;
    Fluxo& operator=(const Fluxo&) = delete;

    // The task's number, counted from 0 in the order handed out.
    std::size_t entregar(Trabalho trabalho, std::int64_t prioridade);
    // Returns when the task has ended or was withdrawn. vigiar() is called once as the wait
    // begins and then every INTERVALO. When vigiar or any task of the stream has thrown, the
    // tasks not yet begun are skipped, the running ones waited for, and the first exception
    // is thrown here.
    void esperar(std::size_t numero);
    // Returns when every task handed out has ended, as esperar does for one.
    void esperar_todas();
    // A task not yet begun is never begun: true when it was withdrawn so.
    bool retirar(std::size_t numero);

   private:
    template <class Pronto>
    void esperar_ate(Pronto pronto);

    Equipe& equipe_;
    std::function<void()> vigiar_;
    std::atomic<bool>* abandonar_;
  };

  static constexpr std::chrono::milliseconds INTERVALO{100};

 private:
  struct Item {
    std::int64_t prioridade;
    std::size_t numero;
    Fluxo::Trabalho trabalho;
  };
  void trabalhar(std::size_t trabalhador);
  // With mutex_ held: the tasks not begun are dropped, then the running ones waited for.
  void esvaziar(std::unique_lock<std::mutex>& lock);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable ha_trabalho_;
  std::condition_variable acabou_;
  std::vector<Item> pendentes_;     // a heap, the next to begin on top; guarded by mutex_
  std::vector<char> terminadas_;    // by task number: ended or withdrawn; guarded by mutex_
  std::size_t em_curso_ = 0;        // guarded by mutex_
  std::exception_ptr falha_;        // guarded by mutex_
  bool encerrar_ = false;           // guarded by mutex_
};

}  // namespace ravelin
