/*
 * Composes the linear cutting report on a canvas: an optional summary, then plan pages with the
 * legend and the bars. compor_relatorio_linear gathers the shared data in one Contexto, splits the
 * plan into pages and runs the summary twice, first on a canvas that only measures, because
 * footers need the total page count before anything is painted. Blocks take the y where they start
 * and return the y below them, which is how they stack down the page. The split in paginar and the
 * drawing in pagina_de_plano must use the same heights and gaps, or bars would run into the
 * footer.
 */
#include "reporting/linear_pages.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "core/enums.h"
#include "core/numeros.h"
#include "linear/padroes.h"
#include "linear/sobras.h"
#include "reporting/report_pages.h"

namespace ravelin {

namespace linear_pages {

// Builds one row for each distinct name, rounded length and profile key, in order of first
// appearance. The same rows serve the summary's cut list and the legend of the plan.
std::vector<ItemDaLista> _itens_da_lista(const LinearResult& resultado) {
  std::vector<ItemDaLista> itens;
  // Holds indices into itens, not pointers, because the vector may move its elements as it grows.
  // For the same reason a reference from item_de is good only until the next call.
  std::map<std::tuple<std::string, double, std::string>, std::size_t> posicao;
  std::unordered_set<const LinearPart*> vistas;
  const auto item_de = [&](const LinearPart& p) -> ItemDaLista& {
    // itens.size() is the index the new row is about to get; when the key exists, try_emplace
    // leaves the stored index alone. Lengths of 1000.00001 and 1000.00002 both round to 1000 and
    // share a row.
    const auto [it, novo] =
        posicao.try_emplace({p.nome, arredondar(p.comprimento_mm, 4), p.chave_perfil()}, itens.size());
    if (novo) itens.push_back({p.nome, p.perfil ? p.perfil->nome : "—", p.comprimento_mm, p.descricao_angulos(), 0, 0});
    return itens[it->second];
  };
  // The same record stands behind every piece of it: its order counts once.
  const auto contar_pedido = [&](const LinearPart& p, ItemDaLista& item) {
    // Records are told apart by address, not by content: two records of 4 and 6 pieces under the
    // same key give 10 ordered, while ten pieces of one record add its quantity once.
    if (vistas.insert(&p).second) item.pedidas += p.quantidade;
  };
  for (const auto& layout : resultado.layouts)
    for (const auto& p : layout.placements) {
      ItemDaLista& item = item_de(*p.part);
      ++item.cortadas;
      contar_pedido(*p.part, item);
    }
  // Parts with no piece placed get their row here, with zero cut, so they still show in the list.
  for (const auto& u : resultado.nao_posicionadas) contar_pedido(*u.part, item_de(*u.part));
  return itens;
}

// One scale serves all bars, so their drawn lengths can be compared across pages. The longest bar
// fills the width between captions and figures: with 180 mm free and a longest bar of 6000 mm the
// scale is 0.03, and a bar of 3000 mm takes 90 mm. Without a positive length it is 0, and
// desenhar_barra then draws nothing.
double _escala(const Canvas& canvas, const LinearResult& resultado) {
  double maior = 0.0;
  for (const auto& l : resultado.layouts) maior = std::max(maior, l.bar->comprimento_mm);
  if (!(maior > 0.0)) return 0.0;
  return (canvas.largura_mm - 2.0 * MARGEM_MM - LARGURA_ROTULO_MM - LARGURA_INFO_MM) / maior;
}

}  // namespace linear_pages

namespace {

using namespace report_pages;
using linear_pages::ItemDaLista;

constexpr double BASE_CABECALHO_MM = MARGEM_MM + 21.0;  // the header rule with a project name
constexpr double ALTURA_LINHA_LEGENDA = 4.4;
constexpr int COLUNAS_LEGENDA = 4;

// Lays out text like the canvas it stands for and paints nothing: the summary is measured
// on it before a page is drawn.
class CanvasDeMedida final : public Canvas {
 public:
  // Keeps a reference to the target, which must outlive this object.
  explicit CanvasDeMedida(const Canvas& alvo) : Canvas(alvo.largura_mm, alvo.altura_mm), alvo_(alvo) {}
  void nova_pagina() override {}
  double largura_texto(std::string_view texto, double tamanho_pt, bool negrito) const override {
    // Widths come from the real canvas, so text wraps and is cut in the same places in both runs
    // and the measured page count holds for the painted one.
    return alvo_.largura_texto(texto, tamanho_pt, negrito);
  }

 protected:
  void pintar_linha(double, double, double, double, const OpcoesLinha&) override {}
  void pintar_retangulo(double, double, double, double, const OpcoesForma&) override {}
  void pintar_caminho(const std::vector<Anel>&, const OpcoesForma&) override {}
  void pintar_texto(double, double, std::string_view, const OpcoesTexto&) override {}

 private:
  const Canvas& alvo_;
};

// Everything the pages share, built once per report. resultado is a reference and must stay alive
// while the pages are drawn; the other fields are the report's own values.
struct Contexto {
  const LinearResult& resultado;
  LinearConfig config;
  std::string nome_projeto;
  DataHora gerado_em;
  bool mostrar_rotulos;
  MapaDeCores cores;
  std::vector<ItemDaLista> itens;
};

// The lowest y that content may reach, just above the footer.
double limite(const Canvas& canvas) { return canvas.altura_mm - MARGEM_MM - ALTURA_RODAPE_MM; }
double largura_util(const Canvas& canvas) { return canvas.largura_mm - 2.0 * MARGEM_MM; }

// ---- summary page ----

double cabecalho_do_resumo(Canvas& canvas, const Contexto& ctx) {
  const LinearResult& r = ctx.resultado;
  return _cabecalho(canvas, "Relatório de corte linear", "Barras, tubos e perfis — resumo do job",
                    {std::to_string(r.barras_usadas()) + " barra(s)", data_e_hora(ctx.gerado_em, " "),
                     std::to_string(r.total_pecas_posicionadas()) + " peça(s)"},
                    ctx.nome_projeto);
}

std::vector<Cartao> cartoes(const LinearResult& r) {
  const double aproveitamento = r.aproveitamento_global();
  // The colour is chosen from the unrounded ratio: 0.8496 is written as 85.0% yet still falls
  // below the 0.85 threshold.
  std::vector<Cartao> c = {
      {"Barras usadas", std::to_string(r.barras_usadas()), theme::COR_DESTAQUE},
      {"Material", _fmt(r.comprimento_barras_mm() / 1000.0, 2) + " m", theme::COR_DESTAQUE},
      {"Aproveitamento", _fmt(aproveitamento * 100.0, 1) + "%",
       aproveitamento >= 0.85 ? theme::COR_SOBRA : theme::COR_SELECAO},
      {"Retalho útil", _fmt(r.comprimento_sobras_mm() / 1000.0, 2) + " m", theme::COR_SOBRA},
      {"Perda", _fmt(r.perda_efetiva_mm() / 1000.0, 2) + " m", r.perda_efetiva_mm() > 0.0 ? theme::COR_INVALIDO : theme::COR_SOBRA},
  };
  // Weight and cost are optional results; a card appears only when there is a value.
  if (const auto peso = r.peso_total_kg()) c.push_back({"Peso", _fmt(*peso, 1) + " kg", theme::COR_TEXTO_FRACO});
  if (const auto custo = r.custo_total()) c.push_back({"Custo", "R$ " + _fmt(*custo, 2), theme::COR_TEXTO_FRACO});
  return c;
}

// The first item of a line is always taken, however wide.
double linhas_de_parametros(Canvas& canvas, double y, const Contexto& ctx) {
  const LinearResult& r = ctx.resultado;
  const LinearConfig& c = ctx.config;
  const std::vector<std::string> itens = {
      "Serra " + _fmt(c.espessura_serra_mm, 2) + " mm",
      "Refile " + _fmt(c.refile_mm, 1) + " mm",
      "Retalho útil a partir de " + _fmt(c.comprimento_minimo_sobra_mm, 0) + " mm",
      "Qualidade: " + std::string(label(c.qualidade)),
      "Estratégia: " + r.estrategia,
      std::to_string(r.total_cortes()) + " corte(s) de serra",
      "Otimização em " + _fmt(r.tempo_s, 2) + " s",
  };
  constexpr double TAMANHO = 7.8;
  std::vector<std::string> linhas;
  std::string atual;
  for (const auto& item : itens) {
    const std::string junto = atual.empty() ? item : atual + SEPARADOR_DE_PARAMETROS + item;
    // Greedy wrapping: an item joins the current line while the joined text fits the usable width,
    // and otherwise starts the next one. The separator is measured too, and none is left at the
    // end of a line.
    if (!atual.empty() && canvas.largura_texto(junto, TAMANHO) > largura_util(canvas)) {
      linhas.push_back(atual);
      atual = item;
    } else {
      atual = junto;
    }
  }
  // The loop stores a line only when the next one starts, so the last is still pending here.
  linhas.push_back(atual);
  for (std::size_t i = 0; i < linhas.size(); ++i)
    canvas.texto(MARGEM_MM, y + 3.0 + 4.0 * static_cast<double>(i), linhas[i],
                 {.tamanho_pt = TAMANHO, .cor = theme::COR_TEXTO_FRACO});
  // Baselines sit at y + 3, y + 7 and so on; two lines return y + 9, which is 2 mm below the last
  // baseline.
  return y + 1.0 + 4.0 * static_cast<double>(linhas.size());
}

double tabela_de_barras(Canvas& canvas, double y, const Contexto& ctx) {
  // Running totals of the bars that share a description, in millimetres until they are formatted.
  struct Tipo {
    std::string descricao;
    int barras = 0, pecas = 0;
    double comprimento = 0.0, em_peca = 0.0, serra = 0.0, retalho = 0.0;
  };
  std::vector<Tipo> tipos;
  for (const auto& l : ctx.resultado.layouts) {
    const std::string d = l.bar->descricao();
    // A linear search keeps the rows in the order in which the bar types first appear.
    auto it = std::find_if(tipos.begin(), tipos.end(), [&](const Tipo& t) { return t.descricao == d; });
    if (it == tipos.end()) it = tipos.insert(tipos.end(), Tipo{d});
    ++it->barras;
    it->pecas += l.quantidade_pecas();
    it->comprimento += l.bar->comprimento_mm;
    it->em_peca += l.comprimento_pecas_mm();
    it->serra += l.perda_serra_mm();
    // Only a leftover that reaches the configured minimum counts as reusable; a shorter one stays
    // out of this sum and so ends up in the loss.
    if (l.sobra_aproveitavel(ctx.config.comprimento_minimo_sobra_mm)) it->retalho += l.sobra_mm();
  }
  // The loss is what remains after parts and reusable leftovers, so it includes saw cuts and
  // trims: 6000 mm of bar with 5000 in parts and 700 reusable loses 300. The floor at zero keeps a
  // tiny negative rounding result from being printed.
  std::vector<std::vector<std::string>> linhas;
  for (const auto& t : tipos)
    linhas.push_back({t.descricao, std::to_string(t.barras), _fmt(t.comprimento / 1000.0, 2) + " m", std::to_string(t.pecas),
                      _fmt(t.em_peca / 1000.0, 2) + " m",
                      _fmt(t.comprimento > 0.0 ? t.em_peca / t.comprimento * 100.0 : 0.0, 1) + "%",
                      _fmt(t.serra, 0) + " mm", _fmt(t.retalho / 1000.0, 2) + " m",
                      _fmt(std::max(0.0, t.comprimento - t.em_peca - t.retalho) / 1000.0, 2) + " m"});
  using A = AlinhamentoTexto;
  const std::vector<Coluna> colunas = {
      {"Material / barra", 62}, {"Barras", 14, A::direita}, {"Comprimento", 24, A::direita},
      {"Peças", 14, A::direita}, {"Em peça", 22, A::direita}, {"Aprov.", 16, A::direita},
      {"Serra", 18, A::direita}, {"Retalho", 22, A::direita}, {"Perda", 20, A::direita},
  };
  // Many stock offcuts make many bar types: the table stops where the cut list still fits.
  return _tabela(canvas, MARGEM_MM, y, largura_util(canvas), colunas, linhas,
                 {.limite_y = limite(canvas) - 24.0, .nota_truncamento = "(veja o relatório em texto)"});
}

double tabela_da_lista(Canvas& canvas, double y, const Contexto& ctx) {
  // A "!" marks a row where the pieces cut differ from the pieces ordered, in either direction.
  // The total counts what was cut, not what was ordered.
  std::vector<std::vector<std::string>> linhas;
  for (const auto& i : ctx.itens)
    linhas.push_back({i.nome, i.perfil, _fmt_medida(i.comprimento_mm, 1) + " mm", i.esquadria.empty() ? "reto" : i.esquadria,
                      std::to_string(i.pedidas), std::to_string(i.cortadas) + (i.cortadas != i.pedidas ? " !" : ""),
                      _fmt(i.comprimento_mm * i.cortadas / 1000.0, 2) + " m"});
  using A = AlinhamentoTexto;
  const std::vector<Coluna> colunas = {
      {"Peça", 54}, {"Material", 40}, {"Comprimento", 22, A::direita}, {"Esquadria", 20, A::direita},
      {"Pedidas", 16, A::direita}, {"Cortadas", 16, A::direita}, {"Total", 20, A::direita},
  };
  // Stops 24 mm above the usable bottom, the same room resumo asks for before it adds the table of
  // leftovers.
  return _tabela(canvas, MARGEM_MM, y, largura_util(canvas), colunas, linhas,
                 {.limite_y = limite(canvas) - 24.0, .nota_truncamento = "(o plano de corte adiante traz todas)"});
}

// Takes bars already picked as having a reusable leftover, and tells where on the bar that
// leftover starts.
double tabela_de_sobras(Canvas& canvas, double y, const std::vector<const BarLayout*>& sobras) {
  std::vector<std::vector<std::string>> linhas;
  for (const BarLayout* l : sobras)
    linhas.push_back({dois_digitos(l->numero), l->bar->descricao(), _fmt_medida(l->sobra_mm()) + " mm",
                      "de " + _fmt_medida(inicio_da_sobra_mm(*l)) + " mm até a ponta"});
  using A = AlinhamentoTexto;
  const std::vector<Coluna> colunas = {
      {"Barra", 16}, {"Material", 60}, {"Retalho aproveitável", 30, A::direita}, {"Posição na barra", 34, A::direita},
  };
  return _tabela(canvas, MARGEM_MM, y, largura_util(canvas), colunas, linhas,
                 {.cor_titulo = theme::COR_SOBRA, .limite_y = limite(canvas) - 12.0,
                  .nota_truncamento = "(veja o relatório em texto)"});
}

struct Caixa {
  std::string titulo;
  std::vector<std::string> linhas;
  double vao;  // above the box
};

// Parts left out come before the warnings, and an empty list makes no box at all.
std::vector<Caixa> caixas(const LinearResult& r) {
  std::vector<Caixa> out;
  if (!r.nao_posicionadas.empty()) {
    Caixa c{"Peças não cortadas", {}, 5.0};
    for (const auto& u : r.nao_posicionadas)
      c.linhas.push_back(u.part->nome + " (" + _fmt_medida(u.part->comprimento_mm) + " mm) — " + std::to_string(u.quantidade) +
                         " unidade(s): " + u.motivo);
    out.push_back(std::move(c));
  }
  if (!r.avisos.empty()) out.push_back({"Avisos da otimização", r.avisos, 4.0});
  return out;
}

// Draws the summary and its footers; returns the pages it took. A box that would run past
// the usable bottom moves whole, with the boxes after it, to a continuation page under the
// same header.
int resumo(Canvas& canvas, const Contexto& ctx, int total_paginas) {
  // Runs on the measuring canvas and on the real one, so its page breaks may depend only on text
  // widths, page size and data, never on what was painted.
  const LinearResult& r = ctx.resultado;
  const double w = largura_util(canvas);
  double y = cabecalho_do_resumo(canvas, ctx);
  y = _cartoes(canvas, y + 4.0, w, cartoes(r));
  y = linhas_de_parametros(canvas, y + 3.0, ctx);
  y = tabela_de_barras(canvas, y + 4.0, ctx);
  y = tabela_da_lista(canvas, y + 5.0, ctx);
  const auto sobras = r.sobras_aproveitaveis();
  // The table of leftovers is optional: with less than 24 mm left it is dropped rather than moved
  // to another page.
  if (!sobras.empty() && y + 24.0 < limite(canvas)) y = tabela_de_sobras(canvas, y + 5.0, sobras);

  int pagina = 1;
  CanvasDeMedida medida(canvas);
  for (const Caixa& caixa : caixas(r)) {
    double topo = y + caixa.vao;
    // _aviso returns the y below the box, so drawing it from y = 0 on the measuring canvas yields
    // its height without leaving a mark on the page.
    const double altura = _aviso(medida, 0.0, w, caixa.titulo, caixa.linhas);
    // The break happens at most once, so the summary takes one page or two; later boxes follow on
    // the continuation page.
    if (pagina == 1 && topo + altura > limite(canvas)) {
      // The footer has to come before nova_pagina, which closes the page it belongs to.
      _rodape(canvas, pagina, total_paginas, ctx.nome_projeto);
      canvas.nova_pagina();
      ++pagina;
      topo = cabecalho_do_resumo(canvas, ctx) + 4.0;
    }
    y = _aviso(canvas, topo, w, caixa.titulo, caixa.linhas);
  }
  _rodape(canvas, pagina, total_paginas, ctx.nome_projeto);
  return pagina;
}

// ---- plan pages ----

double altura_da_legenda(std::size_t entradas) {
  // Rounds up to whole rows and counts at least one, even with no entries: 9 entries in 4 columns
  // make 3 rows, or 13.2 mm.
  const double linhas = std::ceil(static_cast<double>(std::max<std::size_t>(1, entradas)) / COLUNAS_LEGENDA);
  return linhas * ALTURA_LINHA_LEGENDA;
}

// Always in paper colours: the legend belongs to the printed page. Draws the `n` entries
// from `primeiro` on, in whole rows.
double legenda(Canvas& canvas, double y, const Contexto& ctx, std::size_t primeiro, std::size_t n) {
  // Without entries y comes back unchanged; the caller adds its own gap.
  if (n == 0) return y;
  const double coluna = largura_util(canvas) / COLUNAS_LEGENDA;
  for (std::size_t k = 0; k < n; ++k) {
    const ItemDaLista& item = ctx.itens[primeiro + k];
    // Entries fill a row from left to right before going down: k = 5 lands in the second column of
    // the second row.
    const double x = MARGEM_MM + static_cast<double>(k % COLUNAS_LEGENDA) * coluna;
    const double topo = y + static_cast<double>(k / COLUNAS_LEGENDA) * ALTURA_LINHA_LEGENDA;
    // Looked up by name in the same map the bars use, which is what ties a swatch to its parts.
    const int indice = ctx.cores.indice(item.nome);
    canvas.retangulo(x, topo + 0.6, 3.2, 3.2,
                     {.traco = theme::cor_do_contorno(indice), .preenchimento = theme::cor_da_peca(indice), .espessura_mm = 0.2});
    const std::string texto =
        item.nome + " · " + _fmt_medida(item.comprimento_mm) + " mm × " + std::to_string(item.cortadas);
    canvas.texto(x + 4.4, topo + 3.4, canvas.texto_cortado(texto, coluna - 6.0, 6.8),
                 {.tamanho_pt = 6.8, .cor = theme::COR_TEXTO});
  }
  const double linhas = std::ceil(static_cast<double>(n) / COLUNAS_LEGENDA);
  return y + linhas * ALTURA_LINHA_LEGENDA;
}

// What one plan page shows, as a start and a count into the bar groups and into the legend items.
// A page may carry legend and no bars.
struct FolhaDoPlano {
  std::size_t primeiro_grupo = 0, grupos = 0;
  std::size_t primeiro_item = 0, itens = 0;  // its share of the legend
};

// The legend goes on the first plan page. One too long to leave room for a bar under it
// goes on over as many pages as it needs, in whole rows, before the bars start: drawn on
// one page, it would push them past the footer.
std::vector<FolhaDoPlano> paginar(const Canvas& canvas, std::size_t grupos, std::size_t itens) {
  std::vector<FolhaDoPlano> folhas;
  if (grupos == 0) return folhas;
  // The height between header and footer, with the 4 mm gap that pagina_de_plano leaves under the
  // header; change both together.
  const double espaco = limite(canvas) - (BASE_CABECALHO_MM + 4.0);
  // At least one bar a page even when none fits.
  const auto barras_em = [](double altura) {
    return static_cast<std::size_t>(std::max(1.0, std::floor(altura / ALTURA_LINHA_BARRA_MM)));
  };
  const auto sem_barra = [&](double reserva) { return espaco - reserva < ALTURA_LINHA_BARRA_MM; };

  // The first legend entry not yet given to a page.
  std::size_t item = 0;
  // The usual case: the whole legend, a 3 mm gap, then the bars that fit under it.
  std::size_t primeira = barras_em(espaco - (altura_da_legenda(itens) + 3.0));
  // Splitting starts only when the legend is what keeps a bar out. If a bar would not fit even on
  // a page without legend, more pages would gain nothing.
  if (itens > 0 && sem_barra(altura_da_legenda(itens) + 3.0) && !sem_barra(0.0)) {
    const auto linhas_por_folha =
        static_cast<std::size_t>(std::max(1.0, std::floor(espaco / ALTURA_LINHA_LEGENDA)));
    // Rounds up to whole rows, so 9 entries give 3.
    std::size_t resto = (itens + COLUNAS_LEGENDA - 1) / COLUNAS_LEGENDA;
    // Fills pages with legend until the rest leaves room for a bar. With 100 mm of space, bars of
    // 20 mm and 200 entries, a page holds 22 rows: of 50 rows, two pages take 44, and the last 6
    // rows (24 entries) with the gap need 29.4 mm, which leaves room for 3 bars. Every pass takes
    // at least one row, so the loop ends.
    while (resto > 0 && sem_barra(altura_da_legenda(resto * COLUNAS_LEGENDA) + 3.0)) {
      const std::size_t linhas = std::min(resto, linhas_por_folha);
      // The last row may be incomplete, so the count is held to the entries that remain.
      const std::size_t n = std::min(linhas * COLUNAS_LEGENDA, itens - item);
      folhas.push_back({.primeiro_item = item, .itens = n});
      item += n;
      resto -= linhas;
    }
    // When the legend is used up, the first page with bars has neither legend nor gap and gets the
    // full height.
    primeira = resto > 0 ? barras_em(espaco - (altura_da_legenda(itens - item) + 3.0)) : barras_em(espaco);
  }
  const std::size_t outras = barras_em(espaco);
  for (std::size_t g = 0; g < grupos;) {
    const bool primeira_com_barras = g == 0;  // takes what is left of the legend
    const std::size_t n = std::min(primeira_com_barras ? primeira : outras, grupos - g);
    // The first page with bars also takes the legend entries left over; later ones get an empty
    // range at the end of the list.
    folhas.push_back({g, n, primeira_com_barras ? item : itens, primeira_com_barras ? itens - item : 0});
    g += n;
  }
  return folhas;
}

// Draws one page as paginar laid it out. folha and folhas number the plan pages alone; the footer,
// which counts the summary too, is left to the caller.
void pagina_de_plano(Canvas& canvas, const Contexto& ctx, const std::vector<PadraoRepetido>& grupos,
                     const FolhaDoPlano& f, int folha, int folhas, double escala) {
  const LinearResult& r = ctx.resultado;
  double y = _cabecalho(canvas, "Plano de corte",
                        "Medidas a partir da ponta da barra · a serra consome " + _fmt(ctx.config.espessura_serra_mm, 2) +
                            " mm por corte",
                        {"Folha " + std::to_string(folha) + " de " + std::to_string(folhas),
                         std::to_string(r.barras_usadas()) + " barra(s) no job"},
                        ctx.nome_projeto);
  y += 4.0;
  // The 3 mm gap is added on the first sheet even when the legend is empty, which stays within the
  // height paginar sets aside there. Later sheets without legend entries start their bars right
  // away.
  if (folha == 1 || f.itens > 0) y = legenda(canvas, y, ctx, f.primeiro_item, f.itens) + 3.0;
  // The same width _escala divides by the longest bar, so at that scale the cap does not shorten
  // an outline.
  const double largura_das_barras = largura_util(canvas) - LARGURA_ROTULO_MM - LARGURA_INFO_MM;
  for (std::size_t g = f.primeiro_grupo; g < f.primeiro_grupo + f.grupos; ++g) {
    desenhar_barra(canvas, grupos[g].layout, MARGEM_MM + LARGURA_ROTULO_MM, y, escala, ctx.cores,
                   {.rotulo = grupos[g].rotulo(),
                    .largura_disponivel_mm = largura_das_barras,
                    .mostrar_rotulos = ctx.mostrar_rotulos,
                    .minimo_sobra_mm = ctx.config.comprimento_minimo_sobra_mm});
    // Rows advance by the fixed height that paginar divides by, whatever a bar draws.
    y += ALTURA_LINHA_BARRA_MM;
  }
}

}  // namespace

// Draws the whole report and returns its page count. The order matters: the pages are planned and
// the summary measured before the first stroke, so that every footer can show the total.
int compor_relatorio_linear(Canvas& canvas, const LinearResult& resultado, const OpcoesDoRelatorioLinear& opcoes) {
  // A result without a configuration is reported with the default one. The time is settled once
  // here, so all pages of the summary show the same.
  const Contexto ctx{resultado,
                     resultado.config.value_or(LinearConfig{}),
                     opcoes.nome_projeto,
                     opcoes.gerado_em.value_or(agora_local()),
                     opcoes.mostrar_rotulos,
                     mapa_de_cores(resultado),
                     linear_pages::_itens_da_lista(resultado)};

  std::vector<PadraoRepetido> grupos;
  if (opcoes.agrupar) {
    grupos = agrupar_padroes(resultado.layouts);
  } else {
    // Without grouping, each bar becomes a group of one that carries its own number, so the plan
    // pages handle both cases alike.
    for (const auto& l : resultado.layouts) grupos.push_back({l, 1, {l.numero}});
  }
  // With no bars there are no plan pages, and so no legend either.
  const auto paginas = paginar(canvas, grupos.size(), ctx.itens.size());

  int paginas_do_resumo = 0;
  if (opcoes.incluir_resumo) {
    // A dry run to learn how many pages the summary takes. The total of 0 goes only into footers
    // on the measuring canvas, which paints nothing.
    CanvasDeMedida medida(canvas);
    paginas_do_resumo = resumo(medida, ctx, 0);
  }
  const int total = paginas_do_resumo + static_cast<int>(paginas.size());

  int desenhadas = opcoes.incluir_resumo ? resumo(canvas, ctx, total) : 0;
  const double escala = linear_pages::_escala(canvas, resultado);
  for (std::size_t i = 0; i < paginas.size(); ++i) {
    // A new page is opened only between pages: without a summary, the first plan page goes on the
    // page the canvas already has.
    if (desenhadas > 0) canvas.nova_pagina();
    pagina_de_plano(canvas, ctx, grupos, paginas[i], static_cast<int>(i) + 1, static_cast<int>(paginas.size()), escala);
    // Page numbers in the footer carry on from the summary: after 2 summary pages, the first plan
    // sheet is page 3.
    _rodape(canvas, ++desenhadas, total, ctx.nome_projeto);
  }
  // With no summary and no bars nothing is drawn, but the canvas still counts as one blank page.
  return std::max(1, desenhadas);
}

}  // namespace ravelin
