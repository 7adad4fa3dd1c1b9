/*
 * Checks the steps that turn a spreadsheet's bytes into values: decoding to UTF-8, splitting into
 * non-blank lines, picking the separator, forming records, matching headings to fields and reading
 * numbers. The functions are tested one stage at a time. The helper de joins lines and splits them
 * again, so the separator and record tests start from the output of the real line splitter.
 */
#include "importers/planilha.h"

#include <gtest/gtest.h>

#include "importers/colunas.h"
#include "importers/decodificacao.h"
#include "importers/numeros_de_celula.h"
#include "core/texto.h"

namespace ravelin {
namespace {

TEST(Decodificacao, UTF8ComESemMarcaDeOrdem) {
  // The literal is cut before the "a" because a is a hexadecimal digit and would otherwise be
  // taken into the escape before it.
  EXPECT_EQ(decodificar_texto("Pe\xC3\xA7" "a"), "Pe\xC3\xA7" "a");
  EXPECT_EQ(decodificar_texto("\xEF\xBB\xBFPe\xC3\xA7" "a"), "Pe\xC3\xA7" "a");
  // Only the leading mark is dropped.
  EXPECT_EQ(decodificar_texto("a\xEF\xBB\xBF"), "a\xEF\xBB\xBF");
}

TEST(Decodificacao, Windows1252QuandoNaoEhUTF8) {
  // "Peça" and the euro sign and the en dash of the code page.
  EXPECT_EQ(decodificar_texto("Pe\xE7" "a \x80 \x96"), "Pe\xC3\xA7" "a \xE2\x82\xAC \xE2\x80\x93");
}

TEST(Decodificacao, BytesIndefinidosDoWindows1252CaemEmLatin1) {
  // Windows-1252 leaves these five bytes without a character. Latin-1 maps a byte to the code
  // point of the same value, so 0x81 becomes U+0081, written C2 81 in UTF-8.
  for (char indefinido : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) {
    std::string bytes = std::string("\xE7") + indefinido;
    EXPECT_FALSE(decodificar_cp1252(bytes).has_value());
    std::string esperado = "\xC3\xA7" "\xC2";
    esperado += static_cast<char>(indefinido);
    EXPECT_EQ(decodificar_texto(bytes), esperado);
  }
}

TEST(Decodificacao, UTF8MalFormadoNaoPassaComoUTF8) {
  // In turn: a lead byte with nothing after it, an overlong form of "/", the surrogate D800, and
  // U+110000, one past the last code point.
  for (const char* bytes : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
    EXPECT_FALSE(decodificar_utf8(bytes).has_value()) << bytes;
}

// Both byte orders after their mark, a character beyond the 16-bit plane as its surrogate
// pair; a byte left over or a surrogate without its pair does not decode, saying where.
TEST(Decodificacao, UTF16PelaMarcaDeOrdem) {
  using std::string_literals::operator""s;
  struct Caso {
    std::string bytes;
    std::optional<OrdemUtf16> ordem;
    std::optional<std::string> texto;
    std::string erro = {};
  };
  // Error positions count from 1 and include the two-byte mark, so the unit after P starts at byte
  // 5. An odd byte at the end has its own message. Without a UTF-16 mark no order is given, even
  // when zero bytes make the text look like UTF-16.
  const Caso casos[] = {
      {"\xFF\xFEP\0e\0\xE7\0a\0\r\0\n\0"s, OrdemUtf16::LE, "Pe\xC3\xA7" "a\r\n"},
      {"\xFE\xFF\0P\0e\0\xE7\0a"s, OrdemUtf16::BE, "Pe\xC3\xA7" "a"},
      {"\xFF\xFE\x34\xD8\x1E\xDD"s, OrdemUtf16::LE, "\xF0\x9D\x84\x9E"},  // U+1D11E
      {"\xFF\xFE"s, OrdemUtf16::LE, ""},
      {"\xFE\xFF\0P\0"s, OrdemUtf16::BE, std::nullopt, "o último caractere está incompleto"},
      {"\xFF\xFEP\0\x34\xD8"s, OrdemUtf16::LE, std::nullopt, "o caractere no byte 5 está incompleto"},
      {"\xFF\xFE\x34\xD8P\0"s, OrdemUtf16::LE, std::nullopt, "o caractere no byte 3 está incompleto"},
      {"\xFE\xFF\0P\xDD\x1E"s, OrdemUtf16::BE, std::nullopt, "o caractere no byte 5 está incompleto"},
      {"\xEF\xBB\xBFPe"s, std::nullopt, std::nullopt},
      {"P\0e\0"s, std::nullopt, std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.bytes.size());
    ASSERT_EQ(marca_utf16(c.bytes), c.ordem);
    if (!c.ordem) continue;
    const TextoUtf16 lido = decodificar_utf16(c.bytes, *c.ordem);
    EXPECT_EQ(lido.texto, c.texto);
    EXPECT_EQ(lido.erro, c.erro);
  }
}

std::vector<std::string> textos(const std::vector<LinhaDeTexto>& linhas) {
  std::vector<std::string> out;
  for (const auto& l : linhas) out.emplace_back(l.texto);
  return out;
}

// Lines of a text joined by line feeds, as the readers see them.
std::vector<LinhaDeTexto> de(const std::vector<std::string>& linhas, std::string& dono) {
  // The joined text is kept in the caller's string so that it outlasts this call; passing the same
  // string again replaces it.
  dono = juntar(linhas, "\n");
  return linhas_nao_vazias(dono);
}

TEST(Linhas, TodasAsQuebrasSeparamELinhasEmBrancoSaem) {
  // Besides line feed and carriage return, the breaks here are U+0085, U+2028, U+2029, vertical
  // tab and form feed. A line holding just a no-break space counts as blank.
  auto linhas = textos(linhas_nao_vazias("a\nb\r\nc\rd\xC2\x85" "e\xE2\x80\xA8" "f\xE2\x80\xA9g\x0Bh\x0Ci\n  \n\t\r\n\xC2\xA0\nj"));
  EXPECT_EQ(linhas, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
  EXPECT_TRUE(linhas_nao_vazias("\n \r\n\t").empty());
}

TEST(Separador, OMaisFrequenteEEmpateParaOPrimeiroDaOrdem) {
  struct Caso {
    std::vector<std::string> linhas;
    char esperado;
  };
  // Ties go to the semicolon before the comma and to the comma before the bar; text with no
  // separator gives a comma. In the quoted case the two ";" inside the quotes outnumber the one
  // "," outside.
  const Caso casos[] = {
      {{"a;b;c", "1;2;3"}, ';'},
      {{"a\tb", "1\t2"}, '\t'},
      {{"a,b,c"}, ','},
      {{"a|b|c"}, '|'},
      {{"a;b,c", "1;2,3"}, ';'},  // two ";" and two ","
      {{"a,b|c", "1|2,3"}, ','},
      {{"abc"}, ','},
      {{"\"1;2;3\",x"}, ';'},  // quoted text counts
  };
  for (const auto& c : casos) {
    std::string dono;
    EXPECT_EQ(detectar_separador(de(c.linhas, dono)), c.esperado);
  }
}

TEST(Separador, SoAsDezPrimeirasLinhasContam) {
  std::vector<std::string> linhas(10, "a,b");
  // This eleventh line has 21 semicolons against the ten commas before it, so counting it would
  // change the answer.
  linhas.push_back("a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p;q;r;s;t;u;v");
  std::string dono;
  EXPECT_EQ(detectar_separador(de(linhas, dono)), ',');
}

TEST(Registros, AspasSeparadorDentroAspaDuplaEAspaNoMeio) {
  std::string dono;
  // A quote opens a quoted cell when it comes first; inside x"y it is plain text. Text after the
  // closing quote joins the cell, and the final separator adds an empty one.
  auto r = ler_registros(de({"\"a;b\";\"diz \"\"oi\"\"\";x\"y;\"z\"w;"}, dono), ';');
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], (Registro{"a;b", "diz \"oi\"", "x\"y", "zw", ""}));
}

TEST(Registros, CelulaEntreAspasContinuaNaLinhaSeguinteSemAQuebra) {
  std::string dono;
  // The line break inside the quotes was already removed when the text was cut into lines, so the
  // two parts join with nothing between.
  auto r = ler_registros(de({"1;\"Porta", "grande\";3", "2;x"}, dono), ';');
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], (Registro{"1", "Portagrande", "3"}));
  EXPECT_EQ(r[1], (Registro{"2", "x"}));
  // An opening quote that never closes keeps what it read.
  auto aberto = ler_registros(de({"1;\"abc", "def"}, dono), ';');
  ASSERT_EQ(aberto.size(), 1u);
  EXPECT_EQ(aberto[0], (Registro{"1", "abcdef"}));
}

TEST(Registros, RegistrosSoDeCelulasEmBrancoSaem) {
  std::string dono;
  auto r = ler_registros(de({";;;", " ; ", "a;;", "\"\";\"\"", "\xC2\xA0;"}, dono), ';');
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], (Registro{"a", "", ""}));
}

TEST(Cabecalho, Normalizacao) {
  EXPECT_EQ(normalizar_cabecalho("Largura (mm)"), "larguramm");
  EXPECT_EQ(normalizar_cabecalho(" Qtde. "), "qtde");
  EXPECT_EQ(normalizar_cabecalho("Peça"), "peca");
  EXPECT_EQ(normalizar_cabecalho("ROTAÇÃO"), "rotacao");
  EXPECT_EQ(normalizar_cabecalho("Espessura_2"), "espessura2");
  EXPECT_EQ(normalizar_cabecalho("—"), "");
}

TEST(Cabecalho, IdentificacaoExataPrimeiroDepoisOPrefixoMaisLongo) {
  const TabelaDeAliases tabela{
      {0, {"nome", "part"}},
      {1, {"largura", "larg", "comprimento", "x", "l"}},
      {2, {"altura", "h"}},
      {3, {"un", "quantidade"}},
      {4, {"lar"}},  // same length as no other; shorter than "larg"
  };
  struct Caso {
    const char* cabecalho;
    std::size_t minimo;
    std::optional<int> campo;
  };
  // The second value is the shortest alias that may match as a prefix; exact matches ignore it. At
  // 3, "un" still finds itself but no longer catches "unidades", and at 2 "x" does not catch
  // "xis". The longest prefix wins: "larguramm" goes to field 1 through "largura", not to 4
  // through "lar".
  const Caso casos[] = {
      {"larguramm", 2, 1},    {"comprimentomm", 2, 1}, {"partnumber", 2, 0}, {"obs", 2, std::nullopt},
      {"xis", 2, std::nullopt}, {"x", 2, 1},            {"h", 2, 2},          {"", 2, std::nullopt},
      {"unidades", 2, 3},     {"unidades", 3, std::nullopt}, {"un", 3, 3},    {"lar", 2, 4},
      {"larx", 2, 4},
  };
  for (const auto& c : casos)
    EXPECT_EQ(identificar_coluna(c.cabecalho, tabela, c.minimo), c.campo) << c.cabecalho << " " << c.minimo;
}

TEST(Cabecalho, MapaGuardaAPrimeiraColunaDeCadaCampo) {
  const TabelaDeAliases tabela{{0, {"nome"}}, {1, {"largura"}}, {2, {"altura"}}};
  auto mapa = mapear_colunas({"Obs", "Largura", "Nome", "largura (cm)"}, tabela, 2);
  ASSERT_EQ(mapa.size(), 3u);
  EXPECT_EQ(mapa[0], 2u);
  EXPECT_EQ(mapa[1], 1u);
  EXPECT_FALSE(mapa[2].has_value());
  Registro curto{" Porta ", "600"};
  EXPECT_EQ(celula(curto, mapa, 0), "");  // row shorter than the column
  EXPECT_EQ(celula({"x", " 600 ", "Porta"}, mapa, 1), "600");
  EXPECT_EQ(celula(curto, mapa, 2), "");  // not mapped
  // Two cells for three fields: the third gets no column.
  auto posicoes = colunas_por_posicao({"a", "b"}, {0, 1, 2}, 3);
  EXPECT_EQ(posicoes[0], 0u);
  EXPECT_EQ(posicoes[1], 1u);
  EXPECT_FALSE(posicoes[2].has_value());
}

TEST(NumeroDeCelula, FormasDeEscrever) {
  struct Caso {
    const char* texto;
    std::optional<double> valor;
  };
  // With both comma and point present, the last is the decimal mark; a lone comma is decimal too,
  // so 1,234 is 1.234. A mark repeated without the other, as in 1.234.567, gives no number, and a
  // minus is accepted in front but not after the digits.
  const Caso casos[] = {
      {"1.234,50", 1234.5}, {"1234.50", 1234.5}, {"1 234,5", 1234.5}, {"1\xC2\xA0" "234,5", 1234.5},
      {"1,5", 1.5},          {"12 mm", 12.0},     {"1,234", 1.234},    {"1,234.5", 1234.5},
      {"-3,5", -3.5},        {"2,1", 2.1},        {"1.234.567", std::nullopt}, {"-", std::nullopt},
      {"abc", std::nullopt}, {"", std::nullopt},  {"1,2,3", std::nullopt}, {"5-", std::nullopt},
      {"--5", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(ler_numero_de_celula(c.texto), c.valor) << c.texto;
}

// A mantissa read by the separator rules, then e or E, an optional sign and digits; any other
// text with an e keeps the rule that drops the letters.
TEST(NumeroDeCelula, FormaDeExpoente) {
  struct Caso {
    const char* texto;
    std::optional<double> valor;
  };
  // 1e-400 underflows to zero and is accepted, while 1e400 overflows and gives no number. In
  // 1.5e2mm the trailing letters rule out an exponent, so dropping letters leaves 1.52.
  const Caso casos[] = {
      {"1,5E+02", 150.0},  {"1.5e2", 150.0},       {"-2E-1", -0.2},          {"1e3", 1000.0},
      {" 1 234,5 e1", 12345.0}, {"1.234,5E-3", 1.2345}, {"1e-400", 0.0},     {"1e400", std::nullopt},
      {"2,5E", 2.5},       {"E5", 5.0},            {"1.5e2mm", 1.52},        {"-e5", -5.0},
      {"1e+", 1.0},        {"1,2,3e2", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(ler_numero_de_celula(c.texto), c.valor) << c.texto;
}

TEST(NumeroDeCelula, InteirosArredondamMetadesParaOPar) {
  EXPECT_EQ(ler_inteiro_de_celula("2,5"), 2);
  EXPECT_EQ(ler_inteiro_de_celula("3,5"), 4);
  EXPECT_EQ(ler_inteiro_de_celula("-1"), -1);
  EXPECT_EQ(ler_inteiro_de_celula("abc"), std::nullopt);
  // Beyond any real count, and never wrapped into a small or negative one.
  EXPECT_EQ(ler_inteiro_de_celula("99999999999999999999"), std::nullopt);
  // 400 digits overflow the double itself; the 20 digits above fit a double but not a 64-bit
  // integer.
  EXPECT_EQ(ler_inteiro_de_celula(std::string(400, '9')), std::nullopt);
}

}  // namespace
}  // namespace ravelin
