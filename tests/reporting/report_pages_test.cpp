/*
 * Checks the drawing blocks that report pages are built from: number format, header, footer,
 * cards, table and warning box. The blocks are drawn on a recording canvas and the tests read back
 * positions, sizes and colours. Header, cards, table and warning return the y where the block
 * ends, which lets a page stack them downwards, so that value is checked along with the shapes.
 * Positions are in millimetres between the margins at 12 and 285, and text sizes in points. The
 * recorder measures regular text as 0.1 mm per character and point, so the places where text is
 * cut follow from plain arithmetic.
 */
#include "reporting/report_pages.h"

#include <gtest/gtest.h>

#include "canvas_gravador.h"
#include "core/concatenar.h"

namespace ravelin {
namespace {

using namespace report_pages;
using teste::CanvasGravador;
using teste::Pintura;

TEST(BlocosDePagina, NumerosBrasileiros) {
  struct Caso {
    std::optional<double> valor;
    int casas;
    const char* texto;
  };
  // Exact halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, and 0.125 gives
  // 0,12. Rounding comes before grouping, so 999.96 becomes 1.000,0 with its thousands point. A
  // missing value prints a dash, not a zero.
  const Caso casos[] = {
      {1234.5, 2, "1.234,50"},      {0.5, 0, "0"},           {1.5, 0, "2"},
      {2.5, 0, "2"},                {0.125, 2, "0,12"},      {std::nullopt, 2, "—"},
      {1234567.891, 2, "1.234.567,89"}, {-1234.5, 1, "-1.234,5"}, {100.0, 0, "100"},
      {1000.0, 0, "1.000"},         {123456.0, 1, "123.456,0"}, {999.96, 1, "1.000,0"},
  };
  for (const auto& c : casos) EXPECT_EQ(_fmt(c.valor, c.casas), c.texto) << c.texto;
  // Without a second argument there is one decimal place.
  EXPECT_EQ(_fmt(3.14159), "3,1");
}

TEST(BlocosDePagina, CabecalhoComESemProjeto) {
  CanvasGravador sem;
  // Without a project name the header ends at its rule, 28 mm; the name adds a line and moves the
  // end to 33 mm.
  EXPECT_EQ(_cabecalho(sem, "Relatório", "Subtítulo", {"Chapa 1", "Aço 2 mm"}), 28.0);
  const auto linhas = sem.do_tipo(Pintura::LINHA);
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].x, 12.0);
  EXPECT_EQ(linhas[0].x2, 285.0);
  EXPECT_EQ(linhas[0].y, 28.0);
  EXPECT_EQ(linhas[0].linha.cor, theme::COR_REGUA);
  EXPECT_EQ(linhas[0].linha.espessura_mm, 0.3);

  const auto textos = sem.do_tipo(Pintura::TEXTO);
  // Drawing order is title, subtitle, then the right-hand lines from top to bottom. The tests
  // below index by that order.
  ASSERT_EQ(textos.size(), 4u);
  EXPECT_EQ(textos[0].y, 18.0);
  EXPECT_TRUE(textos[0].opcoes_texto.negrito);
  EXPECT_EQ(textos[0].opcoes_texto.tamanho_pt, 15.0);
  EXPECT_EQ(textos[1].y, 24.0);
  EXPECT_EQ(textos[1].opcoes_texto.cor, theme::COR_TEXTO_FRACO);
  // The first right-hand line is bold and stands out; those after it are regular and in the weak
  // colour.
  EXPECT_EQ(textos[2].texto, "Chapa 1");
  EXPECT_EQ(textos[2].x, 285.0);
  EXPECT_EQ(textos[2].opcoes_texto.alinhamento, AlinhamentoTexto::direita);
  EXPECT_TRUE(textos[2].opcoes_texto.negrito);
  EXPECT_EQ(textos[2].opcoes_texto.tamanho_pt, 9.4);
  EXPECT_DOUBLE_EQ(textos[3].y, 23.2);
  EXPECT_FALSE(textos[3].opcoes_texto.negrito);
  EXPECT_EQ(textos[3].opcoes_texto.cor, theme::COR_TEXTO_FRACO);

  // Subtitle and project name are cut to the width between the margins less 90 mm.
  CanvasGravador com;
  const std::string longo(300, 'x');
  EXPECT_EQ(_cabecalho(com, "Relatório", longo, {}, longo), 33.0);
  const auto t = com.do_tipo(Pintura::TEXTO);
  ASSERT_EQ(t.size(), 3u);
  // The width is 273 - 90 = 183 mm. The lower bound shows that no more is cut than needed: the
  // project name at 8 pt takes 0.8 mm a character, so 228 characters with the ellipsis make 182.4
  // mm and one more would not fit.
  for (int i : {1, 2}) {
    EXPECT_TRUE(t[i].texto.ends_with("…"));
    EXPECT_LE(com.largura_texto(t[i].texto, t[i].opcoes_texto.tamanho_pt), 183.0);
    EXPECT_GT(com.largura_texto(t[i].texto, t[i].opcoes_texto.tamanho_pt), 182.0);
  }
  EXPECT_EQ(t[2].y, 29.0);
  EXPECT_EQ(t[2].opcoes_texto.tamanho_pt, 8.0);
}

TEST(BlocosDePagina, RodapeCortaNomeLongo) {
  CanvasGravador c;
  _rodape(c, 2, 5, std::string(400, 'n'));
  const auto linhas = c.do_tipo(Pintura::LINHA);
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].y, 193.5);
  EXPECT_EQ(linhas[0].linha.espessura_mm, 0.2);
  const auto textos = c.do_tipo(Pintura::TEXTO);
  ASSERT_EQ(textos.size(), 2u);
  EXPECT_TRUE(textos[0].texto.starts_with("Ravelin · nnn"));
  EXPECT_TRUE(textos[0].texto.ends_with("…"));
  // The limit covers the whole left text, prefix and ellipsis included: at 0.7 mm a character, 214
  // characters make 149.8 mm. The page number on the right is drawn uncut.
  EXPECT_LE(c.largura_texto(textos[0].texto, 7.0), 150.0);
  EXPECT_EQ(textos[0].y, 197.0);
  EXPECT_EQ(textos[1].texto, "Página 2 de 5");
  EXPECT_EQ(textos[1].x, 285.0);
  EXPECT_EQ(textos[1].opcoes_texto.alinhamento, AlinhamentoTexto::direita);

  CanvasGravador curto;
  _rodape(curto, 1, 1, "Projeto");
  EXPECT_EQ(curto.textos()[0], "Ravelin · Projeto");
}

TEST(BlocosDePagina, Cartoes) {
  CanvasGravador vazio;
  // An empty list takes no space: the y comes back unchanged.
  EXPECT_EQ(_cartoes(vazio, 40.0, 273.0, {}), 40.0);
  EXPECT_TRUE(vazio.pinturas.empty());

  CanvasGravador c;
  const std::string cor = theme::COR_DESTAQUE;
  // The return is 40 + 17, the bottom edge of the cards; the space before the next block is left
  // to the caller.
  EXPECT_EQ(_cartoes(c, 40.0, 273.0, {{"Chapas", "3", cor}, {"Área útil ç", "12,5 m²", cor}, {"x", "y", cor}}), 57.0);
  // A card is two rectangles, the pale background and then the narrow colour bar, so indexes 2 and
  // 3 belong to the second card. It starts at 12 + 89 + 3 = 104 mm, with its text 4 mm further in.
  const auto rets = c.do_tipo(Pintura::RETANGULO);
  ASSERT_EQ(rets.size(), 6u);
  EXPECT_EQ(rets[2].x, 104.0);  // (273 - 6) / 3 = 89 wide, 3 apart
  EXPECT_EQ(rets[2].largura, 89.0);
  EXPECT_EQ(rets[2].altura, 17.0);
  EXPECT_EQ(rets[2].forma.preenchimento, theme::clarear(cor, 0.9));
  EXPECT_EQ(rets[2].forma.traco, std::nullopt);
  EXPECT_EQ(rets[3].largura, 1.4);
  EXPECT_EQ(rets[3].forma.preenchimento, cor);
  const auto textos = c.do_tipo(Pintura::TEXTO);
  // Capitals must cover accented letters too, which a byte by byte ASCII conversion would leave
  // small.
  EXPECT_EQ(textos[2].texto, "ÁREA ÚTIL Ç");
  EXPECT_EQ(textos[2].x, 108.0);
  EXPECT_EQ(textos[2].y, 46.0);
  EXPECT_EQ(textos[3].y, 53.5);
  EXPECT_EQ(textos[3].opcoes_texto.cor, theme::escurecer(cor, 0.15));
  EXPECT_TRUE(textos[3].opcoes_texto.negrito);

  // The value starts at 13 pt and steps down by 0.5 pt to fit the card less 7 mm, never
  // below 7 pt (bold is 0.112 mm per character and point here).
  struct Caso {
    int caracteres;
    double largura_total;
    double tamanho;
  };
  // A lone card takes the full width. Ten characters at 13 pt need 14.6 mm of the 82 available.
  // Sixty need 84 mm at 12.5 pt and 80.6 at 12, so 12 is used. Thirty in 13 mm would need less
  // than 4 pt, so the size stops at 7 and the text overruns.
  for (const Caso& k : {Caso{10, 89.0, 13.0}, Caso{60, 89.0, 12.0}, Caso{30, 20.0, 7.0}}) {
    CanvasGravador g;
    // Index 0 is the label and index 1 the value.
    _cartoes(g, 0.0, k.largura_total, {{"r", std::string(static_cast<std::size_t>(k.caracteres), '8'), cor}});
    EXPECT_EQ(g.do_tipo(Pintura::TEXTO)[1].opcoes_texto.tamanho_pt, k.tamanho) << k.caracteres;
  }
}

// The first cell starts with "r", which no header, other cell or note does, so drawn rows can be
// counted by that prefix.
std::vector<std::vector<std::string>> linhas_numeradas(int n) {
  std::vector<std::vector<std::string>> out;
  for (int i = 0; i < n; ++i) out.push_back({concatenar("r", std::to_string(i)), "v"});
  return out;
}

TEST(BlocosDePagina, TabelaTruncadaComNota) {
  struct Caso {
    const char* caso;
    int linhas;
    std::optional<int> cabem;  // rows of room below the header
    int desenhadas;
  };
  // When rows are left out, the note takes one of the rows that would fit: 10 rows with room for 6
  // gives 5 and the note. With room for one, or with a limit above the table itself, the header
  // and the note are still drawn.
  const Caso casos[] = {
      {"dez linhas, espaço para seis", 10, 6, 5},
      {"todas cabem", 6, 6, 6},
      {"espaço para uma", 3, 1, 0},
      {"sem espaço", 3, -2, 0},
      {"sem limite", 10, std::nullopt, 10},
  };
  const std::vector<Coluna> colunas = {{"Nome", 1.0}, {"Valor", 1.0, AlinhamentoTexto::direita}};
  for (const auto& k : casos) {
    CanvasGravador c;
    OpcoesTabela opcoes;
    // The extra row is the header: room for 6 puts the limit at 40 + 5 × 7 = 75 mm.
    if (k.cabem) opcoes.limite_y = 40.0 + 5.0 * (*k.cabem + 1);
    const double fim = _tabela(c, 12.0, 40.0, 100.0, colunas, linhas_numeradas(k.linhas), opcoes);

    int desenhadas = 0;
    std::string nota;
    for (const auto& t : c.textos()) {
      if (t.starts_with("r")) ++desenhadas;
      if (t.starts_with("+")) nota = t;
    }
    EXPECT_EQ(desenhadas, k.desenhadas) << k.caso;
    const int omitidas = k.linhas - k.desenhadas;
    EXPECT_EQ(nota, omitidas == 0 ? ""
                                  : concatenar("+", std::to_string(omitidas),
                                               " linha(s) não listada(s) por falta de espaço na folha "
                                               "(cada chapa tem sua própria página adiante)."))
        << k.caso;
    // Header, drawn rows and the note if there is one, 5 mm each. The first case ends at 40 + 5 ×
    // 7 = 75 mm, exactly on its limit. The single rule closes the table at the y returned.
    const double esperado = 40.0 + 5.0 * (1 + k.desenhadas + (omitidas ? 1 : 0));
    EXPECT_DOUBLE_EQ(fim, esperado) << k.caso;
    const auto regra = c.do_tipo(Pintura::LINHA);
    ASSERT_EQ(regra.size(), 1u) << k.caso;
    EXPECT_DOUBLE_EQ(regra[0].y, esperado) << k.caso;
    EXPECT_EQ(regra[0].x2, 112.0) << k.caso;
  }
}

TEST(BlocosDePagina, TabelaCabecalhoZebraECelulas) {
  CanvasGravador c;
  const std::vector<Coluna> colunas = {{"Peça", 1.0}, {"Qtd", 3.0, AlinhamentoTexto::direita},
                                       {"Meio", 1.0, AlinhamentoTexto::centro}};
  // The middle row has two values for three columns, and a short row must be accepted.
  _tabela(c, 10.0, 20.0, 100.0, colunas,
          {{"Lateral esquerda do armário", "2", "a"}, {"Base", "4"}, {"Topo", "1", "c"}});
  const auto rets = c.do_tipo(Pintura::RETANGULO);
  ASSERT_EQ(rets.size(), 2u);  // the header band and the second row only
  EXPECT_EQ(rets[0].forma.preenchimento, "#dae5f1");
  // The header fills 20 to 25 mm and the first row 25 to 30, so the shaded second row starts at
  // 30.
  EXPECT_EQ(rets[1].y, 30.0);
  EXPECT_EQ(rets[1].forma.preenchimento, "#f6f8fa");

  const auto textos = c.do_tipo(Pintura::TEXTO);
  // Three headers, then rows of 3, 2 and 3 cells; the rows begin at indexes 3, 6 and 8.
  ASSERT_EQ(textos.size(), 3u + 3u + 2u + 3u);
  EXPECT_EQ(textos[0].texto, "Peça");
  EXPECT_TRUE(textos[0].opcoes_texto.negrito);
  EXPECT_EQ(textos[0].opcoes_texto.cor, theme::escurecer(theme::COR_DESTAQUE, 0.25));
  EXPECT_DOUBLE_EQ(textos[0].y, 23.3);
  // Widths 1:3:1 of 100 mm: 20, 60 and 20.
  EXPECT_DOUBLE_EQ(textos[0].x, 11.8);
  // Text keeps 1.8 mm from the column edge: left at 10 + 1.8, right at 90 - 1.8. Centred text uses
  // the middle of its column, 90 + 10.
  EXPECT_DOUBLE_EQ(textos[1].x, 88.2);
  EXPECT_DOUBLE_EQ(textos[2].x, 100.0);
  EXPECT_EQ(textos[2].opcoes_texto.alinhamento, AlinhamentoTexto::centro);
  // A value wider than its column less 3.6 mm is cut at 7.4 pt (0.74 mm a character here).
  EXPECT_EQ(textos[3].texto, "Lateral esquerda do a…");  // 22 characters in 16.4 mm
  EXPECT_FALSE(textos[3].opcoes_texto.negrito);
  EXPECT_EQ(textos[3].opcoes_texto.cor, theme::COR_TEXTO);
  EXPECT_EQ(textos[6].texto, "Base");
  EXPECT_EQ(textos[7].texto, "4");  // the missing third value draws nothing
  EXPECT_EQ(textos[8].texto, "Topo");
}

TEST(BlocosDePagina, AvisoDeNoMaximoOitoLinhas) {
  CanvasGravador c;
  std::vector<std::string> linhas;
  for (int i = 0; i < 9; ++i) linhas.push_back("Peça " + std::to_string(i) + ": " + std::string(400, 'x'));
  // Nine entries become eight plus a closing line that counts the rest: 7 mm for the title and 9 ×
  // 4.2 mm for the lines.
  EXPECT_DOUBLE_EQ(_aviso(c, 50.0, 273.0, "Peças não encaixadas", linhas), 50.0 + 44.8);

  const auto rets = c.do_tipo(Pintura::RETANGULO);
  ASSERT_EQ(rets.size(), 1u);
  EXPECT_EQ(rets[0].x, 12.0);
  EXPECT_DOUBLE_EQ(rets[0].altura, 44.8);
  EXPECT_EQ(rets[0].forma.traco, theme::COR_INVALIDO);
  EXPECT_EQ(rets[0].forma.preenchimento, theme::COR_INVALIDO_FUNDO);
  EXPECT_EQ(rets[0].forma.espessura_mm, 0.25);

  const auto textos = c.do_tipo(Pintura::TEXTO);
  ASSERT_EQ(textos.size(), 1u + 9u);
  EXPECT_EQ(textos[0].texto, "Peças não encaixadas");
  EXPECT_EQ(textos[0].x, 15.0);
  EXPECT_EQ(textos[0].opcoes_texto.cor, theme::escurecer(theme::COR_INVALIDO, 0.2));
  EXPECT_EQ(textos[1].texto, "• " + linhas[0]);  // never cut
  EXPECT_EQ(textos[1].x, 18.0);
  // The first line sits 9.4 mm below the top and the closing line is the ninth, eight steps of 4.2
  // mm lower.
  EXPECT_DOUBLE_EQ(textos[9].y, 50.0 + 9.4 + 4.2 * 8);
  EXPECT_EQ(textos[9].texto, "• e outro(s) 1 tipo(s) de peça — veja o relatório em texto");

  CanvasGravador oito;
  // Exactly eight entries need no closing line, so the box is one line shorter and ends with the
  // last entry.
  EXPECT_DOUBLE_EQ(_aviso(oito, 0.0, 100.0, "t", std::vector<std::string>(8, "l")), 7.0 + 8 * 4.2);
  EXPECT_EQ(oito.textos().back(), "• l");
}

}  // namespace
}  // namespace ravelin
