/*
 * Pins the colours the drawing canvas uses in the light and dark themes. The same palette is
 * reached by colour name, by free functions and through the protocol object shared with the
 * report, and the tests check that these routes agree. The current theme is process-wide state
 * that stays set after a test, so each test sets the theme before reading colours that depend on
 * it. Light colours are compared with the report's own, dark ones with mixes of the theme's tokens
 * and with fixed values.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "reporting/theme.h"
#include "ui/canvas_theme.h"
#include "ui/theme.h"

namespace ravelin::canvas_theme {
namespace {

using tema::mistura;

// One row ties three views of a colour: the name used for lookup, the protocol method, held as a
// member pointer so one loop can call it on either palette, and the report's constant.
struct Papel {
  const char* nome;
  std::string (ProtocoloDePaleta::*no_protocolo)() const;
  const char* papel;
};

// The colours of the report palette's protocol, as the report answers them.
const Papel PAPEIS_DO_PROTOCOLO[] = {
    {"COR_CHAPA", &ProtocoloDePaleta::COR_CHAPA, theme::COR_CHAPA},
    {"COR_BORDA_CHAPA", &ProtocoloDePaleta::COR_BORDA_CHAPA, theme::COR_BORDA_CHAPA},
    {"COR_MARGEM", &ProtocoloDePaleta::COR_MARGEM, theme::COR_MARGEM},
    {"COR_TEXTO", &ProtocoloDePaleta::COR_TEXTO, theme::COR_TEXTO},
    {"COR_TEXTO_FRACO", &ProtocoloDePaleta::COR_TEXTO_FRACO, theme::COR_TEXTO_FRACO},
    {"COR_SOBRA", &ProtocoloDePaleta::COR_SOBRA, theme::COR_SOBRA},
    {"COR_SOBRA_FUNDO", &ProtocoloDePaleta::COR_SOBRA_FUNDO, theme::COR_SOBRA_FUNDO},
    {"COR_INVALIDO", &ProtocoloDePaleta::COR_INVALIDO, theme::COR_INVALIDO},
    {"COR_INVALIDO_FUNDO", &ProtocoloDePaleta::COR_INVALIDO_FUNDO, theme::COR_INVALIDO_FUNDO},
    {"COR_COTA", &ProtocoloDePaleta::COR_COTA, theme::COR_COTA},
    {"COR_COTA_TEXTO", &ProtocoloDePaleta::COR_COTA_TEXTO, theme::COR_COTA_TEXTO},
};

// In the light theme the screen must match the printed report, colour for colour.
TEST(PaletaDesenho, ClaroEOPapel) {
  tema::definir_tema(tema::CLARO);
  EXPECT_FALSE(paleta_atual().escuro);
  const ProtocoloDePaleta& tela = paleta_da_tela();
  const ProtocoloDePaleta& papel = theme::paleta_papel();
  for (const auto& p : PAPEIS_DO_PROTOCOLO) {
    EXPECT_EQ(cor_por_nome(p.nome), p.papel) << p.nome;
    // Calls the same method on the screen's and the report's palette, so a colour wired to the
    // wrong method shows up under its name.
    EXPECT_EQ((tela.*p.no_protocolo)(), (papel.*p.no_protocolo)()) << p.nome;
  }
  struct Outro {
    const char* nome;
    const char* papel;
  };
  // These are looked up by name alone. Several canvas roles borrow a report colour: the cutting
  // torch and the lead share the selection colour, and the piercing torch takes the invalid one.
  for (const auto& o : {Outro{"COR_FUNDO", theme::COR_FUNDO}, Outro{"COR_SOMBRA", theme::COR_SOMBRA},
                        Outro{"COR_GRADE", theme::COR_GRADE}, Outro{"COR_SELECAO", theme::COR_SELECAO},
                        Outro{"COR_DESTAQUE", theme::COR_DESTAQUE}, Outro{"COR_REGUA", theme::COR_REGUA},
                        Outro{"COR_CHAPA_TOPO", theme::COR_CHAPA}, Outro{"COR_PERCURSO", theme::COR_TEXTO},
                        Outro{"COR_PERCURSO_LEAD", theme::COR_SELECAO}, Outro{"COR_PERCURSO_ABA", theme::COR_SOBRA},
                        Outro{"COR_TOCHA_CORTE", theme::COR_SELECAO}, Outro{"COR_TOCHA_PERFURACAO", theme::COR_INVALIDO},
                        Outro{"COR_PAPEL", theme::COR_PAPEL}, Outro{"COR_TEXTO_CLARO", theme::COR_TEXTO_CLARO}})
    EXPECT_EQ(cor_por_nome(o.nome), o.papel) << o.nome;
  EXPECT_EQ(CLARO.COR_SOBRA_HACHURA, clarear(theme::COR_SOBRA, 0.55));
  EXPECT_EQ(CLARO.COR_PERCURSO_RAPIDO, escurecer(theme::COR_GRADE, 0.35));
  // 3 and 9 lie inside the ten-colour table; 13 and -1 lie outside, so both palettes must bring
  // them back into range in the same way.
  for (int i : {3, 9, 13, -1}) {
    EXPECT_EQ(cor_da_peca(i), theme::cor_da_peca(i)) << i;
    EXPECT_EQ(tela.cor_da_peca(i), papel.cor_da_peca(i)) << i;
    EXPECT_EQ(tela.cor_do_contorno(i), papel.cor_do_contorno(i)) << i;
    EXPECT_EQ(cor_de_amostra(i), cor_da_peca(i)) << i;
  }
  // A literal value, because the comparisons above would still pass if both palettes changed
  // together.
  EXPECT_EQ(cor_da_peca(3), "#c4a3dd");
  // A mid tone and the two extremes, so the choice of text colour is tried on both dark and light
  // backgrounds.
  for (const char* fundo : {"#8fbcd9", "#000000", "#ffffff"}) {
    EXPECT_EQ(tela.cor_de_texto_sobre(fundo), papel.cor_de_texto_sobre(fundo)) << fundo;
    EXPECT_EQ(tela.cor_de_rotulo_de_sobra(fundo), papel.cor_de_rotulo_de_sobra(fundo)) << fundo;
  }
  EXPECT_EQ(contorno_de(theme::COR_INVALIDO), "#762927");
}

// Each mixed colour of the dark palette from the tokens it is made of.
TEST(PaletaDesenho, EscuroDerivadoDosTokens) {
  const auto& t = tema::ESCURO;
  // These read the dark palette directly, so they hold whatever theme is current. Most mixes start
  // from the sheet colour, so changing COR_CHAPA moves the grid, leftover, invalid and rapid-move
  // colours too.
  EXPECT_EQ(ESCURO.COR_FUNDO, mistura(t.FUNDO, "#000000", 0.45));
  EXPECT_EQ(ESCURO.COR_GRADE, mistura(ESCURO.COR_CHAPA, "#ffffff", 0.34));
  EXPECT_EQ(ESCURO.COR_SOBRA_FUNDO, mistura(ESCURO.COR_CHAPA, t.VERDE, 0.10));
  EXPECT_EQ(ESCURO.COR_SOBRA_HACHURA, mistura(ESCURO.COR_CHAPA, t.VERDE, 0.55));
  EXPECT_EQ(ESCURO.COR_INVALIDO_FUNDO, mistura(ESCURO.COR_CHAPA, t.VERMELHO, 0.22));
  EXPECT_EQ(ESCURO.COR_PERCURSO_RAPIDO, mistura(ESCURO.COR_CHAPA, "#ffffff", 0.55));

  struct Caso {
    const char* nome;
    // A view accepts both the literals and the theme's tokens in one table.
    std::string_view esperado;
  };
  // The theme is chosen by its name here, while other tests pass the palette itself.
  tema::definir_tema("escuro");
  // Plain roles must equal their token exactly, and mixed ones are fixed as literals, so a changed
  // token or mix ratio is noticed. COR_PAPEL stays white even in the dark theme.
  for (const auto& c : {Caso{"COR_FUNDO", "#06080f"}, Caso{"COR_CHAPA", "#101a2e"}, Caso{"COR_CHAPA_TOPO", "#0a1120"},
                        Caso{"COR_TEXTO", t.TEXTO}, Caso{"COR_TEXTO_FRACO", t.TEXTO_2}, Caso{"COR_SOBRA", t.VERDE},
                        Caso{"COR_INVALIDO", t.VERMELHO}, Caso{"COR_SELECAO", tema::AMBAR_MARCA},
                        Caso{"COR_DESTAQUE", t.AZUL_BRILHO}, Caso{"COR_REGUA", t.LINHA_FORTE},
                        Caso{"COR_PERCURSO", t.TEXTO}, Caso{"COR_PERCURSO_LEAD", tema::AMBAR_MARCA},
                        Caso{"COR_PERCURSO_ABA", t.VERDE}, Caso{"COR_TOCHA_CORTE", tema::AMBAR_MARCA},
                        Caso{"COR_TOCHA_PERFURACAO", t.VERMELHO}, Caso{"COR_COTA_TEXTO", "#8798b8"},
                        Caso{"COR_PAPEL", "#ffffff"}})
    EXPECT_EQ(cor_por_nome(c.nome), c.esperado) << c.nome;
}

// The dark fills and labels of the ten part colours; indices 3 and 9 hit a half.
TEST(PaletaDesenho, PecasNoEscuro) {
  // For each index: the paper colour, the dark fill and the label colour that goes on that fill.
  struct Caso {
    int indice;
    const char* papel;
    const char* preenchimento;
    const char* rotulo;
  };
  // The expected fills agree with 38% of the paper colour over the sheet #101a2e. Index 0 red: 16
  // + 0.38 × (143 − 16) = 64.26, so 0x40. The halves go to the even number: index 3 blue is 112.5,
  // expected as 112 (0x70), and index 9 red is 82.5, expected as 82 (0x52).
  const Caso casos[] = {
      {0, "#8fbcd9", "#40586f", "#d5dadf"}, {1, "#f2b45c", "#66553f", "#dddad5"},
      {2, "#93cba2", "#425d5a", "#d5dbdb"}, {3, "#c4a3dd", "#544e70", "#d9d8e0"},
      {4, "#ef9d9d", "#654c58", "#ddd8da"}, {5, "#7fcfcb", "#3a5f6a", "#d4dcde"},
      {6, "#e3cd6f", "#605e47", "#dcdcd7"}, {7, "#a9b6e2", "#4a5572", "#d7dae0"},
      {8, "#e6a4c6", "#614e68", "#dcd8de"}, {9, "#bfae90", "#525253", "#d9d9d9"},
  };
  tema::definir_tema(tema::ESCURO);
  const ProtocoloDePaleta& tela = paleta_da_tela();
  for (const auto& c : casos) {
    EXPECT_EQ(PALETA_PECAS[static_cast<std::size_t>(c.indice)], std::string_view(c.papel));
    EXPECT_EQ(cor_da_peca(c.indice), c.preenchimento) << c.indice;
    EXPECT_EQ(tela.cor_da_peca(c.indice), c.preenchimento) << c.indice;
    // The label is worked out from the fill, not from the index, so it must be given the dark
    // fill.
    EXPECT_EQ(cor_de_texto_sobre(c.preenchimento), c.rotulo) << c.indice;
    EXPECT_EQ(tela.cor_de_texto_sobre(c.preenchimento), c.rotulo) << c.indice;
    // In the dark theme the full paper colour moves to the outline and the sample swatch, which
    // keeps a part recognisable beside its dimmed fill.
    EXPECT_EQ(cor_do_contorno(c.indice), c.papel) << c.indice;
    EXPECT_EQ(cor_de_amostra(c.indice), c.papel) << c.indice;
  }
  EXPECT_EQ(cor_da_peca(13), "#544e70");
  // Both 13 and -7 land on index 3. C++ gives -7 % 10 = -7, so a bare remainder would index before
  // the table.
  EXPECT_EQ(cor_da_peca(-7), "#544e70");
  EXPECT_EQ(contorno_de(tema::ESCURO.VERMELHO), "#f7aaa5");
  EXPECT_EQ(cor_de_rotulo_de_sobra(ESCURO.COR_SOBRA), clarear(ESCURO.COR_SOBRA, 0.35));
}

// The protocol object asks the current theme at each call: a repaint takes the new colours.
TEST(PaletaDesenho, ProtocoloSegueOTema) {
  // Taken before the theme is set and kept through both changes: the same reference must answer
  // with new colours, so callers may hold on to it.
  const ProtocoloDePaleta& tela = paleta_da_tela();
  tema::definir_tema(tema::ESCURO);
  EXPECT_EQ(tela.COR_CHAPA(), "#101a2e");
  EXPECT_EQ(tela.COR_SOBRA(), tema::ESCURO.VERDE);
  tema::definir_tema(tema::CLARO);
  EXPECT_EQ(tela.COR_CHAPA(), theme::COR_CHAPA);
  EXPECT_EQ(tela.cor_da_peca(3), "#c4a3dd");
}

// COR_TOCHA_RAPIDO must give the rapid-move colour in every theme listed in TEMAS.
TEST(PaletaDesenho, CorPorNome) {
  for (const auto& paleta : tema::TEMAS) {
    tema::definir_tema(paleta);
    EXPECT_EQ(cor_por_nome("COR_TOCHA_RAPIDO"), cor_por_nome("COR_PERCURSO_RAPIDO")) << paleta.nome;
  }
  // "escuro" is a member of the palette but not a colour, so the lookup must refuse it like an
  // unknown name.
  for (const char* ruim : {"COR_INEXISTENTE", "rebaixo", "escuro", ""}) {
    try {
      cor_por_nome(ruim);
      // Reached when the lookup returns instead of throwing. The try block is written out because
      // the message, which must quote the refused name, is checked as well as the type.
      ADD_FAILURE() << ruim;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), std::string("módulo 'ravelin.ui.canvas_theme' não tem a cor '") + ruim + "'");
    }
  }
}

}  // namespace
}  // namespace ravelin::canvas_theme
