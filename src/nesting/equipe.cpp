#include "nesting/equipe.h"

#include <algorithm>
#include <chrono>

namespace ravelin {

int threads_padrao() {
  const unsigned nucleos = std::thread::hardware_concurrency();
  return std::max(1, static_cast<int>(nucleos) - 1);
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
