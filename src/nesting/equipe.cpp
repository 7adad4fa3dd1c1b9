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
    encerrar_ = true;
  }
  ha_trabalho_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void Equipe::trabalhar(std::size_t trabalhador) {
  std::unique_lock lock(mutex_);
  for (;;) {
    ha_trabalho_.wait(lock, [&] { return encerrar_ || (tarefa_ && proxima_ < n_); });
    if (encerrar_) return;
    const std::size_t i = proxima_++;
    ++em_curso_;
    const Tarefa& tarefa = *tarefa_;
    lock.unlock();
    std::exception_ptr falha;
    try {
      tarefa(i, trabalhador);
    } catch (...) {
      falha = std::current_exception();
    }
    lock.lock();
    if (falha) {
      if (!falha_) falha_ = falha;
      proxima_ = n_;
    }
    --em_curso_;
    if (proxima_ >= n_ && em_curso_ == 0) acabou_.notify_all();
  }
}

void Equipe::executar(std::size_t n, const Tarefa& tarefa, const std::function<void()>& vigiar) {
  if (n == 0) return;
  std::unique_lock lock(mutex_);
  tarefa_ = &tarefa;
  n_ = n;
  proxima_ = 0;
  em_curso_ = 0;
  falha_ = nullptr;
  ha_trabalho_.notify_all();
  bool vigiando = true;
  // The first look comes as the work is handed out, the next every INTERVALO: every batch,
  // however short, has one look while it runs, so a cancel or a closed window reaches it.
  bool primeira = true;
  while (!(proxima_ >= n_ && em_curso_ == 0)) {
    if (!primeira && acabou_.wait_for(lock, INTERVALO, [&] { return proxima_ >= n_ && em_curso_ == 0; })) break;
    primeira = false;
    if (!vigiando) continue;
    lock.unlock();
    std::exception_ptr falha;
    try {
      vigiar();
    } catch (...) {
      falha = std::current_exception();
    }
    lock.lock();
    if (falha) {
      vigiando = false;
      if (!falha_) falha_ = falha;
      proxima_ = n_;
    }
  }
  tarefa_ = nullptr;
  std::exception_ptr falha = falha_;
  falha_ = nullptr;
  lock.unlock();
  if (falha) std::rethrow_exception(falha);
}

}  // namespace ravelin
