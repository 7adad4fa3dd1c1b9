#include "linear/strategies/first_fit.h"

#include "linear/demanda.h"

namespace ravelin {

namespace {

struct BarraAberta {
  BarPtr bar;
  double livre;  // useful length + saw width, less the cost of each piece laid
  std::vector<InstanciaLinear> unidades;
};

}  // namespace

Solucao FirstFitStrategy::otimizar(const LinearRequest& request) {
  const double serra = request.config().espessura_serra_mm;
  const Demanda demanda(request.pecas_efetivas());
  BarSupply supply(request.bars(), request.config().priorizar_sobras);
  const std::vector<InstanciaLinear> unidades = demanda.instancias_pendentes();
  const std::size_t total = unidades.size();

  std::vector<BarraAberta> abertas;
  std::vector<InstanciaLinear> sem_barra;
  for (std::size_t k = 0; k < total; ++k) {
    const InstanciaLinear& u = unidades[k];
    const double comprimento = u.part->comprimento_mm;
    const double custo = comprimento + serra;
    BarraAberta* destino = nullptr;
    for (auto& a : abertas)
      if (a.livre + TOL_MM >= custo) {
        destino = &a;
        break;
      }
    if (destino == nullptr) {
      for (const auto& b : supply.disponiveis())
        if (b->comprimento_util_mm() + TOL_MM >= comprimento) {
          abertas.push_back({supply.consumir(b), b->comprimento_util_mm() + serra, {}});
          destino = &abertas.back();
          break;
        }
    }
    if (destino == nullptr) {
      sem_barra.push_back(u);
    } else {
      destino->livre -= custo;
      destino->unidades.push_back(u);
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
