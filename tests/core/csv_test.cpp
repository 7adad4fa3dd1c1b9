/*
 * Checks the CSV text helpers in both directions, from raw text to records and from records back
 * to text. The reader runs on plain text and also on lines already split by dividir_linhas, so a
 * caller can filter or split lines its own way first. Reader and detection cases sit in tables
 * whose nome is printed on failure. The last test joins the halves, writing records with linha_csv
 * and parsing them again.
 */
#include "core/csv.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

using Registros = std::vector<RegistroCsv>;

TEST(Csv, ByteOrderMarkIsDroppedOnlyAtTheStart) {
  // The literal is split in two because a hex escape takes in every hex digit that follows, and
  // the "a" would become part of \xBF.
  EXPECT_EQ(sem_bom("\xEF\xBB\xBF" "a,b"), "a,b");
  EXPECT_EQ(sem_bom("a,b"), "a,b");
  EXPECT_EQ(sem_bom("a\xEF\xBB\xBF"), "a\xEF\xBB\xBF");
  EXPECT_EQ(sem_bom(""), "");
}

TEST(Csv, LinesSplitAtEveryBreakKind) {
  // \r\n counts as one break, so this text gives four lines and not five.
  auto linhas = dividir_linhas("a\r\nb\rc\nd");
  ASSERT_EQ(linhas.size(), 4u);
  EXPECT_EQ(linhas[0].texto, "a");
  EXPECT_EQ(linhas[0].quebra, "\r\n");
  EXPECT_EQ(linhas[1].quebra, "\r");
  EXPECT_EQ(linhas[3].texto, "d");
  EXPECT_EQ(linhas[3].quebra, "");
  // A final break ends the last line and opens no new one, but the blank line in "a\n\nb" is kept.
  EXPECT_EQ(dividir_linhas("a\n").size(), 1u);
  EXPECT_EQ(dividir_linhas("a\n\nb").size(), 3u);

  // Unicode breaks only when asked for.
  const std::string_view texto = "a\xE2\x80\xA8" "b\x0C" "c\xC2\x85" "d";
  EXPECT_EQ(dividir_linhas(texto).size(), 1u);
  auto u = dividir_linhas(texto, true);
  ASSERT_EQ(u.size(), 4u);
  EXPECT_EQ(u[1].texto, "b");
  EXPECT_EQ(u[3].texto, "d");
}

struct CasoLeitura {
  const char* nome;
  const char* texto;
  char delimitador;
  QuebraEmAspas quebra;
  Registros esperado;
};

// A quote has meaning only as the first character of a cell: ab"c" stays as it is, while "ab"c
// loses its quotes and goes on to abc. An empty line is a record with no cells, unlike "" in
// quotes, which is a record with one empty cell.
TEST(Csv, ReaderFollowsTheCellGrammar) {
  const auto M = QuebraEmAspas::manter;
  const CasoLeitura casos[] = {
      {"plain", "a,b,c\n1,2,3\n", ',', M, {{"a", "b", "c"}, {"1", "2", "3"}}},
      {"empty cells", ",a,\n", ',', M, {{"", "a", ""}}},
      {"empty line has no cells", "a\n\nb", ',', M, {{"a"}, {}, {"b"}}},
      {"quoted delimiter", "\"Aço, inox\",3\n", ',', M, {{"Aço, inox", "3"}}},
      {"doubled quote", "\"diz \"\"oi\"\"\",x", ',', M, {{"diz \"oi\"", "x"}}},
      {"quote inside a cell is text", "ab\"c\",d", ',', M, {{"ab\"c\"", "d"}}},
      {"text after a closing quote", "\"ab\"c,d", ',', M, {{"abc", "d"}}},
      {"quoted empty cell", "\"\"", ',', M, {{""}}},
      {"break kept in quotes", "\"a\r\nb\",c\nd", ',', M, {{"a\r\nb", "c"}, {"d"}}},
      {"break dropped in quotes", "\"a\nb\",c\nd", ',', QuebraEmAspas::descartar, {{"ab", "c"}, {"d"}}},
      {"unclosed quote runs to the end", "x,\"ab\ncd", ',', M, {{"x", "ab\ncd"}}},
      {"semicolon", "a;\"b;c\";2,65", ';', M, {{"a", "b;c", "2,65"}}},
      {"tab", "a\tb\t", '\t', M, {{"a", "b", ""}}},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(ler_registros_csv(std::string_view(c.texto), c.delimitador, c.quebra), c.esperado) << c.nome;
  }
}

TEST(Csv, ReaderTakesPreparedLines) {
  // A list reader drops blank lines first and may split at Unicode breaks.
  auto linhas = dividir_linhas("\"a\xE2\x80\xA8" "b\";1\xE2\x80\xA8" "c;2", true);
  // The split leaves three lines. The quoted cell spans the first two, and descartar joins them as
  // "ab".
  EXPECT_EQ(ler_registros_csv(linhas, ';', QuebraEmAspas::descartar), (Registros{{"ab", "1"}, {"c", "2"}}));
}

struct CasoDelimitador {
  const char* nome;
  const char* texto;
  std::optional<char> esperado;
};

TEST(Csv, DetectionPicksTheSteadiestSplit) {
  const CasoDelimitador casos[] = {
      {"comma", "material,espessura_mm,kerf\nAço,3,0.2\nAço,6,0.3\n", ','},
      {"semicolon with decimal commas", "material;espessura_mm;kerf\nAço;2,65;0,2\nInox;3;0,25\n", ';'},
      {"semicolon, every row with a decimal comma", "material;espessura\nAço;2,65\nInox;3,5\n", ';'},
      {"tab", "material\tespessura\nAço\t3\n", '\t'},
      {"quoted commas do not split", "material;espessura\n\"a,b,c\";3\n\"d,e,f\";4\n", ';'},
      {"one column", "material\nAço\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : casos) {
    // Evenness between rows decides, not mere presence. With a decimal comma in every data row,
    // semicolons give two cells in all three lines, while commas give one in the header and two
    // below.
    EXPECT_EQ(detectar_delimitador(c.texto, ",;\t"), c.esperado) << c.nome;
  }
}

TEST(Csv, DetectionLooksOnlyAtTheSample) {
  // A comma file whose only semicolons come after the sample.
  std::string texto = "a,b\n1,2\n";
  std::string resto;
  for (int i = 0; i < 300; ++i) resto += "x;y;z\n";
  // The last argument limits the sample to the 8 characters of texto, so only the two comma rows
  // are seen. The default sample reaches into the semicolon rows, which then prevail.
  EXPECT_EQ(detectar_delimitador(texto + resto, ",;", texto.size()), ',');
  EXPECT_EQ(detectar_delimitador(texto + resto, ",;"), ';');
}

TEST(Csv, MostFrequentDelimiter) {
  EXPECT_EQ(delimitador_mais_frequente("a;b;c\n1,5;2", ";\t,|", ','), ';');
  EXPECT_EQ(delimitador_mais_frequente("a|b,c", ";\t,|", ','), ',');  // tie: earlier wins
  // The last argument is the answer when no candidate occurs in the text.
  EXPECT_EQ(delimitador_mais_frequente("abc", ";\t,|", ','), ',');
}

TEST(Csv, WriterQuotesOnlyWhereNeeded) {
  EXPECT_EQ(celula_csv("Aço", ','), "Aço");
  EXPECT_EQ(celula_csv("Aço, inox", ','), "\"Aço, inox\"");
  // Only the delimiter in use forces quotes, so the same cell is bare here and quoted under ';'.
  EXPECT_EQ(celula_csv("Aço; inox", ','), "Aço; inox");
  EXPECT_EQ(celula_csv("Aço; inox", ';'), "\"Aço; inox\"");
  EXPECT_EQ(celula_csv("diz \"oi\"", ','), "\"diz \"\"oi\"\"\"");
  EXPECT_EQ(celula_csv("a\nb", ','), "\"a\nb\"");
  EXPECT_EQ(celula_csv("a\rb", ','), "\"a\rb\"");
  EXPECT_EQ(celula_csv("", ','), "");
  EXPECT_EQ(linha_csv({"a", "", "b,c"}, ','), "a,,\"b,c\"");
}

TEST(Csv, WrittenRecordsReadBack) {
  const Registros registros = {{"Aço, inox", "diz \"oi\"", "a\r\nb", ""}, {"x", "", "", "y"}};
  for (char d : {',', ';', '\t'}) {
    std::string texto;
    for (const auto& r : registros) texto += linha_csv(r, d) + "\n";
    // The break mode is left to its default, which must keep breaks inside quotes for "a\r\nb" to
    // compare equal.
    EXPECT_EQ(ler_registros_csv(std::string_view(texto), d), registros) << d;
  }
}

}  // namespace
}  // namespace ravelin
