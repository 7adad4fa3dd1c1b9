/*
 * Groups pieces into queues by rounded length and hands their units out from the front. The
 * constructor sorts once; afterwards retirar is the one method that changes the queues, and it
 * keeps each queue's n and total_ in step with the runs. The other methods read the queues in key
 * order, so comprimentos and quantidades match index by index until the next retirar.
 */
#include "linear/demanda.h"

#include <algorithm>

#include "core/numeros.h"

namespace ravelin {

Demanda::Demanda(const std::vector<LinearPartPtr>& pecas) {
  std::vector<LinearPartPtr> ordem;
  for (const auto& p : pecas)
    if (p->quantidade > 0) ordem.push_back(p);
  std::stable_sort(ordem.begin(), ordem.end(), [](const auto& a, const auto& b) {
    if (a->prioridade != b->prioridade) return a->prioridade > b->prioridade;
    if (a->comprimento_mm != b->comprimento_mm) return a->comprimento_mm > b->comprimento_mm;
    return a->nome < b->nome;
  });
  for (const auto& p : ordem) {
    // 1000.00001 and 1000.00002 both become 1000.0 and share a queue. The exact comparisons on the
    // key work because each key has gone through this same rounding.
    const double chave = arredondar(p->comprimento_mm, CASAS_AGRUPAMENTO);
    auto fila = std::find_if(filas_.begin(), filas_.end(), [&](const Fila& f) { return f.chave == chave; });
    if (fila == filas_.end()) {
      filas_.push_back(Fila{chave, {}, 0});
      fila = std::prev(filas_.end());
    }
    fila->lotes.push_back({p, 0, p->quantidade});
    fila->n += p->quantidade;
    total_ += p->quantidade;
  }
  // Length ranks the queues, so priority decides only the order inside one queue.
  // maior_comprimento_mm reads the front and depends on this order.
  std::stable_sort(filas_.begin(), filas_.end(), [](const Fila& a, const Fila& b) { return a.chave > b.chave; });
}

std::vector<double> Demanda::comprimentos() const {
  std::vector<double> c;
  c.reserve(filas_.size());
  for (const auto& f : filas_) c.push_back(f.chave);
  return c;
}

std::vector<int> Demanda::quantidades() const {
  std::vector<int> q;
  q.reserve(filas_.size());
  for (const auto& f : filas_) q.push_back(f.n);
  return q;
}

double Demanda::maior_comprimento_mm() const { return filas_.empty() ? 0.0 : filas_.front().chave; }

double Demanda::comprimento_total_mm() const {
  double soma = 0.0;
  for (const auto& f : filas_) soma += f.chave * static_cast<double>(f.n);
  return soma;
}

// With runs A of 3 and B of 2, asking for 4 gives A0, A1, A2, B0 and leaves B with one unit,
// number 1. The key must equal one from comprimentos; an unknown key gives an empty list.
std::vector<InstanciaLinear> Demanda::retirar(double chave, int n) {
  std::vector<InstanciaLinear> saida;
  auto fila = std::find_if(filas_.begin(), filas_.end(), [&](const Fila& f) { return f.chave == chave; });
  if (fila == filas_.end()) return saida;
  // Without the clamp a negative n would turn into a huge size.
  saida.reserve(static_cast<std::size_t>(std::clamp(n, 0, fila->n)));
  while (n > 0 && !fila->lotes.empty()) {
    Lote& lote = fila->lotes.front();
    const int k = std::min(n, lote.n);
    for (int i = 0; i < k; ++i) saida.push_back({lote.part, lote.primeira + i});
    lote.primeira += k;
    lote.n -= k;
    n -= k;
    if (lote.n == 0) fila->lotes.pop_front();
  }
  fila->n -= static_cast<int>(saida.size());
  total_ -= static_cast<int>(saida.size());
  // Must stay the last use of fila, since erasing invalidates the iterator.
  if (fila->n == 0) filas_.erase(fila);
  return saida;
}

std::vector<InstanciaLinear> Demanda::instancias_pendentes() const {
  std::vector<InstanciaLinear> todas;
  todas.reserve(static_cast<std::size_t>(total_));
  for (const auto& f : filas_)
    for (const Lote& l : f.lotes)
      for (int i = 0; i < l.n; ++i) todas.push_back({l.part, l.primeira + i});
  return todas;
}

std::vector<Demanda::Lote> Demanda::lotes_pendentes() const {
  std::vector<Lote> todos;
  for (const auto& f : filas_) todos.insert(todos.end(), f.lotes.begin(), f.lotes.end());
  return todos;
}

}  // namespace ravelin
