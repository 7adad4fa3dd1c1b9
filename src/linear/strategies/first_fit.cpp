#include "linear/strategies/first_fit.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "linear/demanda.h"

namespace ravelin {

namespace {

struct BarraAberta {
  BarPtr bar;
  double livre;  // useful length + saw width, less the cost of each piece laid
  int n = 0;     // units laid
  int ultimo = -1;  // the bar's last stretch, in the chain of stretches laid
};

// Consecutive units of one run laid together on one bar, and the stretch laid on that bar
// before them: a bar of ten equal pieces is one record, not ten.
struct Trecho {
  int lote;
  int primeira;
  int n;
  int anterior;
};

// The free capacities of the open bars, in opening order, under a tree of maxima: the first
// bar that takes a piece is found without looking at every open bar. A bar takes it when
// its capacity + TOL_MM reaches the cost, and that test holds for some bar of a subtree
// exactly when it holds for the subtree's largest capacity.
class Capacidades {
 public:
  std::size_t tamanho() const { return n_; }

  void acrescentar(double livre) {
    if (n_ == folhas_) crescer();
    definir(n_++, livre);
  }

  void definir(std::size_t i, double livre) {
    std::size_t k = folhas_ + i;
    arvore_[k] = livre;
    for (k /= 2; k >= 1; k /= 2) arvore_[k] = std::max(arvore_[2 * k], arvore_[2 * k + 1]);
  }

  // The first bar whose capacity + TOL_MM is at least the cost; tamanho() when none.
  std::size_t primeira_que_recebe(double custo) const {
    if (n_ == 0 || !(arvore_[1] + TOL_MM >= custo)) return n_;
    std::size_t k = 1;
    while (k < folhas_) k = arvore_[2 * k] + TOL_MM >= custo ? 2 * k : 2 * k + 1;
    return k - folhas_;
  }

 private:
  static constexpr double VAZIA = -std::numeric_limits<double>::infinity();

  void crescer() {
    const std::size_t antigas = folhas_;
    folhas_ = folhas_ == 0 ? 64 : 2 * folhas_;
    std::vector<double> nova(2 * folhas_, VAZIA);
    for (std::size_t i = 0; i < n_; ++i) nova[folhas_ + i] = arvore_[antigas + i];
    for (std::size_t k = folhas_ - 1; k >= 1; --k) nova[k] = std::max(nova[2 * k], nova[2 * k + 1]);
    arvore_ = std::move(nova);
  }

  std::vector<double> arvore_;  // node k has children 2k and 2k + 1; leaves from folhas_
  std::size_t folhas_ = 0;
  std::size_t n_ = 0;
};

void reportar(const LinearRequest& request, std::size_t k, std::size_t total) {
  request.reportar("Encaixando peças" + request.grupo() + "...",
                   static_cast<double>(k + 1) / static_cast<double>(total));
}

}  // namespace

Solucao FirstFitStrategy::otimizar(const LinearRequest& request) {
  const double serra = request.config().espessura_serra_mm;
  BarSupply supply(request.bars(), request.config().priorizar_sobras);
  // The units are taken run by run (one piece's consecutive units): the units of a run cost
  // the same, so bars before the one that took the last of them cannot take the next, and
  // that bar is asked again before the tree. A list of a million pieces is never copied unit
  // by unit before the layouts are built.
  const std::vector<Demanda::Lote> lotes = Demanda(request.pecas_efetivas()).lotes_pendentes();
  std::size_t total = 0;
  for (const auto& l : lotes) total += static_cast<std::size_t>(l.n);

  std::vector<BarraAberta> abertas;
  Capacidades capacidades;
  std::vector<Trecho> trechos;
  std::vector<InstanciaLinear> sem_barra;
  std::size_t k = 0;  // units taken so far
  for (int indice = 0; indice < static_cast<int>(lotes.size()); ++indice) {
    const Demanda::Lote& lote = lotes[static_cast<std::size_t>(indice)];
    const double comprimento = lote.part->comprimento_mm;
    const double custo = comprimento + serra;
    int i = lote.primeira;
    const int fim = lote.primeira + lote.n;
    while (i < fim) {
      std::size_t destino = capacidades.primeira_que_recebe(custo);
      if (destino == abertas.size()) {
        for (const auto& b : supply.disponiveis())
          if (b->comprimento_util_mm() + TOL_MM >= comprimento) {
            abertas.push_back({supply.consumir(b), b->comprimento_util_mm() + serra});
            capacidades.acrescentar(abertas.back().livre);
            break;
          }
      }
      if (destino == abertas.size()) {
        // Nothing changed for the rest of the run: no bar takes any of them.
        for (; i < fim; ++i, ++k) {
          sem_barra.push_back({lote.part, i});
          if (k % 64 == 0) reportar(request, k, total);
        }
        break;
      }
      BarraAberta& a = abertas[destino];
      // The bar the tree (or the supply) chose takes this unit as it is.
      const int primeira = i;
      do {
        a.livre -= custo;
        // Every 64 units only, so that huge lists do not flood the interface.
        if (k % 64 == 0) reportar(request, k, total);
        ++i;
        ++k;
      } while (i < fim && a.livre + TOL_MM >= custo);
      trechos.push_back({indice, primeira, i - primeira, a.ultimo});
      a.ultimo = static_cast<int>(trechos.size()) - 1;
      a.n += i - primeira;
      capacidades.definir(destino, a.livre);
    }
  }

  Solucao solucao;
  solucao.layouts.reserve(abertas.size());
  int numero = 0;
  std::vector<InstanciaLinear> unidades;
  for (auto& a : abertas) {
    unidades.resize(static_cast<std::size_t>(a.n));
    std::size_t j = unidades.size();
    for (int t = a.ultimo; t >= 0; t = trechos[static_cast<std::size_t>(t)].anterior) {
      const Trecho& tr = trechos[static_cast<std::size_t>(t)];
      const LinearPartPtr& part = lotes[static_cast<std::size_t>(tr.lote)].part;
      for (int u = tr.n - 1; u >= 0; --u) unidades[--j] = {part, tr.primeira + u};
    }
    solucao.layouts.push_back(montar_layout(a.bar, std::span<InstanciaLinear>(unidades), serra, ++numero));
  }
  solucao.nao_posicionadas = faltantes(sem_barra, supply);
  return solucao;
}

}  // namespace ravelin
