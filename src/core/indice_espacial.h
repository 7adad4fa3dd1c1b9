#pragma once
// Boxes packed once into an R-tree (sort-tile-recursive) and asked many times which of them
// meet a box: the one spatial index every layer uses, so that a question about one place of a
// sheet or an outline looks only at what lies near it. Its answer is exactly the closed test
// `caixas_se_tocam` over every box; the tree only skips boxes that cannot pass it.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/geometry.h"

namespace ravelin {

// True when the closed boxes share a point (touching at an edge or a corner counts). A box
// with a coordinate that is not a number meets nothing.
inline bool caixas_se_tocam(const Bounds& a, const Bounds& b) {
  return a.minx <= b.maxx && b.minx <= a.maxx && a.miny <= b.maxy && b.miny <= a.maxy;
}

// The box grown by `d` on every side.
inline Bounds caixa_crescida(const Bounds& b, double d) { return {b.minx - d, b.miny - d, b.maxx + d, b.maxy + d}; }

class IndiceEspacial {
 public:
  IndiceEspacial() = default;
  // The boxes keep their positions in `caixas` as their numbers.
  explicit IndiceEspacial(const std::vector<Bounds>& caixas);

  std::size_t size() const { return total_; }

  // f(i) for every box i that meets `caixa`, in no stated order. f may return bool: false
  // stops the search, and `visitar` then returns false.
  template <class F>
  bool visitar(const Bounds& caixa, F&& f) const;

  // The boxes that meet `caixa`, in ascending order.
  std::vector<int> consultar(const Bounds& caixa) const;

 private:
  static constexpr std::uint32_t GRAU = 16;
  struct No {
    Bounds caixa;
    std::uint32_t primeiro;  // first child node, or first item at a leaf
    std::uint32_t quantos;
    bool folha;
  };
  std::vector<Bounds> itens_;  // in packed order
  std::vector<int> numeros_;   // each packed item's position in the boxes given
  std::vector<No> nos_;        // the root last
  std::size_t total_ = 0;
};

template <class F>
bool IndiceEspacial::visitar(const Bounds& caixa, F&& f) const {
  if (nos_.empty()) return true;
  // A path holds at most GRAU - 1 pending siblings per level, and 2^32 boxes fit in 8 levels.
  std::uint32_t pilha[GRAU * 8 + 1];
  int topo = 0;
  pilha[topo++] = static_cast<std::uint32_t>(nos_.size() - 1);
  while (topo > 0) {
    const No& no = nos_[pilha[--topo]];
    if (!caixas_se_tocam(no.caixa, caixa)) continue;
    if (!no.folha) {
      for (std::uint32_t k = 0; k < no.quantos; ++k) pilha[topo++] = no.primeiro + k;
      continue;
    }
    for (std::uint32_t k = no.primeiro; k < no.primeiro + no.quantos; ++k) {
      if (!caixas_se_tocam(itens_[k], caixa)) continue;
      if constexpr (std::is_same_v<decltype(f(0)), bool>) {
        if (!f(numeros_[k])) return false;
      } else {
        f(numeros_[k]);
      }
    }
  }
  return true;
}

}  // namespace ravelin
