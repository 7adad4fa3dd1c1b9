#pragma once
// A list shared by threads behind one mutex: the registries of readers and writers, which
// plug-ins and tests may replace while an export or an import reads them.
#include <mutex>
#include <utility>
#include <vector>

namespace ravelin {

template <class T>
class ListaGuardada {
 public:
  std::vector<T> copia() const {
    std::lock_guard trava(mutex_);
    return itens_;
  }
  void substituir(std::vector<T> itens) {
    std::lock_guard trava(mutex_);
    itens_ = std::move(itens);
  }
  // Runs `f` on the list with the mutex held.
  template <class F>
  decltype(auto) com(F&& f) {
    std::lock_guard trava(mutex_);
    return std::forward<F>(f)(itens_);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<T> itens_;
};

}  // namespace ravelin
