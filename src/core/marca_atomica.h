#pragma once
// A yes/no field that one thread may switch while another reads it (a part's inclusion
// during an optimisation run): reads and writes are atomic, copies take the current value.
#include <atomic>

namespace ravelin {

class MarcaAtomica {
 public:
  MarcaAtomica(bool valor = false) noexcept : valor_(valor) {}  // NOLINT: reads as a plain bool
  MarcaAtomica(const MarcaAtomica& outra) noexcept : valor_(outra.valor_.load()) {}
  MarcaAtomica& operator=(const MarcaAtomica& outra) noexcept {
    valor_.store(outra.valor_.load());
    return *this;
  }
  MarcaAtomica& operator=(bool valor) noexcept {
    valor_.store(valor);
    return *this;
  }
  operator bool() const noexcept { return valor_.load(); }  // NOLINT: reads as a plain bool

 private:
  std::atomic<bool> valor_;
};

}  // namespace ravelin
