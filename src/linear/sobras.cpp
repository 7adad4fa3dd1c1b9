/*
 * Turns the layouts of a linear result into a list of remnants, one for each bar that leaves a
 * piece long enough. identificar_sobras does the selection; extrair_sobras reduces its list to the
 * bars, and agrupar_por_medida counts such a list by profile and length.
 */
#include "linear/sobras.h"

#include <algorithm>

#include "core/numeros.h"

namespace ravelin {

std::string SobraLinear::descricao() const { return texto_fixo(comprimento_mm, 0) + " mm"; }

// Both the bar and its profile may be null; either case gives an empty name.
std::string SobraLinear::perfil() const { return bar && bar->perfil ? bar->perfil->nome : std::string(); }

std::optional<double> SobraLinear::peso_kg() const { return bar ? bar->peso_kg() : std::nullopt; }

double inicio_da_sobra_mm(const BarLayout& layout) { return layout.fim_ocupado_mm() + layout.corte_final_mm(); }

std::vector<SobraLinear> identificar_sobras(const LinearResult& resultado, const std::optional<LinearConfig>& config) {
  const LinearConfig efetiva = config ? *config : resultado.config.value_or(LinearConfig{});
  const double minimo = efetiva.comprimento_minimo_sobra_mm;
  std::vector<SobraLinear> sobras;
  for (const auto& layout : resultado.layouts) {
    BarPtr bar = sobra_da_barra(layout, minimo);
    // A null bar means the layout yields no remnant, so the list can be shorter than the layouts.
    if (!bar) continue;
    sobras.push_back({layout.numero, inicio_da_sobra_mm(layout), bar->comprimento_mm, bar});
  }
  return sobras;
}

std::vector<BarPtr> extrair_sobras(const LinearResult& resultado,
                                                       const std::optional<LinearConfig>& config) {
  std::vector<BarPtr> barras;
  for (const auto& s : identificar_sobras(resultado, config)) barras.push_back(s.bar);
  return barras;
}

std::vector<std::pair<std::pair<std::string, double>, int>> agrupar_por_medida(const std::vector<SobraLinear>& sobras) {
  std::vector<std::pair<std::pair<std::string, double>, int>> contagem;
  for (const auto& s : sobras) {
    // Rounding first makes the exact comparison of doubles usable: 1199.98 and 1200.04 both become
    // 1200.0 and are counted together.
    std::pair<std::string, double> chave{s.perfil(), arredondar(s.comprimento_mm, 1)};
    auto it = std::find_if(contagem.begin(), contagem.end(), [&](const auto& c) { return c.first == chave; });
    if (it == contagem.end())
      contagem.emplace_back(std::move(chave), 1);
    else
      ++it->second;
  }
  return contagem;
}

}  // namespace ravelin
