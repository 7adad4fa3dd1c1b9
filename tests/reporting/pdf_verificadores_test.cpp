// The files we write, read by independent PDF tools: qpdf's structural check and poppler's
// font list, document information, text extraction and glyph boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "core/numeros.h"
#include "pdf_fixture.h"
#include "reporting/reporting.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::rodar_verificador;
using Saida = teste::SaidaDoPrograma;

// The process id in the file name keeps test processes that run at the same time from sharing a
// file. GoogleTest builds a new fixture object for each test, so arquivo_ is set in SetUp and the
// file is removed in TearDown, even after a failed ASSERT.
class VerificadoresPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    arquivo_ = fs::temp_directory_path() / ("ravelin_relatorio_" + std::to_string(getpid()) + ".pdf");
  }
  void TearDown() override { fs::remove(arquivo_); }

  // The unnamed stream is destroyed at the end of its statement, so the bytes are flushed and the
  // file closed before the path reaches an outside tool. Binary mode keeps the byte offsets in the
  // PDF's cross-reference table true. A second call in the same test overwrites the file.
  std::string gravar(const std::string& bytes) {
    std::ofstream(arquivo_, std::ios::binary) << bytes;
    return arquivo_.string();
  }

  fs::path arquivo_;
};

TEST_F(VerificadoresPdf, QpdfAceitaSemAvisos) {
  const std::string caminho = gravar(teste::documento_de_duas_paginas());
  const Saida s = rodar_verificador({"qpdf", "--check", caminho});
  // qpdf repairs a broken cross-reference table and then exits 3: only 0 with no warning counts.
  EXPECT_EQ(s.status, 0) << s.texto;
  EXPECT_EQ(s.texto.find("WARNING"), std::string::npos) << s.texto;
  EXPECT_NE(s.texto.find("No syntax or stream encoding errors found"), std::string::npos) << s.texto;

  // One blank page with no drawing at all. This overwrites the first document, whose check has
  // already returned.
  const Saida vazio =
      rodar_verificador({"qpdf", "--check", gravar(PdfCanvas(297, 210, {.gerado_em = teste::momento_fixo()}).finalizar())});
  EXPECT_EQ(vazio.status, 0) << vazio.texto;
  EXPECT_EQ(vazio.texto.find("WARNING"), std::string::npos) << vazio.texto;
}

TEST_F(VerificadoresPdf, PopplerLeFontesTamanhoTituloETexto) {
  const std::string caminho = gravar(teste::documento_de_duas_paginas());

  const Saida fontes = rodar_verificador({"pdffonts", caminho});
  ASSERT_EQ(fontes.status, 0) << fontes.texto;
  // The three "no" columns are embedded, subset and ToUnicode. The leading newline ties the match
  // to the start of a row, and the space after the name keeps the Helvetica-Bold row from matching
  // here.
  EXPECT_TRUE(std::regex_search(fontes.texto, std::regex(R"(\nHelvetica +Type 1 +WinAnsi +no +no +no )"))) << fontes.texto;
  EXPECT_TRUE(std::regex_search(fontes.texto, std::regex(R"(\nHelvetica-Bold +Type 1 +WinAnsi +no +no +no )")))
      << fontes.texto;

  const Saida info = rodar_verificador({"pdfinfo", "-enc", "UTF-8", caminho});
  ASSERT_EQ(info.status, 0) << info.texto;
  // 297 mm × 72 / 25.4 = 841.89 points and 210 mm gives 595.276.
  EXPECT_TRUE(std::regex_search(info.texto, std::regex(R"(\nPage size: +841\.89 x 595\.276 pts)"))) << info.texto;
  EXPECT_TRUE(std::regex_search(info.texto, std::regex("(^|\n)Title: +Relatório de corte — Peças\n"))) << info.texto;
  EXPECT_TRUE(std::regex_search(info.texto, std::regex("\nAuthor: +Ravelin\n"))) << info.texto;
  EXPECT_TRUE(std::regex_search(info.texto, std::regex("\nPages: +2\n"))) << info.texto;

  // The final "-" sends the text to standard output, where rodar_verificador collects it.
  const Saida texto = rodar_verificador({"pdftotext", "-enc", "UTF-8", caminho, "-"});
  ASSERT_EQ(texto.status, 0) << texto.texto;
  EXPECT_NE(texto.texto.find("Sobras reaproveitáveis: ação, coração e pé"), std::string::npos) << texto.texto;
  EXPECT_NE(texto.texto.find("Relatório de corte"), std::string::npos) << texto.texto;
  EXPECT_NE(texto.texto.find("Página 1 de 2"), std::string::npos) << texto.texto;
}

// Poppler measures the base-14 faces from its own tables: each glyph's box must be as wide
// as our width table says.
TEST_F(VerificadoresPdf, LargurasIguaisAsDoPoppler) {
  constexpr double TAMANHO = 50.0;
  PdfCanvas c(297, 210, {.gerado_em = teste::momento_fixo()});
  std::vector<std::pair<std::string, bool>> glifos;
  for (bool negrito : {false, true}) {
    // Printable ASCII without the space, which would yield no word box: 94 characters in two
    // weights, 188 glyphs on 19 pages.
    for (char ch = 33; ch <= 126; ++ch) {
      if (glifos.size() % 10 == 0 && !glifos.empty()) c.nova_pagina();
      const std::string g(1, ch);
      c.texto(20.0, 20.0 + 18.0 * static_cast<double>(glifos.size() % 10), g, {.tamanho_pt = TAMANHO, .negrito = negrito});
      glifos.emplace_back(g, negrito);
    }
  }
  const Saida s = rodar_verificador({"pdftotext", "-bbox", "-enc", "UTF-8", gravar(c.finalizar()), "-"});
  ASSERT_EQ(s.status, 0) << s.texto;
  // The pattern itself contains a parenthesis followed by a quote, which would end a plain raw
  // string, hence the "re" delimiter.
  const std::regex palavra(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
  std::vector<double> larguras;
  for (auto it = std::sregex_iterator(s.texto.begin(), s.texto.end(), palavra); it != std::sregex_iterator(); ++it)
    larguras.push_back(*ler_numero((*it)[2].str()) - *ler_numero((*it)[1].str()));
  // Boxes and glyphs are paired by position below, so a lost or split word has to stop the test
  // here.
  ASSERT_EQ(larguras.size(), glifos.size()) << s.texto.substr(0, 2000);
  for (std::size_t i = 0; i < glifos.size(); ++i) {
    const auto& [g, negrito] = glifos[i];
    // largura_texto answers in millimetres and the boxes are in points. At 50 pt one thousandth of
    // an em is 0.05 pt, so a table entry wrong by a single unit exceeds the tolerance.
    EXPECT_NEAR(larguras[i], c.largura_texto(g, TAMANHO, negrito) * PT_POR_MM, 0.01) << g << (negrito ? " negrito" : "");
  }
}

}  // namespace
}  // namespace ravelin
