#include "core/indice_espacial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace ravelin {

namespace {

bool tem_nan(const Bounds& b) { return std::isnan(b.minx) || std::isnan(b.miny) || std::isnan(b.maxx) || std::isnan(b.maxy); }

// Where a box sits along an axis, for the packing only: any order gives the same answers.
double meio(double a, double b) {
  const double m = a / 2 + b / 2;
  return std::isnan(m) ? a : m;  // an infinite box from -inf to +inf
}

Bounds juntar(const Bounds& a, const Bounds& b) {
  return {std::min(a.minx, b.minx), std::min(a.miny, b.miny), std::max(a.maxx, b.maxx), std::max(a.maxy, b.maxy)};
}

// The order that packs the boxes into tiles: slices by x, each slice by y, so that each run
// of `grau` neighbours is one node.
std::vector<std::uint32_t> ordem_em_ladrilhos(const std::vector<Bounds>& caixas, std::uint32_t grau) {
  std::vector<std::uint32_t> ordem(caixas.size());
  std::iota(ordem.begin(), ordem.end(), 0u);
  const auto por = [&](auto chave) {
    return [&caixas, chave](std::uint32_t a, std::uint32_t b) { return chave(caixas[a]) < chave(caixas[b]); };
  };
  std::stable_sort(ordem.begin(), ordem.end(), por([](const Bounds& c) { return meio(c.minx, c.maxx); }));
  const std::size_t nos = (caixas.size() + grau - 1) / grau;
  const auto fatias = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(nos))));
  const std::size_t por_fatia = fatias * grau;
  for (std::size_t i = 0; i < ordem.size(); i += por_fatia) {
    const auto fim = ordem.begin() + static_cast<std::ptrdiff_t>(std::min(ordem.size(), i + por_fatia));
    std::stable_sort(ordem.begin() + static_cast<std::ptrdiff_t>(i), fim,
                     por([](const Bounds& c) { return meio(c.miny, c.maxy); }));
  }
  return ordem;
}

}  // namespace

IndiceEspacial::IndiceEspacial(const std::vector<Bounds>& caixas) {
  if (caixas.size() >= std::numeric_limits<std::uint32_t>::max() / 2)
    throw std::length_error("índice espacial: caixas demais");
  // A box with a coordinate that is not a number meets nothing: it stays out of the tree.
  std::vector<Bounds> validas;
  std::vector<int> numeros;
  for (std::size_t i = 0; i < caixas.size(); ++i)
    if (!tem_nan(caixas[i])) {
      validas.push_back(caixas[i]);
      numeros.push_back(static_cast<int>(i));
    }
  total_ = caixas.size();
  if (validas.empty()) return;

  const std::vector<std::uint32_t> ordem = ordem_em_ladrilhos(validas, GRAU);
  for (std::uint32_t k : ordem) {
    itens_.push_back(validas[k]);
    numeros_.push_back(numeros[k]);
  }
  // The leaves, then each level above from the one below, until one node is left.
  std::vector<Bounds> nivel;
  for (std::uint32_t i = 0; i < itens_.size(); i += GRAU) {
    const std::uint32_t n = std::min<std::uint32_t>(GRAU, static_cast<std::uint32_t>(itens_.size()) - i);
    Bounds b = itens_[i];
    for (std::uint32_t k = 1; k < n; ++k) b = juntar(b, itens_[i + k]);
    nos_.push_back({b, i, n, true});
  }
  std::uint32_t inicio = 0;
  while (nos_.size() - inicio > 1) {
    const auto fim = static_cast<std::uint32_t>(nos_.size());
    nivel.clear();
    for (std::uint32_t k = inicio; k < fim; ++k) nivel.push_back(nos_[k].caixa);
    const std::vector<std::uint32_t> arranjo = ordem_em_ladrilhos(nivel, GRAU);
    // The level's nodes in tile order, so that each parent's children are consecutive.
    std::vector<No> arrumados;
    for (std::uint32_t k : arranjo) arrumados.push_back(nos_[inicio + k]);
    std::copy(arrumados.begin(), arrumados.end(), nos_.begin() + inicio);
    for (std::uint32_t i = inicio; i < fim; i += GRAU) {
      const std::uint32_t n = std::min(GRAU, fim - i);
      Bounds b = nos_[i].caixa;
      for (std::uint32_t k = 1; k < n; ++k) b = juntar(b, nos_[i + k].caixa);
      nos_.push_back({b, i, n, false});
    }
    inicio = fim;
  }
}

std::vector<int> IndiceEspacial::consultar(const Bounds& caixa) const {
  std::vector<int> out;
  visitar(caixa, [&](int i) { out.push_back(i); });
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace ravelin
