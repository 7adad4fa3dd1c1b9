/*
 * Turns finished layouts into one record of figures per sheet. The tool path is generated anew
 * from each layout and read for its cut length, pierces and time, while the remnants come from the
 * same layout under the same configuration. The record keeps its own copy of the layout, and its
 * methods derive area, cost and weight from it on demand.
 */
#include "reporting/metricas_chapa.h"

#include <algorithm>

#include "core/machine.h"
#include "core/nesting_config.h"
#include "core/nesting_result.h"
#include "exporters/toolpath_geracao.h"
#include "nesting/sobras.h"

namespace ravelin {

double MetricasChapa::area_sobras_mm2() const {
  double soma = 0.0;
  for (const auto& s : sobras) soma += s.area_mm2();
  return soma;
}

// What is neither part nor usable remnant. With 1000 of sheet, 700 of parts and 320 of remnants
// the difference is -20, which is reported as 0.
double MetricasChapa::area_perdida_mm2() const {
  return std::max(0.0, (layout.sheet->area_mm2() - layout.area_utilizada_mm2()) - area_sobras_mm2());
}

std::optional<double> MetricasChapa::custo_chapa() const { return custo_da_area(*layout.sheet, layout.sheet->area_mm2()); }

std::optional<double> MetricasChapa::peso_pecas_kg() const {
  return peso_da_area(*layout.sheet, layout.area_utilizada_mm2());
}

std::vector<MetricasChapa> calcular_metricas(const std::vector<Layout>& layouts, const Machine* machine,
                                             const NestingConfig* config, const MachiningConfig* usinagem,
                                             const std::optional<TabelaDeCorte>& tabela,
                                             std::optional<QualidadeDeCorte> qualidade) {
  // One configuration, given or default, serves both the tool path and the remnants, so their
  // figures rest on the same settings.
  const NestingConfig efetiva = config ? *config : NestingConfig();
  OpcoesToolpath opcoes{.tabela = tabela, .qualidade = qualidade};
  if (usinagem) opcoes.usinagem = *usinagem;
  std::vector<MetricasChapa> out;
  out.reserve(layouts.size());
  for (const auto& layout : layouts) {
    const ToolPath caminho = gerar_toolpath(layout, machine, &efetiva, opcoes);
    out.push_back({.layout = layout,
                   .sobras = identificar_sobras(layout, efetiva),
                   .comprimento_corte_mm = caminho.comprimento_corte_mm(),
                   .perfuracoes = caminho.perfuracoes(),
                   .tempo_estimado_s = machine ? caminho.tempo_estimado_s(*machine) : 0.0});
  }
  return out;
}

MapaDeCores mapa_de_cores(const std::vector<Layout>& layouts) {
  MapaDeCores mapa;
  for (const auto& layout : layouts)
    for (const auto& p : layout.placements) mapa.acrescentar(p.part->nome);
  return mapa;
}

std::optional<double> custo_da_area(const Sheet& sheet, double area_mm2) {
  return sheet.material ? sheet.material->custo(area_mm2) : std::nullopt;
}

std::optional<double> peso_da_area(const Sheet& sheet, double area_mm2) {
  return sheet.material ? sheet.material->peso_kg(area_mm2, sheet.espessura_mm) : std::nullopt;
}

std::vector<std::pair<std::string, int>> nao_posicionadas_por_nome(const NestingResult& resultado) {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& u : resultado.nao_posicionadas) {
    // Compared by name, not by part, so two records of 3 and 2 units under one name become one
    // entry of 5 at the first one's position.
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == u.part->nome; });
    if (it == out.end())
      out.emplace_back(u.part->nome, u.quantidade);
    else
      it->second += u.quantidade;
  }
  return out;
}

}  // namespace ravelin
