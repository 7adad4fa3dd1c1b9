/*
 * Checks the PDF canvas at two levels: the operator lines each page keeps, read through paginas(),
 * and the bytes finalizar() builds from them. Drawing calls take millimetres from the top left,
 * while the lines hold points from the bottom left, so 20 mm down a 210 mm page is (210 − 20) × 72
 * / 25.4 = 538.583. Text stays UTF-8 in the lines and becomes Windows-1252 only in the output. A
 * fixed creation moment makes the bytes repeatable, so whole documents can be compared.
 */
#include "reporting/pdf_canvas.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <locale>

#include "../core/recusa.h"
#include "core/numeros.h"
#include "pdf_fixture.h"

namespace ravelin {
namespace {

using Linhas = std::vector<std::string>;

PdfCanvas novo() { return PdfCanvas(297.0, 210.0, {.gerado_em = teste::momento_fixo()}); }

TEST(PdfCanvas, LinhasDeOperadores) {
  struct Caso {
    const char* caso;
    std::function<void(PdfCanvas&)> desenhar;
    Linhas esperadas;
  };
  // The default stroke: #1c2733 is 28, 39 and 51 divided by 255, and 0.567 pt is 0.2 mm.
  const Linhas tinta = {"0.1098 0.1529 0.2000 RG", "0.567 w", "1 J 1 j"};
  auto com = [](Linhas a, const Linhas& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // A drawing is wrapped in q and Q so that its colour, width and dash do not leak into the next
  // one. PDF places a rectangle by its lower left corner, hence 210 − 20 − 40 = 150 mm, or 425.197
  // pt. A width of 0.01 mm would be 0.028 pt and is raised to 0.142. The dash belongs to the
  // stroke, so the rectangle that is only filled writes none.
  const Caso casos[] = {
      {"linha padrão", [](PdfCanvas& c) { c.linha(10, 20, 110, 20); },
       com(com({"q"}, tinta), {"28.346 538.583 m 311.811 538.583 l S", "Q"})},
      {"linha fina e tracejada",
       [](PdfCanvas& c) { c.linha(0, 0, 10, 10, {.cor = "#fff", .espessura_mm = 0.01, .tracejado = TRACEJADO_PADRAO}); },
       {"q", "1.0000 1.0000 1.0000 RG", "0.142 w", "1 J 1 j", "[6.803 4.535] 0 d",
        "0.000 595.276 m 28.346 566.929 l S", "Q"}},
      {"retângulo só preenchido",
       [](PdfCanvas& c) { c.retangulo(10, 20, 30, 40, {.preenchimento = "#1c2733", .tracejado = TRACEJADO_PADRAO}); },
       {"q", "0.1098 0.1529 0.2000 rg", "28.346 425.197 85.039 113.386 re", "f", "Q"}},
      {"retângulo só traçado", [](PdfCanvas& c) { c.retangulo(10, 20, 30, 40, {.traco = "#1c2733"}); },
       com(com({"q"}, tinta), {"28.346 425.197 85.039 113.386 re", "S", "Q"})},
      {"retângulo traçado e preenchido",
       [](PdfCanvas& c) { c.retangulo(10, 20, 30, 40, {.traco = "#1c2733", .preenchimento = "#000000"}); },
       com(com({"q", "0.0000 0.0000 0.0000 rg"}, tinta), {"28.346 425.197 85.039 113.386 re", "B", "Q"})},
      {"caminho com furo, traçado e preenchido",
       [](PdfCanvas& c) {
         // The ring of one point has no line to draw and is dropped. B* and f* fill by the
         // even-odd rule, so a hole stays open in either direction of its ring.
         c.caminho({{{0, 0}, {10, 0}, {10, 10}}, {{2, 2}}, {{2, 2}, {4, 2}}}, {.traco = "#1c2733", .preenchimento = "#000"});
       },
       com(com({"q", "0.0000 0.0000 0.0000 rg"}, tinta),
           {"0.000 595.276 m", "28.346 595.276 l", "28.346 566.929 l", "h", "5.669 589.606 m", "11.339 589.606 l", "h",
            "B*", "Q"})},
      {"caminho só preenchido", [](PdfCanvas& c) { c.caminho({{{0, 0}, {10, 0}}}, {.preenchimento = "#000000"}); },
       {"q", "0.0000 0.0000 0.0000 rg", "0.000 595.276 m", "28.346 595.276 l", "h", "f*", "Q"}},
      {"caminho só traçado", [](PdfCanvas& c) { c.caminho({{{0, 0}, {10, 0}}}, {.traco = "#1c2733"}); },
       com(com({"q"}, tinta), {"0.000 595.276 m", "28.346 595.276 l", "h", "S", "Q"})},
      {"texto padrão", [](PdfCanvas& c) { c.texto(10, 20, "Olá"); },
       {"q", "0.1098 0.1529 0.2000 rg", "BT", "/F1 9.00 Tf", "1 0 0 1 28.346 538.583 Tm", "(Olá) Tj", "ET", "Q"}},
      {"texto negrito, centrado e girado 90°",
       [](PdfCanvas& c) {
         // The shift by Td follows the matrix, so it runs along the turned text. In bold, 778 +
         // 278 + 556 thousandths at 12 pt make 19.344 pt, and centring moves back half of it,
         // 9.672. Right alignment moves back the whole width.
         c.texto(10, 20, "Olá", {.tamanho_pt = 12.0, .negrito = true, .alinhamento = AlinhamentoTexto::centro,
                                 .rotacao_graus = 90.0});
       },
       {"q", "0.1098 0.1529 0.2000 rg", "BT", "/F2 12.00 Tf",
        "0.000000 1.000000 -1.000000 0.000000 28.346 538.583 Tm", "-9.672 0 Td", "(Olá) Tj", "ET", "Q"}},
      {"texto à direita", [](PdfCanvas& c) { c.texto(0, 0, "Ab", {.tamanho_pt = 10.0, .alinhamento = AlinhamentoTexto::direita}); },
       {"q", "0.1098 0.1529 0.2000 rg", "BT", "/F1 10.00 Tf", "1 0 0 1 0.000 595.276 Tm", "-12.230 0 Td", "(Ab) Tj", "ET",
        "Q"}},
      {"escape de parênteses, barra e quebras", [](PdfCanvas& c) { c.texto(0, 0, "a(b)c\\d\ne\rf"); },
       {"q", "0.1098 0.1529 0.2000 rg", "BT", "/F1 9.00 Tf", "1 0 0 1 0.000 595.276 Tm", "(a\\(b\\)c\\\\d e f) Tj", "ET",
        "Q"}},
      {"nada para desenhar",
       [](PdfCanvas& c) {
         // Empty text, a rectangle without width and a path of one point must not leave even an
         // empty q and Q pair on the page.
         c.texto(5, 5, "");
         c.retangulo(5, 5, 0, 10, {.preenchimento = "#000000"});
         c.caminho({{{1, 1}}}, {.traco = "#000000"});
       },
       {}},
  };
  for (const auto& k : casos) {
    PdfCanvas c = novo();
    k.desenhar(c);
    ASSERT_EQ(c.paginas().size(), 1u) << k.caso;
    EXPECT_EQ(c.paginas()[0], k.esperadas) << k.caso;
  }
}

TEST(PdfCanvas, CorInvalidaFalhaNaOperacao) {
  PdfCanvas c = novo();
  EXPECT_EQ(mensagem_de_recusa([&] { c.retangulo(0, 0, 10, 10, {.preenchimento = "#12345"}); }),
            "Cor hexadecimal inválida: '#12345'");
  EXPECT_EQ(mensagem_de_recusa([&] { c.texto(0, 0, "a", {.cor = "azul"}); }), "Cor hexadecimal inválida: 'azul'");
  // The fill is valid here and the stroke is not, so both colours have to be read before the first
  // line is written.
  EXPECT_EQ(mensagem_de_recusa([&] { c.caminho({{{0, 0}, {1, 1}}}, {.traco = "#12", .preenchimento = "#000"}); }),
            "Cor hexadecimal inválida: '#12'");
  // Nothing half-written: the page keeps no opened "q" of a failed drawing.
  EXPECT_TRUE(c.paginas()[0].empty());
}

TEST(PdfCanvas, LarguraPelasMetricasDaHelvetica) {
  struct Caso {
    const char* texto;
    bool negrito;
    int milesimos;
  };
  const Caso casos[] = {
      {"'", false, 191}, {"'", true, 238},  {"`", false, 333}, {"`", true, 333},
      {"Ravelin", false, 3334}, {"Ravelin", true, 3557}, {"{|}~ ", false, 928 + 584 + 278},
      {"{|}", true, 1058},   {"é", false, 556},  {"—·×…", true, 4 * 556}, {"日", false, 556},
  };
  PdfCanvas c = novo();
  // Measured at 1 pt and turned from millimetres back to points, the width times 1000 is in the
  // font's own units. Ravelin in regular is 722 + 556 + 500 + 556 + 222 + 222 + 556 = 3334. The
  // characters outside ASCII tried here count 556 each, by character and not by UTF-8 byte.
  for (const auto& k : casos)
    EXPECT_NEAR(c.largura_texto(k.texto, 1.0, k.negrito) / MM_POR_PT * 1000.0, k.milesimos, 1e-9) << k.texto;
  EXPECT_NEAR(c.largura_texto("Ravelin", 9.0), 3.334 * 9.0 * MM_POR_PT, 1e-12);
}

TEST(PdfCanvas, TextoEmWindows1252) {
  // A character with no place in Windows-1252 becomes one question mark, however many UTF-8 bytes
  // it has: two for 日本, one for the four-byte emoji. U+0081 has no place there either.
  const std::pair<const char*, const char*> casos[] = {
      {"abc", "abc"},   {"é", "\xE9"},    {"—", "\x97"},   {"…", "\x85"},    {"€", "\x80"}, {"·", "\xB7"},
      {"×", "\xD7"},    {"•", "\x95"},    {"Ÿ", "\x9F"},   {"\u00A0", "\xA0"}, {"日本", "??"},
      {"\u0081", "?"},  {"\U0001F600", "?"},
  };
  for (const auto& [utf8, cp1252] : casos) EXPECT_EQ(para_windows_1252(utf8), cp1252) << utf8;

  PdfCanvas c = novo();
  c.texto(0, 0, "Peça — 日");
  const std::string pdf = c.finalizar();
  // The literal is split after \xE7 because a hexadecimal escape takes every hex digit that
  // follows, and the letter a is one.
  EXPECT_NE(pdf.find("(Pe\xE7" "a \x97 ?) Tj"), std::string::npos);
}

// Reads the digits that follow the first occurrence of marca. A missing mark gives npos, and a
// failed read gives −1, which casts to the same value, so a bounds check by the caller catches
// both.
std::size_t numero_apos(const std::string& pdf, const std::string& marca) {
  const auto p = pdf.find(marca);
  if (p == std::string::npos) return std::string::npos;
  return static_cast<std::size_t>(ler_inteiro(pdf.substr(p + marca.size(), pdf.find_first_not_of("0123456789", p + marca.size()) - p - marca.size())).value_or(-1));
}

TEST(PdfCanvas, DocumentoVazioTemUmaPaginaSemConteudo) {
  const std::string pdf = novo().finalizar();
  EXPECT_EQ(pdf.substr(0, 15), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  EXPECT_NE(pdf.find("6 0 obj\n<< /Length 0 >>\nstream\n\nendstream\nendobj\n"), std::string::npos);
  EXPECT_NE(pdf.find("2 0 obj\n<< /Type /Pages /Count 1 /Kids [7 0 R] >>\nendobj\n"), std::string::npos);
  // Objects 1 to 5 are shared: catalogue, page tree, two fonts and the information. A page adds
  // its content and then itself, here 6 and 7, and /Size is the highest number plus one.
  EXPECT_NE(pdf.find("<< /Size 8 /Root 1 0 R /Info 5 0 R >>"), std::string::npos);
  EXPECT_TRUE(pdf.ends_with("%%EOF\n"));
}

TEST(PdfCanvas, DuasPaginasComTabelaDeReferenciasExata) {
  PdfCanvas c = novo();
  c.texto(10, 10, "ação");
  c.nova_pagina();
  c.linha(0, 0, 1, 1);
  const std::string pdf = c.finalizar();

  EXPECT_NE(pdf.find("<< /Type /Pages /Count 2 /Kids [7 0 R 9 0 R] >>"), std::string::npos);
  EXPECT_NE(pdf.find("9 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 841.890 595.276] /Resources << /Font << "
                     "/F1 3 0 R /F2 4 0 R >> >> /Contents 8 0 R >>\nendobj\n"),
            std::string::npos);
  EXPECT_NE(pdf.find("3 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"),
            std::string::npos);
  EXPECT_NE(pdf.find("4 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>"),
            std::string::npos);
  EXPECT_NE(pdf.find("trailer\n<< /Size 10 /Root 1 0 R /Info 5 0 R >>\nstartxref\n"), std::string::npos);

  const std::size_t xref = numero_apos(pdf, "startxref\n");
  ASSERT_LT(xref, pdf.size());
  ASSERT_EQ(pdf.substr(xref, 30), "xref\n0 10\n0000000000 65535 f \n");
  // The header "xref\n0 10\n" takes 10 bytes and an entry exactly 20, so entry i starts at xref +
  // 10 + 20 × i. Its first ten digits must be the byte offset at which object i begins; a reader
  // jumps there directly, so one byte of error would break the lookup. The 7 is the length of " 0
  // obj\n".
  for (int i = 1; i <= 9; ++i) {
    const std::string entrada = pdf.substr(xref + 10 + 20 * static_cast<std::size_t>(i), 20);
    ASSERT_TRUE(entrada.ends_with(" 00000 n \n")) << entrada;
    const auto posicao = static_cast<std::size_t>(*ler_inteiro(entrada.substr(0, 10)));
    EXPECT_EQ(pdf.substr(posicao, std::to_string(i).size() + 7), std::to_string(i) + " 0 obj\n") << i;
  }
  EXPECT_EQ(pdf.substr(xref + 10 + 20 * 10, 8), "trailer\n");

  // The length counts the encoded bytes: "ç" and "ã" are one byte each in the stream.
  const auto inicio = pdf.find("6 0 obj\n<< /Length ");
  const std::size_t comprimento = numero_apos(pdf, "6 0 obj\n<< /Length ");
  // The search starts at object 6, so it meets that object's own "stream\n", and the 7 skips those
  // characters to reach the first byte of data.
  const auto dados = pdf.find("stream\n", inicio) + 7;
  EXPECT_EQ(pdf.substr(dados + comprimento, 10), "\nendstream");
  EXPECT_NE(pdf.substr(dados, comprimento).find("(a\xE7\xE3o) Tj"), std::string::npos);
}

TEST(PdfCanvas, DicionarioDeInformacao) {
  // Title and author are written as hexadecimal UTF-16 with the FEFF mark in front, which can hold
  // what Windows-1252 cannot: 𝄞 lies beyond the 16-bit range and becomes the pair D834 DD1E. The
  // page is upright here, so the two sides of the MediaBox change places.
  PdfCanvas c(PdfCanvas::A4_RETRATO.largura_mm, PdfCanvas::A4_RETRATO.altura_mm,
              {.titulo = "Relatório ç𝄞", .gerado_em = teste::momento_fixo()});
  EXPECT_EQ(c.autor, "Ravelin");
  const std::string pdf = c.finalizar();
  EXPECT_NE(pdf.find("5 0 obj\n<< /Title <FEFF00520065006C0061007400F300720069006F002000E7D834DD1E> /Author "
                     "<FEFF0052006100760065006C0069006E> /Creator (Ravelin) /Producer (Ravelin) "
                     "/CreationDate (D:20260807143005) >>\nendobj\n"),
            std::string::npos);
  EXPECT_NE(pdf.find("/MediaBox [0 0 595.276 841.890]"), std::string::npos);
  EXPECT_EQ(PdfCanvas().titulo, "Relatório de corte");
}

// finalizar() only reads the canvas: a second call gives the same bytes, and drawing may go on
// afterwards on the same page and show up in the next result.
TEST(PdfCanvas, FinalizarNaoMudaAsPaginas) {
  PdfCanvas c = novo();
  c.texto(1, 1, "a");
  const std::string primeira = c.finalizar();
  EXPECT_EQ(c.finalizar(), primeira);
  c.texto(2, 2, "b");
  EXPECT_EQ(c.paginas().size(), 1u);
  EXPECT_NE(c.finalizar(), primeira);
}

// Qt sets the locale from the environment; a Brazilian one must not change a single byte.
TEST(PdfCanvas, MesmosBytesSobLocalidadeBrasileira) {
  const std::string em_c = teste::documento_de_duas_paginas();
  // Copied into a string, since a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  const std::string anterior = std::setlocale(LC_ALL, nullptr);
  const std::locale global_anterior;
  ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr)
      << "a localidade pt_BR.UTF-8 precisa estar instalada (scripts/install-deps.sh)";
  std::string em_pt_br;
  try {
    std::locale::global(std::locale("pt_BR.UTF-8"));
    em_pt_br = teste::documento_de_duas_paginas();
  } catch (...) {
    std::setlocale(LC_ALL, anterior.c_str());
    throw;
  }
  // Setting a named global locale also sets the C locale, so the C one is put back last and its
  // earlier value stands.
  std::locale::global(global_anterior);
  std::setlocale(LC_ALL, anterior.c_str());
  EXPECT_EQ(em_pt_br, em_c);
  // Proves that the document holds a decimal number at all; without one the comparison above would
  // say nothing about a comma in place of the point.
  EXPECT_NE(em_c.find("0.567 w"), std::string::npos);
}

}  // namespace
}  // namespace ravelin
