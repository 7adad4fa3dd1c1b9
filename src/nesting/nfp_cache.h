#pragma once
// No-fit polygons of one strategy run, remembered per pair of parts and angles: every copy
// of a part shares one nesting outline, so 200 units of 6 parts at 4 angles need at most
// 576 polygons. An absent polygon is remembered too. The evaluations running side by side
// share one memo: a polygon is the same whichever thread works it out, and it is worked out
// once: a thread that asks for one another thread is working out waits for it.
#include <atomic>
#include <cstddef>
#include <future>
#include <optional>
#include <shared_mutex>
#include <tuple>
#include <unordered_map>

#include "core/geometry.h"
#include "core/part_instance.h"

namespace ravelin {

class NFPCache {
 public:
  // The no-fit polygon (outer ring only) in the fixed shape's own frame, or none. The answer
  // is the memo's own, valid until it is renewed: no copy is taken per question.
  const std::optional<Polygon>& obter(const PartInstance& fixa, double angulo_fixa, const PartInstance& movel,
                               double angulo_movel);
  void renovar();
  std::size_t tamanho() const;
  // Polygons worked out since the memo was made or renewed: each of its entries once.
  std::size_t calculados() const { return calculados_.load(); }

 private:
  using Chave = std::tuple<const Part*, double, const Part*, double>;
  struct Hash {
    std::size_t operator()(const Chave& c) const;
  };
  mutable std::shared_mutex mutex_;
  std::atomic<std::size_t> calculados_{0};
  // A polygon still being worked out is a future not yet ready.
  std::unordered_map<Chave, std::shared_future<std::optional<Polygon>>, Hash> memo_;  // guarded by mutex_
};

}  // namespace ravelin
