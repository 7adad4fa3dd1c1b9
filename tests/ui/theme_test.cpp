/*
 * Pins the look of the program: the colours of both themes, the tints mixed from them, the Qt
 * palette, the style sheet and the font sizes. The current theme and the text size are shared
 * state: definir_tema and aplicar_escala_de_fonte change them, and paleta(), folha_de_estilo and
 * the font functions read them when called. A test therefore sets the state first and takes its
 * result afterwards. Colours are compared as exact text, so a change of one step in one channel
 * fails.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QPalette>
#include <array>
#include <clocale>
#include <cstdio>
#include <string>

#include "core/exceptions.h"
#include "ui/theme.h"

namespace ravelin::tema {
namespace {

// QColor::name() writes "#rrggbb" in lower case, so the expected values in the tables must be
// lower case too.
std::string hex(const QColor& c) { return c.name().toStdString(); }

TEST(TemaTokens, ValoresDosDoisTemas) {
  struct Caso {
    const char* nome;
    // A pointer to a data member lets one table row read the same token from both palettes through
    // ESCURO.*token and CLARO.*token.
    std::string_view Paleta::*token;
    const char* escuro;
    const char* claro;
  };
  const Caso casos[] = {
      {"FUNDO", &Paleta::FUNDO, "#0a0f1c", "#f2f5fa"},
      {"FUNDO_2", &Paleta::FUNDO_2, "#0f1626", "#e9edf5"},
      {"FUNDO_3", &Paleta::FUNDO_3, "#141d31", "#ffffff"},
      {"TEXTO", &Paleta::TEXTO, "#eef2fb", "#16203a"},
      {"TEXTO_2", &Paleta::TEXTO_2, "#a8b4cc", "#48546e"},
      {"TEXTO_3", &Paleta::TEXTO_3, "#74819c", "#5f6b85"},
      {"SUPERFICIE", &Paleta::SUPERFICIE, "#111a2c", "#ffffff"},
      {"SUPERFICIE_2", &Paleta::SUPERFICIE_2, "#161f34", "#e7ecf5"},
      {"SUPERFICIE_ALTA", &Paleta::SUPERFICIE_ALTA, "#1d2740", "#dbe2f0"},
      {"CAMPO", &Paleta::CAMPO, "#0d1526", "#ffffff"},
      {"LINHA", &Paleta::LINHA, "#1e2739", "#dde3ee"},
      {"LINHA_FORTE", &Paleta::LINHA_FORTE, "#566178", "#848c9d"},
      {"BORDA_CAMPO", &Paleta::BORDA_CAMPO, "#626d84", "#79849a"},
      {"SELECAO", &Paleta::SELECAO, "#3d62ba", "#2b50aa"},
      {"SELECAO_SUAVE", &Paleta::SELECAO_SUAVE, "#222e4f", "#d3ddf2"},
      {"AZUL_BRILHO", &Paleta::AZUL_BRILHO, "#6f96f0", "#2b50aa"},
      {"AMBAR", &Paleta::AMBAR, "#f3b61f", "#8a6100"},
      {"VERDE", &Paleta::VERDE, "#3ecf8e", "#127152"},
      {"VERMELHO", &Paleta::VERMELHO, "#f0645c", "#b8332b"},
      {"SOMBRA", &Paleta::SOMBRA, "#04070e", "#aeb6c6"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(ESCURO.*c.token, c.escuro) << c.nome;
    EXPECT_EQ(CLARO.*c.token, c.claro) << c.nome;
  }
  // These two stand outside the palettes and have one value for both themes. They match
  // AZUL_BRILHO of the light theme and AMBAR of the dark one.
  EXPECT_EQ(AZUL, "#2b50aa");
  EXPECT_EQ(AMBAR_MARCA, "#f3b61f");
  EXPECT_EQ(TEMAS[0].nome, "escuro");
  EXPECT_EQ(TEMAS[1].nome, "claro");
  EXPECT_TRUE(ESCURO.escuro);
  EXPECT_FALSE(CLARO.escuro);
}

TEST(TemaTokens, TintasCalculadas) {
  struct Caso {
    const char* nome;
    // Tints are computed by member functions, so the table holds pointers to functions and the
    // loop calls each on both palettes.
    std::string (Paleta::*tinta)() const;
    const char* escuro;
    const char* claro;
  };
  const Caso casos[] = {
      {"AMBAR_FUNDO", &Paleta::AMBAR_FUNDO, "#363125", "#f7f4ed"},
      {"AMBAR_BORDA", &Paleta::AMBAR_BORDA, "#a37e21", "#98741f"},
      {"AZUL_FUNDO", &Paleta::AZUL_FUNDO, "#1f2c48", "#f0f3f9"},
      {"AZUL_BORDA", &Paleta::AZUL_BORDA, "#4d69a9", "#4465b4"},
      {"VERDE_FUNDO", &Paleta::VERDE_FUNDO, "#173538", "#eef5f3"},
      {"VERDE_BORDA", &Paleta::VERDE_BORDA, "#2e8e6a", "#2e8267"},
      {"VERMELHO_FUNDO", &Paleta::VERMELHO_FUNDO, "#35232f", "#faf1f0"},
      {"VERMELHO_BORDA", &Paleta::VERMELHO_BORDA, "#a14949", "#c14b44"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ((ESCURO.*c.tinta)(), c.escuro) << c.nome;
    EXPECT_EQ((CLARO.*c.tinta)(), c.claro) << c.nome;
  }
}

TEST(TemaPaleta, PapeisEGrupoDesabilitado) {
  struct Caso {
    QPalette::ColorGroup grupo;
    QPalette::ColorRole papel;
    const char* escuro;
    const char* claro;
  };
  // The disabled group is listed apart because its text roles share one muted colour and its
  // fields and buttons fall back to FUNDO_2. Shadow is the same in both groups, which guards
  // against dimming it by mistake.
  const Caso casos[] = {
      {QPalette::Active, QPalette::Window, "#0a0f1c", "#f2f5fa"},
      {QPalette::Inactive, QPalette::WindowText, "#eef2fb", "#16203a"},
      {QPalette::Active, QPalette::Base, "#0d1526", "#ffffff"},
      {QPalette::Active, QPalette::AlternateBase, "#171e2d", "#e2e6ee"},
      {QPalette::Active, QPalette::PlaceholderText, "#74819c", "#5f6b85"},
      {QPalette::Active, QPalette::Button, "#161f34", "#e7ecf5"},
      {QPalette::Active, QPalette::BrightText, "#ffffff", "#ffffff"},
      {QPalette::Active, QPalette::Highlight, "#3d62ba", "#2b50aa"},
      {QPalette::Active, QPalette::ToolTipBase, "#141d31", "#ffffff"},
      {QPalette::Active, QPalette::Link, "#6f96f0", "#2b50aa"},
      {QPalette::Active, QPalette::LinkVisited, "#a8b4cc", "#48546e"},
      {QPalette::Active, QPalette::Shadow, "#04070e", "#aeb6c6"},
      {QPalette::Active, QPalette::Dark, "#0a0f1c", "#f2f5fa"},
      {QPalette::Active, QPalette::Mid, "#1e2739", "#dde3ee"},
      {QPalette::Active, QPalette::Midlight, "#1d2740", "#dbe2f0"},
      {QPalette::Active, QPalette::Light, "#566178", "#848c9d"},
      {QPalette::Disabled, QPalette::WindowText, "#4f596f", "#929bae"},
      {QPalette::Disabled, QPalette::Text, "#4f596f", "#929bae"},
      {QPalette::Disabled, QPalette::ButtonText, "#4f596f", "#929bae"},
      {QPalette::Disabled, QPalette::Link, "#4f596f", "#929bae"},
      {QPalette::Disabled, QPalette::Base, "#0f1626", "#e9edf5"},
      {QPalette::Disabled, QPalette::Button, "#0f1626", "#e9edf5"},
      {QPalette::Disabled, QPalette::Highlight, "#566178", "#848c9d"},
      {QPalette::Disabled, QPalette::Shadow, "#04070e", "#aeb6c6"},
  };
  definir_tema(ESCURO);
  // Each palette is taken right after its theme is set. QPalette holds values, so the dark one
  // stays dark when the theme changes on the next line.
  QPalette escuro = paleta();
  definir_tema(CLARO);
  QPalette claro = paleta();
  for (const auto& c : casos) {
    EXPECT_EQ(hex(escuro.color(c.grupo, c.papel)), c.escuro) << c.grupo << "/" << c.papel;
    EXPECT_EQ(hex(claro.color(c.grupo, c.papel)), c.claro) << c.grupo << "/" << c.papel;
  }
}

TEST(TemaMistura, MeiosVaoAoParEFatorLimitado) {
  EXPECT_EQ(mistura("#2b50aa", "#0a0f1c", 0.25), "#234086");  // blue 134.5 goes to 134
  EXPECT_EQ(mistura("#2b50aa", "#0a0f1c", 1.7), "#0a0f1c");
  EXPECT_EQ(mistura("#2b50aa", "#0a0f1c", -1), "#2b50aa");
  EXPECT_EQ(mistura("#000000", "#FFFFFF", 0.5), "#808080");  // 127.5 goes to 128
  EXPECT_EQ(mistura("#000000", "#030303", 0.5), "#020202");  // 1.5 goes to 2
}

TEST(TemaMistura, CorInvalidaRecusada) {
  // Among the refused texts are one with a digit too few, one without the # and one with a letter
  // that is not hexadecimal.
  for (const char* ruim : {"#2b50a", "2b50aa", "#2b50ag", ""}) {
    try {
      mistura(ruim, "#000000", 0.5);
      // Reached only when no exception came, so a colour accepted in silence counts as a failure.
      ADD_FAILURE() << ruim;
    } catch (const ValidationError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Cor hexadecimal inválida: '") + ruim + "'");
    }
  }
}

// The hex pairs turn into decimal channels, 14 1d 31 into 20, 29, 49. The opacity is held between
// 0 and 1 and written with three decimals, even when it is whole.
TEST(TemaMistura, TransparenteComTresCasas) {
  EXPECT_EQ(transparente(ESCURO.FUNDO_3, 0.94), "rgba(20, 29, 49, 0.940)");
  EXPECT_EQ(transparente(CLARO.FUNDO_3, 0.94), "rgba(255, 255, 255, 0.940)");
  EXPECT_EQ(transparente("#000000", 1.5), "rgba(0, 0, 0, 1.000)");
  EXPECT_EQ(transparente("#000000", -0.2), "rgba(0, 0, 0, 0.000)");
}

// Qt sets LC_NUMERIC from the environment; under pt_BR "%.3f" writes a comma, which would
// break the rgba() rule of the sheet.
TEST(TemaMistura, FolhaSobLocalidadeBrasileira) {
  // Copied into a string because setlocale returns a pointer to storage that a later call may
  // overwrite.
  std::string anterior = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr) << "a localidade pt_BR.UTF-8 não está instalada";
  // A control: this text must come out with a comma, or the locale was not really in force and the
  // checks on the sheets would prove nothing.
  char com_virgula[16];
  std::snprintf(com_virgula, sizeof com_virgula, "%.3f", 0.94);
  // Built under the theme current on entry, which the checks below expect to be the dark one.
  std::string escura = folha_de_estilo(true);
  definir_tema(CLARO);
  std::string clara = folha_de_estilo(true);
  // Restored before the checks, which need only the strings already built, so the locale does not
  // leak into later tests.
  std::setlocale(LC_ALL, anterior.c_str());
  EXPECT_STREQ(com_virgula, "0,940");
  EXPECT_NE(escura.find("rgba(20, 29, 49, 0.940)"), std::string::npos);
  EXPECT_NE(clara.find("rgba(255, 255, 255, 0.940)"), std::string::npos);
  EXPECT_EQ(escura.find("0,940"), std::string::npos);
}

TEST(TemaEstado, ChaveDesconhecidaDaOsPadroes) {
  EXPECT_EQ(definir_tema("claro").nome, "claro");
  EXPECT_EQ(tema_atual().nome, "claro");
  // An unknown name does not keep the current theme: the light one was in force and the dark
  // default replaces it. tema_por_nome only looks up and answers with a null pointer.
  EXPECT_EQ(definir_tema("sepia"), ESCURO);
  EXPECT_EQ(tema_atual(), ESCURO);
  EXPECT_EQ(tema_por_nome("sepia"), nullptr);

  EXPECT_EQ(aplicar_escala_de_fonte("maior"), 14);
  // The size behaves the same way: after 14, an unknown key gives the default of 10 and not the
  // last valid size.
  EXPECT_EQ(aplicar_escala_de_fonte("enorme"), 10);
  EXPECT_EQ(corpo_pt(), 10);
}

TEST(TemaEstado, MarcaDeAjudaSegueOTamanho) {
  struct Caso {
    const char* escala;
    int corpo, lado, glifo;
  };
  // The side follows the body at 2.4 times, rounded: 12 × 2.4 = 28.8 gives 29 and 14 × 2.4 = 33.6
  // gives 34. The glyph is half the side, so 29 leads to 14.5.
  for (const auto& c : {Caso{"normal", 10, 24, 12}, Caso{"grande", 12, 29, 14}, Caso{"maior", 14, 34, 17}}) {
    EXPECT_EQ(aplicar_escala_de_fonte(c.escala), c.corpo) << c.escala;
    EXPECT_EQ(lado_do_icone_ajuda(), c.lado) << c.escala;
    EXPECT_EQ(corpo_do_icone_ajuda(), c.glifo) << c.escala;  // 14.5 goes to 14
  }
}

TEST(TemaFontes, PrimeiraFamiliaInstalada) {
  // The missing family is skipped and the next installed one wins. A list without a match gives an
  // empty name.
  EXPECT_EQ(primeira_familia_instalada(std::array<std::string_view, 2>{"Família Que Não Existe", "DejaVu Sans"}),
            "DejaVu Sans");
  EXPECT_EQ(primeira_familia_instalada(std::array<std::string_view, 1>{"Família Que Não Existe"}), "");
  std::string base = primeira_familia_instalada(FAMILIAS);
  ASSERT_EQ(base, "Inter") << "fonts-inter não está instalado";
  QFont f = fonte_base();
  EXPECT_EQ(f.family().toStdString(), base);
  // QFont::family() repeats the name asked for, while QFontInfo tells which font Qt really uses,
  // so this line catches a silent replacement.
  EXPECT_EQ(QFontInfo(f).family().toStdString(), base);
  EXPECT_EQ(f.pointSize(), 10);
  aplicar_escala_de_fonte("grande");
  EXPECT_EQ(fonte_base().pointSize(), 12);
}

TEST(TemaFontes, MonoEOlho) {
  EXPECT_EQ(fonte_mono().pointSize(), 9);
  EXPECT_FALSE(fonte_mono().bold());
  // An explicit size and weight override the defaults, which follow the text size.
  QFont mono = fonte_mono(11, true);
  EXPECT_EQ(mono.pointSize(), 11);
  EXPECT_TRUE(mono.bold());
  EXPECT_EQ(mono.styleHint(), QFont::Monospace);
  EXPECT_EQ(QFontInfo(mono).family().toStdString(), "JetBrains Mono");

  struct Caso {
    const char* escala;
    int mono, olho;
  };
  // The monospaced font stays one point below the body and the heading font two: a body of 14
  // gives 13 and 12.
  for (const auto& c : {Caso{"normal", 9, 8}, Caso{"grande", 11, 10}, Caso{"maior", 13, 12}}) {
    aplicar_escala_de_fonte(c.escala);
    EXPECT_EQ(fonte_mono().pointSize(), c.mono) << c.escala;
    QFont olho = fonte_olho();
    EXPECT_EQ(olho.pointSize(), c.olho) << c.escala;
    EXPECT_GE(olho.pointSize(), 7);
    EXPECT_TRUE(olho.bold());
    EXPECT_EQ(olho.capitalization(), QFont::AllUppercase);
    EXPECT_EQ(olho.letterSpacingType(), QFont::PercentageSpacing);
    // In percentage spacing 100 is the normal width, so 118 widens the letters by 18 %, whatever
    // the point size.
    EXPECT_DOUBLE_EQ(olho.letterSpacing(), 118.0);
  }
}

}  // namespace
}  // namespace ravelin::tema
