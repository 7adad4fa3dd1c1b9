/*
 * Turns a finished bar-cutting result into text, two CSV tables or a PDF, without planning any
 * cuts. `gerar` bundles the result with a project name and a configuration, and the text and CSV
 * methods read from that bundle. The text groups bars that share a pattern, whereas both tables
 * walk the layouts one by one, so their row counts differ from the number of printed plans. The
 * PDF takes a separate path, straight from the result to the page composer. Lengths are held in
 * millimetres and yields as fractions, and both are converted only when written.
 */
#include "services/linear_report_service.h"

#include <algorithm>
#include <utility>

#include "core/numeros.h"
#include "core/texto.h"
#include "linear/padroes.h"
#include "linear/sobras.h"
#include "reporting/linear_pages.h"
#include "reporting/pdf_canvas.h"
#include "reporting/report_pages.h"
#include "services/relatorio_em_texto.h"

namespace ravelin {

namespace {

using namespace relatorio_em_texto;
using report_pages::dois_digitos;

// Short local name for fixed-decimal output, used for the report's lengths, percentages and
// weights.
std::string fixo(double v, int casas) { return texto_fixo(v, casas); }

// Start, end and length, each in 9 columns.
std::string linha_de_trecho(double inicio, double fim, double comprimento) {
  // These widths match the column heading pushed in `bloco_barra`; changing one means changing the
  // other.
  return "   " + a_direita(fixo(inicio, 1), 9) + " " + a_direita(fixo(fim, 1), 9) + " " + a_direita(fixo(comprimento, 1), 9);
}

// Prints one plan for a whole group of identical bars, using the group's layout as the model. The
// rows follow the bar from its start: initial trim, pieces by position, then the offcut.
void bloco_barra(std::vector<std::string>& linhas, const PadraoRepetido& grupo, const LinearConfig& config) {
  const BarLayout& l = grupo.layout;
  std::string titulo = maiusculas(grupo.rotulo()) + " — " + l.bar->descricao() + " — aproveitamento " +
                       fixo(l.aproveitamento() * 100.0, 1) + "%";
  // The repeat count appears only above one, so a plan used once has a plain title.
  if (grupo.repeticoes > 1) titulo += " — " + std::to_string(grupo.repeticoes) + " barras com este mesmo plano";
  linhas.push_back(titulo);
  linhas.push_back("      início       fim    compr.   peça");
  const double refile = l.bar->refile_inicial_mm;
  // Trims and offcuts within `TOL_MM` are treated as rounding residue and get no row.
  if (refile > TOL_MM) linhas.push_back(linha_de_trecho(0.0, refile, refile) + "   (refile de ponta)");
  for (const LinearPlacement* p : l.por_posicao()) {
    std::string linha = linha_de_trecho(p->posicao_mm, p->fim_mm(), p->comprimento_mm()) + "   " + p->part->nome;
    const std::string angulos = p->part->descricao_angulos();
    if (!angulos.empty()) linha += "  [" + angulos + "]";
    linhas.push_back(linha);
  }
  if (l.sobra_mm() > TOL_MM) {
    // The minimum comes from the report's configuration, so the same offcut can be usable in one
    // report and scrap in another made with different settings.
    const bool aproveitavel = l.sobra_aproveitavel(config.comprimento_minimo_sobra_mm);
    // The offcut ends where the final trim begins, not at the bar's end: a 6000 mm bar with a
    // final trim of 10 shows 5990.0.
    linhas.push_back(linha_de_trecho(inicio_da_sobra_mm(l), l.bar->comprimento_mm - l.bar->refile_final_mm, l.sobra_mm()) +
                     "   (" + (aproveitavel ? "retalho aproveitável" : "refugo") + ")");
  }
}

void totais(std::vector<std::string>& linhas, const RelatorioLinear& rel) {
  const LinearResult& r = rel.resultado;
  // The labels carry their own dot leaders, so a new label must be padded to the same width to
  // keep the values aligned.
  const auto linha = [&](const char* rotulo, const std::string& valor) { linhas.push_back(rotulo + valor); };
  linha("  Barras utilizadas ............ ", std::to_string(r.barras_usadas()));
  linha("  Peças cortadas ............... ", std::to_string(r.total_pecas_posicionadas()));
  linha("  Cortes de serra .............. ", std::to_string(r.total_cortes()));
  // Stock, piece, offcut and effective loss totals are divided by 1000 and shown in metres; saw
  // and trim losses stay in whole millimetres.
  linha("  Material consumido ........... ", fixo(r.comprimento_barras_mm() / 1000.0, 3) + " m");
  linha("  Material em peça ............. ", fixo(r.comprimento_pecas_mm() / 1000.0, 3) + " m");
  linha("  Aproveitamento ............... ", fixo(r.aproveitamento_global() * 100.0, 1) + "%");
  linha("  Aproveitamento c/ retalhos ... ", fixo(r.aproveitamento_com_sobras() * 100.0, 1) + "% (" +
                                                 fixo(r.comprimento_sobras_mm() / 1000.0, 3) + " m recuperados)");
  linha("  Perda por serra .............. ", fixo(r.perda_serra_mm(), 0) + " mm");
  if (r.perda_refile_mm() > TOL_MM) linha("  Perda por refile ............. ", fixo(r.perda_refile_mm(), 0) + " mm");
  linha("  Perda efetiva ................ ", fixo(r.perda_efetiva_mm() / 1000.0, 3) + " m");
  // Weight and costs are optional, and an absent one drops its line instead of printing zero.
  if (const auto peso = rel.peso_total_kg()) linha("  Peso do material ............. ", fixo(*peso, 1) + " kg");
  if (const auto custo = rel.custo_total()) linha("  Custo do material ............ ", "R$ " + _moeda(*custo));
  if (const auto perdido = rel.custo_perdido()) linha("  Custo da perda ............... ", "R$ " + _moeda(*perdido));
}

}  // namespace

// Defined outside the unnamed namespace because the header offers it to other code; that
// declaration also lets `totais` call it above this point.
std::string _moeda(double valor) { return report_pages::_fmt(valor, 2); }

std::vector<RelatorioBarra> RelatorioLinear::barras() const {
  std::vector<RelatorioBarra> out;
  // Each entry holds its own copy of the layout, so the list stays usable after the report is
  // gone.
  for (const auto& l : resultado.layouts) out.push_back({l});
  return out;
}

std::optional<double> RelatorioLinear::custo_perdido() const {
  const auto custo = custo_total();
  const double comprimento = resultado.comprimento_barras_mm();
  // Absent when the total cost is unknown or no stock was used. The negated comparison also
  // rejects NaN and protects the division below.
  if (!custo || !(comprimento > 0.0)) return std::nullopt;
  // Spreads the cost evenly over length: with a cost of 200 for 12 000 mm of stock and 600 mm
  // lost, the result is 10. Bars of different prices are therefore averaged, not costed one by
  // one.
  return *custo * resultado.perda_efetiva_mm() / comprimento;
}

// Sections are gathered as lines and joined at the end. Each optional section adds its own blank
// line first, so an omitted one leaves no gap.
std::string RelatorioLinear::texto(bool detalhar_barras) const {
  const LinearResult& r = resultado;
  std::vector<std::string> linhas;
  const std::string duplo(LARGURA_TEXTO, '=');
  linhas.push_back(duplo);
  linhas.push_back(centrado("PLANO DE CORTE LINEAR — " + nome_projeto, LARGURA_TEXTO));
  linhas.push_back(duplo);
  linhas.push_back("Estratégia: " + r.estrategia + "   Otimização: " + fixo(r.tempo_s, 2) +
                   "s   Serra: " + texto_curto(config.espessura_serra_mm) + " mm");
  linhas.emplace_back();
  // Turning the detail off drops only the bar plans; totals, purchase list, offcuts and uncut
  // pieces still appear.
  if (detalhar_barras) {
    for (const auto& grupo : agrupar_padroes(r.layouts)) {
      bloco_barra(linhas, grupo, config);
      linhas.emplace_back();
    }
  }
  linhas.push_back(std::string(LARGURA_TEXTO, '-'));
  linhas.push_back("TOTAIS");
  totais(linhas, *this);

  if (r.barras_usadas() > 0) {
    linhas.emplace_back();
    linhas.push_back("LISTA DE COMPRA");
    // Counts are right-aligned in 4 columns, so the descriptions line up through 9999 bars.
    for (const auto& [descricao, n] : r.barras_por_tipo())
      linhas.push_back("  " + a_direita(std::to_string(n), 4) + " x " + descricao);
  }
  const auto sobras = r.sobras_aproveitaveis();
  if (!sobras.empty()) {
    linhas.emplace_back();
    linhas.push_back("RETALHOS APROVEITÁVEIS (a partir de " + texto_curto(config.comprimento_minimo_sobra_mm) + " mm)");
    for (const BarLayout* l : sobras)
      linhas.push_back("  Barra " + dois_digitos(l->numero) + ": " + fixo(l->sobra_mm(), 0) + " mm de " + l->bar->descricao());
  }
  if (!r.nao_posicionadas.empty()) {
    linhas.emplace_back();
    linhas.push_back("!! PEÇAS NÃO CORTADAS:");
    for (const auto& u : r.nao_posicionadas)
      linhas.push_back("   - " + u.part->nome + " (" + texto_curto(u.part->comprimento_mm) + " mm): " +
                       std::to_string(u.quantidade) + " unidade(s) — " + u.motivo);
  }
  // The lines are moved into the closing helper along with the result's notices, so `linhas` must
  // not be used afterwards.
  return fechar_texto(std::move(linhas), r.avisos);
}

std::string RelatorioLinear::csv() const {
  // The header and the rows below are matched by position only: 13 fields each, to be changed
  // together.
  std::vector<std::vector<std::string>> registros = {
      {"barra", "material", "comprimento_mm", "pecas", "comprimento_pecas_mm", "aproveitamento_pct", "cortes",
       "perda_serra_mm", "refile_mm", "sobra_mm", "sobra_aproveitavel", "peso_kg", "custo"}};
  for (const auto& b : barras()) {
    const BarLayout& l = b.layout;
    registros.push_back({std::to_string(b.numero()), b.descricao(), fixo(l.bar->comprimento_mm, 1),
                         std::to_string(l.quantidade_pecas()), fixo(l.comprimento_pecas_mm(), 1),
                         fixo(b.aproveitamento() * 100.0, 2), std::to_string(l.cortes()), fixo(l.perda_serra_mm(), 1),
                         fixo(l.refile_mm(), 1), fixo(l.sobra_mm(), 1),
                         l.sobra_aproveitavel(config.comprimento_minimo_sobra_mm) ? "sim" : "nao",
                         fixo_ou_vazio(b.peso_kg(), 3), fixo_ou_vazio(b.custo(), 2)});
  }
  return linhas_csv(registros);
}

std::string RelatorioLinear::plano_csv() const {
  // Eleven columns matched by position with the rows below. Repeated patterns aren't merged, so
  // every piece of every bar has its own row.
  std::vector<std::vector<std::string>> registros = {
      {"barra", "material", "comprimento_barra_mm", "sequencia", "peca", "comprimento_mm", "inicio_mm", "fim_mm",
       "angulo_inicial", "angulo_final", "etiqueta"}};
  for (const auto& l : resultado.layouts) {
    // Restarts on each bar and counts from 1 in the order given by `por_posicao`, so bar and
    // sequence together identify a cut.
    int sequencia = 0;
    for (const LinearPlacement* p : l.por_posicao()) {
      const LinearPart& peca = *p->part;
      registros.push_back({std::to_string(l.numero), l.bar->descricao(), fixo(l.bar->comprimento_mm, 1),
                           std::to_string(++sequencia), peca.nome, fixo(p->comprimento_mm(), 1), fixo(p->posicao_mm, 1),
                           fixo(p->fim_mm(), 1), texto_curto(peca.angulo_inicial_graus),
                           texto_curto(peca.angulo_final_graus), p->nome()});
    }
  }
  return linhas_csv(registros);
}

RelatorioLinear LinearReportService::gerar(const LinearResult& resultado, const OpcoesDeGeracaoLinear& opcoes) const {
  // The report keeps its own copy of the result. The chosen configuration supplies the blade width
  // shown and the offcut minimum; it doesn't recalculate the cuts.
  return {opcoes.nome_projeto, resultado, opcoes.config.value_or(resultado.config.value_or(LinearConfig{}))};
}

std::string LinearReportService::pdf(const LinearResult& resultado, const OpcoesDoPdfLinear& opcoes) const {
  PdfCanvas canvas(PdfCanvas::A4_PAISAGEM.largura_mm, PdfCanvas::A4_PAISAGEM.altura_mm,
                   {.titulo = "Plano de corte linear — " + opcoes.nome_projeto});
  // The pages must be composed before `finalizar`, which delivers the document's bytes.
  compor_relatorio_linear(canvas, resultado, {.nome_projeto = opcoes.nome_projeto, .agrupar = opcoes.agrupar});
  return canvas.finalizar();
}

}  // namespace ravelin
