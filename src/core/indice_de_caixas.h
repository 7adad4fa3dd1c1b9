#pragma once
// Boxes in the kernel's own spatial index (GEOS's STR tree): the boxes that meet a box are
// found without testing every one.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "core/geometry.h"

struct GEOSSTRtree_t;

namespace ravelin {

class IndiceDeCaixas {
 public:
  explicit IndiceDeCaixas(const std::vector<Bounds>& caixas);
  ~IndiceDeCaixas();
  IndiceDeCaixas(const IndiceDeCaixas&) = delete;
  IndiceDeCaixas& operator=(const IndiceDeCaixas&) = delete;

  // f(i) for every box i that meets `caixa`, sides and corners included, in no set order.
  template <class F>
  void que_tocam(const Bounds& caixa, F&& f) const {
    consultar(caixa, [](std::size_t i, void* dados) { (*static_cast<std::remove_reference_t<F>*>(dados))(i); }, &f);
  }

 private:
  void consultar(const Bounds& caixa, void (*f)(std::size_t, void*), void* dados) const;
  GEOSSTRtree_t* arvore_ = nullptr;
};

}  // namespace ravelin
