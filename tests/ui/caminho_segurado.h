#pragma once
// Another thread making a sheet's tool path in a store, held at its first contour (or the first
// past a fraction of them) until released: a window waiting for that path is seen while it is
// still being made, on no clock.
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

#include "exporters/andamento.h"
#include "exporters/toolpaths_guardados.h"

namespace ravelin::teste {

class CaminhoSegurado {
 public:
  CaminhoSegurado(ToolpathsGuardados& g, Layout l, std::optional<Machine> m, std::optional<NestingConfig> c = {},
                  OpcoesToolpath o = {}, double ate = 0.0)
      : layout_(std::move(l)), maquina_(std::move(m)), config_(std::move(c)), opcoes_(std::move(o)) {
    feito_ = std::async(std::launch::async, [this, &g, ate] {
      const EscopoDoAndamento escopo({}, [this, ate](int, double fracao) {
        if (fracao < ate) return;
        std::unique_lock lock(mutex_);
        segurado_ = true;
        mudou_.notify_all();
        mudou_.wait(lock, [this] { return solto_; });
      });
      return g.obter(layout_, maquina_ ? &*maquina_ : nullptr, config_ ? &*config_ : nullptr, opcoes_);
    });
  }
  ~CaminhoSegurado() { soltar(); }
  CaminhoSegurado(const CaminhoSegurado&) = delete;
  CaminhoSegurado& operator=(const CaminhoSegurado&) = delete;

  // Waits until it is held (false past the deadline).
  bool segurado() {
    std::unique_lock lock(mutex_);
    return mudou_.wait_for(lock, std::chrono::seconds(30), [this] { return segurado_; });
  }
  void soltar() {
    {
      std::lock_guard lock(mutex_);
      solto_ = true;
    }
    mudou_.notify_all();
    if (feito_.valid()) feito_.wait();
  }

 private:
  Layout layout_;
  std::optional<Machine> maquina_;
  std::optional<NestingConfig> config_;
  OpcoesToolpath opcoes_;
  std::mutex mutex_;
  std::condition_variable mudou_;
  bool segurado_ = false, solto_ = false;
  std::future<std::shared_ptr<const ToolPath>> feito_;
};

}  // namespace ravelin::teste
