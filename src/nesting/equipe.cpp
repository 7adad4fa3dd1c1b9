/*
 * Runs work on a fixed set of threads fed from one priority heap, with a single mutex guarding the
 * heap, the finished flags, the running count and the first failure. A Fluxo resets the flags and
 * the failure, hands work out, and waits on the calling thread while calling the watch at
 * intervals. Item numbers index those flags, so only one Fluxo may be open on a team at a time. A
 * failure in a job or in the watch cancels what is queued and is rethrown to the waiting caller
 * once the running jobs have ended.
 */
#include "nesting/equipe.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace ravelin {

namespace {

// The CPUs this process may run on, not the machine's cores: under an affinity more workers
// than CPUs only take turns. 0 when the system does not say.
int cpus_permitidas() {
#if defined(__linux__)
  // The set grows until it holds every CPU number the kernel knows.
  for (int tamanho = 1024; tamanho <= (1 << 20); tamanho *= 2) {
    cpu_set_t* conjunto = CPU_ALLOC(static_cast<std::size_t>(tamanho));
    if (!conjunto) return 0;
    const std::size_t bytes = CPU_ALLOC_SIZE(static_cast<std::size_t>(tamanho));
    CPU_ZERO_S(bytes, conjunto);
    const int r = sched_getaffinity(0, bytes, conjunto);
    const int n = r == 0 ? CPU_COUNT_S(bytes, conjunto) : 0;
    CPU_FREE(conjunto);
    if (r == 0) return n;
    // EINVAL means the set is too small for the kernel's mask, so the next size is tried; another
    // error leaves the count unknown.
    if (errno != EINVAL) return 0;
  }
  return 0;
#elif defined(_WIN32)
  DWORD_PTR processo = 0, sistema = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &processo, &sistema)) return 0;
  return std::popcount(static_cast<unsigned long long>(processo));
#else
  return static_cast<int>(std::thread::hardware_concurrency());
#endif
}

}  // namespace

int threads_padrao() {
  int cpus = cpus_permitidas();
  if (cpus <= 0) cpus = static_cast<int>(std::thread::hardware_concurrency());
  // One CPU is left free: 8 give 7 workers, while 1, or an unknown count of 0, still gives 1.
  return std::max(1, cpus - 1);
}

Equipe::Equipe(int trabalhadores) {
  const std::size_t n = static_cast<std::size_t>(std::max(1, trabalhadores));
  threads_.reserve(n);
  for (std::size_t w = 0; w < n; ++w) threads_.emplace_back([this, w] { trabalhar(w); });
}

Equipe::~Equipe() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so a worker between testing its condition and going to sleep cannot
    // miss the notification.
    encerrar_ = true;
  }
  ha_trabalho_.notify_all();
  for (std::thread& t : threads_) t.join();
}

namespace {

// The heap's order: the lowest priority, then the earliest handed out, on top.
template <class Item>
bool depois_de(const Item& a, const Item& b) {
  // The standard heap keeps its greatest element on top, so the comparison is reversed: priority 5
  // ranks below priority 2 and is taken later.
  return a.prioridade != b.prioridade ? a.prioridade > b.prioridade : a.numero > b.numero;
}

}  // namespace

void Equipe::trabalhar(std::size_t trabalhador) {
  std::unique_lock lock(mutex_);
  for (;;) {
    ha_trabalho_.wait(lock, [&] { return encerrar_ || !pendentes_.empty(); });
    // Checked before the queue, so work still pending at shutdown is not started.
    if (encerrar_) return;
    std::pop_heap(pendentes_.begin(), pendentes_.end(), depois_de<Item>);
    Item item = std::move(pendentes_.back());
    pendentes_.pop_back();
    // Counted before the mutex is released; otherwise esperar_todas could see an empty queue and
    // no running job while this one is about to start.
    ++em_curso_;
    lock.unlock();
    std::exception_ptr falha;
    try {
      item.trabalho(trabalhador);
    } catch (...) {
      falha = std::current_exception();
    }
    // Frees whatever the job captured outside the mutex and before the job is marked finished.
    item.trabalho = nullptr;
    lock.lock();
    if (falha) {
      // Only the first failure is kept. Queued items are marked finished although they never ran,
      // and a waiter learns of this from falha_.
      if (!falha_) falha_ = falha;
      for (const Item& p : pendentes_) terminadas_[p.numero] = 1;
      pendentes_.clear();
    }
    --em_curso_;
    terminadas_[item.numero] = 1;
    acabou_.notify_all();
  }
}

// The caller must hold the lock; the wait releases it so that running jobs can record their end.
void Equipe::esvaziar(std::unique_lock<std::mutex>& lock) {
  for (const Item& p : pendentes_) terminadas_[p.numero] = 1;
  pendentes_.clear();
  acabou_.wait(lock, [&] { return em_curso_ == 0; });
}

Equipe::Fluxo::Fluxo(Equipe& equipe, std::function<void()> vigiar, std::atomic<bool>* abandonar)
    : equipe_(equipe), vigiar_(std::move(vigiar)), abandonar_(abandonar) {
  std::lock_guard lock(equipe_.mutex_);
  equipe_.terminadas_.clear();
  equipe_.falha_ = nullptr;
}

Equipe::Fluxo::~Fluxo() {
  std::unique_lock lock(equipe_.mutex_);
  // Raised before the wait below, so that running work which reads the flag can stop early.
  if (abandonar_ && (!equipe_.pendentes_.empty() || equipe_.em_curso_ > 0)) *abandonar_ = true;
  equipe_.esvaziar(lock);
  equipe_.falha_ = nullptr;
}

std::size_t Equipe::Fluxo::entregar(Trabalho trabalho, std::int64_t prioridade) {
  std::size_t numero = 0;
  {
    std::lock_guard lock(equipe_.mutex_);
    numero = equipe_.terminadas_.size();
    equipe_.terminadas_.push_back(0);
    equipe_.pendentes_.push_back({prioridade, numero, std::move(trabalho)});
    std::push_heap(equipe_.pendentes_.begin(), equipe_.pendentes_.end(), depois_de<Item>);
  }
  equipe_.ha_trabalho_.notify_one();
  return numero;
}

// Succeeds only for an item still queued; one already started or finished gives false and is left
// alone.
bool Equipe::Fluxo::retirar(std::size_t numero) {
  std::lock_guard lock(equipe_.mutex_);
  auto& p = equipe_.pendentes_;
  const auto it = std::find_if(p.begin(), p.end(), [&](const Item& i) { return i.numero == numero; });
  if (it == p.end()) return false;
  p.erase(it);
  // Erasing from the middle breaks the heap order, so it is rebuilt.
  std::make_heap(p.begin(), p.end(), depois_de<Item>);
  equipe_.terminadas_[numero] = 1;
  return true;
}

// The first look comes as the wait begins, the next every INTERVALO: every wait, however
// short, has one look, so a cancel or a closed window reaches the work it waits for.
template <class Pronto>
void Equipe::Fluxo::esperar_ate(Pronto pronto) {
  std::unique_lock lock(equipe_.mutex_);
  bool primeira = true;
  for (;;) {
    if (!equipe_.falha_ && !primeira) {
      if (equipe_.acabou_.wait_for(lock, INTERVALO, [&] { return equipe_.falha_ || pronto(); }) && !equipe_.falha_)
        return;
    }
    if (!equipe_.falha_) {
      primeira = false;
      // The watch runs unlocked, so workers keep taking and finishing jobs meanwhile.
      lock.unlock();
      std::exception_ptr falha;
      try {
        vigiar_();
      } catch (...) {
        falha = std::current_exception();
      }
      lock.lock();
      if (falha && !equipe_.falha_) equipe_.falha_ = falha;
    }
    if (equipe_.falha_) {
      const std::exception_ptr falha = equipe_.falha_;
      if (abandonar_) *abandonar_ = true;
      // Running jobs may still use the caller's data, so they must end before the exception
      // unwinds it. Clearing the failure leaves the team usable again.
      equipe_.esvaziar(lock);
      equipe_.falha_ = nullptr;
      std::rethrow_exception(falha);
    }
    if (primeira) primeira = false;
  }
}

void Equipe::Fluxo::esperar(std::size_t numero) {
  esperar_ate([&] { return equipe_.terminadas_[numero] != 0; });
}

void Equipe::Fluxo::esperar_todas() {
  esperar_ate([&] { return equipe_.pendentes_.empty() && equipe_.em_curso_ == 0; });
}

void Equipe::executar(std::size_t n, const Tarefa& tarefa, const std::function<void()>& vigiar) {
  if (n == 0) return;
  Fluxo fluxo(*this, vigiar);
  // The jobs hold the task by reference, which stays valid because the Fluxo does not close while
  // one is running. Equal priorities make them start in index order.
  for (std::size_t i = 0; i < n; ++i) fluxo.entregar([&tarefa, i](std::size_t w) { tarefa(i, w); }, 0);
  fluxo.esperar_todas();
}

}  // namespace ravelin
