#pragma once
// The bar-job report: the model the bar-cutting window shows as text and saves as CSV,
// and the PDF cutting plan. Every figure comes from the bar plans of the result.
#include <optional>
#include <string>
#include <vector>

#include "core/linear_models.h"

namespace ravelin {

// The figures of one bar plan.
struct RelatorioBarra {
  BarLayout layout;

  int numero() const { return layout.numero; }
  std::string descricao() const { return layout.bar->descricao(); }
  double aproveitamento() const { return layout.aproveitamento(); }
  std::optional<double> custo() const { return layout.bar->custo(); }  // absent without a priced profile
  std::optional<double> peso_kg() const { return layout.bar->peso_kg(); }
};

struct RelatorioLinear {
  std::string nome_projeto = "Projeto";
  LinearResult resultado{};
  LinearConfig config{};

  std::vector<RelatorioBarra> barras() const;  // one per bar layout, in job order
  bool completo() const { return resultado.completo(); }
  std::optional<double> custo_total() const { return resultado.custo_total(); }
  std::optional<double> peso_total_kg() const { return resultado.peso_total_kg(); }
  // The share of the cost that went to effective loss (usable offcuts are not loss).
  std::optional<double> custo_perdido() const;

  // Totals and the plan of each bar pattern; lines joined by line feeds, none after the last.
  std::string texto(bool detalhar_barras = true) const;
  // One line per bar, each ended by a line feed.
  std::string csv() const;
  // One line per cut with its start and end on the bar, without a byte-order mark: the
  // window adds one when it writes the file.
  std::string plano_csv() const;
};

// Money in the Brazilian form: 1234.5 gives "1.234,50".
std::string _moeda(double valor);

struct OpcoesDeGeracaoLinear {
  std::string nome_projeto = "Projeto";
  std::optional<LinearConfig> config{};  // absent: the result's, else the defaults
};

struct OpcoesDoPdfLinear {
  std::string nome_projeto = "Projeto";
  bool agrupar = true;  // bars with the same pattern drawn once
};

class LinearReportService {
 public:
  RelatorioLinear gerar(const LinearResult& resultado, const OpcoesDeGeracaoLinear& opcoes = {}) const;
  // The bytes of the PDF cutting plan: the summary page, then the plan pages.
  std::string pdf(const LinearResult& resultado, const OpcoesDoPdfLinear& opcoes = {}) const;
};

}  // namespace ravelin
