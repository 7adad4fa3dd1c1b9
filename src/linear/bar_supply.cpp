/*
 * Keeps one ordered queue of bar entries with their remaining counts, so a plan under construction
 * can ask what is left, take a bar or give up on an entry. A caller picks an entry from proxima or
 * disponiveis and hands that same pointer back to consumir or descartar. Entries are matched by
 * pointer, so the copy that consumir returns does not identify one.
 */
#include "linear/bar_supply.h"

#include <algorithm>
#include <stdexcept>

namespace ravelin {

BarSupply::BarSupply(const std::vector<BarPtr>& barras, bool priorizar_sobras) {
  std::vector<BarPtr> sobras, inteiras;
  for (const auto& b : barras) {
    // Dropped here rather than queued at 0, so a bar without stock does not count in
    // maior_comprimento_util_mm either.
    if (!b->ilimitada() && b->quantidade <= 0) continue;
    (b->eh_sobra ? sobras : inteiras).push_back(b);
  }
  std::stable_sort(sobras.begin(), sobras.end(),
                   [](const auto& a, const auto& b) { return a->comprimento_util_mm() < b->comprimento_util_mm(); });
  std::stable_sort(inteiras.begin(), inteiras.end(),
                   [](const auto& a, const auto& b) { return a->comprimento_util_mm() > b->comprimento_util_mm(); });
  const auto& primeiro = priorizar_sobras ? sobras : inteiras;
  const auto& segundo = priorizar_sobras ? inteiras : sobras;
  for (const auto* grupo : {&primeiro, &segundo})
    for (const auto& b : *grupo) fila_.push_back({b, b->ilimitada() ? ILIMITADO : b->quantidade});
}

bool BarSupply::tem_disponivel() const {
  return std::any_of(fila_.begin(), fila_.end(), [](const Entrada& e) { return e.tem_estoque(); });
}

std::vector<BarPtr> BarSupply::disponiveis() const {
  std::vector<BarPtr> lista;
  for (const auto& e : fila_)
    if (e.tem_estoque()) lista.push_back(e.bar);
  return lista;
}

BarPtr BarSupply::proxima() const {
  for (const auto& e : fila_)
    if (e.tem_estoque()) return e.bar;
  return nullptr;
}

BarSupply::Entrada* BarSupply::entrada_de(const BarPtr& bar) {
  for (auto& e : fila_)
    if (e.bar == bar) return &e;
  throw std::invalid_argument("BarSupply: barra fora do estoque desta construção");
}

BarPtr BarSupply::consumir(const BarPtr& entrada) {
  Entrada* e = entrada_de(entrada);
  // A count at 0 is not pushed lower, yet the call still counts a bar and returns one, so pass
  // only entries that have stock.
  if (e->restante > 0) --e->restante;
  ++consumidas_;
  return e->bar->copy([](BarCampos& c) { c.quantidade = 1; });
}

void BarSupply::descartar(const BarPtr& entrada) { entrada_de(entrada)->descartada = true; }

double BarSupply::maior_comprimento_util_mm() const {
  double maior = 0.0;
  for (const auto& e : fila_) maior = std::max(maior, e.bar->comprimento_util_mm());
  return maior;
}

}  // namespace ravelin
