/*
 * Checks the start screen: the size of its painted background, the spacing of the grid lines, the
 * caching of the background and the texts on the cards. The painting functions are called directly
 * with a size, a pixel ratio and a palette, while the widget tests grab the screen and read single
 * pixels.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <set>

#include "ui/qtexto.h"
#include "ui/start_screen.h"

namespace ravelin {
namespace {

// The pixmap is sized in device pixels: 800 × 1.5 = 1200 by 600 × 1.5 = 900. Sides of zero or less
// are raised to 1, so the result is never a null pixmap.
TEST(FundoDaTelaInicial, PixmapNaRazaoDaTela) {
  const QPixmap fundo = fundo_da_tela_inicial(QSize(800, 600), 1.5, tema::ESCURO);
  EXPECT_EQ(fundo.size(), QSize(1200, 900));
  EXPECT_DOUBLE_EQ(fundo.devicePixelRatio(), 1.5);
  const QPixmap minimo = fundo_da_tela_inicial(QSize(0, -3), 1.0, tema::ESCURO);
  EXPECT_EQ(minimo.size(), QSize(1, 1));
}

// The columns of one row of the grid layer that hold any line.
std::set<int> colunas_com_linha(int largura) {
  // At ratio 1.0 a column of the image is one logical pixel, so the positions can be compared
  // directly.
  const QImage grade = grade_da_tela_inicial(QSize(largura, 400), 1.0, tema::ESCURO).toImage();
  std::set<int> colunas;
  const int linha = 130;  // between two horizontal lines, well inside the mask
  for (int x = 0; x < grade.width(); ++x)
    if (grade.pixelColor(x, linha).alpha() > 0) colunas.insert(x);
  return colunas;
}

// Lines start at column 0 and repeat every 52. Columns count from zero, so width 52 ends at column
// 51 and misses the second line, and width 53 just includes it.
TEST(FundoDaTelaInicial, LinhasDaGradeACada52px) {
  EXPECT_EQ(colunas_com_linha(52), (std::set<int>{0}));
  EXPECT_EQ(colunas_com_linha(53), (std::set<int>{0, 52}));
  EXPECT_EQ(colunas_com_linha(105), (std::set<int>{0, 52, 104}));
}

TEST(TelaInicial, FundoGuardadoAteEsquecerOuRedimensionar) {
  TelaInicial tela;
  tela.resize(800, 600);
  tela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
  // The last pixel of an 800 × 600 screen, where the plain background colour is expected.
  const QPoint canto(799, 599);
  EXPECT_EQ(tela.grab().toImage().pixelColor(canto).name(), qtexto(tema::ESCURO.FUNDO));
  tema::definir_tema(tema::CLARO);
  EXPECT_EQ(tela.grab().toImage().pixelColor(canto).name(), qtexto(tema::ESCURO.FUNDO)) << "ainda o fundo guardado";
  tela.esquecer_fundo();
  EXPECT_EQ(tela.grab().toImage().pixelColor(canto).name(), "#f2f5fa");
  tema::definir_tema(tema::ESCURO);
  // The cache still holds the light background here. One more pixel of width is enough to have it
  // painted again, without a call to esquecer_fundo().
  tela.resize(801, 600);
  EXPECT_EQ(tela.grab().toImage().pixelColor(QPoint(800, 599)).name(), qtexto(tema::ESCURO.FUNDO));
}

TEST(TelaInicial, TextosDosPassosEAtalhos) {
  TelaInicial tela;
  QStringList marcadores;
  // Qt looks the labels up by object name, the same name a style sheet can select.
  for (auto* l : tela.findChildren<QLabel*>(tema::MARCADOR_PASSO)) {
    marcadores << l->text();
    EXPECT_EQ(l->size(), QSize(34, 30));
  }
  EXPECT_EQ(marcadores, (QStringList{"01", "02", "03"}));
  EXPECT_EQ(tela.findChildren<QFrame*>(tema::CARTAO).size(), 3);
  auto* olho = tela.findChild<QLabel*>(tema::OLHO);
  ASSERT_NE(olho, nullptr);
  EXPECT_EQ(olho->text(), "Comece por aqui");
  QStringList textos;
  for (auto* l : tela.findChildren<QLabel*>()) textos << l->text();
  EXPECT_TRUE(textos.contains("Cadastre o serviço e deixe o encaixe com o programa."));
  EXPECT_TRUE(textos.contains("Leve para a máquina"));
  EXPECT_TRUE(textos.contains(
      "<b>No layout:</b> &nbsp;arraste para mover &nbsp;·&nbsp; <b>setas</b> movem &nbsp;·&nbsp; <b>R</b> gira 90° "
      "&nbsp;·&nbsp; <b>[</b> <b>]</b> giram &nbsp;·&nbsp; <b>G</b> encaixa &nbsp;·&nbsp; <b>Del</b> remove "
      "&nbsp;·&nbsp; <b>F</b> enquadra &nbsp;·&nbsp; roda do mouse dá zoom &nbsp;·&nbsp; <b>Alt</b> solta o ímã"));
  EXPECT_TRUE(textos.contains("Escolha a máquina e a ferramenta — o kerf vem junto. Clique em <b>Otimizar</b> e o "
                              "arranjo aparece aqui."));
}

}  // namespace
}  // namespace ravelin
