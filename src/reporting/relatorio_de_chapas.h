#pragma once
// The whole sheet-cutting report on any page canvas: an optional summary page (parameters,
// figure cards, the sheets, the usable remnants, the parts left unplaced), then one page
// per sheet. The PDF exporter and the print preview draw the same pages.
#include <optional>
#include <string>
#include <vector>

#include "core/cut_chart.h"
#include "core/data_hora.h"
#include "core/layout.h"
#include "core/machining.h"
#include "core/nesting_config.h"
#include "reporting/canvas.h"

namespace ravelin {

struct Machine;
struct MetricasChapa;
struct NestingResult;

struct OpcoesDoRelatorio {
  std::string nome_projeto = "Projeto";
  const Machine* machine = nullptr;
  std::optional<NestingConfig> config{};  // absent: the result's, else the defaults
  const NestingResult* resultado = nullptr;  // strategy, optimisation time, unplaced parts
  bool incluir_resumo = true;
  bool mostrar_rotulos = true;  // part names on the sheet drawings
  bool mostrar_sobras = true;   // usable remnants on the sheet drawings
  std::optional<DataHora> gerado_em{};  // absent: now
  std::optional<MachiningConfig> usinagem{};
  // The machine's cut chart and the quality the program is written with: the pages' times
  // are the program's.
  std::optional<TabelaDeCorte> tabela{};
  std::optional<QualidadeDeCorte> qualidade{};
  // Each layout's figures made already, in layout order, by calcular_metricas with these
  // options (a worker makes them: a sheet's tool path grows with the job); absent: made here.
  const std::vector<MetricasChapa>* metricas = nullptr;
};

// Draws from the canvas's current page on; returns the pages drawn, at least 1.
int compor_relatorio(Canvas& canvas, const std::vector<Layout>& layouts, const OpcoesDoRelatorio& opcoes = {});

}  // namespace ravelin
