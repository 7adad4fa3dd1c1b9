/*
 * Composes the cutting report page by page on a canvas it is given. The entry function settles the
 * nesting settings, obtains the figures of each sheet and gathers both in one context that the
 * summary helpers read. The summary flows down the page: each block takes the y where the last one
 * ended and returns its own end, with room reserved beforehand for the blocks still to come. The
 * sheet pages follow, and a single counter numbers the footers of both kinds.
 */
#include "reporting/relatorio_de_chapas.h"

#include <algorithm>

#include "core/avisos_de_processo.h"
#include "core/enums.h"
#include "core/machine.h"
#include "core/nesting_result.h"
#include "core/units.h"
#include "reporting/metricas_chapa.h"
#include "reporting/pagina_da_chapa.h"
#include "reporting/report_pages.h"

namespace ravelin {

namespace {

using namespace report_pages;

constexpr double TAMANHO_PARAMETROS = 7.8;

// Holds references to the caller's layouts and options, so it must not outlive compor_relatorio;
// the settings are a copy already resolved from their possible sources.
struct Contexto {
  const std::vector<Layout>& layouts;
  const OpcoesDoRelatorio& opcoes;
  NestingConfig config;
  std::vector<MetricasChapa> metricas;
  MapaDeCores cores;
};

double largura_util(const Canvas& canvas) { return canvas.largura_mm - 2.0 * MARGEM_MM; }
double fundo_util(const Canvas& canvas) { return canvas.altura_mm - MARGEM_MM - ALTURA_RODAPE_MM; }

std::string juntar_itens(const std::vector<std::string>& itens) {
  std::string out;
  for (const auto& i : itens) out += (out.empty() ? "" : SEPARADOR_DE_PARAMETROS) + i;
  return out;
}

// `abas_mantidas` false: the machine's dialect cuts the tabs through, which the tab item says.
std::vector<std::string> itens_da_usinagem(const MachiningConfig& u, double espessura, bool abas_mantidas) {
  const std::string micro = "Micro-junções de " + _fmt(u.abas.comprimento_mm, 1) + " mm";
  const std::string cortadas = micro + " não mantidas: o dialeto não apaga o feixe e as peças se soltam";
  if (u.apenas_abas) return {u.abas.ativas && !abas_mantidas ? cortadas : micro + " (feixe apagado no trecho)"};
  std::vector<std::string> itens;
  if (u.tool) {
    itens.push_back("Ferramenta: " + u.tool->nome + " (" + u.tool->diametro_texto() + ")");
    itens.push_back(_fmt(u.tool->rpm, 0) + " rpm");
    itens.push_back("Avanço " + _fmt(u.tool->avanco_mm_min, 0) + " mm/min");
  }
  itens.push_back(std::to_string(u.numero_de_passes(espessura)) + " passe(s) de " + _fmt(u.passe_efetivo_mm(espessura), 1) +
                  " mm até " + _fmt(u.profundidade_final_mm(espessura), 1) + " mm");
  if (u.abas.ativas && !abas_mantidas) {
    itens.push_back(cortadas);
  } else if (u.abas.ativas) {
    itens.push_back("Abas de " + _fmt(u.abas.comprimento_mm, 0) + " × " + _fmt(u.abas.espessura_mm, 1) + " mm");
  }
  return itens;
}

// Draws one line, or two when machining is set, with baselines at y + 3 and y + 7 mm. The returned
// y is 2 mm below the last baseline: y + 5 for one line, y + 9 for two.
double linhas_de_parametros(Canvas& canvas, double y, const Contexto& ctx) {
  const NestingConfig& c = ctx.config;
  std::vector<std::string> primeira = {"Kerf " + _fmt(c.kerf_mm, 2) + " mm", "Separação " + _fmt(c.separacao_mm, 2) + " mm"};
  if (c.distancia_borda_mm > 0.0) primeira.push_back("Borda " + _fmt(c.distancia_borda_efetiva_mm(), 2) + " mm");
  primeira.push_back("Qualidade: " + std::string(label(c.qualidade)));
  if (c.corte_guilhotinado) primeira.push_back("corte guilhotinado");
  if (const NestingResult* r = ctx.opcoes.resultado) {
    primeira.push_back("Estratégia: " + r->estrategia);
    primeira.push_back("Otimização em " + _fmt(r->tempo_s, 2) + " s");
  }
  std::vector<std::string> linhas = {juntar_itens(primeira)};
  if (ctx.opcoes.usinagem) {
    // Pass count and depth are worked out for the thickness of the first sheet alone, or for 0
    // without layouts.
    const double espessura = ctx.layouts.empty() ? 0.0 : ctx.layouts.front().sheet->espessura_mm;
    const Machine* m = ctx.opcoes.machine;
    const bool abas_mantidas = !m || micro_juncoes_mantidas(*m, consulta_de_dialeto());
    linhas.push_back(juntar_itens(itens_da_usinagem(*ctx.opcoes.usinagem, espessura, abas_mantidas)));
  }
  for (std::size_t i = 0; i < linhas.size(); ++i)
    canvas.texto(MARGEM_MM, y + 3.0 + 4.0 * static_cast<double>(i),
                 canvas.texto_cortado(linhas[i], largura_util(canvas), TAMANHO_PARAMETROS),
                 {.tamanho_pt = TAMANHO_PARAMETROS, .cor = theme::COR_TEXTO_FRACO});
  return y + 1.0 + 4.0 * static_cast<double>(linhas.size());
}

struct Somas {
  double chapas = 0.0, pecas = 0.0, sobras = 0.0, perdida = 0.0, tempo = 0.0;
  int placements = 0;
  std::optional<double> custo, peso;
};

// An absent value leaves the total as it was, so the total stays absent until some sheet has a
// figure. Absent, 12 and absent add up to 12; three absent values give no total, and the card is
// dropped rather than showing zero.
void somar(std::optional<double>& total, std::optional<double> valor) {
  if (valor) total = total.value_or(0.0) + *valor;
}

Somas somas(const std::vector<MetricasChapa>& metricas) {
  Somas s;
  for (const auto& m : metricas) {
    s.chapas += m.layout.sheet->area_mm2();
    s.pecas += m.layout.area_utilizada_mm2();
    s.sobras += m.area_sobras_mm2();
    s.perdida += m.area_perdida_mm2();
    s.tempo += m.tempo_estimado_s;
    s.placements += static_cast<int>(m.layout.placements.size());
    somar(s.custo, m.custo_chapa());
    somar(s.peso, m.peso_pecas_kg());
  }
  return s;
}

// Builds four fixed cards and at most two more. A known cost takes the fifth place, otherwise a
// nonzero time does; weight comes next, and time gets another chance only if a place is left. With
// cost and weight both known, the time card is dropped.
std::vector<Cartao> cartoes(const Contexto& ctx) {
  const Somas s = somas(ctx.metricas);
  const std::string fraco = theme::COR_TEXTO_FRACO;
  // The yield is total part area over total sheet area, not the mean of the sheets' percentages: 1
  // m² used at 80% and 3 m² at 40% give 2 / 4 = 50%, not 60%. No sheet area gives 0.
  std::vector<Cartao> c = {
      {"Aproveitamento", _fmt(s.chapas > 0.0 ? s.pecas / s.chapas * 100.0 : 0.0, 1) + "%", theme::COR_DESTAQUE},
      {"Chapas / peças", std::to_string(ctx.metricas.size()) + " / " + std::to_string(s.placements), fraco},
      {"Sobra recuperável", _fmt(mm2_to_m2(s.sobras), 3) + " m²", theme::COR_SOBRA},
      {"Perda efetiva", _fmt(mm2_to_m2(s.perdida), 3) + " m²", theme::COR_INVALIDO},
  };
  const Cartao tempo{"Tempo de máquina", _fmt(s.tempo / 60.0, 1) + " min", fraco};
  bool com_tempo = false;
  if (s.custo) {
    c.push_back({"Custo do material", "R$ " + _fmt(*s.custo, 2), fraco});
  } else if (s.tempo != 0.0) {
    c.push_back(tempo);
    com_tempo = true;
  }
  if (s.peso && c.size() < 6) c.push_back({"Peso das peças", _fmt(*s.peso, 1) + " kg", fraco});
  if (s.tempo != 0.0 && c.size() < 6 && !com_tempo) c.push_back(tempo);
  return c;
}

double tabela_de_chapas(Canvas& canvas, double y, double limite, const Contexto& ctx) {
  // One sheet with a cost is enough to add the column; sheets without one then show a dash. The
  // same flag must guard both the cell and the column, since cells are matched to columns by
  // position.
  const bool com_custo =
      std::any_of(ctx.metricas.begin(), ctx.metricas.end(), [](const auto& m) { return m.custo_chapa().has_value(); });
  std::vector<std::vector<std::string>> linhas;
  for (const auto& m : ctx.metricas) {
    const Layout& l = m.layout;
    const Sheet& s = *l.sheet;
    std::vector<std::string> linha = {
        dois_digitos(l.numero),
        _fmt(s.largura_mm, 0) + " × " + _fmt(s.altura_mm, 0) + " × " + _fmt(s.espessura_mm, 1) + (s.eh_sobra ? " (sobra)" : ""),
        s.material ? s.material->nome : "—",
        std::to_string(l.placements.size()),
        _fmt(l.aproveitamento() * 100.0, 1) + "%",
        _fmt(m.comprimento_corte_mm / 1000.0, 2) + " m",
        std::to_string(m.perfuracoes),
        m.tempo_estimado_s != 0.0 ? _fmt(m.tempo_estimado_s / 60.0, 1) + " min" : "—",
        m.sobras.empty() ? "—"
                         : std::to_string(m.sobras.size()) + " · " + _fmt(mm2_to_m2(m.area_sobras_mm2()), 3) + " m²",
        _fmt(mm2_to_m2(m.area_perdida_mm2()), 3) + " m²"};
    if (com_custo) linha.push_back(_fmt(m.custo_chapa(), 2));
    linhas.push_back(std::move(linha));
  }
  using A = AlinhamentoTexto;
  // These widths are shares that the table scales to the usable width: they add up to 222, or 244
  // with the cost column, which narrows the others.
  std::vector<Coluna> colunas = {
      {"Chapa", 14},           {"Dimensões", 40},        {"Material", 44},        {"Peças", 14, A::direita},
      {"Aprov.", 16, A::direita}, {"Corte", 18, A::direita}, {"Perfur.", 16, A::direita}, {"Tempo", 18, A::direita},
      {"Sobras", 22, A::direita}, {"Perda", 20, A::direita},
  };
  if (com_custo) colunas.push_back({"Custo R$", 22, A::direita});
  return _tabela(canvas, MARGEM_MM, y, largura_util(canvas), colunas, linhas, {.limite_y = limite});
}

// The two vectors run in parallel: donas[i] holds the figures of the sheet that sobras[i] belongs
// to, so both must have the same length and order.
double tabela_de_sobras(Canvas& canvas, double y, double limite, const std::vector<const MetricasChapa*>& donas,
                        const std::vector<const Sobra*>& sobras) {
  std::vector<std::vector<std::string>> linhas;
  for (std::size_t i = 0; i < sobras.size(); ++i) {
    const Sheet& chapa = *donas[i]->layout.sheet;
    linhas.push_back({dois_digitos(donas[i]->layout.numero), sobras[i]->descricao(),
                      _fmt(mm2_to_m2(sobras[i]->area_mm2()), 3) + " m²", _fmt(chapa.espessura_mm, 1) + " mm",
                      chapa.material ? chapa.material->nome : "—"});
  }
  using A = AlinhamentoTexto;
  const std::vector<Coluna> colunas = {
      {"Chapa", 16}, {"Sobra", 46}, {"Área", 24, A::direita}, {"Espessura", 24, A::direita}, {"Material", 56},
  };
  return _tabela(canvas, MARGEM_MM, y, largura_util(canvas), colunas, linhas,
                 {.cor_titulo = theme::COR_SOBRA, .limite_y = limite});
}

void resumo(Canvas& canvas, const Contexto& ctx) {
  const OpcoesDoRelatorio& o = ctx.opcoes;
  const double w = largura_util(canvas);
  double y = _cabecalho(canvas, "RELATÓRIO DE CORTE", o.nome_projeto,
                        {data_e_hora(o.gerado_em.value_or(agora_local()), "  "),
                         o.machine ? o.machine->descricao() : "sem máquina definida"});
  y = linhas_de_parametros(canvas, y, ctx);
  y = _cartoes(canvas, y + 1.0, w, cartoes(ctx));

  std::vector<std::string> faltam;
  if (o.resultado)
    for (const auto& [nome, n] : nao_posicionadas_por_nome(*o.resultado))
      faltam.push_back(nome + ": " + std::to_string(n) + " unidade(s)");
  std::vector<const MetricasChapa*> donas;
  std::vector<const Sobra*> sobras;
  for (const auto& m : ctx.metricas)
    for (const auto& s : m.sobras) {
      donas.push_back(&m);
      sobras.push_back(&s);
    }
  // Height kept for the warning box: three names reserve four lines, 7 + 16.8 + 6 = 29.8 mm, and
  // from eight names on it stays at nine lines, 50.8 mm.
  const double reserva_aviso =
      faltam.empty() ? 0.0 : 7.0 + 4.2 * static_cast<double>(std::min<std::size_t>(faltam.size() + 1, 9)) + 6.0;
  const double reserva_sobras = sobras.empty() ? 0.0 : 9.0 + 5.0;
  const double fundo = fundo_util(canvas);

  y += 8.0;
  canvas.texto(MARGEM_MM, y, "Chapas do job", {.tamanho_pt = 10.0, .negrito = true});
  // The sheet table stops early enough to leave the reserve for both blocks below it; rows that do
  // not fit become a note instead of a second summary page.
  y = tabela_de_chapas(canvas, y + 2.0, fundo - reserva_aviso - reserva_sobras, ctx);
  if (!sobras.empty()) {
    y += 7.0;
    canvas.texto(MARGEM_MM, y, "Sobras aproveitáveis identificadas (" + std::to_string(sobras.size()) + ")",
                 {.tamanho_pt = 10.0, .negrito = true});
    y = tabela_de_sobras(canvas, y + 2.0, fundo - reserva_aviso, donas, sobras);
  }
  // The 6 mm gap is part of the reserve, so the box starts 6 mm under the tables but no lower than
  // the point from which the reserved lines end at the bottom of the usable area.
  if (!faltam.empty())
    _aviso(canvas, std::min(y + 6.0, fundo - reserva_aviso + 6.0), w, "Peças não posicionadas — faltou chapa disponível",
           faltam);
}

}  // namespace

int compor_relatorio(Canvas& canvas, const std::vector<Layout>& layouts, const OpcoesDoRelatorio& opcoes) {
  NestingConfig config = opcoes.config                                  ? *opcoes.config
                         : opcoes.resultado && opcoes.resultado->config ? *opcoes.resultado->config
                                                                        : NestingConfig();
  // The figures start empty and are filled next because calculating them takes the address of the
  // settings inside ctx.
  Contexto ctx{layouts, opcoes, config, {}, mapa_de_cores(layouts)};
  ctx.metricas = opcoes.metricas ? *opcoes.metricas
                                 : calcular_metricas(layouts, opcoes.machine, &ctx.config,
                                                     opcoes.usinagem ? &*opcoes.usinagem : nullptr, opcoes.tabela,
                                                     opcoes.qualidade);

  // The total counts layouts while the page loop runs over the figures, so figures supplied by the
  // caller must have one entry per layout. A summary and three sheets give footers 1 to 4 of 4,
  // while the sheet pages themselves are numbered 1 to 3 of 3.
  const int total = static_cast<int>(layouts.size()) + (opcoes.incluir_resumo ? 1 : 0);
  int desenhadas = 0;
  if (opcoes.incluir_resumo) {
    resumo(canvas, ctx);
    _rodape(canvas, ++desenhadas, total, opcoes.nome_projeto);
  }
  for (std::size_t i = 0; i < ctx.metricas.size(); ++i) {
    // The canvas already has a current page, so a new one is opened only after something has been
    // drawn; without a summary the first sheet uses that page.
    if (desenhadas > 0) canvas.nova_pagina();
    desenhar_pagina_da_chapa(canvas, ctx.metricas[i], ctx.cores, ctx.config,
                             {.indice = static_cast<int>(i) + 1,
                              .total = static_cast<int>(layouts.size()),
                              .nome_projeto = opcoes.nome_projeto,
                              .machine = opcoes.machine,
                              .mostrar_rotulos = opcoes.mostrar_rotulos,
                              .mostrar_sobras = opcoes.mostrar_sobras});
    _rodape(canvas, ++desenhadas, total, opcoes.nome_projeto);
  }
  return std::max(1, desenhadas);
}

}  // namespace ravelin
