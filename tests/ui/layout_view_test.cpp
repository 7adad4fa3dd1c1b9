/*
 * Drives a LayoutView with synthetic wheel, key, mouse, menu and drag events and checks the zoom,
 * selection, signals and layout that result. The fixture owns sheet, scene and view, and swaps the
 * routine that shows a menu for one that records the entries and picks one by its text, so no menu
 * blocks a test. The later tests check where the summary, the buttons, the legend and the refusal
 * banner stand relative to the drawing, which is the viewport's rectangle inside the view. Events
 * go to the viewport, since that is where Qt delivers them in a scroll area.
 */
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>
#include <QUrl>
#include <QWheelEvent>
#include <memory>

#include "layout_apoio.h"
#include "ui/layout_view.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {
namespace {

using teste::chapa;
using teste::placa;

// Fixture for the view: montar builds a sheet with its scene and view, and the helpers below send
// gestures to it. The choice for the next menu is set in escolher before the click, and textos and
// ativas describe the last menu shown.
class LayoutViewTest : public testing::Test {
 protected:
  void SetUp() override {
    // The fake answers at once. It stores the text and enabled state of each entry except
    // separators, then returns the entry whose text equals escolher, or null as if the menu had
    // been dismissed. The replaced routine is kept for TearDown, because the setting outlives the
    // fixture.
    anterior_ = definir_exibir_menu([this](QMenu& menu, const QPoint&) -> QAction* {
      textos.clear();
      ativas.clear();
      for (QAction* a : menu.actions())
        if (!a->isSeparator()) {
          textos.push_back(a->text().toStdString());
          ativas.push_back(a->isEnabled());
        }
      // Runs while the menu counts as open. The entries are read again afterwards, so the menu has
      // to survive whatever this hook destroys.
      if (durante_o_menu) durante_o_menu();
      for (QAction* a : menu.actions())
        if (a->text().toStdString() == escolher) return a;
      return nullptr;
    });
  }
  void TearDown() override { definir_exibir_menu(anterior_); }

  void montar(std::vector<Placement> placements, QSize tamanho = {1000, 600}) {
    layout = chapa(1000, 500);
    layout.placements = std::move(placements);
    // The old view goes before the scene it shows is replaced in the next line.
    vista.reset();
    cena = std::make_unique<LayoutScene>(layout);
    vista = teste::vista_mostrada(*cena, tamanho);
    ASSERT_TRUE(vista);
  }
  // One notch of a wheel is 120, positive away from the user. The event is placed at the middle of
  // the viewport.
  void roda(int dy) {
    const QPointF meio(vista->viewport()->width() / 2.0, vista->viewport()->height() / 2.0);
    QWheelEvent evento(meio, vista->viewport()->mapToGlobal(meio), {}, QPoint(0, dy), Qt::NoButton, {},
                       Qt::NoScrollPhase, false);
    QApplication::sendEvent(vista->viewport(), &evento);
  }
  // Sets the transform directly, past the view's own zoom limits, to reach a starting point near
  // them. The factor is relative to the fit, so 1 is the whole sheet in the window.
  void zoom_em(double vezes) {
    vista->setTransform(QTransform::fromScale(vista->escala_de_ajuste() * vezes, vista->escala_de_ajuste() * vezes));
  }
  // From sheet millimetres through the scene to a viewport pixel, so the point is rounded to a
  // whole pixel; aim well inside a part.
  void clique_direito(double x_mm, double y_mm) {
    const QPoint p = vista->mapFromScene(para_cena(x_mm, y_mm));
    QContextMenuEvent evento(QContextMenuEvent::Mouse, p, vista->viewport()->mapToGlobal(p));
    QApplication::sendEvent(vista->viewport(), &evento);
  }

  // Declared in this order so that destruction runs backwards: view, then scene, then the layout
  // they read.
  Layout layout;
  std::unique_ptr<LayoutScene> cena;
  std::unique_ptr<LayoutView> vista;
  std::vector<std::string> textos;
  // Parallel to textos: the same index is the same entry.
  std::vector<bool> ativas;
  // Has to equal the whole text of the entry, with the tab and the key after it. While it is empty
  // no entry is chosen, as each one has a text.
  std::string escolher;
  std::function<void()> durante_o_menu;
  ExibirMenu anterior_;
};

TEST_F(LayoutViewTest, ZoomStepsBeyondTheLimitsAreIgnoredNotCut) {
  montar({});
  EXPECT_NEAR(vista->zoom(), 1.0, 1e-12);
  // Each notch divides by 1.15, and 1 / 1.15^6 is 0.432. A seventh would give 0.376, below the
  // limit, so it does nothing.
  for (int i = 0; i < 6; ++i) roda(-120);
  EXPECT_NEAR(vista->zoom(), 0.432, 1e-3);
  roda(-120);
  EXPECT_NEAR(vista->zoom(), 0.432, 1e-3);

  // From 70 a notch would reach 80.5, beyond the upper limit. The zoom stays at 70 and is not cut
  // to the limit.
  zoom_em(70);
  QTest::keyClick(vista.get(), Qt::Key_Plus);
  roda(120);
  EXPECT_NEAR(vista->zoom(), 70, 1e-9);
  // 69 x 1.15 = 79.35 is still allowed, so the step is taken in full.
  zoom_em(69);
  roda(120);
  EXPECT_NEAR(vista->zoom(), 79.35, 1e-9);
  QTest::keyClick(vista.get(), Qt::Key_F);
  EXPECT_NEAR(vista->zoom(), 1.0, 1e-12);
  // A key step differs from a wheel step: 0.8 and not 1 / 1.15.
  QTest::keyClick(vista.get(), Qt::Key_Minus);
  EXPECT_NEAR(vista->zoom(), 0.8, 1e-12);
}

// Shown small and then given its real size, the sheet fits the size it ends with; it keeps
// fitting until the operator zooms, then keeps the operator's zoom; the fit key makes it
// follow again.
TEST_F(LayoutViewTest, FitFollowsTheSizeUntilTheOperatorZooms) {
  montar({Placement(placa("placa", 150, 100), 400, 200)}, {300, 200});
  // Resizes and lets the resize events arrive. The wait's result is dropped, so after a second the
  // test goes on with whatever size the window has and the checks decide.
  const auto redimensionar = [&](QSize tamanho) {
    vista->resize(tamanho);
    static_cast<void>(QTest::qWaitFor([&] { return vista->size() == tamanho; }, 1000));
    QCoreApplication::processEvents();
  };
  redimensionar({1000, 600});
  EXPECT_TRUE(teste::enquadrada(*vista));
  EXPECT_NEAR(vista->zoom(), 1.0, 1e-12);
  redimensionar({700, 650});
  EXPECT_TRUE(teste::enquadrada(*vista));

  struct Caso {
    const char* gesto;
    std::function<void()> fazer;
    double zoom;
    QSize depois;
  };
  // Each gesture starts from a fit at the previous size and is followed by a different size, so a
  // view that still fitted itself would change its transform.
  const Caso casos[] = {
      {"roda", [&] { roda(120); }, 1.15, {900, 500}},
      {"tecla", [&] { QTest::keyClick(vista.get(), Qt::Key_Minus); }, 0.8, {800, 560}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.gesto);
    // Starts following again, which the previous row had ended.
    QTest::keyClick(vista.get(), Qt::Key_F);
    EXPECT_TRUE(vista->segue_o_tamanho());
    c.fazer();
    EXPECT_FALSE(vista->segue_o_tamanho());
    const QTransform antes = vista->transform();
    redimensionar(c.depois);
    // The transform is untouched by the resize. The zoom keeps its value as well, so it is
    // measured against the last fit and not against one for the new size.
    EXPECT_EQ(vista->transform(), antes);
    EXPECT_NEAR(vista->zoom(), c.zoom, 1e-9);
  }
  QTest::keyClick(vista.get(), Qt::Key_F);
  redimensionar({1000, 600});
  EXPECT_TRUE(teste::enquadrada(*vista));
}

// The labels lie above the parts, so a click on one must find the part under it. Part 3 is outside
// the selection, so the selection becomes that part alone.
TEST_F(LayoutViewTest, RightClickOnAnUnselectedPartsLabelSelectsThatPartAlone) {
  const PartPtr p = placa("placa", 150, 100);
  montar({Placement(p, 0, 0), Placement(p, 200, 0, 0, 1), Placement(p, 400, 0, 0, 2), Placement(p, 600, 200, 0, 3)});
  cena->selecionar_varias({0, 1, 2});
  ASSERT_FALSE(cena->rotulos_de(3).empty());
  const QPointF rotulo = cena->rotulos_de(3)[0]->sceneBoundingRect().center();
  // The label's centre is a scene point; its y is negated to give the helper millimetres.
  clique_direito(rotulo.x(), -rotulo.y());
  EXPECT_EQ(cena->indices_selecionados(), std::vector<int>{3});
  EXPECT_EQ(textos, (std::vector<std::string>{"Girar 90°\tR", "Girar −90°\tShift+R", "Encaixar no canto\tG",
                                              "Editar contorno…\t", "Remover peça\tDel", "Desfazer\tCtrl+Z",
                                              "Ajustar à janela\tF"}));
  // Undo is disabled because no undo stack was linked to this scene.
  EXPECT_EQ(ativas, (std::vector<bool>{true, true, true, true, true, false, true}));
  const auto menu = vista->montar_menu_de_contexto();  // kept: its actions die with it
  // The keys after the tab are just text; no action has a shortcut of its own.
  for (QAction* a : menu.first->actions()) EXPECT_TRUE(a->shortcut().isEmpty());

  // Inside a selected group the group stays.
  cena->selecionar_varias({0, 1});
  // The middle of part 0, which belongs to the selection. Entries that work on one part are
  // disabled, while removal takes the group and says how many.
  clique_direito(75, 50);
  EXPECT_EQ(cena->indices_selecionados(), (std::vector<int>{0, 1}));
  EXPECT_EQ(textos[4], "Remover 2 peças\tDel");
  EXPECT_EQ(ativas, (std::vector<bool>{false, false, false, false, true, false, true}));
}

TEST_F(LayoutViewTest, MenuEntriesRunTheirRoutine) {
  const PartPtr p = placa("placa", 150, 100);
  montar({Placement(p, 400, 200)});
  QUndoStack pilha;
  // Linking the stack makes edits undoable and lets the menu name the step to undo.
  cena->ligar_desfazer(&pilha);
  escolher = "Girar 90°\tR";
  clique_direito(475, 250);
  EXPECT_DOUBLE_EQ(layout.placements[0].angulo_graus, 90);
  // The text carries the description of the last command, so this entry is found only if the turn
  // was pushed. The point (475, 250) was the part's middle and is still inside it after the turn.
  escolher = "Desfazer girar peça\tCtrl+Z";
  clique_direito(475, 250);
  EXPECT_DOUBLE_EQ(layout.placements[0].angulo_graus, 0);

  std::vector<int> pedidos;
  QObject::connect(cena.get(), &LayoutScene::contorno_pedido, [&](int i) { pedidos.push_back(i); });
  escolher = "Editar contorno…\t";
  clique_direito(475, 250);
  EXPECT_TRUE(pedidos.empty());  // after the menu's handler has returned
  // The request comes through the event loop, so the test has to run it; the index it carries is
  // the part's.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !pedidos.empty(); }, 5000));
  EXPECT_EQ(pedidos, std::vector<int>{0});
}

TEST_F(LayoutViewTest, ViewGoneDuringTheMenuRunsNoEntry) {
  montar({Placement(placa("placa", 150, 100), 400, 200)});
  escolher = "Remover peça\tDel";
  // The tabs rebuilt while the menu ran: view and scene are gone when it returns.
  durante_o_menu = [this] {
    // The view first, then the scene it shows.
    vista.reset();
    cena.reset();
  };
  // Taken before the event, because the view is deleted while its viewport handles it. After the
  // send neither pointer is used.
  auto* vp = vista->viewport();
  const QPoint p = vista->mapFromScene(para_cena(475, 250));
  QContextMenuEvent evento(QContextMenuEvent::Mouse, p, vp->mapToGlobal(p));
  QApplication::sendEvent(vp, &evento);
  // The chosen entry was the removal, so a part still in the layout shows that it did not run.
  EXPECT_EQ(layout.placements.size(), 1u);
}

TEST_F(LayoutViewTest, MiddleButtonPansByThePointersMovement) {
  montar({Placement(placa("placa", 150, 100), 400, 200)});
  // At the fit the sheet fits the window and there is nothing to scroll. Eight times that,
  // centred, leaves room in all directions.
  zoom_em(8);
  vista->centerOn(para_cena(500, 250));
  QWidget* vp = vista->viewport();
  QTest::mousePress(vp, Qt::MiddleButton, {}, QPoint(300, 300));
  // Read after the press, so the difference below is due to the movement alone.
  const int h = vista->horizontalScrollBar()->value();
  const int v = vista->verticalScrollBar()->value();
  QTest::mouseMove(vp, QPoint(260, 270));
  QTest::mouseRelease(vp, Qt::MiddleButton, {}, QPoint(260, 270));
  // The pointer went 40 left and 30 up, and the drawing follows it, so both scroll values grow by
  // that many pixels.
  EXPECT_EQ(vista->horizontalScrollBar()->value(), h + 40);
  EXPECT_EQ(vista->verticalScrollBar()->value(), v + 30);
}

// A drag payload for the drop tests.
std::unique_ptr<QMimeData> carga(const char* formato, const QByteArray& dados) {
  // Drag events hold a plain pointer to the data, so the caller keeps the returned object until
  // its events have been sent.
  auto mime = std::make_unique<QMimeData>();
  mime->setData(QString::fromLatin1(formato), dados);
  return mime;
}

TEST_F(LayoutViewTest, OnlyPartRowsAreTakenAndTheDropIsInMillimetres) {
  montar({});
  std::vector<std::tuple<int, double, double>> soltas;
  QObject::connect(cena.get(), &LayoutScene::peca_solta,
                   [&](int linha, double x, double y) { soltas.emplace_back(linha, x, y); });
  const QPoint onde = vista->mapFromScene(para_cena(300, 200));

  QMimeData arquivo;
  // A file dragged in from outside: it has a URL but no data in the part format, so its entry is
  // refused.
  arquivo.setUrls({QUrl::fromLocalFile("/tmp/peca.dxf")});
  QDragEnterEvent entrada(onde, Qt::CopyAction, &arquivo, Qt::LeftButton, {});
  QApplication::sendEvent(vista->viewport(), &entrada);
  EXPECT_FALSE(entrada.isAccepted());

  const auto linha = carga(widgets::MIME_PECA, "4");
  QDragEnterEvent entrada_linha(onde, Qt::CopyAction, linha.get(), Qt::LeftButton, {});
  QApplication::sendEvent(vista->viewport(), &entrada_linha);
  EXPECT_TRUE(entrada_linha.isAccepted());

  // Qt hands a drop only to the widget that took the drag's entry.
  auto soltar = [&](QMimeData* mime) {
    // Sends the entry first and then the drop, and returns whether the drop was taken.
    QDragEnterEvent entra(onde, Qt::CopyAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(vista->viewport(), &entra);
    QDropEvent solta(QPointF(onde), Qt::CopyAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(vista->viewport(), &solta);
    return solta.isAccepted();
  };
  // Not a number, a negative row, one more than the largest 32-bit int, and nothing at all. The
  // part format alone is not enough; the row must be readable too.
  for (const QByteArray& ruim : {QByteArray("x"), QByteArray("-1"), QByteArray("2147483648"), QByteArray("")}) {
    const auto mime = carga(widgets::MIME_PECA, ruim);
    EXPECT_FALSE(soltar(mime.get())) << ruim.toStdString();
  }
  EXPECT_FALSE(soltar(&arquivo));
  EXPECT_TRUE(soltas.empty());

  EXPECT_TRUE(soltar(linha.get()));
  ASSERT_EQ(soltas.size(), 1u);
  // Computed back from the pixel, since mapFromScene rounded (300, 200) to a whole one. The exact
  // comparison needs the point the view itself sees.
  const QPointF esperado = vista->mapToScene(onde);
  EXPECT_EQ(std::get<0>(soltas[0]), 4);
  EXPECT_DOUBLE_EQ(std::get<1>(soltas[0]), esperado.x());
  EXPECT_DOUBLE_EQ(std::get<2>(soltas[0]), -esperado.y());
  // Ties the result to the intended height, within the error of one pixel at this scale.
  EXPECT_NEAR(std::get<2>(soltas[0]), 200, 2);
}

TEST_F(LayoutViewTest, BannerShowsTheLatestRefusalForItsFullTime) {
  montar({});
  AvisoDeRecusa& aviso = *vista->aviso();
  EXPECT_FALSE(aviso.isVisible());
  // An empty reason shows no banner.
  emit cena->movimento_recusado(QString());
  EXPECT_FALSE(aviso.isVisible());
  emit cena->movimento_recusado(QStringLiteral("primeira"));
  EXPECT_TRUE(aviso.isVisible());
  EXPECT_EQ(aviso.accessibleName(), QStringLiteral("Movimento recusado"));
  // Sleeps without running the event loop; the timer's remaining time still goes down by about 300
  // ms.
  QTest::qSleep(300);
  const int restante = aviso.timer().remainingTime();
  ASSERT_LT(restante, AvisoDeRecusa::DURACAO_MS - 200);
  emit cena->movimento_recusado(QStringLiteral("segunda"));
  // The second refusal restarted the timer. Had the first one's time just run on, the remainder
  // could not have grown.
  EXPECT_GT(aviso.timer().remainingTime(), restante + 200);
  EXPECT_EQ(aviso.text(), QStringLiteral("segunda"));
  EXPECT_EQ(aviso.accessibleDescription(), QStringLiteral("segunda"));
  EXPECT_EQ(aviso.timer().interval(), AvisoDeRecusa::DURACAO_MS);
  // Shortens the wait for the end. start(1) also changes the interval, so the interval is checked
  // before it.
  aviso.timer().start(1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !aviso.isVisible(); }, 5000));
}

// The summary and the fit button in a band over the drawing, the legend beside a sheet the
// view shows with width to spare, under one it shows with height to spare.
TEST_F(LayoutViewTest, FloatingWidgetsKeepToTheirCorners) {
  struct Caso {
    int largura;
    int faixa;
    LayoutView::LugarDaLegenda lugar;
    bool resumo_sob_o_botao;  // no room for it beside the fit button
  };
  // At 200 wide the banner keeps its 240 and the summary goes under the fit button; at 1200 there
  // is room for 560 and for both side by side.
  for (const Caso& c : {Caso{200, 240, LayoutView::LugarDaLegenda::EMBAIXO, true},
                        Caso{1200, 560, LayoutView::LugarDaLegenda::ESQUERDA, false}}) {
    SCOPED_TRACE(c.largura);
    montar({Placement(placa("a", 100, 100), 0, 0)}, {c.largura, 500});
    emit cena->movimento_recusado(QStringLiteral("recusada"));
    const AvisoDeRecusa& aviso = *vista->aviso();
    const QRect desenho = vista->viewport()->geometry();
    EXPECT_EQ(vista->lugar_da_legenda(), c.lugar);
    EXPECT_EQ(aviso.width(), c.faixa);
    // Centred over the drawing, but at least 10 from the left edge of the view. With a drawing of
    // 200 and a banner of 240 the centred offset would be -20, so 10 is used.
    EXPECT_EQ(aviso.x(), desenho.left() + std::max(10, (desenho.width() - c.faixa) / 2));
    // QRect::bottom() is the last row inside the rectangle, so the next free row is one more; the
    // gap of 10 comes after that.
    EXPECT_EQ(aviso.y(), vista->badge()->geometry().bottom() + 1 + 10);
    EXPECT_EQ(vista->badge()->pos(),
              QPoint(10, c.resumo_sob_o_botao ? vista->botao_ajustar()->geometry().bottom() + 1 + 5 : 10));
    EXPECT_EQ(vista->botao_ajustar()->geometry().right(), desenho.right() - 10);
    EXPECT_EQ(vista->botao_ajustar()->y(), 10);
    // The drawing begins under whichever of the two reaches lower, so the band grows when the
    // summary is moved down.
    EXPECT_EQ(desenho.top(), std::max(vista->badge()->geometry().bottom(), vista->botao_ajustar()->geometry().bottom()) + 1 + 10);
    EXPECT_FALSE(vista->legenda()->geometry().intersects(desenho));
    // Beside the drawing the legend is aligned to its lower end, 6 above it; below the drawing it
    // starts 6 in and 6 under.
    if (c.lugar == LayoutView::LugarDaLegenda::ESQUERDA) {
      EXPECT_EQ(vista->legenda()->geometry().bottom(), desenho.bottom() - 6);
    } else {
      EXPECT_EQ(vista->legenda()->pos(), QPoint(desenho.left() + 6, desenho.bottom() + 1 + 6));
    }
  }
}

// One sheet and window with the place its legend should take. tipos is the number of part names,
// with one part of each.
struct CasoDaLegenda {
  const char* nome;
  double largura_mm, altura_mm;
  QSize vista;
  int tipos;
  LayoutView::LugarDaLegenda lugar;
};

void ver_legenda_e_resumo(const CasoDaLegenda& c, QScreen* tela) {
  using Lugar = LayoutView::LugarDaLegenda;
  Layout layout = teste::chapa(c.largura_mm, c.altura_mm);
  // A row of parts along the bottom edge, where the legend once lay over them.
  for (int i = 0; i < c.tipos; ++i)
    layout.placements.emplace_back(teste::placa("Tipo " + std::to_string(i), 150, 150), 10.0 + 160.0 * (i % 6),
                                   10.0 + 160.0 * (i / 6));
  LayoutScene cena(layout);
  const std::unique_ptr<LayoutView> vista = teste::vista_mostrada(cena, c.vista, tela);
  ASSERT_TRUE(vista);
  EXPECT_EQ(vista->lugar_da_legenda(), c.lugar);
  // In the view's coordinates, the same as the geometry of the cards, so the rectangles can be
  // compared directly.
  const QRect desenho = vista->viewport()->geometry();
  const bool aberta = c.lugar == Lugar::EMBAIXO || c.lugar == Lugar::ESQUERDA;
  // Hidden cards are passed over, since their geometry says nothing about what is on screen.
  for (const QWidget* cartao : std::initializer_list<const QWidget*>{vista->badge(), vista->botao_ajustar(),
                                                                     vista->botao_legenda()})
    if (cartao->isVisible()) {
      EXPECT_FALSE(cartao->geometry().intersects(desenho)) << cartao->metaObject()->className();
      EXPECT_TRUE(vista->rect().contains(cartao->geometry())) << cartao->metaObject()->className();
    }
  EXPECT_EQ(vista->legenda()->isVisible(), aberta);
  EXPECT_EQ(vista->botao_legenda()->isVisible(), c.lugar == Lugar::RECOLHIDA);
  if (aberta) {
    EXPECT_FALSE(vista->legenda()->geometry().intersects(desenho));
    EXPECT_TRUE(vista->rect().contains(vista->legenda()->geometry()));
    // The scale the sheet would have if the legend took no room: the view less 4 pixels each way
    // and less the band on top, limited by the tighter side.
    const double sem_legenda = std::min((c.vista.width() - 4) / cena.sceneRect().width(),
                                        (c.vista.height() - desenho.top() - 4) / cena.sceneRect().height());
    // m11 is the scale in use. An open legend may cost the sheet no more than this share.
    EXPECT_GE(vista->transform().m11(), LayoutView::ESCALA_MINIMA_COM_LEGENDA * sem_legenda);
  } else {
    // Without an open legend the drawing has the full width and everything under the band.
    EXPECT_EQ(desenho, vista->rect().adjusted(0, desenho.top(), 0, 0));
  }
  if (c.lugar == Lugar::RECOLHIDA) {
    // The folded cases have 14 names, so the tip lists twelve and counts the other two.
    EXPECT_TRUE(vista->botao_legenda()->toolTip().contains(QStringLiteral("Tipo 0")));
    EXPECT_TRUE(vista->botao_legenda()->toolTip().contains(QStringLiteral("+2 outro(s)")));
    EXPECT_FALSE(vista->botao_legenda()->geometry().intersects(vista->badge()->geometry()));
    EXPECT_FALSE(vista->botao_legenda()->geometry().intersects(vista->botao_ajustar()->geometry()));
    EXPECT_FALSE(vista->botao_ajustar()->geometry().intersects(vista->badge()->geometry()));
    EXPECT_TRUE(vista->rect().contains(vista->botao_legenda()->geometry()));
  }
  EXPECT_TRUE(teste::enquadrada(*vista));
  for (const Placement& p : layout.placements) {
    // The middle of a 150 mm part. childAt returns the topmost child there, so any card over the
    // part would be found in place of the viewport.
    const QPoint no_desenho = vista->mapFromScene(para_cena(p.x_mm + 75, p.y_mm + 75));
    const QPoint na_vista = vista->viewport()->mapTo(vista.get(), no_desenho);
    EXPECT_EQ(vista->childAt(na_vista), vista->viewport()) << p.part->nome;
  }
}

// Wherever the legend stands it shares no pixel with the drawing, the whole sheet still fills
// most of what the view would give it, and every part's press reaches the drawing: a wide
// sheet gets the legend under it, a tall one beside it, and a small view full of part types
// folds it into a button whose tip shows it. The summary and the buttons cover no part of the
// drawing either, at every text size and at 125 %, however many lines a narrow view folds the
// summary onto.
TEST(LegendaDaVista, FicaForaDaChapaOuRecolhida) {
  using Lugar = LayoutView::LugarDaLegenda;
  const CasoDaLegenda casos[] = {
      {"chapa larga", 3000, 1500, {800, 600}, 3, Lugar::EMBAIXO},
      {"chapa alta", 1000, 2000, {900, 500}, 3, Lugar::ESQUERDA},
      {"vista pequena, muitos tipos", 2750, 1850, {360, 260}, 14, Lugar::RECOLHIDA},
      {"vista estreita: o botão desce", 2750, 1850, {240, 240}, 14, Lugar::RECOLHIDA},
      {"sem peças", 3000, 1500, {800, 600}, 0, Lugar::NENHUM},
  };
  const std::pair<const char*, QScreen*> telas[] = {{"100 %", teste::tela_do_notebook()},
                                                    {"125 %", teste::tela_na_razao(1.25)}};
  for (const auto& [nome_da_tela, tela] : telas)
    for (const char* escala : {"normal", "grande", "maior"}) {
      // The scale is set before the theme is applied, and the views are created afterwards, so
      // they are laid out with the new text size.
      tema::aplicar_escala_de_fonte(escala);
      tema::aplicar_tema(*qApp);
      for (const CasoDaLegenda& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + ", texto " + escala + ", " + nome_da_tela);
        ver_legenda_e_resumo(c, tela);
      }
    }
}

// A view lays its legend out from the texts it was last given, off screen too (a tab not
// shown): whatever the sheet became meanwhile, the view shows it as a new view of the same
// sheet shows it, never shown, hidden after it was shown, or on screen all along.
TEST(LegendaDaVista, MostraOQueAChapaEhComoUmaVistaNova) {
  // In the first case the view gets its new texts before it was ever shown, in the second while
  // hidden inside a visible window, in the third while visible.
  enum class Antes { NUNCA_MOSTRADA, ESCONDIDA, NA_TELA };
  for (const Antes antes : {Antes::NUNCA_MOSTRADA, Antes::ESCONDIDA, Antes::NA_TELA}) {
    SCOPED_TRACE(static_cast<int>(antes));
    Layout layout = teste::chapa(3000, 1500);
    for (int i = 0; i < 2; ++i)
      layout.placements.emplace_back(teste::placa("Tipo " + std::to_string(i), 150, 150), 10.0 + 160.0 * i, 10.0);
    LayoutScene cena(layout);
    QWidget janela;
    janela.resize(900, 700);
    // Owned by the window, which is declared after the scene and therefore takes the view away
    // before the scene goes.
    auto* vista = new LayoutView(&cena, &janela);
    vista->setGeometry(0, 0, 900, 700);
    if (antes != Antes::NUNCA_MOSTRADA) {
      janela.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    }
    if (antes == Antes::ESCONDIDA) vista->hide();
    // Fourteen kinds now, on a sheet that fills the view's width: the legend moves and folds.
    for (int i = 2; i < 14; ++i)
      layout.placements.emplace_back(teste::placa("Tipo " + std::to_string(i), 150, 150), 10.0 + 160.0 * (i % 12),
                                     10.0 + 160.0 * (i / 12));
    // The scene is rebuilt from the changed layout first; then the view is told to take the new
    // texts.
    cena.redesenhar();
    vista->atualizar_informacoes();
    vista->show();
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // A second view on the same scene and of the same size serves as the reference: texts,
    // visibility and positions must agree.
    const std::unique_ptr<LayoutView> nova = teste::vista_mostrada(cena, vista->size());
    ASSERT_TRUE(nova);
    EXPECT_EQ(vista->lugar_da_legenda(), nova->lugar_da_legenda());
    EXPECT_EQ(vista->legenda()->text(), nova->legenda()->text());
    EXPECT_EQ(vista->legenda()->isVisible(), nova->legenda()->isVisible());
    EXPECT_EQ(vista->legenda()->geometry(), nova->legenda()->geometry());
    EXPECT_EQ(vista->viewport()->geometry(), nova->viewport()->geometry());
    EXPECT_EQ(vista->badge()->text(), nova->badge()->text());
    EXPECT_EQ(vista->badge()->geometry(), nova->badge()->geometry());
    // Makes sure both views show the fourteen names, and do not merely agree on the old two.
    EXPECT_TRUE(vista->legenda()->text().contains(QStringLiteral("+2 outro(s)")));
  }
}

// Names are cut in the legend, never the drawing: a long name does not widen it past the view.
TEST(LegendaDaVista, NomeLongoCortado) {
  Layout layout = teste::chapa(3000, 1500);
  const std::string longo = "Lateral esquerda do armário superior com furação para dobradiças e puxador";
  // The part is wide enough for the sheet; it is the name that would stretch the legend.
  layout.placements.emplace_back(teste::placa(longo, 300, 300), 10, 10);
  LayoutScene cena(layout);
  const std::unique_ptr<LayoutView> vista = teste::vista_mostrada(cena, {500, 400});
  ASSERT_TRUE(vista);
  ASSERT_TRUE(vista->legenda()->isVisible());
  // The full name is missing but its beginning is there, so it was shortened and not dropped.
  EXPECT_FALSE(vista->legenda()->text().contains(QString::fromStdString(longo)));
  EXPECT_TRUE(vista->legenda()->text().contains(QStringLiteral("Lateral esquerda")));
  EXPECT_LE(vista->legenda()->width(), 500);
}

TEST_F(LayoutViewTest, BadgeEscapesAndLegendFoldsBeyondTwelveNames) {
  std::vector<Placement> muitas;
  // The names contain <, > and &, which rich text would read as markup. At 60 mm apart the last
  // part ends at 830, inside the sheet.
  for (int i = 0; i < 14; ++i) muitas.emplace_back(placa("p<" + std::to_string(i) + ">&", 50, 50), 60.0 * i, 0);
  montar(muitas);
  const QString legenda = vista->legenda()->text();
  // Escaped, so the name appears as written.
  EXPECT_TRUE(legenda.contains(QStringLiteral("p&lt;0&gt;&amp;")));
  EXPECT_TRUE(legenda.contains(QStringLiteral("+2 outro(s)")));
  // The last name is among the two folded into the count.
  EXPECT_FALSE(legenda.contains(QStringLiteral("p&lt;13&gt;")));
  EXPECT_TRUE(vista->legenda()->isVisible());
  // 14 parts of 50 x 50 are 35000 mm² of 500000, which is 7.0 %.
  EXPECT_EQ(vista->badge()->text(),
            QString::fromUtf8("<b>Chapa 1  ·  7.0% aproveitada  ·  14 peça(s)</b>"));
  // A sheet without parts has nothing to list, so the legend is hidden.
  montar({});
  EXPECT_FALSE(vista->legenda()->isVisible());
}

TEST_F(LayoutViewTest, DoubleClickReceiverMayDeleteTheViewAndScene) {
  Layout proprio = chapa(1000, 500);
  proprio.placements = {Placement(placa("a", 300, 200), 300, 150)};
  auto [v, c] = criar_visualizacao(proprio);
  // Turns null when the view is deleted, so it can be asked afterwards while v itself dangles.
  QPointer<LayoutView> vivo(v);
  v->resize(800, 500);
  v->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
  int recebidos = 0;
  // v is copied into the lambda. The receiver destroys the sender of the signal it is handling, so
  // nothing after the emission may touch the view or the scene.
  QObject::connect(c, &LayoutScene::peca_duplo_clique, [&, v = v](int) {
    ++recebidos;
    delete v;  // the scene goes with its view
  });
  // The point is the middle of the part: 300 + 150 and 150 + 100.
  QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->mapFromScene(para_cena(450, 250)));
  // Runs the event loop until the view is gone, in case the signal is delivered later; then the
  // count shows that it came once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return vivo.isNull(); }, 5000));
  EXPECT_EQ(recebidos, 1);
}

}  // namespace
}  // namespace ravelin
