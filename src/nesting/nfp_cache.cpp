#include "nesting/nfp_cache.h"

#include <functional>

namespace ravelin {

std::size_t NFPCache::Hash::operator()(const Chave& c) const {
  std::size_t h = std::hash<const Part*>()(std::get<0>(c));
  auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<double>()(std::get<1>(c)));
  mix(std::hash<const Part*>()(std::get<2>(c)));
  mix(std::hash<double>()(std::get<3>(c)));
  return h;
}

void NFPCache::renovar() {
  std::unique_lock lock(mutex_);
  memo_.clear();
  calculados_ = 0;
}

std::size_t NFPCache::tamanho() const {
  std::shared_lock lock(mutex_);
  return memo_.size();
}

const std::optional<Polygon>& NFPCache::obter(const PartInstance& fixa, double angulo_fixa,
                                              const PartInstance& movel, double angulo_movel) {
  const Chave chave{fixa.part.get(), angulo_fixa, movel.part.get(), angulo_movel};
  std::shared_future<std::optional<Polygon>> pronto;
  {
    std::shared_lock lock(mutex_);
    auto it = memo_.find(chave);
    if (it != memo_.end()) pronto = it->second;
  }
  if (pronto.valid()) return pronto.get();
  std::promise<std::optional<Polygon>> promessa;
  const std::shared_future<std::optional<Polygon>> meu = promessa.get_future().share();
  {
    std::unique_lock lock(mutex_);
    auto [it, nova] = memo_.emplace(chave, meu);
    if (!nova) pronto = it->second;
  }
  if (pronto.valid()) return pronto.get();
  // Worked out outside the lock, by the thread that asked first.
  ++calculados_;
  try {
    std::optional<Polygon> nfp = no_fit_polygon(fixa.rotated(angulo_fixa), movel.rotated(angulo_movel));
    // Closed cavities of concave parts are never used: lost yield, never a collision.
    if (nfp && !nfp->holes().empty()) nfp = make_polygon(nfp->exterior());
    promessa.set_value(std::move(nfp));
    return meu.get();
  } catch (...) {
    // Those waiting get the failure; the next to ask works it out again.
    promessa.set_exception(std::current_exception());
    std::unique_lock lock(mutex_);
    memo_.erase(chave);
    throw;
  }
}

}  // namespace ravelin
