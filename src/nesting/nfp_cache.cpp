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
}

std::size_t NFPCache::tamanho() const {
  std::shared_lock lock(mutex_);
  return memo_.size();
}

std::optional<Polygon> NFPCache::obter(const PartInstance& fixa, double angulo_fixa,
                                       const PartInstance& movel, double angulo_movel) {
  const Chave chave{fixa.part.get(), angulo_fixa, movel.part.get(), angulo_movel};
  {
    std::shared_lock lock(mutex_);
    auto it = memo_.find(chave);
    if (it != memo_.end()) return it->second;
  }
  // Worked out outside the lock; a thread that got there first keeps its equal polygon.
  std::optional<Polygon> nfp = no_fit_polygon(fixa.rotated(angulo_fixa), movel.rotated(angulo_movel));
  // Closed cavities of concave parts are never used: lost yield, never a collision.
  if (nfp && !nfp->holes().empty()) nfp = make_polygon(nfp->exterior());
  std::unique_lock lock(mutex_);
  return memo_.emplace(chave, std::move(nfp)).first->second;
}

}  // namespace ravelin
