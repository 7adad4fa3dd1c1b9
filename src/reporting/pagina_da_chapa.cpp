/*
 * Draws one report page for one sheet. The header comes first and its returned position fixes the
 * top of the drawing; the legend's height, known from the number of entries, fixes the bottom, and
 * the sheet is scaled into what remains. A single transformation carries remnants, parts and
 * labels from sheet to page coordinates, so they stay aligned. Painting runs from back to front,
 * since later shapes cover earlier ones. The colours come from the job's map by part name, which
 * makes the drawing and its legend agree.
 */
#include "reporting/pagina_da_chapa.h"

#include <algorithm>
#include <cmath>

#include "core/concatenar.h"
#include "core/machine.h"
#include "core/nesting_config.h"
#include "reporting/report_pages.h"

namespace ravelin {

namespace sheet_pages {

namespace {

using report_pages::_fmt;
using report_pages::_fmt_medida;

constexpr double COTA_AFASTAMENTO_MM = 4.0;
constexpr double COTA_TAMANHO_PT = 7.0;
constexpr double COTA_ESPESSURA_MM = 0.15;
constexpr double COTA_TRACO_MM = 2.4;
constexpr double LEGENDA_TAMANHO_PT = 7.2;
constexpr double LEGENDA_CHIP_MM = 3.0;

// Sheet millimetres to page millimetres: the sheet's top edge at oy, Y flipped.
struct Transformacao {
  double ox, oy, escala, altura_chapa;
  // With a sheet 1000 high, a scale of 0.1 and oy at 20, the sheet's top edge (my 1000) lands at
  // 20 and its bottom edge (my 0) at 120.
  Ponto pagina(double mx, double my) const { return {ox + mx * escala, oy + (altura_chapa - my) * escala}; }
};

Anel anel_na_pagina(const Contour& anel, const Transformacao& t) {
  Anel out;
  // A ring that repeats its first point at the end loses that last point, so a square stored as
  // five points gives four; the path drawing closes the ring itself.
  const std::size_t n = anel.size() > 1 && anel.front() == anel.back() ? anel.size() - 1 : anel.size();
  for (std::size_t i = 0; i < n; ++i) out.push_back(t.pagina(anel[i].x, anel[i].y));
  return out;
}

void desenhar_sobra(Canvas& canvas, const Sobra& sobra, const Transformacao& t) {
  // The remnant's position is its lower-left corner in sheet axes, so the height is added to reach
  // the corner that is top-left on the page.
  const Ponto canto = t.pagina(sobra.x_mm, sobra.y_mm + sobra.altura_mm);
  const double x = canto.x, y = canto.y, w = sobra.largura_mm * t.escala, h = sobra.altura_mm * t.escala;
  const OpcoesForma forma{.traco = theme::COR_SOBRA, .preenchimento = theme::COR_SOBRA_FUNDO, .espessura_mm = 0.3,
                          .tracejado = TRACEJADO_PADRAO};
  // An irregular remnant is drawn by its outline, but the label below is still sized and centred
  // on its rectangle.
  if (sobra.eh_irregular())
    canvas.caminho({anel_na_pagina(sobra.contorno, t)}, forma);
  else
    canvas.retangulo(x, y, w, h, forma);

  const double cx = x + w / 2.0, cy = y + h / 2.0;
  const std::string descricao = sobra.descricao();
  OpcoesTexto texto{.cor = theme::COR_SOBRA, .alinhamento = AlinhamentoTexto::centro};
  // A remnant more than 1.5 times as high as wide gets a single line turned to read upwards. The
  // text then runs along h and its height is limited by w: for 20 by 40 the limits are 32 and 12.
  // Without a size that fits, the remnant stays unlabelled.
  if (h > 1.5 * w) {
    const std::string rotulo = "SOBRA  " + descricao;
    const auto tamanho = canvas.maior_tamanho_que_cabe(rotulo, 0.8 * h, 0.6 * w, {.maximo_pt = 8.0, .minimo_pt = 4.5});
    if (!tamanho) return;
    texto.tamanho_pt = *tamanho;
    texto.negrito = true;
    texto.rotacao_graus = 90.0;
    // Turned by 90 degrees, the glyphs rise to the left of their baseline, so the baseline moves
    // right by about half a capital's height to centre them.
    canvas.texto(cx + 0.36 * canvas.altura_texto(*tamanho), cy, rotulo, texto);
    return;
  }
  const auto tamanho = canvas.maior_tamanho_que_cabe(descricao, 0.8 * w, 0.55 * h, {.maximo_pt = 8.0, .minimo_pt = 4.5});
  if (!tamanho) return;
  texto.tamanho_pt = *tamanho;
  const double l = canvas.altura_texto(*tamanho), vao = 0.4 * l;
  // Two lines need room for both and the gap: at a text height of 3 the block is 7.2, so h must be
  // at least about 8.5. Below that only the description is drawn.
  if (2.0 * l + vao <= 0.85 * h) {
    const double topo = cy - (2.0 * l + vao) / 2.0;
    OpcoesTexto negrito = texto;
    negrito.negrito = true;
    canvas.texto(cx, topo + l, "SOBRA", negrito);
    canvas.texto(cx, topo + 2.0 * l + vao, descricao, texto);
  } else {
    canvas.texto(cx, cy + 0.36 * l, descricao, texto);
  }
}

void rotulo_da_peca(Canvas& canvas, const Placement& p, int indice, const Transformacao& t) {
  const Bounds caixa = p.bounds();
  const double bw = caixa.width(), bh = caixa.height();
  const double w = bw * t.escala, h = bh * t.escala;
  const std::string& nome = p.part->nome;
  const auto tamanho_nome =
      canvas.maior_tamanho_que_cabe(nome, 0.86 * w, 0.62 * h, {.maximo_pt = 9.0, .minimo_pt = 4.2, .negrito = true});
  // The name decides whether there is a label at all: when it does not fit, the measurements are
  // not tried alone.
  if (!tamanho_nome) return;
  const std::string cor = theme::cor_de_texto_sobre(theme::cor_da_peca(indice));
  // Anchored at a point taken from the geometry itself, since the centre of an L-shaped part's box
  // can fall outside the material.
  const Point interior = representative_point(p.geometry());
  const Ponto ancora = t.pagina(interior.x, interior.y);

  // The part's own box at its angle, free of the position's rounding, so equal parts read alike.
  const Bounds propria = p.part->rotated_bounds(p.angulo_graus);
  const std::string medidas = _fmt(propria.width(), 0) + "×" + _fmt(propria.height(), 0);
  // Capped at 85% of the name's size, so the second line always stays smaller than the name.
  const auto tamanho_medidas = canvas.maior_tamanho_que_cabe(
      medidas, 0.8 * w, 0.3 * h, {.maximo_pt = 0.85 * *tamanho_nome, .minimo_pt = 4.0});
  const double ln = canvas.altura_texto(*tamanho_nome);
  const double ld = tamanho_medidas ? canvas.altura_texto(*tamanho_medidas) : 0.0;
  const double vao = 0.35 * ln;
  const OpcoesTexto do_nome{.tamanho_pt = *tamanho_nome, .cor = cor, .negrito = true, .alinhamento = AlinhamentoTexto::centro};
  // The measurements are dropped when they do not fit by themselves or when the stacked block
  // would exceed 85% of the box's height; the name then stands alone, centred on the anchor.
  if (!tamanho_medidas || ln + vao + ld > 0.85 * h) {
    canvas.texto(ancora.x, ancora.y + 0.36 * ln, nome, do_nome);
    return;
  }
  // Text is placed by its baseline, so each line adds its own height to the top. With heights 3
  // and 2.5 the gap is 1.05, the block 6.55, and the baselines fall 3 and 6.55 below the top.
  const double topo = ancora.y - (ln + vao + ld) / 2.0;
  canvas.texto(ancora.x, topo + ln, nome, do_nome);
  canvas.texto(ancora.x, topo + ln + vao + ld, medidas,
               {.tamanho_pt = *tamanho_medidas, .cor = cor, .alinhamento = AlinhamentoTexto::centro});
}

// Ticks across the line at both ends.
void linha_de_cota(Canvas& canvas, double x1, double y1, double x2, double y2) {
  const OpcoesLinha traco{.cor = theme::COR_COTA, .espessura_mm = COTA_ESPESSURA_MM};
  canvas.linha(x1, y1, x2, y2, traco);
  const double meio = COTA_TRACO_MM / 2.0;
  // Exact equality is enough because the caller passes the very same value for both ends. A line
  // that is not horizontal gets horizontal ticks, so only axis-parallel lines are marked properly.
  const bool horizontal = y1 == y2;
  for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
    if (horizontal)
      canvas.linha(x, y - meio, x, y + meio, traco);
    else
      canvas.linha(x - meio, y, x + meio, y, traco);
  }
}

// Takes the drawn sheet's corner and size on the page, while the texts show the real sheet sizes.
// The width goes below and the height to the left, inside the strip that _desenhar_chapa keeps
// free with FOLGA_COTA_MM.
void cotas(Canvas& canvas, const Sheet& sheet, double ox, double oy, double dw, double dh) {
  const OpcoesTexto texto{.tamanho_pt = COTA_TAMANHO_PT, .cor = theme::COR_COTA, .alinhamento = AlinhamentoTexto::centro};
  const double y = oy + dh + COTA_AFASTAMENTO_MM;
  linha_de_cota(canvas, ox, y, ox + dw, y);
  canvas.texto(ox + dw / 2.0, y - 1.2, _fmt(sheet.largura_mm, 0) + " mm", texto);
  const double x = ox - COTA_AFASTAMENTO_MM;
  linha_de_cota(canvas, x, oy, x, oy + dh);
  OpcoesTexto de_lado = texto;
  de_lado.rotacao_graus = 90.0;
  canvas.texto(x - 1.4, oy + dh / 2.0, _fmt(sheet.altura_mm, 0) + " mm", de_lado);
}

// Height to reserve before the sheet is drawn; it must follow the spacing used in legenda. Five
// entries take two rows and 13.4 mm, and from the fourth row on it stays at 21.8 mm because the
// rest is only counted.
double altura_da_legenda(std::size_t entradas) {
  if (entradas == 0) return 0.0;
  const double linhas = std::ceil(static_cast<double>(entradas) / _LEGENDA_COLUNAS);
  return 5.0 + _LEGENDA_ALTURA_LINHA * std::min<double>(_LEGENDA_MAX_LINHAS, linhas);
}

void legenda(Canvas& canvas, double x, double y, double w, const std::vector<EntradaDaLegenda>& entradas) {
  canvas.linha(x, y - 2.5, x + w, y - 2.5, {.cor = theme::COR_REGUA, .espessura_mm = 0.2});
  const double coluna = w / _LEGENDA_COLUNAS;
  // The grid holds 16 entries. With 20 the first 16 are drawn and the note reads "+4 outro(s)
  // tipo(s)"; as the entries arrive largest first, the ones left out are those with the fewest
  // pieces.
  const std::size_t cabem = static_cast<std::size_t>(_LEGENDA_COLUNAS * _LEGENDA_MAX_LINHAS);
  const std::string resto =
      concatenar("+", std::to_string(entradas.size() > cabem ? entradas.size() - cabem : 0), " outro(s) tipo(s)");
  constexpr double TAMANHO_RESTO = 7.0;
  for (std::size_t i = 0; i < std::min(entradas.size(), cabem); ++i) {
    const EntradaDaLegenda& e = entradas[i];
    // Filled row by row: entry index 5 goes to column 1 of row 1, both counted from 0.
    const double cx = x + static_cast<double>(i % _LEGENDA_COLUNAS) * coluna;
    const double cy = y + 1.0 + static_cast<double>(i / _LEGENDA_COLUNAS) * _LEGENDA_ALTURA_LINHA;
    canvas.retangulo(cx, cy, LEGENDA_CHIP_MM, LEGENDA_CHIP_MM,
                     {.traco = theme::cor_do_contorno(e.indice_cor), .preenchimento = theme::cor_da_peca(e.indice_cor),
                      .espessura_mm = 0.15});
    const std::string texto = e.nome + "  ×" + std::to_string(e.quantidade);
    double largura = coluna - 6.0;
    // The overflow note shares the last cell's baseline: the name stops short of it.
    if (i + 1 == cabem && entradas.size() > cabem)
      largura = std::min(largura, coluna - 6.2 - canvas.largura_texto(resto, TAMANHO_RESTO));
    canvas.texto(cx + 4.2, cy + 2.6, canvas.texto_cortado(texto, largura, LEGENDA_TAMANHO_PT),
                 {.tamanho_pt = LEGENDA_TAMANHO_PT});
  }
  if (entradas.size() > cabem)
    canvas.texto(x + w, y + 1.0 + (_LEGENDA_MAX_LINHAS - 1) * _LEGENDA_ALTURA_LINHA + 2.6, resto,
                 {.tamanho_pt = TAMANHO_RESTO, .cor = theme::COR_TEXTO_FRACO, .alinhamento = AlinhamentoTexto::direita});
}

// Engravings are counted apart from the pieces, and their depths are listed once each in ascending
// order. The time appears only when it is not 0, so a sheet measured without a machine shows none.
std::string detalhes(const MetricasChapa& m, const Machine* machine) {
  int pecas = 0;
  std::vector<double> profundidades;
  int gravacoes = 0;
  for (const auto& p : m.layout.placements) {
    if (!p.eh_gravacao()) {
      ++pecas;
      continue;
    }
    ++gravacoes;
    if (std::find(profundidades.begin(), profundidades.end(), p.part->profundidade_mm) == profundidades.end())
      profundidades.push_back(p.part->profundidade_mm);
  }
  std::vector<std::string> itens = {std::to_string(pecas) + " peça(s)",
                                    "corte " + _fmt(m.comprimento_corte_mm / 1000.0, 2) + " m"};
  if (gravacoes > 0) {
    std::sort(profundidades.begin(), profundidades.end());
    std::string texto = std::to_string(gravacoes) + " gravação(ões) a ";
    for (std::size_t i = 0; i < profundidades.size(); ++i) texto += (i ? ", " : "") + _fmt(profundidades[i], 1);
    itens.push_back(texto + " mm");
  }
  if (m.tempo_estimado_s != 0.0) itens.push_back(_fmt(m.tempo_estimado_s / 60.0, 1) + " min");
  if (machine) itens.push_back(machine->nome);
  std::string out;
  for (const auto& i : itens) out += (out.empty() ? "" : report_pages::SEPARADOR_DE_DETALHES) + i;
  return out;
}

std::string subtitulo(const Sheet& s, const NestingConfig& config) {
  const std::string sep = report_pages::SEPARADOR_DE_DETALHES;
  std::string out = _fmt(s.largura_mm, 0) + " × " + _fmt(s.altura_mm, 0) + " × " + _fmt(s.espessura_mm, 1) + " mm";
  if (s.material) out += sep + s.material->nome;
  if (s.margem_mm != 0.0) out += sep + "margem " + _fmt_medida(s.margem_mm) + " mm";
  if (config.distancia_borda_mm > 0.0 && !s.eh_sobra)
    out += sep + "borda " + _fmt_medida(config.distancia_borda_efetiva_mm()) + " mm";
  return out;
}

}  // namespace

std::vector<EntradaDaLegenda> _entradas_da_legenda(const Layout& layout, const MapaDeCores& cores) {
  std::vector<EntradaDaLegenda> out;
  for (const auto& [nome, n] : layout.contagem_por_peca()) out.push_back({nome, cores.indice(nome), n});
  // The sort has to be stable, otherwise sheets with equal counts could list their parts in an
  // arbitrary order.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.quantidade > b.quantidade; });
  return out;
}

void _desenhar_chapa(Canvas& canvas, const MetricasChapa& metricas, const MapaDeCores& cores, double x, double y,
                     double w, double h, bool mostrar_rotulos, bool mostrar_sobras) {
  const Sheet& sheet = *metricas.layout.sheet;
  // The floor of 1 mm keeps the scale positive when the box is smaller than the room for the
  // dimension lines.
  const double aw = std::max(1.0, w - FOLGA_COTA_MM), ah = std::max(1.0, h - FOLGA_COTA_MM);
  // The tighter direction sets the scale for both axes, so the sheet is not distorted. A 190 by
  // 200 box leaves 182 by 192; a sheet of 2750 by 1830 then takes 182/2750, about 0.066.
  const double escala = std::min(aw / sheet.largura_mm, ah / sheet.altura_mm);
  // Written as a negation so that a NaN scale stops here too.
  if (!(escala > 0.0)) return;
  const double dw = sheet.largura_mm * escala, dh = sheet.altura_mm * escala;
  // The dimension room is added on the left only; below, it is already left free because ah is
  // shorter than the box. The sheet is centred in the remainder.
  const Transformacao t{x + FOLGA_COTA_MM + (aw - dw) / 2.0, y + (ah - dh) / 2.0, escala, sheet.altura_mm};

  canvas.retangulo(t.ox + 0.7, t.oy + 0.7, dw, dh, {.preenchimento = theme::COR_SOMBRA});
  canvas.retangulo(t.ox, t.oy, dw, dh, {.traco = theme::COR_BORDA_CHAPA, .preenchimento = theme::COR_CHAPA, .espessura_mm = 0.3});
  if (sheet.recuo_util_mm() > 0.0) {
    const Point o = sheet.origem_util();
    const Ponto canto = t.pagina(o.x, o.y + sheet.altura_util_mm());
    canvas.retangulo(canto.x, canto.y, sheet.largura_util_mm() * escala, sheet.altura_util_mm() * escala,
                     {.traco = theme::COR_MARGEM, .espessura_mm = 0.2, .tracejado = TRACEJADO_PADRAO});
  }
  if (mostrar_sobras)
    for (const auto& sobra : metricas.sobras) desenhar_sobra(canvas, sobra, t);
  for (const auto& p : metricas.layout.placements) {
    const int indice = cores.indice(p.part->nome);
    const Polygon g = p.geometry();
    // The outline goes first and the holes follow in the same path, so the fill can leave the
    // holes open and show what lies beneath.
    std::vector<Anel> aneis = {anel_na_pagina(g.exterior(), t)};
    for (const auto& furo : g.holes()) aneis.push_back(anel_na_pagina(furo, t));
    canvas.caminho(aneis, {.traco = theme::cor_do_contorno(indice), .preenchimento = theme::cor_da_peca(indice)});
  }
  // A second pass, after all the parts are painted, so no part covers a neighbour's label.
  if (mostrar_rotulos)
    for (const auto& p : metricas.layout.placements) rotulo_da_peca(canvas, p, cores.indice(p.part->nome), t);
  cotas(canvas, sheet, t.ox, t.oy, dw, dh);
}

}  // namespace sheet_pages

void desenhar_pagina_da_chapa(Canvas& canvas, const MetricasChapa& metricas, const MapaDeCores& cores,
                              const NestingConfig& config, const PaginaDaChapa& pagina) {
  using namespace sheet_pages;
  const Layout& layout = metricas.layout;
  const double w = canvas.largura_mm - 2.0 * MARGEM_MM;
  const double regua = report_pages::_cabecalho(
      canvas,
      "CHAPA " + std::to_string(layout.numero) + "  (" + std::to_string(pagina.indice) + " de " +
          std::to_string(pagina.total) + ")",
      subtitulo(*layout.sheet, config),
      {"Aproveitamento " + report_pages::_fmt(layout.aproveitamento() * 100.0, 1) + "%", detalhes(metricas, pagina.machine)},
      pagina.nome_projeto);
  const auto entradas = _entradas_da_legenda(layout, cores);
  // Measured from the bottom of the page upwards: margin, footer, then the legend, which takes
  // nothing without entries. The legend starts 3 mm below this line, which puts its rule 0.5 mm
  // below it.
  const double fundo = canvas.altura_mm - MARGEM_MM - ALTURA_RODAPE_MM - altura_da_legenda(entradas.size());
  const double topo = regua + 2.0;
  _desenhar_chapa(canvas, metricas, cores, MARGEM_MM, topo, w, fundo - topo, pagina.mostrar_rotulos,
                  pagina.mostrar_sobras);
  if (!entradas.empty()) legenda(canvas, MARGEM_MM, fundo + 3.0, w, entradas);
}

}  // namespace ravelin
