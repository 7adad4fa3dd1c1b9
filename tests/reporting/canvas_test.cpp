/*
 * Checks what Canvas does with text and shapes before they reach the surface: finding the largest
 * size that fits, cutting with an ellipsis, dropping empty shapes and adjusting stroke options.
 * The calls go through CanvasGravador, whose paint methods store each call unfiltered and in
 * order, so the recorded list shows just what Canvas let through.
 */
#include "reporting/canvas.h"

#include <gtest/gtest.h>

#include "canvas_gravador.h"

namespace ravelin {
namespace {

using teste::CanvasGravador;
using teste::Pintura;

TEST(Canvas, UnidadesETracejadoPadrao) {
  // A point is 1/72 inch, so it measures 25.4 / 72 = 0.35277… mm; the other constant is the
  // inverse.
  EXPECT_EQ(MM_POR_PT, 0.35277777777777775);
  EXPECT_EQ(PT_POR_MM, 2.834645669291339);
  EXPECT_EQ(TRACEJADO_PADRAO, (Tracejado{2.4, 1.6}));
  EXPECT_DOUBLE_EQ(CanvasGravador().altura_texto(9.0), 9.0 * MM_POR_PT);
}

// Widths of the recording canvas: a tenth of the size per character, 0.112 in bold.
TEST(Canvas, MaiorTamanhoQueCabe) {
  struct Caso {
    const char* caso;
    const char* texto;
    double largura, altura;
    OpcoesAjuste opcoes;
    std::optional<double> esperado;
  };
  // Ten letters at size t are 10 × 0.1 × t = t mm wide, so 5 mm allows 5 pt, while 3 mm would need
  // 3 pt, under the default minimum. Five bold letters take 0.56 × t, so 10 mm allows about 17.86
  // pt, within that case's own limits of 2 and 20.
  const Caso casos[] = {
      {"texto vazio", "", 50, 10, {}, std::nullopt},
      {"caixa sem largura", "abc", 0, 10, {}, std::nullopt},
      {"caixa sem altura", "abc", 50, -1, {}, std::nullopt},
      {"texto curto em caixa grande", "abc", 50, 50, {}, 11.0},
      {"a altura limita", "abc", 1000, 3.5, {}, 3.5 / 0.35277777777777775},
      {"a largura limita", "abcdefghij", 5.0, 50, {}, 5.0},
      {"só cabe abaixo do mínimo", "abcdefghij", 3.0, 50, {}, std::nullopt},
      {"mínimo e máximo próprios, negrito", "abcde", 10.0, 50, {20.0, 2.0, true}, 10.0 / 0.56},
  };
  CanvasGravador c;
  for (const auto& k : casos) {
    const auto t = c.maior_tamanho_que_cabe(k.texto, k.largura, k.altura, k.opcoes);
    ASSERT_EQ(t.has_value(), k.esperado.has_value()) << k.caso;
    if (t) {
      EXPECT_DOUBLE_EQ(*t, *k.esperado) << k.caso;
    }
  }
  EXPECT_NEAR(*c.maior_tamanho_que_cabe("abc", 1000, 3.5), 9.92, 0.005);
}

TEST(Canvas, TextoCortado) {
  struct Caso {
    const char* caso;
    const char* texto;
    double largura;
    bool negrito;
    const char* esperado;
  };
  // At size 10 a character is 1 mm wide, 1.12 mm in bold, and the ellipsis counts as one. Bold
  // "abcd" and "abc…" both need 4.48 mm; "ab…" takes 3.36 mm and fits in 4.
  const Caso casos[] = {
      {"cabe inteiro", "Chapa 1", 10.0, false, "Chapa 1"},
      {"cabe na medida exata", "Chapa 1", 7.0, false, "Chapa 1"},
      {"brancos antes da reticência somem", "Ab cdef", 4.0, false, "Ab…"},
      {"conta caracteres, não bytes", "Ação final", 3.0, false, "Aç…"},
      {"duas letras sem espaço nem para a primeira", "ab", 1.5, false, ""},
      {"uma letra que não cabe", "a", 0.5, false, ""},
      {"negrito mede mais largo", "abcd", 4.0, true, "ab…"},
      {"sem negrito o mesmo texto cabe", "abcd", 4.0, false, "abcd"},
  };
  CanvasGravador c;
  for (const auto& k : casos) EXPECT_EQ(c.texto_cortado(k.texto, k.largura, 10.0, k.negrito), k.esperado) << k.caso;
}

TEST(Canvas, FormasVaziasNaoChegamASuperficie) {
  CanvasGravador c;
  c.texto(10, 10, "");
  c.retangulo(10, 10, 0, 5, {.preenchimento = "#ffffff"});
  c.retangulo(10, 10, 5, -1, {.traco = "#000000"});
  c.retangulo(10, 10, 5, 5, {});  // neither stroke nor fill
  c.caminho({}, {.traco = "#000000"});
  c.caminho({{{0, 0}}, {}}, {.traco = "#000000"});
  EXPECT_TRUE(c.pinturas.empty());

  // The single-point ring is dropped and the triangle moves to index 0; the two-point ring stays,
  // so two points are enough for a ring.
  c.caminho({{{0, 0}}, {{0, 0}, {5, 0}, {5, 5}}, {{1, 1}, {2, 1}}}, {.preenchimento = "#ffffff"});
  ASSERT_EQ(c.pinturas.size(), 1u);
  ASSERT_EQ(c.pinturas[0].aneis.size(), 2u);
  EXPECT_EQ(c.pinturas[0].aneis[0].size(), 3u);
}

TEST(Canvas, EspessuraMinimaETracejadoSoComTraco) {
  CanvasGravador c;
  c.linha(0, 0, 10, 0, {.espessura_mm = 0.01});
  c.retangulo(0, 0, 5, 5, {.traco = "#000000", .espessura_mm = 0.0, .tracejado = TRACEJADO_PADRAO});
  c.retangulo(0, 0, 5, 5, {.preenchimento = "#ffffff", .tracejado = TRACEJADO_PADRAO});
  c.caminho({{{0, 0}, {5, 0}, {5, 5}}}, {.preenchimento = "#ffffff", .tracejado = TRACEJADO_PADRAO});
  ASSERT_EQ(c.pinturas.size(), 4u);
  // Both 0.01 and 0.0 are raised to 0.05 mm. The last two shapes have a fill and no stroke, so
  // their dashes are removed.
  EXPECT_EQ(c.pinturas[0].linha.espessura_mm, 0.05);
  EXPECT_EQ(c.pinturas[1].forma.espessura_mm, 0.05);
  EXPECT_EQ(c.pinturas[1].forma.tracejado, TRACEJADO_PADRAO);
  EXPECT_EQ(c.pinturas[2].forma.tracejado, std::nullopt);
  EXPECT_EQ(c.pinturas[3].forma.tracejado, std::nullopt);
}

}  // namespace
}  // namespace ravelin
