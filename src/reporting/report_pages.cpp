/*
 * Draws the building blocks of the report pages and formats the numbers and dates they show.
 * Positions are in millimetres with y growing downwards, and text is placed by its baseline. The
 * blocks keep no state: header, cards, table and warning box each return the y where they end,
 * which the caller passes on to the next, while the footer is fixed to the bottom of the page. The
 * table draws its heading and its body through the same row routine, so both share column edges.
 */
#include "reporting/report_pages.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "core/concatenar.h"
#include "core/numeros.h"
#include "core/texto.h"

namespace ravelin::report_pages {

namespace {

constexpr double MARGEM_INTERNA_CELULA = 1.8;
constexpr double BASE_DA_LINHA = 1.7;  // baseline above the bottom of a table row
constexpr char COR_LINHA_ALTERNADA[] = "#f6f8fa";

}  // namespace

// An absent value becomes a dash, so callers can pass optional figures, such as a sheet's cost,
// without testing them first.
std::string _fmt(std::optional<double> valor, int casas) {
  if (!valor) return "—";
  return texto_agrupado(*valor, casas, '.', ',');
}

std::string _fmt_medida(double valor_mm, int minimo) {
  return _fmt(valor_mm, casas_do_numero(valor_mm, CASAS_DE_MEDIDA, minimo));
}

std::string dois_digitos(int numero) { return fmt::format("{:02d}", numero); }

std::string data_e_hora(DataHora momento, std::string_view entre) {
  using namespace std::chrono;
  // Rounding down to the day leaves a remainder from midnight that is never negative, even before
  // the epoch, and the seconds are then dropped: 14:05:59 prints as 14:05. No time zone is applied
  // here.
  const auto dia = floor<days>(momento);
  const year_month_day data{dia};
  const hh_mm_ss hora{floor<minutes>(momento - dia)};
  return fmt::format("{:02d}/{:02d}/{:04d}{}{:02d}:{:02d}", static_cast<unsigned>(data.day()),
                     static_cast<unsigned>(data.month()), static_cast<int>(data.year()), entre, hora.hours().count(),
                     hora.minutes().count());
}

double _cabecalho(Canvas& canvas, std::string_view titulo, std::string_view subtitulo,
                  const std::vector<std::string>& direita, std::string_view nome_projeto) {
  const double borda_direita = canvas.largura_mm - MARGEM_MM;
  // Keeps 90 mm free for the right-hand lines; the subtitle and project name are cut to what is
  // left, the title is not.
  const double largura_cortada = canvas.largura_mm - 2.0 * MARGEM_MM - 90.0;
  const std::string fraco = theme::COR_TEXTO_FRACO;
  canvas.texto(MARGEM_MM, MARGEM_MM + 6.0, titulo, {.tamanho_pt = 15.0, .negrito = true});
  canvas.texto(MARGEM_MM, MARGEM_MM + 12.0, canvas.texto_cortado(subtitulo, largura_cortada, 8.6),
               {.tamanho_pt = 8.6, .cor = fraco});
  if (!nome_projeto.empty())
    canvas.texto(MARGEM_MM, MARGEM_MM + 17.0, canvas.texto_cortado(nome_projeto, largura_cortada, 8.0),
                 {.tamanho_pt = 8.0, .cor = fraco});
  for (std::size_t i = 0; i < direita.size(); ++i) {
    const bool primeiro = i == 0;
    canvas.texto(borda_direita, MARGEM_MM + 6.0 + 5.2 * static_cast<double>(i), direita[i],
                 {.tamanho_pt = primeiro ? 9.4 : 8.0,
                  .cor = primeiro ? std::string(theme::COR_TEXTO) : fraco,
                  .negrito = primeiro,
                  .alinhamento = AlinhamentoTexto::direita});
  }
  // The rule drops by 5 mm when a project name is drawn. Right-hand baselines lie at 6, 11.2 and
  // 16.4 mm below the margin, so a third line clears the rule only with the name present.
  const double y = MARGEM_MM + (nome_projeto.empty() ? 16.0 : 21.0);
  canvas.linha(MARGEM_MM, y, borda_direita, y, {.cor = theme::COR_REGUA, .espessura_mm = 0.3});
  return y;
}

void _rodape(Canvas& canvas, int pagina, int total, std::string_view nome_projeto) {
  const double y0 = canvas.altura_mm - MARGEM_MM;
  const double borda_direita = canvas.largura_mm - MARGEM_MM;
  canvas.linha(MARGEM_MM, y0 - 4.5, borda_direita, y0 - 4.5, {.cor = theme::COR_REGUA, .espessura_mm = 0.2});
  const OpcoesTexto pequeno{.tamanho_pt = 7.0, .cor = theme::COR_TEXTO_FRACO};
  canvas.texto(MARGEM_MM, y0 - 1.0, canvas.texto_cortado("Ravelin · " + std::string(nome_projeto), 150.0, 7.0), pequeno);
  OpcoesTexto a_direita = pequeno;
  a_direita.alinhamento = AlinhamentoTexto::direita;
  canvas.texto(borda_direita, y0 - 1.0, "Página " + std::to_string(pagina) + " de " + std::to_string(total), a_direita);
}

double _cartoes(Canvas& canvas, double y, double largura_total, const std::vector<Cartao>& itens) {
  constexpr double ALTURA = 17.0, VAO = 3.0;
  if (itens.empty()) return y;
  const double n = static_cast<double>(itens.size());
  // The gaps come off first: five cards across 277 mm are (277 - 12) / 5 = 53 mm wide.
  const double largura = (largura_total - VAO * (n - 1.0)) / n;
  for (std::size_t i = 0; i < itens.size(); ++i) {
    const Cartao& cartao = itens[i];
    const double x = MARGEM_MM + static_cast<double>(i) * (largura + VAO);
    // The pale background goes first; the coloured strip and the texts are painted over it.
    canvas.retangulo(x, y, largura, ALTURA, {.preenchimento = theme::clarear(cartao.cor, 0.9)});
    canvas.retangulo(x, y, 1.4, ALTURA, {.preenchimento = cartao.cor});
    canvas.texto(x + 4.0, y + 6.0, maiusculas(cartao.rotulo), {.tamanho_pt = 6.4, .cor = theme::COR_TEXTO_FRACO});
    // Too wide even at 7 pt: written at 7 pt all the same.
    double tamanho = 13.0;
    while (canvas.largura_texto(cartao.valor, tamanho, true) > largura - 7.0 && tamanho > 7.0) tamanho -= 0.5;
    canvas.texto(x + 4.0, y + 13.5, cartao.valor,
                 {.tamanho_pt = tamanho, .cor = theme::escurecer(cartao.cor, 0.15), .negrito = true});
  }
  return y + ALTURA;
}

double _tabela(Canvas& canvas, double x, double y, double largura_total, const std::vector<Coluna>& colunas,
               const std::vector<std::vector<std::string>>& linhas, const OpcoesTabela& opcoes) {
  const double altura = opcoes.altura_linha;
  double soma = 0.0;
  for (const auto& c : colunas) soma += c.largura;
  std::vector<double> larguras;
  // Column widths are shares of the table width: 14 out of a sum of 222 across 277 mm gives about
  // 17.5 mm.
  for (const auto& c : colunas) larguras.push_back(soma > 0.0 ? c.largura * largura_total / soma : 0.0);

  std::size_t desenhadas = linhas.size();
  if (opcoes.limite_y) {
    // Rows that fit under the heading: from y 40 to a limit of 100 with 5 mm rows, (100 - 40 - 5)
    // / 5 = 11. Eleven rows are all drawn; twelve become ten and a note for two. With room for
    // just one, only the note follows the heading.
    const double cabem = std::floor(std::max(0.0, *opcoes.limite_y - y - altura) / altura);
    // The note takes the place of the last row that would fit.
    if (static_cast<double>(linhas.size()) > cabem) desenhadas = cabem > 1.0 ? static_cast<std::size_t>(cabem) - 1 : 0;
  }

  canvas.retangulo(x, y, largura_total, altura, {.preenchimento = theme::clarear(opcoes.cor_titulo, 0.82)});
  std::vector<std::string> titulos;
  for (const auto& c : colunas) titulos.push_back(c.titulo);
  _linha_de_celulas(canvas, x, y, larguras, colunas, titulos,
                    {.tamanho_pt = opcoes.tamanho_pt, .altura_linha = altura, .negrito = true,
                     .cor = theme::escurecer(opcoes.cor_titulo, 0.25)});
  y += altura;

  for (std::size_t i = 0; i < desenhadas; ++i) {
    // The shading must come before the cells, or it would cover their text.
    if (i % 2 == 1) canvas.retangulo(x, y, largura_total, altura, {.preenchimento = COR_LINHA_ALTERNADA});
    _linha_de_celulas(canvas, x, y, larguras, colunas, linhas[i], {.tamanho_pt = opcoes.tamanho_pt, .altura_linha = altura});
    y += altura;
  }

  if (desenhadas < linhas.size()) {
    canvas.texto(x + MARGEM_INTERNA_CELULA, y + altura - BASE_DA_LINHA,
                 concatenar("+", std::to_string(linhas.size() - desenhadas),
                            " linha(s) não listada(s) por falta de espaço na folha ", opcoes.nota_truncamento, "."),
                 {.tamanho_pt = opcoes.tamanho_pt, .cor = theme::COR_TEXTO_FRACO});
    y += altura;
  }

  canvas.linha(x, y, x + largura_total, y, {.cor = theme::COR_REGUA, .espessura_mm = 0.2});
  return y;
}

void _linha_de_celulas(Canvas& canvas, double x, double y, const std::vector<double>& larguras,
                       const std::vector<Coluna>& colunas, const std::vector<std::string>& valores,
                       const EstiloDaLinha& estilo) {
  const double base = y + estilo.altura_linha - BASE_DA_LINHA;
  double esquerda = x;
  for (std::size_t j = 0; j < std::min(larguras.size(), colunas.size()); ++j) {
    const double w = larguras[j];
    // A row with fewer values than columns gets blank cells, and surplus values are ignored.
    const std::string valor = j < valores.size() ? valores[j] : "";
    const std::string cortado =
        canvas.texto_cortado(valor, w - 2.0 * MARGEM_INTERNA_CELULA, estilo.tamanho_pt, estilo.negrito);
    const AlinhamentoTexto alinhamento = colunas[j].alinhamento;
    // The anchor is the point the canvas aligns the text to: for a column starting at 10 mm and 20
    // mm wide it is 11.8, 20 or 28.2 mm for left, centre and right.
    const double ancora = alinhamento == AlinhamentoTexto::esquerda ? esquerda + MARGEM_INTERNA_CELULA
                          : alinhamento == AlinhamentoTexto::centro ? esquerda + w / 2.0
                                                                     : esquerda + w - MARGEM_INTERNA_CELULA;
    canvas.texto(ancora, base, cortado,
                 {.tamanho_pt = estilo.tamanho_pt, .cor = estilo.cor, .negrito = estilo.negrito, .alinhamento = alinhamento});
    esquerda += w;
  }
}

double _aviso(Canvas& canvas, double y, double largura, std::string_view titulo, const std::vector<std::string>& linhas) {
  // Entries past the cap are replaced by one line with their count, so the box holds at most
  // AVISO_MAX_LINHAS + 1 lines.
  const auto n_listadas = std::min(linhas.size(), static_cast<std::size_t>(AVISO_MAX_LINHAS));
  std::vector<std::string> listadas(linhas.begin(), linhas.begin() + static_cast<std::ptrdiff_t>(n_listadas));
  if (linhas.size() > listadas.size())
    listadas.push_back("e outro(s) " + std::to_string(linhas.size() - listadas.size()) +
                       " tipo(s) de peça — veja o relatório em texto");
  // Three lines give 7 + 12.6 = 19.6 mm, with the last baseline at 17.8 mm. The summary page
  // repeats this formula when it reserves room, so a change here has to be made there too.
  const double altura = 7.0 + 4.2 * static_cast<double>(listadas.size());
  canvas.retangulo(MARGEM_MM, y, largura, altura,
                   {.traco = theme::COR_INVALIDO, .preenchimento = theme::COR_INVALIDO_FUNDO, .espessura_mm = 0.25});
  canvas.texto(MARGEM_MM + 3.0, y + 5.0, titulo,
               {.tamanho_pt = 8.4, .cor = theme::escurecer(theme::COR_INVALIDO, 0.2), .negrito = true});
  for (std::size_t i = 0; i < listadas.size(); ++i)
    canvas.texto(MARGEM_MM + 6.0, y + 9.4 + 4.2 * static_cast<double>(i), "• " + listadas[i], {.tamanho_pt = 7.6});
  return y + altura;
}

}  // namespace ravelin::report_pages
