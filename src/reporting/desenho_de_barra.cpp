/*
 * Draws one bar to scale, with its trims, parts, leftover, cut marks and captions, and builds the
 * map that ties part names to colours. desenhar_barra paints from back to front, so each step may
 * cover the one before it. Positions along the bar become page millimetres as x plus position
 * times escala, and the helpers get that same x and escala so that their drawings line up.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "linear/sobras.h"
#include "reporting/linear_pages.h"
#include "reporting/report_pages.h"

namespace ravelin {

namespace {

using report_pages::_fmt;
using report_pages::_fmt_medida;

// Length and name inside a part drawn at x0, w wide, over a bar of top y and height h.
void rotulo_da_peca(Canvas& canvas, const LinearPlacement& p, double x0, double w, double y, double h,
                    const std::string& fundo, const ProtocoloDePaleta& paleta) {
  const std::string cor = paleta.cor_de_texto_sobre(fundo);
  const double centro = x0 + w / 2.0;
  // Keeps 0.6 mm clear on each side of the text.
  const double largura = w - 1.2;
  const std::string comprimento = _fmt_medida(p.comprimento_mm());
  // Length and name are sized separately, so a narrow part may show one, both or neither. Their
  // height shares, h / 2.4 and h / 2.6, add up to about 80% of the bar: with h = 12 they are 5 mm
  // and 4.6 mm.
  const auto tamanho_comprimento =
      canvas.maior_tamanho_que_cabe(comprimento, largura, h / 2.4, {.maximo_pt = 7.6, .minimo_pt = 4.6, .negrito = true});
  const std::string& nome = p.part->nome;
  const auto tamanho_nome = canvas.maior_tamanho_que_cabe(nome, largura, h / 2.6, {.maximo_pt = 6.6, .minimo_pt = 4.4});
  if (tamanho_comprimento)
    canvas.texto(centro, y + h / 2.0 - 0.4, comprimento,
                 {.tamanho_pt = *tamanho_comprimento, .cor = cor, .negrito = true, .alinhamento = AlinhamentoTexto::centro});
  if (!tamanho_nome) return;
  std::string texto = nome;
  const std::string angulos = p.part->descricao_angulos();
  // The angles are added only when they fit whole at the size chosen for the name alone, so they
  // never shrink or cut it.
  if (!angulos.empty() && canvas.cabe_texto(nome + " " + angulos, largura, *tamanho_nome)) texto += " " + angulos;
  canvas.texto(centro, y + h - 1.6, canvas.texto_cortado(texto, largura, *tamanho_nome),
               {.tamanho_pt = *tamanho_nome, .cor = cor, .alinhamento = AlinhamentoTexto::centro});
}

void sobra(Canvas& canvas, const BarLayout& layout, double x, double y, double escala, double h,
           double minimo_sobra_mm, const ProtocoloDePaleta& paleta) {
  const double comprimento = layout.sobra_mm();
  // A leftover within the tolerance counts as none and gets no box, hatch or label.
  if (!(comprimento > TOL_MM)) return;
  const bool aproveitavel = layout.sobra_aproveitavel(minimo_sobra_mm);
  const double inicio = x + inicio_da_sobra_mm(layout) * escala;
  const double largura = comprimento * escala;
  const std::string cor = aproveitavel ? paleta.COR_SOBRA() : paleta.COR_INVALIDO();
  canvas.retangulo(inicio, y, largura, h,
                   {.traco = cor,
                    .preenchimento = aproveitavel ? paleta.COR_SOBRA_FUNDO() : paleta.COR_INVALIDO_FUNDO(),
                    .espessura_mm = 0.25,
                    .tracejado = TRACEJADO_PADRAO});
  // 45-degree strokes rising to the left, left unclipped on purpose.
  const double passo = std::max(1.6, h / 3.0);
  // Strokes start one step inside the box and stop 0.2 mm short of its right edge. With h = 12 the
  // step is 4, so a box 20 mm wide gets feet at 4, 8, 12 and 16. The 1.6 mm floor on the step
  // keeps the loop finite and the hatch open on a low bar.
  for (int k = 1;; ++k) {
    const double p = inicio + passo * k;
    if (!(p < inicio + largura - 0.2)) break;
    canvas.linha(p, y + h, p - h, y, {.cor = cor, .espessura_mm = 0.12});
  }
  const std::string texto = _fmt_medida(comprimento);
  if (const auto tamanho = canvas.maior_tamanho_que_cabe(texto, largura - 1.0, h / 2.4, {.maximo_pt = 7.0, .minimo_pt = 4.6}))
    canvas.texto(inicio + largura / 2.0, y + h / 2.0 + 1.0, texto,
                 {.tamanho_pt = *tamanho, .cor = paleta.cor_de_rotulo_de_sobra(cor), .alinhamento = AlinhamentoTexto::centro});
}

// A crowded number is skipped, its tick kept; the first number is always written.
void marcas_de_corte(Canvas& canvas, const BarLayout& layout, double x, double b, double escala,
                     const ProtocoloDePaleta& paleta) {
  // Marks are distances from the start of the bar: the end of the initial trim, if there is one,
  // then the end of each part. The crowding test below looks only at the last number written, so
  // it relies on marks that rise along the bar.
  std::vector<double> marcas;
  if (layout.bar->refile_inicial_mm > TOL_MM) marcas.push_back(layout.bar->refile_inicial_mm);
  for (const auto* p : layout.por_posicao()) marcas.push_back(p->fim_mm());

  const std::string cor_cota = paleta.COR_COTA();
  const OpcoesTexto numero{.tamanho_pt = 6.0, .cor = paleta.COR_COTA_TEXTO(), .alinhamento = AlinhamentoTexto::centro};
  std::optional<double> borda_anterior;
  for (const double marca : marcas) {
    const double mx = x + marca * escala;
    canvas.linha(mx, b - 0.4, mx, b + 1.6, {.cor = cor_cota, .espessura_mm = 0.2});
    const std::string texto = _fmt_medida(marca);
    const double meia = canvas.largura_texto(texto, numero.tamanho_pt) / 2.0;
    // A number needs more than 0.8 mm of clear space after the last one written. If that one ends
    // at 13, a number 6 mm wide is skipped at 16, where it would start at 13, and written at 17,
    // where it starts at 14. A skipped number leaves borda_anterior as it was.
    if (borda_anterior && mx - meia <= *borda_anterior + 0.8) continue;
    canvas.texto(mx, b + 4.2, texto, numero);
    borda_anterior = mx + meia;
  }
}

// Captions of bars numbered from 100 on outgrow the room left of the bar: such a caption
// is set smaller, and cut only below the least size, rather than run off the page or into
// the strip along its edge that printers leave blank.
std::pair<std::string, double> legenda_da_barra(const Canvas& canvas, const std::string& rotulo, double ancora) {
  constexpr double TAMANHO = 8.0, MENOR = 5.0, BORDA_MM = 3.0;
  // The caption is right-aligned at ancora, a page coordinate, so the room it has runs from there
  // back to the edge strip.
  const double espaco = ancora - BORDA_MM;
  if (canvas.cabe_texto(rotulo, espaco, TAMANHO, true)) return {rotulo, TAMANHO};
  if (const auto menor = canvas.maior_tamanho_que_cabe(rotulo, espaco, canvas.altura_texto(TAMANHO),
                                                       {.maximo_pt = TAMANHO, .minimo_pt = MENOR, .negrito = true}))
    return {rotulo, *menor};
  return {canvas.texto_cortado(rotulo, espaco, MENOR, true), MENOR};
}

}  // namespace

// (x, y) is the top-left corner of the bar on the page, and escala is page millimetres per
// millimetre of bar. Captions go to the left of x and figures to the right of the outline, so the
// caller must leave room on both sides.
void desenhar_barra(Canvas& canvas, const BarLayout& layout, double x, double y, double escala,
                    const MapaDeCores& cores, const OpcoesDeBarra& opcoes) {
  const ProtocoloDePaleta& paleta = opcoes.paleta ? *opcoes.paleta : theme::paleta_papel();
  const Bar& bar = *layout.bar;
  const double h = opcoes.altura_mm;
  double largura = bar.comprimento_mm * escala;
  // The cap narrows the outline and moves the figures beside it, but parts, leftover and marks
  // keep using escala; the caller should pass a scale at which the bar already fits. An absent or
  // zero cap means no limit.
  if (opcoes.largura_disponivel_mm && *opcoes.largura_disponivel_mm != 0.0)
    largura = std::min(largura, *opcoes.largura_disponivel_mm);
  if (!(largura > 0.0)) return;

  canvas.retangulo(x, y, largura, h, {.traco = paleta.COR_BORDA_CHAPA(), .preenchimento = paleta.COR_CHAPA(), .espessura_mm = 0.3});
  const std::string margem = paleta.COR_MARGEM();
  if (bar.refile_inicial_mm > TOL_MM) canvas.retangulo(x, y, bar.refile_inicial_mm * escala, h, {.preenchimento = margem});
  if (bar.refile_final_mm > TOL_MM)
    canvas.retangulo(x + (bar.comprimento_mm - bar.refile_final_mm) * escala, y, bar.refile_final_mm * escala, h,
                     {.preenchimento = margem});

  for (const auto& p : layout.placements) {
    // The colour follows the name, so equal names look the same on every bar and in a legend that
    // uses the same map.
    const int indice = cores.indice(p.part->nome);
    const double x0 = x + p.posicao_mm * escala;
    const double w = p.comprimento_mm() * escala;
    const std::string fundo = paleta.cor_da_peca(indice);
    canvas.retangulo(x0, y, w, h, {.traco = paleta.cor_do_contorno(indice), .preenchimento = fundo, .espessura_mm = 0.25});
    if (opcoes.mostrar_rotulos) rotulo_da_peca(canvas, p, x0, w, y, h, fundo, paleta);
  }

  // Comes after the parts because the hatch leans left past the start of the leftover and has to
  // lie over what is drawn there.
  sobra(canvas, layout, x, y, escala, h, opcoes.minimo_sobra_mm, paleta);
  marcas_de_corte(canvas, layout, x, y + h, escala, paleta);

  const std::string texto = paleta.COR_TEXTO();
  const std::string fraco = paleta.COR_TEXTO_FRACO();
  // An empty rotulo drops the bar's description as well, leaving the left side blank.
  if (!opcoes.rotulo.empty()) {
    const auto [rotulo, tamanho] = legenda_da_barra(canvas, opcoes.rotulo, x - 2.5);
    canvas.texto(x - 2.5, y + 3.6, rotulo,
                 {.tamanho_pt = tamanho, .cor = texto, .negrito = true, .alinhamento = AlinhamentoTexto::direita});
    canvas.texto(x - 2.5, y + 7.6, canvas.texto_cortado(bar.descricao(), LARGURA_ROTULO_MM - 3.0, 6.6),
                 {.tamanho_pt = 6.6, .cor = fraco, .alinhamento = AlinhamentoTexto::direita});
  }
  const double xi = x + largura + 2.5;
  canvas.texto(xi, y + 3.6, _fmt(layout.aproveitamento() * 100.0, 1) + "%", {.tamanho_pt = 8.0, .cor = texto, .negrito = true});
  if (layout.sobra_mm() > TOL_MM)
    canvas.texto(xi, y + 7.6, "sobra " + _fmt_medida(layout.sobra_mm()) + " mm", {.tamanho_pt = 6.6, .cor = fraco});
}

// Names go in by order of placement, then those of parts left out, so a part that was never cut
// still has an entry. A name is handed over again for every piece that bears it.
MapaDeCores mapa_de_cores(const LinearResult& resultado) {
  MapaDeCores mapa;
  for (const auto& layout : resultado.layouts)
    for (const auto& p : layout.placements) mapa.acrescentar(p.part->nome);
  for (const auto& u : resultado.nao_posicionadas) mapa.acrescentar(u.part->nome);
  return mapa;
}

}  // namespace ravelin
