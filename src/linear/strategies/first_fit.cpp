#include "linear/strategies/first_fit.h"

#include <cstddef>
#include <limits>

#include "linear/demanda.h"

namespace ravelin {

namespace {

struct BarraAberta {
  BarPtr bar;
  double livre;  // useful length + saw width, less the cost of each piece laid
  std::vector<InstanciaLinear> unidades;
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

}  // namespace

Solucao FirstFitStrategy::otimizar(const LinearRequest& request) {
  const double serra = request.config().espessura_serra_mm;
  BarSupply supply(request.bars(), request.config().priorizar_sobras);
  // The demand goes as soon as its units are listed, and the units move onto the bars: a list
  // of a million pieces is held once, not three times.
  std::vector<InstanciaLinear> unidades = Demanda(request.pecas_efetivas()).instancias_pendentes();
  const std::size_t total = unidades.size();

  std::vector<BarraAberta> abertas;
  Capacidades capacidades;
  std::vector<InstanciaLinear> sem_barra;
  for (std::size_t k = 0; k < total; ++k) {
    InstanciaLinear& u = unidades[k];
    const double comprimento = u.part->comprimento_mm;
    const double custo = comprimento + serra;
    std::size_t destino = capacidades.primeira_que_recebe(custo);
    if (destino == abertas.size()) {
      for (const auto& b : supply.disponiveis())
        if (b->comprimento_util_mm() + TOL_MM >= comprimento) {
          abertas.push_back({supply.consumir(b), b->comprimento_util_mm() + serra, {}});
          capacidades.acrescentar(abertas.back().livre);
          break;
        }
    }
    if (destino == abertas.size()) {
      sem_barra.push_back(std::move(u));
    } else {
      BarraAberta& a = abertas[destino];
      a.livre -= custo;
      a.unidades.push_back(std::move(u));
      capacidades.definir(destino, a.livre);
    }
    // Every 64 units only, so that huge lists do not flood the interface.
    if (k % 64 == 0)
      request.reportar("Encaixando peças" + request.grupo() + "...",
                       static_cast<double>(k + 1) / static_cast<double>(total));
  }

  Solucao solucao;
  int numero = 0;
  for (auto& a : abertas) solucao.layouts.push_back(montar_layout(a.bar, std::move(a.unidades), serra, ++numero));
  solucao.nao_posicionadas = faltantes(sem_barra, supply);
  return solucao;
}

}  // namespace ravelin
