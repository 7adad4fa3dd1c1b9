/*
 * Hands out sheets from a queue whose order is fixed at construction, with stock counts and
 * discard marks held in vectors of the same index. Asking for the next sheet changes nothing: the
 * caller must consume or discard it, or the same one is answered again.
 */
#include "nesting/sheet_supply.h"

#include <algorithm>
#include <stdexcept>

namespace ravelin {

SheetSupply::SheetSupply(const std::vector<SheetPtr>& sheets, bool preferir_sobras) {
  std::vector<SheetPtr> sobras, inteiras;
  for (const SheetPtr& s : sheets) {
    if (!s || s->quantidade <= 0) continue;
    (s->eh_sobra ? sobras : inteiras).push_back(s);
  }
  // Offcuts go smallest first and whole sheets largest first; equal areas keep the caller's order.
  std::stable_sort(sobras.begin(), sobras.end(),
                   [](const SheetPtr& a, const SheetPtr& b) { return a->area_util_mm2() < b->area_util_mm2(); });
  std::stable_sort(inteiras.begin(), inteiras.end(),
                   [](const SheetPtr& a, const SheetPtr& b) { return a->area_util_mm2() > b->area_util_mm2(); });
  const auto& primeiro = preferir_sobras ? sobras : inteiras;
  const auto& segundo = preferir_sobras ? inteiras : sobras;
  fila_ = primeiro;
  fila_.insert(fila_.end(), segundo.begin(), segundo.end());
  for (const SheetPtr& s : fila_) restantes_.push_back(s->quantidade);
  descartada_.assign(fila_.size(), false);
}

std::size_t SheetSupply::primeira_disponivel() const {
  for (std::size_t i = 0; i < fila_.size(); ++i)
    if (!descartada_[i] && restantes_[i] > 0) return i;
  return fila_.size();
}

SheetPtr SheetSupply::proxima() const {
  const std::size_t i = primeira_disponivel();
  return i < fila_.size() ? fila_[i] : nullptr;
}

// The same object given twice is two queue entries: the first one with stock answers.
std::size_t SheetSupply::posicao_de(const SheetPtr& sheet) const {
  std::size_t achada = fila_.size();
  for (std::size_t i = 0; i < fila_.size(); ++i) {
    if (fila_[i] != sheet) continue;
    // Remembers the first match, so a sheet out of stock is still found and only an unknown one
    // throws.
    if (achada == fila_.size()) achada = i;
    if (!descartada_[i] && restantes_[i] > 0) return i;
  }
  if (achada == fila_.size()) throw std::invalid_argument("chapa fora da fila do estoque");
  return achada;
}

SheetPtr SheetSupply::consumir(const SheetPtr& sheet) {
  const std::size_t i = posicao_de(sheet);
  restantes_[i] = std::max(0, restantes_[i] - 1);
  ++consumidas_;
  // The copy stands for the single sheet used, whatever the stock of the original.
  return sheet->copy([](SheetCampos& c) { c.quantidade = 1; });
}

void SheetSupply::descartar(const SheetPtr& sheet) {
  // Marks every entry of the object, or a sheet listed twice would return through its second
  // entry.
  for (std::size_t i = 0; i < fila_.size(); ++i)
    if (fila_[i] == sheet) descartada_[i] = true;
}

std::pair<double, double> SheetSupply::maior_area_util() const {
  // Looks at the whole queue, used up and discarded sheets included.
  const SheetPtr* maior = nullptr;
  for (const SheetPtr& s : fila_)
    if (!maior || s->area_util_mm2() > (*maior)->area_util_mm2()) maior = &s;
  if (!maior) return {0.0, 0.0};
  return {(*maior)->largura_util_mm(), (*maior)->altura_util_mm()};
}

}  // namespace ravelin
