/*
 * Drives the outline editor with mouse events and checks the part it emits, the footer and the
 * board. The fixture opens a dialog on a 100 × 50 mm part and turns millimetres into board pixels.
 * The board gathers clicks, or marked corners in corner mode; applying makes a new part from them,
 * emits aplicado with the old and the new one, and loads the new one as the next reference. A spy
 * attached before the first click records those emissions. The first two tests need no window:
 * they check how clicks become an outline and how the grid rounds.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/part.h"
#include "ui/canvas_theme.h"
#include "ui/qtexto.h"
#include "ui/sketch_view.h"
#include "ui/theme.h"

namespace ravelin {
namespace {

// Matches the whole text of the button. When none has it, a failure is recorded with the text
// sought and null is returned.
QPushButton* botao(QWidget& raiz, const QString& texto) {
  for (QPushButton* b : raiz.findChildren<QPushButton*>())
    if (b->text() == texto) return b;
  ADD_FAILURE() << "sem o botão " << texto.toStdString();
  return nullptr;
}

// The dialog shown over a 100 × 50 rectangle, its aplicado watched from the start.
class ContornoDialogo : public testing::Test {
 protected:
  void SetUp() override { abrir(Part::retangular("Tampo", 100, 50)); }

  // May be called again inside a test: the dialog and the spy are both replaced, so emissions
  // count from zero. The test keeps its own pointer to the part, to compare with the one emitted
  // as previous.
  void abrir(PartPtr part) {
    original = std::move(part);
    dialogo = std::make_unique<EditorContornoDialog>(nullptr, original);
    aplicados = std::make_unique<QSignalSpy>(dialogo.get(), &EditorContornoDialog::aplicado);
    dialogo->show();
    // Clicks are placed by the board's size, so the window has to be on the screen before a test
    // sends one.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialogo.get()));
  }

  EditorContornoPeca& editor() { return dialogo->editor(); }
  _LousaContorno& lousa() { return editor().lousa(); }
  QString rodape() { return editor().rodape().text(); }
  // Goes by the order in which the boxes are found: 0 is the drawing tool, 1 the corner treatment.
  // A new combo box placed before them would shift both.
  QComboBox& combo(int qual) { return *editor().findChildren<QComboBox*>().at(qual); }
  // Chosen by the key stored with the entry, not by the text shown, so a reworded entry does not
  // break the tests.
  void ferramenta(const char* chave) { combo(0).setCurrentIndex(combo(0).findData(QString(chave))); }
  void tratamento(const char* chave) { combo(1).setCurrentIndex(combo(1).findData(QString(chave))); }
  void grade(int mm) { editor().findChild<QSpinBox*>()->setValue(mm); }

  // Rounds to a whole pixel, so a click can land a little off the millimetres asked for. The grid
  // hides that in most tests; those that need exact halves set up their own frame.
  QPoint tela(double x, double y) { return lousa().para_tela({x, y}).toPoint(); }
  void clicar(double x, double y, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(&lousa(), b, {}, tela(x, y)); }
  void clicar_em(std::initializer_list<Point> pontos) {
    for (const Point& p : pontos) clicar(p.x, p.y);
  }
  // The event is sent straight to the board, with no button held, so the place of the machine's
  // own mouse pointer does not matter.
  void mover(double x, double y) {
    const QPointF p = tela(x, y);
    QMouseEvent evento(QEvent::MouseMove, p, lousa().mapToGlobal(p), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(&lousa(), &evento);
  }
  void sair() {
    QEvent evento(QEvent::Leave);
    QApplication::sendEvent(&lousa(), &evento);
  }
  // Two pixels per millimetre from the room's corner, so half millimetres fall on whole pixels.
  void moldura_exata(double passo) {
    // The margin comes off both sides and the rest is halved: 400 free pixels make a frame 200 mm
    // wide, which fills the board at exactly two pixels per millimetre.
    const double w = (lousa().width() - 2 * _MARGEM_PX) / 2.0;
    const double h = (lousa().height() - 2 * _MARGEM_PX) / 2.0;
    // An empty polygon leaves the board with a frame and a grid step but no part as reference.
    lousa().definir(Polygon(), Bounds{0, 0, w, h}, passo);
  }
  // The signal carries the previous part first and the new one second; i is the number of the
  // emission, from 0.
  PartPtr nova(int i) { return aplicados->at(i).at(1).value<PartPtr>(); }
  PartPtr antes(int i) { return aplicados->at(i).at(0).value<PartPtr>(); }

  PartPtr original;
  std::unique_ptr<EditorContornoDialog> dialogo;
  // Declared after the dialog, and so destroyed before it.
  std::unique_ptr<QSignalSpy> aplicados;
};

TEST(ContornoResolver, CadaFerramentaResolveSeusCliques) {
  struct Caso {
    const char* ferramenta;
    std::vector<Point> cliques;
    std::size_t pontos;
    Bounds caixa;
  };
  // The rectangle and the ellipse take two opposite corners in either order: (10,20) and (40,5)
  // give 10 to 40 by 5 to 20. The circle takes its centre and a point on the rim: (3,4) is 5 away
  // from (0,0), hence the box from -5 to 5. Shapes with no width, height or radius, and those
  // short of a click, come back empty.
  const Caso casos[] = {
      {"poligono", {{0, 0}, {10, 0}}, 2, {0, 0, 10, 0}},
      {"retangulo", {{10, 20}, {40, 5}}, 4, {10, 5, 40, 20}},
      {"retangulo", {{10, 20}, {10, 50}}, 0, {}},  // same X: no width
      {"retangulo", {{10, 20}}, 0, {}},
      {"circulo", {{0, 0}, {3, 4}}, 72, {-5, -5, 5, 5}},
      {"circulo", {{7, 7}, {7, 7}}, 0, {}},
      {"elipse", {{0, 0}, {40, 10}}, 72, {0, 0, 40, 10}},
      {"elipse", {{0, 0}, {40, 0}}, 0, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.ferramenta) + " " + std::to_string(c.cliques.size()));
    const Contour r = _resolver_cliques(c.ferramenta, c.cliques);
    ASSERT_EQ(r.size(), c.pontos);
    // An empty outline has no first point to start the box from.
    if (r.empty()) continue;
    Bounds b{r[0].x, r[0].y, r[0].x, r[0].y};
    for (const Point& p : r) b = {std::min(b.minx, p.x), std::min(b.miny, p.y), std::max(b.maxx, p.x), std::max(b.maxy, p.y)};
    // The box can be checked this closely because 72 points include the four extremes: a quarter
    // turn is exactly 18 of them.
    EXPECT_NEAR(b.minx, c.caixa.minx, 1e-9);
    EXPECT_NEAR(b.miny, c.caixa.miny, 1e-9);
    EXPECT_NEAR(b.maxx, c.caixa.maxx, 1e-9);
    EXPECT_NEAR(b.maxy, c.caixa.maxy, 1e-9);
  }
  // Ovals start on the +X side and turn counter-clockwise.
  const Contour oval = _oval(0, 0, 2, 1);
  EXPECT_NEAR(oval[0].x, 2, 1e-12);
  // The points stand 5 degrees apart, so number 18 is at 90 degrees: the top, y = 1, if the turn
  // is counter-clockwise, and the bottom if it is not.
  EXPECT_NEAR(oval[18].y, 1, 1e-12);
}

TEST(ContornoResolver, GradeLevaAMetadeExataAoMultiploPar) {
  struct Caso {
    double v, passo, esperado;
  };
  // Halves go to the even multiple: 12.5 / 5 is 2.5 and becomes 2, giving 10, while 17.5 / 5 is
  // 3.5 and becomes 4, giving 20. The same rule takes 2.5 to 0 and -12.5 to -10. A step of zero
  // returns the value as it came.
  const Caso casos[] = {{12.4, 5, 10}, {7.6, 5, 10}, {12.5, 5, 10}, {17.5, 5, 20},
                        {-12.5, 5, -10}, {2.5, 5, 0}, {12.34, 0, 12.34}};
  for (const Caso& c : casos) EXPECT_DOUBLE_EQ(_grudar(c.v, c.passo), c.esperado) << c.v << " / " << c.passo;
}

TEST_F(ContornoDialogo, AbreComOTituloEOContornoDaPecaComoReferencia) {
  EXPECT_EQ(dialogo->windowTitle(), "Editar contorno — Tampo");
  EXPECT_GE(dialogo->width(), 640);
  EXPECT_GE(dialogo->height(), 560);
  EXPECT_EQ(botao(*dialogo, "OK")->objectName(), tema::BOTAO_PRIMARIO);
  EXPECT_EQ(editor().titulo().text(), "Editando <b>Tampo</b> — 100 × 50 mm. Redesenhe o contorno.");
  // 0.3 of each side around the part's box.
  EXPECT_EQ(lousa().moldura(), (Bounds{-30, -15, 130, 65}));
  // Four handles for a rectangle: the point that closes the ring is not counted twice.
  EXPECT_EQ(lousa().cantos().size(), 4u);
  EXPECT_EQ(lousa().modo(), "desenho");
  EXPECT_EQ(editor().rodape().objectName(), tema::ROTULO_FRACO);
  EXPECT_EQ(rodape(), "Clique para pôr vértices; botão direito desfaz. Três pontos ou mais fecham o contorno.");
  // The part's own outline is just a reference; with no click made there is nothing to apply or
  // undo.
  EXPECT_FALSE(botao(*dialogo, "Aplicar")->isEnabled());
  EXPECT_FALSE(botao(*dialogo, "Desfazer ponto")->isEnabled());
}

TEST_F(ContornoDialogo, RetanguloRecomecaNoTerceiroCliqueEMesmoXNaoFormaContorno) {
  ferramenta("retangulo");
  clicar_em({{0, 0}, {50, 30}});
  // pontos() is the outline worked out from the clicks, cliques() the clicks themselves: here two
  // clicks make four points.
  EXPECT_EQ(lousa().pontos().size(), 4u);
  EXPECT_TRUE(botao(*dialogo, "Aplicar")->isEnabled());

  // Two clicks complete a rectangle, so the third drops both and becomes the first corner of the
  // next one.
  clicar(20, 10);
  ASSERT_EQ(lousa().cliques().size(), 1u);
  EXPECT_EQ(lousa().cliques()[0], (Point{20, 10}));
  EXPECT_FALSE(botao(*dialogo, "Aplicar")->isEnabled());

  // Both clicks are kept, but with the same X the rectangle has no width, so no outline comes of
  // them and there is nothing to apply.
  clicar(20, 40);
  EXPECT_EQ(lousa().cliques().size(), 2u);
  EXPECT_TRUE(lousa().pontos().empty());
  EXPECT_FALSE(botao(*dialogo, "Aplicar")->isEnabled());
}

TEST_F(ContornoDialogo, CliqueGrudaNaGradeOuCaiOndeFoiNaGradeLivre) {
  moldura_exata(5);
  // In this frame 12.5 and 17.5 reach the board unrounded, as true halves of the 5 mm step, and go
  // to the even multiples 10 and 20.
  clicar_em({{12.4, 7.6}, {12.5, 17.5}});
  ASSERT_EQ(lousa().cliques().size(), 2u);
  EXPECT_EQ(lousa().cliques()[0], (Point{10, 10}));
  EXPECT_EQ(lousa().cliques()[1], (Point{10, 20}));

  grade(0);
  EXPECT_EQ(editor().findChild<QSpinBox*>()->text(), "livre");
  // Without this the next click would be added to the two already there.
  lousa().limpar();
  clicar(12.5, 17.5);
  ASSERT_EQ(lousa().cliques().size(), 1u);
  EXPECT_EQ(lousa().cliques()[0], (Point{12.5, 17.5}));
}

TEST_F(ContornoDialogo, BotaoDireitoTiraOUltimoVerticeEDesfazerELimparAcompanham) {
  clicar_em({{0, 0}, {50, 0}, {50, 30}});
  EXPECT_TRUE(botao(*dialogo, "Limpar")->isEnabled());
  // The right button takes off the last vertex wherever it is pressed; (80,40) is far from the
  // (50,30) it removes.
  clicar(80, 40, Qt::RightButton);
  ASSERT_EQ(lousa().cliques().size(), 2u);
  EXPECT_EQ(lousa().cliques().back(), (Point{50, 0}));
  QTest::mouseClick(botao(*dialogo, "Desfazer ponto"), Qt::LeftButton);
  EXPECT_EQ(lousa().cliques().size(), 1u);
  QTest::mouseClick(botao(*dialogo, "Limpar"), Qt::LeftButton);
  EXPECT_TRUE(lousa().cliques().empty());
  EXPECT_FALSE(botao(*dialogo, "Desfazer ponto")->isEnabled());
  EXPECT_FALSE(botao(*dialogo, "Limpar")->isEnabled());
}

TEST_F(ContornoDialogo, DoisCliquesEOCursorJaPintamUmTrianguloCheio) {
  clicar_em({{10, 10}, {60, 10}});
  // At y = 20 the triangle with its third corner at (35,40) runs from about x = 18 to x = 52, so
  // 35 is inside it and 90 well outside.
  const QPoint dentro = tela(35, 20);
  const QPoint fora = tela(90, 20);
  // Taken before the cursor comes in: two clicks alone enclose nothing, so this shows the bare
  // background.
  const QImage antes = lousa().grab().toImage();
  // The cursor stands in for the third vertex, and the fill is there before any third click.
  mover(35, 40);
  const QImage depois = lousa().grab().toImage();
  // The part colour at 90 of 255 over what was there; outside the triangle nothing changed.
  const QColor peca(qtexto(canvas_theme::cor_da_peca(0)));
  const QColor a = antes.pixelColor(dentro);
  const QColor d = depois.pixelColor(dentro);
  const double alfa = 90.0 / 255.0;
  // The expected colour starts from the pixel as it was, so whatever the board had painted there
  // does not matter; two levels of slack cover the rounding.
  EXPECT_NEAR(d.red(), a.red() * (1 - alfa) + peca.red() * alfa, 2.0);
  EXPECT_NEAR(d.green(), a.green() * (1 - alfa) + peca.green() * alfa, 2.0);
  EXPECT_NEAR(d.blue(), a.blue() * (1 - alfa) + peca.blue() * alfa, 2.0);
  EXPECT_EQ(depois.pixelColor(fora), antes.pixelColor(fora));
}

TEST_F(ContornoDialogo, GravataVolteiaViraOTrianguloMaior) {
  // The first and third sides cross where x / 2 = 10 - x / 8, at (16,8). That leaves a triangle 64
  // wide and 40 high on the right, 1280 mm², and one of 16 × 10 / 2 = 80 mm² on the left. The
  // larger is kept.
  clicar_em({{0, 0}, {80, 40}, {80, 0}, {0, 10}});
  QTest::mouseClick(botao(*dialogo, "Aplicar"), Qt::LeftButton);
  ASSERT_EQ(aplicados->size(), 1);
  EXPECT_EQ(antes(0), original);
  EXPECT_NEAR(nova(0)->largura_mm(), 64, 1e-6);
  EXPECT_NEAR(nova(0)->altura_mm(), 40, 1e-6);
  EXPECT_NEAR(nova(0)->area_mm2(), 1280, 1e-6);
  // The 80 mm² triangle left behind is said, as wherever such a part enters.
  EXPECT_EQ(rodape(), QString::fromUtf8("'Tampo' redesenhada (64 × 40 mm). O contorno da peça 'Tampo' se cruza: o Ravelin manteve só o "
                         "seu maior pedaço (1280 mm²) e perdeu 80 mm² do desenho. Corrija o contorno para que não se "
                         "cruze."));
  // The new part is loaded: its outline is the reference, and the dialog stays open.
  EXPECT_EQ(editor().peca(), nova(0));
  EXPECT_EQ(lousa().cantos().size(), 3u);
  EXPECT_TRUE(lousa().cliques().empty());
  EXPECT_TRUE(dialogo->isVisible());
}

TEST_F(ContornoDialogo, OkFechaSoQuandoAplicouOuNadaHaviaParaAplicar) {
  struct Caso {
    const char* nome;
    std::vector<Point> cliques;
    bool fecha;
    int aplicados;
    QString rodape_comeca;
  };
  // Two clicks make no outline, so OK has nothing to apply and closes without emitting. Three
  // points in a line are enough in number but enclose no area: they are refused and the dialog
  // stays open.
  const Caso casos[] = {
      {"dois cliques", {{0, 0}, {50, 0}}, true, 0, ""},
      {"triângulo", {{0, 0}, {50, 0}, {0, 30}}, true, 1, "'Tampo' redesenhada"},
      {"três na mesma linha", {{0, 0}, {20, 0}, {40, 0}}, false, 0, "Contorno inválido: "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new dialog and spy for each case, so that neither clicks nor emissions pass from one to
    // the next.
    abrir(Part::retangular("Tampo", 100, 50));
    for (const Point& p : c.cliques) clicar(p.x, p.y);
    QTest::mouseClick(botao(*dialogo, "OK"), Qt::LeftButton);
    EXPECT_EQ(dialogo->isVisible(), !c.fecha);
    if (c.fecha) {
      EXPECT_EQ(dialogo->result(), QDialog::Accepted);
    }
    EXPECT_EQ(aplicados->size(), c.aplicados);
    EXPECT_TRUE(rodape().startsWith(c.rodape_comeca)) << rodape().toStdString();
    // A refused outline keeps its clicks for the operator to mend.
    if (!c.fecha) {
      EXPECT_EQ(lousa().cliques().size(), c.cliques.size());
    }
  }
}

// OK on a crossing outline applies it and stays open on what it lost: the OK that closed at
// once took the warning away with the dialog. The next OK closes.
TEST_F(ContornoDialogo, OkNumaGravataMostraOQueSePerdeuEOOutroOkFecha) {
  clicar_em({{0, 0}, {80, 40}, {80, 0}, {0, 10}});
  QTest::mouseClick(botao(*dialogo, "OK"), Qt::LeftButton);
  ASSERT_EQ(aplicados->size(), 1);
  EXPECT_TRUE(dialogo->isVisible());
  EXPECT_TRUE(rodape().contains(QString::fromUtf8("perdeu 80 mm² do desenho"))) << rodape().toStdString();
  QTest::mouseClick(botao(*dialogo, "OK"), Qt::LeftButton);
  EXPECT_FALSE(dialogo->isVisible());
  EXPECT_EQ(dialogo->result(), QDialog::Accepted);
  // The first OK used up the clicks, so the second had nothing to apply: it closed without
  // emitting again.
  EXPECT_EQ(aplicados->size(), 1);
}

TEST_F(ContornoDialogo, FecharRejeitaEAplicarDeixaAberto) {
  clicar_em({{0, 0}, {50, 0}, {0, 30}});
  QTest::mouseClick(botao(*dialogo, "Aplicar"), Qt::LeftButton);
  EXPECT_EQ(aplicados->size(), 1);
  EXPECT_TRUE(dialogo->isVisible());
  QTest::mouseClick(botao(*dialogo, "Fechar"), Qt::LeftButton);
  EXPECT_FALSE(dialogo->isVisible());
  // Closing does not take back what was applied: the result is Rejected, yet the part had already
  // gone out through the signal. A caller has to listen to aplicado rather than go by the result.
  EXPECT_EQ(dialogo->result(), QDialog::Rejected);
  EXPECT_EQ(aplicados->size(), 1);
}

TEST_F(ContornoDialogo, GravacaoGuardaTipoProfundidadeQuantidadeRotacaoENome) {
  abrir(Part::retangular("Logo", 100, 50,
                         {.quantidade = 7, .rotacao_permitida = RotationPolicy::NONE, .tipo = PartType::GRAVACAO,
                          .profundidade_mm = 1.5}));
  clicar_em({{0, 0}, {50, 0}, {0, 30}});
  QTest::mouseClick(botao(*dialogo, "Aplicar"), Qt::LeftButton);
  ASSERT_EQ(aplicados->size(), 1);
  // Only the outline is redrawn; the other properties come from the part being edited. The area is
  // that of the clicked triangle, 50 × 30 / 2 = 750.
  const PartPtr p = nova(0);
  EXPECT_EQ(p->nome, "Logo");
  EXPECT_EQ(p->tipo, PartType::GRAVACAO);
  EXPECT_EQ(p->profundidade_mm, 1.5);
  EXPECT_EQ(p->quantidade, 7);
  EXPECT_EQ(p->rotacao_permitida, RotationPolicy::NONE);
  EXPECT_NEAR(p->area_mm2(), 750, 1e-6);
}

TEST_F(ContornoDialogo, FerramentaCantosMostraOPainelEOsRotulosDoTratamento) {
  // Left pending on purpose: changing the tool has to discard them.
  clicar_em({{0, 0}, {50, 0}});
  ferramenta("cantos");
  EXPECT_TRUE(lousa().cliques().empty());
  EXPECT_EQ(lousa().modo(), "cantos");
  EXPECT_TRUE(editor().findChild<QGroupBox*>()->isVisible());
  EXPECT_FALSE(botao(*dialogo, "Desfazer ponto")->isVisible());
  // The grid step serves drawing alone, so it is locked while corners are being treated.
  EXPECT_FALSE(editor().findChild<QSpinBox*>()->isEnabled());
  EXPECT_EQ(rodape(),
            "Clique nas alças para marcar cantos (o botão direito desmarca todos), ou aplique a todos de uma vez.");
  struct Caso {
    const char* chave;
    const char* rotulo;
    bool segunda;
  };
  // Only the notch has two measures; the chamfer and the rounding use the first box under another
  // label.
  const Caso casos[] = {{"entalhar", "Largura:", true}, {"chanfrar", "Tamanho:", false}, {"arredondar", "Raio:", false}};
  auto* form = editor().findChild<QGroupBox*>()->findChild<QFormLayout*>();
  auto* segunda = editor().findChildren<QDoubleSpinBox*>().at(1);
  for (const Caso& c : casos) {
    tratamento(c.chave);
    EXPECT_EQ(qobject_cast<QLabel*>(form->labelForField(editor().findChildren<QDoubleSpinBox*>().at(0)))->text(),
              c.rotulo);
    EXPECT_EQ(segunda->isVisible(), c.segunda) << c.chave;
    // The label must go with its box, or the row would still show a caption with no field.
    EXPECT_EQ(form->labelForField(segunda)->isVisible(), c.segunda) << c.chave;
  }
  ferramenta("elipse");
  EXPECT_EQ(lousa().modo(), "desenho");
  EXPECT_EQ(lousa().ferramenta(), "elipse");
  EXPECT_FALSE(editor().findChild<QGroupBox*>()->isVisible());
}

TEST_F(ContornoDialogo, AlcasMarcamDesmarcamEOBotaoDireitoLimpaTudo) {
  ferramenta("cantos");
  // With no corner marked the button explains itself in the footer and emits nothing.
  QTest::mouseClick(botao(*dialogo, "Aplicar aos marcados"), Qt::LeftButton);
  EXPECT_EQ(rodape(), "Nenhum canto marcado. Clique nas alças da peça, ou use 'Aplicar a todos os cantos'.");
  EXPECT_EQ(aplicados->size(), 0);

  // The first click below is 6 and 5 px off the centre, about 7.8 px in all, and still under the
  // 10 px reach.
  const Point c0 = lousa().cantos()[0];
  const Point c2 = lousa().cantos()[2];
  // Within the handle's reach, off its centre.
  QTest::mouseClick(&lousa(), Qt::LeftButton, {}, tela(c0.x, c0.y) + QPoint(6, -5));
  QTest::mouseClick(&lousa(), Qt::LeftButton, {}, tela(c2.x, c2.y));
  EXPECT_EQ(lousa().cantos_selecionados(), (std::vector<int>{0, 2}));
  // A second click on the same handle unmarks it and leaves the other one marked.
  QTest::mouseClick(&lousa(), Qt::LeftButton, {}, tela(c0.x, c0.y));
  EXPECT_EQ(lousa().cantos_selecionados(), (std::vector<int>{2}));
  // Beside every handle nothing happens.
  clicar(50, 25);
  EXPECT_EQ(lousa().cantos_selecionados(), (std::vector<int>{2}));
  lousa().selecionar_todos_os_cantos();
  EXPECT_EQ(lousa().cantos_selecionados(), (std::vector<int>{0, 1, 2, 3}));
  // Away from all handles the left button did nothing; the right one clears every mark from the
  // same spot.
  clicar(50, 25, Qt::RightButton);
  EXPECT_TRUE(lousa().cantos_selecionados().empty());
}

TEST_F(ContornoDialogo, AlcaMaisPertoAbaixoDe10pxEOMenorIndiceNoEmpate) {
  // A cut-off corner: two handles 4 mm apart, 8 px on the exact frame.
  abrir(Part::criar({.nome = "Chanfrada", .geometry = make_polygon({{0, 0}, {100, 0}, {100, 50}, {4, 50}, {0, 46}})}));
  ferramenta("cantos");
  // Two pixels per millimetre again, but this time the part stays on the board, since its handles
  // are what is clicked.
  const double w = (lousa().width() - 2 * _MARGEM_PX) / 2.0;
  const double h = (lousa().height() - 2 * _MARGEM_PX) / 2.0;
  lousa().definir(editor().peca()->geometry(), Bounds{0, 0, w, h}, 5);
  // The order of the corners is the geometry's own, so the two are searched for by position
  // instead of assumed.
  int a = -1, b = -1;
  for (int i = 0; i < static_cast<int>(lousa().cantos().size()); ++i) {
    if (lousa().cantos()[i] == Point{4, 50}) a = i;
    if (lousa().cantos()[i] == Point{0, 46}) b = i;
  }
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  // (2,48) is half way between the two handles, about 5.7 px from each: both are in reach, the
  // distances tie, and the lower index wins.
  QTest::mouseClick(&lousa(), Qt::LeftButton, {}, tela(2, 48));
  EXPECT_EQ(lousa().cantos_selecionados(), (std::vector<int>{std::min(a, b)}));
  // Exactly 10 px from the nearest handle is beside it.
  const QPoint alca = tela(100, 0);
  QTest::mouseClick(&lousa(), Qt::LeftButton, {}, alca + QPoint(10, 0));
  EXPECT_EQ(lousa().cantos_selecionados().size(), 1u);
  // One pixel nearer is within reach, and the handle joins the one marked before: two in all.
  QTest::mouseClick(&lousa(), Qt::LeftButton, {}, alca + QPoint(9, 0));
  EXPECT_EQ(lousa().cantos_selecionados().size(), 2u);
}

TEST_F(ContornoDialogo, RaioGrandeDemaisEmTodosOsCantosViraMeiosCirculos) {
  ferramenta("cantos");
  // Two corners share the 50 mm side, so a radius of 40 does not fit and comes down to 25. Each
  // short end turns into a half circle, centred at (25,25) and (75,25).
  editor().findChildren<QDoubleSpinBox*>().at(0)->setValue(40);
  QTest::mouseClick(botao(*dialogo, "Aplicar a todos os cantos"), Qt::LeftButton);
  ASSERT_EQ(aplicados->size(), 1);
  const PartPtr p = nova(0);
  EXPECT_EQ(rodape(), "'Tampo': todos os cantos — agora 100 × 50 mm.");
  EXPECT_NEAR(p->largura_mm(), 100, 1e-6);
  EXPECT_NEAR(p->altura_mm(), 50, 1e-6);
  // Every point past the straight long sides lies on a circle of radius 25 about the ends' centres.
  int nos_arcos = 0;
  for (const Point& v : p->geometry().exterior()) {
    if (v.x > 25 + 1e-6 && v.x < 75 - 1e-6) continue;
    const double cx = v.x <= 25 + 1e-6 ? 25 : 75;
    EXPECT_NEAR(std::hypot(v.x - cx, v.y - 25), 25, 0.06) << v.x << ", " << v.y;
    ++nos_arcos;
  }
  // Makes sure the loop had arcs to measure and did not just skip over points.
  EXPECT_GT(nos_arcos, 10);
}

TEST_F(ContornoDialogo, TratamentosDosCantosEmTodaAPeca) {
  struct Caso {
    const char* chave;
    double medida, segunda, area;
  };
  // Each corner loses the same piece of the 5000 mm²: a 10 mm chamfer takes 10 × 10 / 2 = 50, a
  // square notch 10 × 10 = 100, and a 10 by 5 notch 50.
  const Caso casos[] = {
      {"chanfrar", 10, 0, 5000 - 4 * 50},
      {"entalhar", 10, 0, 5000 - 4 * 100},  // zero: a square notch
      {"entalhar", 10, 5, 5000 - 4 * 50},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.chave) + " " + std::to_string(c.segunda));
    // Opened again each time, because an applied treatment becomes the part that the next one
    // would cut into.
    abrir(Part::retangular("Tampo", 100, 50));
    ferramenta("cantos");
    tratamento(c.chave);
    editor().findChildren<QDoubleSpinBox*>().at(0)->setValue(c.medida);
    editor().findChildren<QDoubleSpinBox*>().at(1)->setValue(c.segunda);
    QTest::mouseClick(botao(*dialogo, "Aplicar a todos os cantos"), Qt::LeftButton);
    ASSERT_EQ(aplicados->size(), 1);
    EXPECT_NEAR(nova(0)->area_mm2(), c.area, 1e-6);
  }
}

TEST_F(ContornoDialogo, CadaAplicacaoRecarregaEAProximaEmiteAPecaNovaComoAnterior) {
  ferramenta("cantos");
  tratamento("chanfrar");
  for (int i : {0, 1}) {
    const Point c = lousa().cantos()[i];
    QTest::mouseClick(&lousa(), Qt::LeftButton, {}, tela(c.x, c.y));
  }
  QTest::mouseClick(botao(*dialogo, "Aplicar aos marcados"), Qt::LeftButton);
  ASSERT_EQ(aplicados->size(), 1);
  EXPECT_EQ(antes(0), original);
  // The size stays at 100 × 50 because chamfers cut the corners and leave part of every side in
  // place.
  EXPECT_EQ(rodape(), "'Tampo': 2 canto(s) — agora 100 × 50 mm.");
  // Two corners became four: the handles are the new outline's, none marked.
  EXPECT_EQ(lousa().cantos().size(), 6u);
  EXPECT_TRUE(lousa().cantos_selecionados().empty());

  QTest::mouseClick(botao(*dialogo, "Aplicar a todos os cantos"), Qt::LeftButton);
  ASSERT_EQ(aplicados->size(), 2);
  // The very object emitted as new comes back as the previous one, so a receiver can follow a part
  // from change to change by its pointer.
  EXPECT_EQ(antes(1).get(), nova(0).get());
  EXPECT_EQ(editor().peca(), nova(1));
}

TEST_F(ContornoDialogo, LeituraDoCursorComVirgulaEmQualquerIdioma) {
  // A QLocale built with no arguments is the current default; it is kept to be put back at the
  // end, since the setting holds for the whole process.
  const QLocale anterior;
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  EXPECT_EQ(editor().leitura().text(), "X      —   Y      — mm");
  EXPECT_EQ(editor().leitura().accessibleName(), "Posição do cursor");
  clicar(10, 10);
  mover(15, 10);
  // The side is the distance from the last click, (10,10), to the cursor at (15,10). After
  // limpar() there is no last click and that part of the text goes away.
  EXPECT_EQ(editor().leitura().text(), "X     15,0   Y     10,0 mm   lado 5,0 mm");
  EXPECT_EQ(editor().leitura().accessibleDescription(), editor().leitura().text());
  lousa().limpar();
  mover(-25, -5);
  EXPECT_EQ(editor().leitura().text(), "X    -25,0   Y     -5,0 mm");
  sair();
  EXPECT_EQ(editor().leitura().text(), "X      —   Y      — mm");
  // The dashes mean little when read aloud, so the description says in words that the cursor is
  // outside.
  EXPECT_EQ(editor().leitura().accessibleDescription(), "Cursor fora da área de desenho");
  EXPECT_FALSE(lousa().cursor());
  QLocale::setDefault(anterior);
}

TEST_F(ContornoDialogo, CaixaDaCotaVaiParaOOutroLadoPertoDaBordaDireitaEDoTopo) {
  mover(50, 25);
  const QPointF meio = lousa().para_tela({50, 25});
  QRectF caixa = lousa().caixa_da_cota();
  // The box normally sits 12 px to the right of the cursor and 12 px above it; screen Y grows
  // downwards, hence the minus.
  EXPECT_NEAR(caixa.left(), meio.x() + 12, 1e-9);
  EXPECT_NEAR(caixa.bottom(), meio.y() - 12, 1e-9);

  // The frame's top right corner, beyond the margin: near the board's right edge and top.
  lousa().definir(original->geometry(), Bounds{0, 0, 100, 50}, 0);
  // Given in pixels, 4 in from the right and from the top, where the box has no room on its usual
  // side. mover() takes millimetres, so the event is built by hand.
  const QPoint canto(lousa().width() - 4, 4);
  QMouseEvent evento(QEvent::MouseMove, canto, lousa().mapToGlobal(canto), Qt::NoButton, Qt::NoButton, {});
  QApplication::sendEvent(&lousa(), &evento);
  // Measured from the cursor the board reports, which need not be the exact pixel sent.
  const QPointF c = lousa().para_tela(*lousa().cursor());
  caixa = lousa().caixa_da_cota();
  EXPECT_NEAR(caixa.right(), c.x() - 12, 1e-9);
  EXPECT_NEAR(caixa.top(), c.y() + 12, 1e-9);

  ferramenta("cantos");
  EXPECT_TRUE(lousa().caixa_da_cota().isEmpty());
}

TEST_F(ContornoDialogo, NoTextoMaiorNadaSaiDaJanelaNemComOPainelDosCantos) {
  // The scale and the theme are set before the dialog is opened again, so that it is laid out with
  // the larger text from the start.
  tema::aplicar_escala_de_fonte("maior");
  tema::aplicar_tema(*qApp);
  abrir(Part::retangular("Tampo", 100, 50));
  // Maps the widget's rectangle to the dialog and asks that the whole of it fit inside.
  auto dentro = [this](QWidget& w) {
    const QRect r(w.mapTo(dialogo.get(), QPoint(0, 0)), w.size());
    return dialogo->rect().contains(r);
  };
  mover(50, 25);
  ferramenta("cantos");
  // Shrunk by the operator as far as it goes.
  dialogo->resize(1, 1);
  // Lets the layout settle at the minimum size before anything is measured.
  QApplication::processEvents();
  EXPECT_GE(dialogo->width(), 640);
  EXPECT_GE(dialogo->height(), 560);
  EXPECT_TRUE(dentro(editor().leitura()));
  EXPECT_TRUE(dentro(*botao(*dialogo, "OK")));
  EXPECT_TRUE(dentro(*botao(*dialogo, "Aplicar aos marcados")));
  EXPECT_GE(lousa().height(), 360);
}

// With a step of 5 the line numbers are near 2e16, beyond 2^53, where neighbouring doubles are
// more than 1 apart, so adding 1 rounds back to the same number.
TEST_F(ContornoDialogo, GradeLongeDaOrigemAindaSePinta) {
  // There k + 1 == k for the grid's line numbers: a stepped loop never ends.
  lousa().definir(Polygon(), Bounds{1e17, 1e17, 1e17 + 100, 1e17 + 100}, 5);
  // grab() paints at once, in this call, so a grid loop that did not end would hang the test here.
  EXPECT_FALSE(lousa().grab().isNull());
}

TEST_F(ContornoDialogo, FalhaDeQuemRecebeVaiAoRodapeENaoDerrubaAJanela) {
  CapturaDeLog log;
  // The slot runs inside the emission, so its exception comes back to the editor in the middle of
  // applying. The outline itself is valid: the failure is the receiver's alone.
  QObject::connect(dialogo.get(), &EditorContornoDialog::aplicado, dialogo.get(),
                   [](PartPtr, PartPtr) { throw std::runtime_error("lista trancada"); });
  clicar_em({{0, 0}, {50, 0}, {0, 30}});
  QTest::mouseClick(botao(*dialogo, "Aplicar"), Qt::LeftButton);
  EXPECT_EQ(rodape(), "Falha inesperada: lista trancada");
  // Other records may have been captured as well, so it is enough that one has both the logger and
  // the message.
  bool registrado = false;
  for (const RegistroLog& r : log.registros())
    registrado = registrado || (r.logger == "ravelin.ui" && r.mensagem == "Falha inesperada: lista trancada");
  EXPECT_TRUE(registrado);
  EXPECT_TRUE(dialogo->isVisible());
}

}  // namespace
}  // namespace ravelin
