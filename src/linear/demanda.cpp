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
    const double chave = arredondar(p->comprimento_mm, CASAS_AGRUPAMENTO);
    auto fila = std::find_if(filas_.begin(), filas_.end(), [&](const auto& f) { return f.first == chave; });
    if (fila == filas_.end()) {
      filas_.emplace_back(chave, std::deque<InstanciaLinear>{});
      fila = std::prev(filas_.end());
    }
    for (int i = 0; i < p->quantidade; ++i) fila->second.push_back({p, i});
    total_ += p->quantidade;
  }
  std::stable_sort(filas_.begin(), filas_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
}

std::vector<double> Demanda::comprimentos() const {
  std::vector<double> c;
  c.reserve(filas_.size());
  for (const auto& f : filas_) c.push_back(f.first);
  return c;
}

std::vector<int> Demanda::quantidades() const {
  std::vector<int> q;
  q.reserve(filas_.size());
  for (const auto& f : filas_) q.push_back(static_cast<int>(f.second.size()));
  return q;
}

double Demanda::maior_comprimento_mm() const { return filas_.empty() ? 0.0 : filas_.front().first; }

double Demanda::comprimento_total_mm() const {
  double soma = 0.0;
  for (const auto& f : filas_) soma += f.first * static_cast<double>(f.second.size());
  return soma;
}

std::vector<InstanciaLinear> Demanda::retirar(double chave, int n) {
  std::vector<InstanciaLinear> saida;
  auto fila = std::find_if(filas_.begin(), filas_.end(), [&](const auto& f) { return f.first == chave; });
  if (fila == filas_.end()) return saida;
  while (n-- > 0 && !fila->second.empty()) {
    saida.push_back(std::move(fila->second.front()));
    fila->second.pop_front();
  }
  total_ -= static_cast<int>(saida.size());
  if (fila->second.empty()) filas_.erase(fila);
  return saida;
}

std::vector<InstanciaLinear> Demanda::instancias_pendentes() const {
  std::vector<InstanciaLinear> todas;
  todas.reserve(static_cast<std::size_t>(total_));
  for (const auto& f : filas_) todas.insert(todas.end(), f.second.begin(), f.second.end());
  return todas;
}

}  // namespace ravelin
