#pragma once
// The blocks both reports build their pages from: header band, footer, figure cards,
// tables that note the rows they had no room for, warning boxes, and the Brazilian number
// form of every printed figure. Each block draws at the page margin and, where it has
// one, returns the Y at which the next block may start.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_hora.h"
#include "reporting/canvas.h"

namespace ravelin {

inline constexpr double MARGEM_MM = 12.0;         // on all four sides
inline constexpr double ALTURA_RODAPE_MM = 9.0;   // reserved above the bottom margin

// Shared by the report page modules only.
namespace report_pages {

inline constexpr double ALTURA_LINHA_TABELA = 5.0;
inline constexpr int AVISO_MAX_LINHAS = 8;
inline constexpr char SEPARADOR_DE_PARAMETROS[] = "   ·   ";
inline constexpr char SEPARADOR_DE_DETALHES[] = "  ·  ";

struct Coluna {
  std::string titulo;
  double largura = 1.0;  // relative to the other columns
  AlinhamentoTexto alinhamento = AlinhamentoTexto::esquerda;
};

struct Cartao {
  std::string rotulo;
  std::string valor;
  std::string cor;
};

// "1.234,50": points between groups of three digits, a comma before the decimals, the
// binary value rounded half to even; "—" when absent.
std::string _fmt(std::optional<double> valor, int casas = 1);
// The decimals the job's length fields take: a cut length or a margin is never printed
// rounder than it was typed.
inline constexpr int CASAS_DE_MEDIDA = 2;
// A length as _fmt writes it, with the decimals it has up to CASAS_DE_MEDIDA and at least
// `minimo`: "1.750,5", "455,25", "10".
std::string _fmt_medida(double valor_mm, int minimo = 0);

// "07", "12", "123": sheet and bar numbers in tables.
std::string dois_digitos(int numero);
// "07/08/2026" + entre + "14:30".
std::string data_e_hora(DataHora momento, std::string_view entre);

// Title, subtitle, optional project name and right-hand texts; returns the Y of the rule
// under the band (28 mm, 33 mm with a project name).
double _cabecalho(Canvas& canvas, std::string_view titulo, std::string_view subtitulo,
                  const std::vector<std::string>& direita = {}, std::string_view nome_projeto = "");

void _rodape(Canvas& canvas, int pagina, int total, std::string_view nome_projeto);

// Cards of equal width across the page from the left margin; returns the Y below them.
double _cartoes(Canvas& canvas, double y, double largura_total, const std::vector<Cartao>& itens);

struct OpcoesTabela {
  double tamanho_pt = 7.4;
  double altura_linha = ALTURA_LINHA_TABELA;
  std::string cor_titulo = theme::COR_DESTAQUE;
  std::optional<double> limite_y{};  // rows below it are left out and counted in a note
  std::string nota_truncamento = "(cada chapa tem sua própria página adiante)";
};

// Returns the Y of the closing rule.
double _tabela(Canvas& canvas, double x, double y, double largura_total, const std::vector<Coluna>& colunas,
               const std::vector<std::vector<std::string>>& linhas, const OpcoesTabela& opcoes = {});

struct EstiloDaLinha {
  double tamanho_pt = 7.4;
  double altura_linha = ALTURA_LINHA_TABELA;
  bool negrito = false;
  std::string cor = theme::COR_TEXTO;
};

// One table row: each value cut to its column and aligned as the column says; missing
// values are empty.
void _linha_de_celulas(Canvas& canvas, double x, double y, const std::vector<double>& larguras,
                       const std::vector<Coluna>& colunas, const std::vector<std::string>& valores,
                       const EstiloDaLinha& estilo = {});

// A red box listing at most AVISO_MAX_LINHAS lines and a count of the rest; returns the Y
// below it.
double _aviso(Canvas& canvas, double y, double largura, std::string_view titulo, const std::vector<std::string>& linhas);

}  // namespace report_pages
}  // namespace ravelin
