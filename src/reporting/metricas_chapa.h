#pragma once
// The per-sheet figures of the sheet-job report pages that a layout does not hold: cut
// length, pierces and machine time of its tool path (cut with the chart and machining the
// program uses, so the pages show the program's time) and its usable remnants; and the job's
// colour map, shared with the sheet tabs on screen.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/cut_chart.h"
#include "core/layout.h"
#include "nesting/sobra.h"
#include "reporting/mapa_de_cores.h"

namespace ravelin {

struct Machine;
struct NestingResult;
class NestingConfig;
class MachiningConfig;

struct MetricasChapa {
  Layout layout;
  std::vector<Sobra> sobras{};
  double comprimento_corte_mm = 0.0;
  int perfuracoes = 0;
  double tempo_estimado_s = 0.0;  // 0 without a machine

  // Safe rectangles, never the L-shaped outlines.
  double area_sobras_mm2() const;
  double area_perdida_mm2() const;
  std::optional<double> custo_chapa() const;
  std::optional<double> peso_pecas_kg() const;
};

// One record per layout, in layout order; remnants at most the configuration's own
// per-sheet maximum. Without a configuration, the defaults.
std::vector<MetricasChapa> calcular_metricas(const std::vector<Layout>& layouts, const Machine* machine = nullptr,
                                             const NestingConfig* config = nullptr,
                                             const MachiningConfig* usinagem = nullptr,
                                             const std::optional<TabelaDeCorte>& tabela = std::nullopt,
                                             std::optional<QualidadeDeCorte> qualidade = std::nullopt);

// Part names in order of first appearance across the whole job, sheet after sheet.
MapaDeCores mapa_de_cores(const std::vector<Layout>& layouts);

// Price of an area of the sheet's material, and weight of an area at the sheet's thickness;
// absent without a material, a price or a density.
std::optional<double> custo_da_area(const Sheet& sheet, double area_mm2);
std::optional<double> peso_da_area(const Sheet& sheet, double area_mm2);

// Units left unplaced per part name, in order of first appearance. Two different parts of
// one name add up: what is left to cut is never undercounted.
std::vector<std::pair<std::string, int>> nao_posicionadas_por_nome(const NestingResult& resultado);

}  // namespace ravelin
