#pragma once
// Bar plans laid out by hand for the bar report's tests: pieces one after another from the
// start trim with the saw between them, as the engine lays them.
#include <map>
#include <vector>

#include "../linear/fabrica.h"

namespace ravelin::teste {

inline BarLayout em_sequencia(BarPtr bar, const std::vector<LinearPartPtr>& pecas, int numero = 1, double serra = 3.0) {
  BarLayout l{.bar = std::move(bar), .numero = numero, .serra_mm = serra};
  double posicao = l.bar->refile_inicial_mm;
  std::map<const LinearPart*, int> instancias;
  for (const auto& p : pecas) {
    l.placements.push_back({.part = p, .posicao_mm = posicao, .instancia = instancias[p.get()]++});
    posicao += p->comprimento_mm + serra;
  }
  return l;
}

inline LinearResult resultado_de(std::vector<BarLayout> layouts, LinearConfig config = LinearConfig{}) {
  LinearResult r{.layouts = std::move(layouts), .estrategia = "Melhor padrão por barra", .tempo_s = 0.25,
                 .config = std::move(config)};
  return r;
}

// `n` bars of 6000 mm without a profile, each cut into the same three pieces, with a
// usable offcut of 1191 mm.
inline LinearResult barras_iguais(int n) {
  const auto montante = peca("Montante", 1800, 2 * n);
  const auto travessa = peca("Travessa", 1200, n);
  std::vector<BarLayout> layouts;
  for (int i = 1; i <= n; ++i) layouts.push_back(em_sequencia(barra(6000), {montante, montante, travessa}, i));
  return resultado_de(std::move(layouts));
}

}  // namespace ravelin::teste
