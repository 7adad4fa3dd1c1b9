/*
 * Turns a nesting result into a job report and renders it as text or CSV. `gerar` settles the
 * configuration and cutting table once, collects the warnings, then builds one record per sheet
 * from its placements and its tool path. Only base figures are stored: rates, losses, costs and
 * job totals are worked out from them on each call, and both renderings read those same methods. A
 * time, cost or weight that is not known stays an absent optional, so the renderings can leave it
 * out or mark it.
 */
#include "services/report_service.h"

#include <algorithm>
#include <utility>

#include "core/avisos_de_processo.h"
#include "core/machine.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "core/units.h"
#include "exporters/toolpath_geracao.h"
#include "exporters/toolpaths_guardados.h"
#include "nesting/sobras.h"
#include "reporting/metricas_chapa.h"
#include "reporting/pdf_exporter.h"
#include "reporting/report_pages.h"
#include "services/export_service.h"
#include "services/relatorio_em_texto.h"

namespace ravelin {

namespace {

using namespace relatorio_em_texto;

constexpr int SOBRAS_POR_CHAPA = 4;  // the text report's own limit, whatever the configuration's

std::string fixo(double v, int casas) { return texto_fixo(v, casas); }
std::string m2(double area_mm2, int casas = 3) { return fixo(mm2_to_m2(area_mm2), casas); }
// "1,234.50": not the Brazilian form of the bar report.
std::string dinheiro(double valor) { return texto_agrupado(valor, 2); }

// A sheet with cuts and no machine has no time: a 0.0 there would read as a sheet cut in no
// time.
bool sem_tempo(const RelatorioChapa& c) { return !c.tempo_estimado_s && c.comprimento_corte_mm > 0.0; }

constexpr char SEM_MAQUINA[] = "— (sem máquina)";

// Minutes from 60 s on.
std::string _dur(double s) { return s >= 60.0 ? fixo(s / 60.0, 1) + " min" : fixo(s, 1) + " s"; }

// The total stays absent until a first value is known, and unknown values are skipped: 100,
// absent, 50 gives 150; none known gives absent, not 0.
void somar(std::optional<double>& total, std::optional<double> valor) {
  if (valor) total = total.value_or(0.0) + *valor;
}

template <class Valor>
std::optional<double> soma_conhecida(const std::vector<RelatorioChapa>& chapas, Valor valor) {
  std::optional<double> total;
  for (const auto& c : chapas) somar(total, valor(c));
  return total;
}

template <class Valor>
double soma(const std::vector<RelatorioChapa>& chapas, Valor valor) {
  // Counts go through the same double sum and are cast back to int by the callers; an int is exact
  // in a double.
  double total = 0.0;
  for (const auto& c : chapas) total += valor(c);
  return total;
}

std::vector<std::pair<std::string, int>> por_nome(std::vector<std::pair<std::string, int>> itens) {
  // Sorted by bytes, so in UTF-8 a name starting with "Á" comes after one starting with "Z". The
  // sort is stable, so equal names keep their order.
  std::stable_sort(itens.begin(), itens.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return itens;
}

std::string minutos(const RelatorioChapa& c) {
  // A sheet with no cuts shows 0.0 min even without a machine; only one with cuts and no time gets
  // the marker.
  return sem_tempo(c) ? std::string(SEM_MAQUINA) : fixo(c.tempo_estimado_s.value_or(0.0) / 60.0, 1) + " min";
}

void bloco_da_chapa(std::vector<std::string>& linhas, const RelatorioChapa& c) {
  linhas.push_back("CHAPA " + std::to_string(c.numero) + " — " + c.sheet->descricao());
  linhas.push_back("  Peças: " + a_direita(std::to_string(c.quantidade_pecas), 4) + "      Aproveitamento: " +
                   a_direita(fixo(c.aproveitamento() * 100.0, 1), 5) + "%      Refugo: " + m2(c.area_refugo_mm2()) + " m²");
  linhas.push_back("  Corte: " + fixo(c.comprimento_corte_mm / 1000.0, 2) + " m   Perfurações: " +
                   std::to_string(c.perfuracoes) + "   Tempo estimado: " + minutos(c));
  // The breakdown is left out when the time is absent or zero, where there would be nothing to
  // split.
  if (c.tempo_estimado_s.value_or(0.0) != 0.0)
    linhas.push_back("    Corte: " + _dur(c.tempo_corte_s) + "   ·   Deslocamento: " + _dur(c.tempo_deslocamento_s) +
                     "   ·   Perfuração: " + _dur(c.tempo_perfuracao_s));
  if (!c.contagem_por_peca.empty()) {
    std::vector<std::string> itens;
    for (const auto& [nome, n] : por_nome(c.contagem_por_peca)) itens.push_back(nome + " x" + std::to_string(n));
    linhas.push_back("  Conteúdo: " + juntar(itens, ", "));
  }
  for (const auto& s : c.sobras)
    linhas.push_back("  Sobra reaproveitável: " + fixo(s->largura_mm, 0) + " x " + fixo(s->altura_mm, 0) + " mm (" +
                     m2(s->area_mm2()) + " m²)");
  if (const auto perdido = c.custo_perdido()) linhas.push_back("  Custo do material perdido: R$ " + dinheiro(*perdido));
  linhas.emplace_back();
}

void totais(std::vector<std::string>& linhas, const RelatorioJob& j) {
  const auto linha = [&](const char* rotulo, const std::string& valor) { linhas.push_back(rotulo + valor); };
  linha("  Chapas utilizadas .......... ", std::to_string(j.total_chapas()));
  linha("  Peças cortadas .............. ", std::to_string(j.total_pecas()));
  if (j.total_gravacoes() != 0) linha("  Desbastes / gravações ....... ", std::to_string(j.total_gravacoes()));
  linha("  Área de chapa ............... ", m2(j.area_total_chapas_mm2()) + " m²");
  linha("  Área em peças ................ ", m2(j.area_total_pecas_mm2()) + " m²");
  linha("  Aproveitamento ............... ", fixo(j.aproveitamento_global() * 100.0, 1) + "%");
  linha("  Aproveitamento c/ sobras ..... ", fixo(j.aproveitamento_com_sobras() * 100.0, 1) + "% (" +
                                                 m2(j.area_sobras_mm2()) + " m² recuperados)");
  linha("  Perda efetiva ................ ", m2(j.area_perdida_mm2()) + " m²");
  if (const auto peso = j.peso_total_kg()) linha("  Peso das peças ............... ", fixo(*peso, 1) + " kg");
  if (const auto custo = j.custo_total()) linha("  Custo do material ............ ", "R$ " + dinheiro(*custo));
  if (const auto perdido = j.custo_perdido()) linha("  Custo da perda ................ ", "R$ " + dinheiro(*perdido));
  // Unlike cost and weight, this line is printed in either case: with no known time it carries the
  // marker for a missing machine.
  linha("  Tempo de máquina estimado .... ",
        j.tempo_conhecido() ? fixo(j.tempo_maquina_s() / 60.0, 1) + " min" : std::string(SEM_MAQUINA));
  // Both tests matter: `tempo_conhecido` is also true for a job with neither cuts nor machine,
  // whose breakdown would be all zeros.
  if (j.tempo_conhecido() && j.tempo_maquina_s() != 0.0) {
    linha("    Tempo de corte ........... ", _dur(j.tempo_corte_s()));
    linha("    Deslocamento ............. ", _dur(j.tempo_deslocamento_s()));
    linha("    Perfuração ............... ", _dur(j.tempo_perfuracao_s()));
  }
}

// One sheet of the report; what its tool path warns of (the details the tool cannot reach)
// joins `avisos` once per text.
RelatorioChapa chapa_do_relatorio(const Layout& layout, const OpcoesDoRelatorioJob& opcoes, const NestingConfig& config,
                                  const std::optional<TabelaDeCorte>& tabela, std::vector<std::string>& avisos) {
  RelatorioChapa c{.numero = layout.numero,
                   .sheet = layout.sheet,
                   .area_chapa_mm2 = layout.sheet->area_mm2(),
                   .area_pecas_mm2 = layout.area_utilizada_mm2(),
                   .contagem_por_peca = layout.contagem_por_peca()};
  // Each placement adds to exactly one of the two counters, so engravings do not raise the part
  // count.
  for (const auto& p : layout.placements) (p.eh_gravacao() ? c.quantidade_gravacoes : c.quantidade_pecas) += 1;

  OpcoesToolpath o{.nome_projeto = opcoes.nome_projeto, .usinagem = opcoes.usinagem,
                   .tabela = tabela};
  // With a store of paths the path is obtained from it, otherwise generated here from the same
  // arguments. `guardado` keeps it alive while `caminho` refers to it.
  const std::shared_ptr<const ToolPath> guardado =
      opcoes.caminhos ? opcoes.caminhos->obter(layout, opcoes.machine, &config, o)
                      : std::make_shared<const ToolPath>(gerar_toolpath(layout, opcoes.machine, &config, o));
  const ToolPath& caminho = *guardado;
  // The search covers the whole list, the result's and the process warnings included, so one text
  // raised by ten sheets is reported once.
  for (const std::string& aviso : caminho.avisos)
    if (std::find(avisos.begin(), avisos.end(), aviso) == avisos.end()) avisos.push_back(aviso);
  c.comprimento_corte_mm = caminho.comprimento_corte_mm();
  c.perfuracoes = caminho.perfuracoes();
  // Without a machine the times keep their defaults and the total stays absent, which is what
  // `sem_tempo` looks for.
  if (opcoes.machine) {
    // The simulation's own figures, without building its timeline.
    const TemposDaChapa t = caminho.tempos(*opcoes.machine);
    c.tempo_estimado_s = t.total_s;
    c.tempo_corte_s = t.corte_s;
    c.tempo_deslocamento_s = t.deslocamento_s;
    c.tempo_perfuracao_s = t.perfuracao_s;
  }
  // When remnants are not asked for, the list stays empty and `area_perdida_mm2` counts the whole
  // refuse as lost.
  if (opcoes.calcular_sobras) c.sobras = extrair_sobras(layout, config, SOBRAS_POR_CHAPA);
  return c;
}

}  // namespace

double RelatorioChapa::aproveitamento() const { return area_chapa_mm2 > 0.0 ? area_pecas_mm2 / area_chapa_mm2 : 0.0; }
// Held at 0 even if the parts' area comes out above the sheet's.
double RelatorioChapa::area_refugo_mm2() const { return std::max(0.0, area_chapa_mm2 - area_pecas_mm2); }

double RelatorioChapa::area_sobras_mm2() const {
  double total = 0.0;
  for (const auto& s : sobras) total += s->area_mm2();
  return total;
}

// A sheet of 5.0 m² with 3.5 m² of parts and 1.0 m² of remnants has 1.5 m² of refuse and 0.5 m²
// lost. `custo_perdido` prices only that 0.5, while `custo_chapa` prices the full 5.0.
double RelatorioChapa::area_perdida_mm2() const { return std::max(0.0, area_refugo_mm2() - area_sobras_mm2()); }
std::optional<double> RelatorioChapa::custo_chapa() const { return custo_da_area(*sheet, area_chapa_mm2); }
std::optional<double> RelatorioChapa::custo_perdido() const { return custo_da_area(*sheet, area_perdida_mm2()); }
std::optional<double> RelatorioChapa::peso_pecas_kg() const { return peso_da_area(*sheet, area_pecas_mm2); }

int RelatorioJob::total_pecas() const {
  return static_cast<int>(soma(chapas, [](const auto& c) { return c.quantidade_pecas; }));
}
int RelatorioJob::total_gravacoes() const {
  return static_cast<int>(soma(chapas, [](const auto& c) { return c.quantidade_gravacoes; }));
}
double RelatorioJob::area_total_chapas_mm2() const { return soma(chapas, [](const auto& c) { return c.area_chapa_mm2; }); }
double RelatorioJob::area_total_pecas_mm2() const { return soma(chapas, [](const auto& c) { return c.area_pecas_mm2; }); }
double RelatorioJob::area_sobras_mm2() const { return soma(chapas, [](const auto& c) { return c.area_sobras_mm2(); }); }
double RelatorioJob::area_perdida_mm2() const { return soma(chapas, [](const auto& c) { return c.area_perdida_mm2(); }); }
// Sheets without a time add 0, so `tempo_conhecido` has to be asked before the figure is shown.
double RelatorioJob::tempo_maquina_s() const {
  return soma(chapas, [](const auto& c) { return c.tempo_estimado_s.value_or(0.0); });
}
// Known when some sheet has a time, or when no sheet has cuts lacking one; a job without sheets
// therefore counts as known.
bool RelatorioJob::tempo_conhecido() const {
  return std::any_of(chapas.begin(), chapas.end(), [](const auto& c) { return c.tempo_estimado_s.has_value(); }) ||
         std::none_of(chapas.begin(), chapas.end(), sem_tempo);
}
double RelatorioJob::tempo_corte_s() const { return soma(chapas, [](const auto& c) { return c.tempo_corte_s; }); }
double RelatorioJob::tempo_deslocamento_s() const {
  return soma(chapas, [](const auto& c) { return c.tempo_deslocamento_s; });
}
double RelatorioJob::tempo_perfuracao_s() const { return soma(chapas, [](const auto& c) { return c.tempo_perfuracao_s; }); }

// Weighted by area, not a mean of the sheets' rates: 4 m² half used and 1 m² fully used give 3 / 5
// = 60%, not 75%.
double RelatorioJob::aproveitamento_global() const {
  const double area = area_total_chapas_mm2();
  return area > 0.0 ? area_total_pecas_mm2() / area : 0.0;
}

// Remnants count as used: in that example 1 m² of them raises the rate to 4 / 5 = 80%.
double RelatorioJob::aproveitamento_com_sobras() const {
  const double area = area_total_chapas_mm2();
  return area > 0.0 ? (area_total_pecas_mm2() + area_sobras_mm2()) / area : 0.0;
}

// Sheets whose cost is unknown are skipped, so the total may be partial; it is absent only when no
// sheet has a known cost.
std::optional<double> RelatorioJob::custo_total() const {
  return soma_conhecida(chapas, [](const auto& c) { return c.custo_chapa(); });
}
std::optional<double> RelatorioJob::custo_perdido() const {
  return soma_conhecida(chapas, [](const auto& c) { return c.custo_perdido(); });
}
std::optional<double> RelatorioJob::peso_total_kg() const {
  return soma_conhecida(chapas, [](const auto& c) { return c.peso_pecas_kg(); });
}

std::vector<SheetPtr> RelatorioJob::sobras() const {
  std::vector<SheetPtr> out;
  for (const auto& c : chapas) out.insert(out.end(), c.sobras.begin(), c.sobras.end());
  return out;
}

// Header, one block per sheet, totals, then the unplaced parts and the warnings, each of these two
// only if present; `fechar_texto` adds the warnings and the closing rule.
std::string RelatorioJob::texto() const {
  std::vector<std::string> linhas;
  const std::string duplo(LARGURA_TEXTO, '=');
  linhas.push_back(duplo);
  linhas.push_back(centrado("RELATÓRIO DE APROVEITAMENTO — " + nome_projeto, LARGURA_TEXTO));
  linhas.push_back(duplo);
  linhas.push_back("Estratégia: " + estrategia + "   Otimização: " + fixo(tempo_otimizacao_s, 2) + "s");
  linhas.emplace_back();
  for (const auto& c : chapas) bloco_da_chapa(linhas, c);
  linhas.push_back(std::string(LARGURA_TEXTO, '-'));
  linhas.push_back("TOTAIS");
  totais(linhas, *this);
  if (!nao_posicionadas.empty()) {
    linhas.emplace_back();
    linhas.push_back("!! PEÇAS NÃO POSICIONADAS (falta chapa disponível):");
    for (const auto& [nome, n] : por_nome(nao_posicionadas))
      linhas.push_back("   - " + nome + ": " + std::to_string(n) + " unidade(s)");
  }
  return fechar_texto(std::move(linhas), avisos);
}

// Cells follow the header's 13 columns by position, so a column must be added or moved in both
// lists. An unknown time, cost or weight is an empty cell, not 0.00; a sheet with neither cuts nor
// a time still writes 0.00 minutes.
std::string RelatorioJob::csv() const {
  std::vector<std::vector<std::string>> registros = {
      {"chapa", "descricao", "pecas", "area_chapa_m2", "area_pecas_m2", "aproveitamento_pct", "area_sobras_m2",
       "area_perdida_m2", "corte_m", "perfuracoes", "tempo_min", "custo_material", "peso_kg"}};
  for (const auto& c : chapas)
    registros.push_back({std::to_string(c.numero), c.sheet->descricao(), std::to_string(c.quantidade_pecas),
                         m2(c.area_chapa_mm2, 4), m2(c.area_pecas_mm2, 4), fixo(c.aproveitamento() * 100.0, 2),
                         m2(c.area_sobras_mm2(), 4), m2(c.area_perdida_mm2(), 4), fixo(c.comprimento_corte_mm / 1000.0, 3),
                         std::to_string(c.perfuracoes),
                         sem_tempo(c) ? std::string() : fixo(c.tempo_estimado_s.value_or(0.0) / 60.0, 2),
                         fixo_ou_vazio(c.custo_chapa(), 2), fixo_ou_vazio(c.peso_pecas_kg(), 3)});
  return linhas_csv(registros);
}

ReportService::ReportService() { iniciar_relatorios(); }

RelatorioJob ReportService::gerar(const NestingResult& resultado, const OpcoesDoRelatorioJob& opcoes) const {
  // The caller's configuration wins over the one the result carries; a default one is the last
  // resort. Process warnings, tool paths and remnants all use this one.
  const NestingConfig config = opcoes.config ? *opcoes.config : resultado.config.value_or(NestingConfig());
  RelatorioJob job{.nome_projeto = opcoes.nome_projeto,
                   .nao_posicionadas = nao_posicionadas_por_nome(resultado),
                   .estrategia = resultado.estrategia,
                   .tempo_otimizacao_s = resultado.tempo_s,
                   .avisos = resultado.avisos};
  // Settled once for the job, so the process warnings and each sheet's tool path work from the
  // same table; one given by the caller takes the place of the machine's.
  const auto tabela = opcoes.tabela ? *opcoes.tabela : ExportService::tabela_de_corte(opcoes.machine);
  const auto de_processo = avisos_de_processo(resultado.layouts, opcoes.machine, &config,
                                              opcoes.usinagem ? &*opcoes.usinagem : nullptr, tabela);
  // Order of the list: the result's warnings, then the process's, then those each tool path adds
  // as the sheets are built.
  job.avisos.insert(job.avisos.end(), de_processo.begin(), de_processo.end());
  // Within a sheet too: one plate of thousands of holes is most of a report.
  const EscopoDoAndamento escopo(opcoes.abandonar);
  for (const auto& layout : resultado.layouts) {
    // Asked again before each sheet; the exception discards the sheets already built, so no
    // partial report is returned.
    if (opcoes.abandonar && opcoes.abandonar()) throw RelatorioAbandonado();
    job.chapas.push_back(chapa_do_relatorio(layout, opcoes, config, tabela, job.avisos));
  }
  return job;
}

}  // namespace ravelin
