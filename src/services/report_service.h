#pragma once
// The sheet-job report model: per sheet the areas, cut length, pierces and machine times
// of its tool path (with the machine's cut chart) and cutting simulation, its usable
// remnants and its count per part; for the job the totals, unplaced parts and warnings.
// Rendered as the 74-column text of the report panel and as the ";" CSV.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/cut_chart.h"
#include "core/exceptions.h"
#include "core/machining.h"
#include "core/nesting_config.h"
#include "core/nesting_result.h"
#include "core/sheet.h"
#include "exporters/andamento.h"

namespace ravelin {

struct Machine;
class ToolpathsGuardados;

struct RelatorioChapa {
  int numero = 1;
  SheetPtr sheet;
  int quantidade_pecas = 0;  // placements that are not engravings
  double area_chapa_mm2 = 0.0;
  double area_pecas_mm2 = 0.0;  // engravings consume no area
  double comprimento_corte_mm = 0.0;
  int perfuracoes = 0;
  std::optional<double> tempo_estimado_s{};  // absent without a machine: no time is known
  double tempo_corte_s = 0.0;
  double tempo_deslocamento_s = 0.0;
  double tempo_perfuracao_s = 0.0;
  std::vector<SheetPtr> sobras{};
  std::vector<std::pair<std::string, int>> contagem_por_peca{};  // engravings included
  int quantidade_gravacoes = 0;

  double aproveitamento() const;
  double area_refugo_mm2() const;
  double area_sobras_mm2() const;
  double area_perdida_mm2() const;
  std::optional<double> custo_chapa() const;
  std::optional<double> custo_perdido() const;
  std::optional<double> peso_pecas_kg() const;
};

struct RelatorioJob {
  std::string nome_projeto = "Projeto";
  std::vector<RelatorioChapa> chapas{};
  std::vector<std::pair<std::string, int>> nao_posicionadas{};  // units per part name
  std::string estrategia{};
  double tempo_otimizacao_s = 0.0;
  std::vector<std::string> avisos{};

  int total_chapas() const { return static_cast<int>(chapas.size()); }
  int total_pecas() const;
  int total_gravacoes() const;
  double area_total_chapas_mm2() const;
  double area_total_pecas_mm2() const;
  double area_sobras_mm2() const;
  double area_perdida_mm2() const;
  double tempo_maquina_s() const;  // of the sheets whose time is known
  // False when sheets with cuts have no time (no machine was given).
  bool tempo_conhecido() const;
  double tempo_corte_s() const;
  double tempo_deslocamento_s() const;
  double tempo_perfuracao_s() const;
  double aproveitamento_global() const;
  double aproveitamento_com_sobras() const;
  // Sums of the sheets' known values; absent when no sheet has one.
  std::optional<double> custo_total() const;
  std::optional<double> custo_perdido() const;
  std::optional<double> peso_total_kg() const;
  std::vector<SheetPtr> sobras() const;  // in sheet order
  bool completo() const { return nao_posicionadas.empty(); }

  // Lines joined by line feeds, none after the last.
  std::string texto() const;
  // One line per sheet after the header, each ended by a line feed.
  std::string csv() const;
};

struct OpcoesDoRelatorioJob {
  std::string nome_projeto = "Projeto";
  const Machine* machine = nullptr;
  std::optional<NestingConfig> config{};  // absent: the result's, else the defaults
  bool calcular_sobras = true;
  std::optional<MachiningConfig> usinagem{};
  // Where each sheet's tool path is kept between reports (the window's); absent: made anew.
  ToolpathsGuardados* caminhos = nullptr;
  // The machine's cut chart read already (a worker reads no store); absent: read here.
  std::optional<std::optional<TabelaDeCorte>> tabela{};
  // Asked between sheets and at each contour of a sheet's tool path: true gives up the
  // report with a TrabalhoAbandonado (a newer change wants another one).
  std::function<bool()> abandonar{};
};

// A report given up between sheets because its caller no longer wants it.
class RelatorioAbandonado : public TrabalhoAbandonado {
 public:
  RelatorioAbandonado() : TrabalhoAbandonado("Relatório abandonado: há uma mudança mais nova.") {}
};

class ReportService {
 public:
  ReportService();

  // Tool-path, simulation and remnant failures pass through.
  RelatorioJob gerar(const NestingResult& resultado, const OpcoesDoRelatorioJob& opcoes = {}) const;
};

}  // namespace ravelin
