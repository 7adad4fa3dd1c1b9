/*
 * Checks on live widgets that applying a theme sets the application's style, palette, font, art
 * search path and style sheet, that open windows take the new colours, and that a label recolours
 * when its property changes. Colours come from rendered pixels through cor_em or from the widget's
 * palette. The tests share one application object, so each first applies the theme it needs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProxyStyle>
#include <QScrollArea>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include "apoio.h"
#include "core/assets.h"
#include "ui/qtexto.h"
#include "ui/theme.h"

namespace ravelin::tema {
namespace {

using teste::cor_em;

TEST(AplicarTema, InstalaEstiloPaletaFonteECaminhoDaArte) {
  const Paleta& instalado = aplicar_tema(*qApp, "claro");
  EXPECT_EQ(instalado, CLARO);
  EXPECT_EQ(tema_atual(), CLARO);
  // Under a style sheet the application's style wraps the theme's, which wraps Fusion.
  auto* estilo = QApplication::style()->findChild<QProxyStyle*>();
  ASSERT_NE(estilo, nullptr);
  EXPECT_EQ(estilo->baseStyle()->name(), "fusion");
  EXPECT_EQ(QApplication::palette().color(QPalette::Window).name(), "#f2f5fa");
  EXPECT_EQ(QApplication::font().family().toStdString(), "Inter");
  EXPECT_EQ(QDir::searchPaths(PREFIXO_ARTE), QStringList{qcaminho(assets::PASTA_UI())});
  EXPECT_EQ(qApp->styleSheet().toStdString(), folha_de_estilo());

  // Without a theme the current one goes in again, at the current text size.
  aplicar_escala_de_fonte("maior");
  EXPECT_EQ(aplicar_tema(*qApp), CLARO);
  EXPECT_EQ(QApplication::font().pointSize(), 14);
  // The light theme is current here, so ESCURO shows that an unknown name falls back to the dark
  // theme instead of keeping the current one.
  EXPECT_EQ(aplicar_tema(*qApp, "inexistente"), ESCURO);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window).name(), "#0a0f1c");
}

// Windows built under one theme take the other at once, without being rebuilt.
TEST(AplicarTema, JanelasAbertasMudamDeCor) {
  aplicar_tema(*qApp, ESCURO);
  QDialog dialogo;
  dialogo.resize(200, 120);
  QMenu menu;
  menu.addAction("Abrir");
  menu.addAction("Salvar");
  QScrollArea mesa;
  mesa.setObjectName(MESA_DESENHO);
  mesa.setWidget(new QWidget);
  // Stretches the empty child over the viewport, so the pixel read at (100, 60) of the 200 x 120
  // area lies on it.
  mesa.setWidgetResizable(true);
  mesa.resize(200, 120);
  dialogo.show();
  menu.show();
  mesa.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mesa));
  const QPoint meio_do_dialogo(100, 60), borda_do_menu(menu.width() / 2, 3), meio_da_mesa(100, 60);
  EXPECT_EQ(cor_em(dialogo, meio_do_dialogo), "#0a0f1c");
  EXPECT_EQ(cor_em(menu, borda_do_menu), "#141d31");
  EXPECT_EQ(cor_em(mesa, meio_da_mesa), "#06080f");

  aplicar_tema(*qApp, "claro");
  EXPECT_EQ(cor_em(dialogo, meio_do_dialogo), "#f2f5fa");
  EXPECT_EQ(cor_em(menu, borda_do_menu), "#ffffff");
  EXPECT_EQ(cor_em(mesa, meio_da_mesa), "#eceff3");
}

TEST(AplicarTema, MarcarRecoloreONumeroNaHora) {
  aplicar_tema(*qApp, ESCURO);
  QLabel numero("42");
  numero.setObjectName(NUMERO_FORTE);
  numero.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&numero));
  struct Caso {
    const char* tom;
    std::string_view esperado;
  };
  // Each case starts from the label as the previous one left it: "" and "x" both expect amber, and
  // the closing "ok" proves that the label can go from there back to green.
  for (const auto& c : {Caso{"ok", ESCURO.VERDE}, Caso{"neutro", ESCURO.TEXTO}, Caso{"", ESCURO.AMBAR},
                        Caso{"x", ESCURO.AMBAR}, Caso{"ok", ESCURO.VERDE}}) {
    marcar(numero, {{"tom", QString(c.tom)}});
    EXPECT_EQ(numero.property("tom").toString(), c.tom);
    // Read straight after marcar with no event loop turn between, so a recolouring left for later
    // would fail.
    EXPECT_EQ(numero.palette().color(QPalette::WindowText).name().toStdString(), c.esperado) << "tom " << c.tom;
  }
}

}  // namespace
}  // namespace ravelin::tema
