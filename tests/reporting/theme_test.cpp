/*
 * Pins the paper palette to exact colours and checks how colour strings are read. The colour
 * functions take and return hexadecimal text, so most results are compared as lowercase strings,
 * rounding included. The last test asks for the same colours through the ProtocoloDePaleta
 * interface, which must agree with the constants and free functions.
 */
#include "reporting/theme.h"

#include <gtest/gtest.h>

#include <functional>

#include "../core/recusa.h"

namespace ravelin {
namespace {

using namespace theme;

// The calculation is stored as a function so that it runs in the test loop, beside its case name.
struct CasoCor {
  const char* caso;
  std::function<std::string()> calcular;
  const char* esperado;
};

TEST(PaletaPapel, ValoresCalculados) {
  // Lightening moves a channel towards 255: 0x2f is 47, and 47 + 208 × 0.82 = 217.56 gives 218, or
  // da. Factors are held between 0 and 1, and indexes wrap in both directions over ten colours, so
  // -1 and -11 both mean 9. Halves go to the even number: 0.5, 1.5 and 2.5 become 0, 2 and 2.
  const CasoCor casos[] = {
      {"contorno da cor 0", [] { return cor_do_contorno(0); }, "#4f6777"},
      {"faixa de título", [] { return clarear("#2f6fb0", 0.82); }, "#dae5f1"},
      {"índice 13", [] { return cor_da_peca(13); }, "#c4a3dd"},
      {"índice 10 volta ao 0", [] { return cor_da_peca(10); }, "#8fbcd9"},
      {"índice -1 é o último", [] { return cor_da_peca(-1); }, "#bfae90"},
      {"índice -11 é o último", [] { return cor_da_peca(-11); }, "#bfae90"},
      {"escurecer além de 1", [] { return escurecer("#8fbcd9", 1.5); }, "#000000"},
      {"clarear abaixo de 0 só baixa a caixa", [] { return clarear("#ABCDEF", -1.0); }, "#abcdef"},
      {"clarear além de 1", [] { return clarear("#123456", 7.0); }, "#ffffff"},
      {"metades ao par ao escurecer", [] { return escurecer("#010305", 0.5); }, "#000202"},
      {"metades ao par ao clarear", [] { return clarear("#000204", 0.5); }, "#808082"},
      {"texto sobre preto", [] { return cor_de_texto_sobre("#000000"); }, "#ffffff"},
      {"texto sobre branco", [] { return cor_de_texto_sobre("#ffffff"); }, "#1c2733"},
      {"rótulo de sobra", [] { return cor_de_rotulo_de_sobra("#2f9e6b"); }, "#237650"},  // 118.5 goes to 118
  };
  for (const auto& c : casos) EXPECT_EQ(c.calcular(), c.esperado) << c.caso;
}

TEST(PaletaPapel, LeituraDeCores) {
  // The short form doubles its digits, and both the "#" and the letter case are optional.
  EXPECT_EQ(rgb("#abc"), rgb("#aabbcc"));
  EXPECT_EQ(rgb("aabbcc"), rgb("#aabbcc"));
  EXPECT_EQ(rgb("#AABBCC"), rgb("#aabbcc"));
  const Rgb c = rgb("#1c2733");
  EXPECT_DOUBLE_EQ(c.r, 28 / 255.0);
  EXPECT_DOUBLE_EQ(c.g, 39 / 255.0);
  EXPECT_DOUBLE_EQ(c.b, 51 / 255.0);
  EXPECT_EQ(hex_de_rgb(rgb("#1C2733")), "#1c2733");

  // Besides wrong lengths and letters, the list has a space and a plus sign inside six characters,
  // which some number parsers would let through. The message repeats the input unchanged.
  for (const char* ruim : {"#abcde", "", "#", "#abcdefa", "#ggg000", "#12 456", "#+1f2f3"})
    EXPECT_EQ(mensagem_de_recusa([&] { rgb(ruim); }), std::string("Cor hexadecimal inválida: '") + ruim + "'")
        << ruim;
  // The functions built on rgb refuse the same way.
  EXPECT_EQ(mensagem_de_recusa([] { clarear("#12", 0.5); }), "Cor hexadecimal inválida: '#12'");
}

TEST(PaletaPapel, CoresDePecaPedemTextoEscuro) {
  // Starts at the luminance of white, the highest possible, and ends as the lowest in the palette.
  // That darkest piece colour, the last one, must still call for dark text.
  double menor = 1.0;
  for (auto cor : PALETA_PECAS) {
    menor = std::min(menor, luminancia(cor));
    EXPECT_EQ(cor_de_texto_sobre(cor), COR_TEXTO) << cor;
  }
  EXPECT_NEAR(menor, 0.689, 0.001);
  EXPECT_NEAR(luminancia("#bfae90"), menor, 1e-12);
}

TEST(PaletaPapel, RespondeAoProtocolo) {
  // Held by reference to the interface, so the calls go the way a drawing routine given any
  // palette would make them.
  const ProtocoloDePaleta& p = paleta_papel();
  const std::pair<std::string, std::string_view> cores[] = {
      {p.COR_CHAPA(), COR_CHAPA},         {p.COR_BORDA_CHAPA(), COR_BORDA_CHAPA},
      {p.COR_MARGEM(), COR_MARGEM},       {p.COR_TEXTO(), COR_TEXTO},
      {p.COR_TEXTO_FRACO(), COR_TEXTO_FRACO}, {p.COR_SOBRA(), COR_SOBRA},
      {p.COR_SOBRA_FUNDO(), COR_SOBRA_FUNDO}, {p.COR_INVALIDO(), COR_INVALIDO},
      {p.COR_INVALIDO_FUNDO(), COR_INVALIDO_FUNDO}, {p.COR_COTA(), COR_COTA},
      {p.COR_COTA_TEXTO(), "#8b939c"},
  };
  for (const auto& [respondida, constante] : cores) EXPECT_EQ(respondida, constante);
  EXPECT_EQ(p.cor_da_peca(13), "#c4a3dd");
  EXPECT_EQ(p.cor_do_contorno(0), "#4f6777");
  EXPECT_EQ(p.cor_de_texto_sobre("#000000"), "#ffffff");
  EXPECT_EQ(p.cor_de_rotulo_de_sobra("#2f9e6b"), "#237650");
}

}  // namespace
}  // namespace ravelin
