/*
 * Drives the editing of a sheet through mouse, keys and direct scene calls, and checks the edits
 * by the placements they leave, the undo steps they push and the messages they send. montar puts a
 * scene over the fixture's layout, which the scene edits in place, so results are read straight
 * from there. mostrar adds the view and has to come after montar; the helpers for pixels, drags
 * and keys need it, while tests that call the scene directly can do without. Scenes built by
 * montar in one test share its undo stack, refusal list and change counter.
 */
#include <gtest/gtest.h>

#include <QGraphicsLineItem>
#include <QTest>
#include <QUndoStack>
#include <memory>

#include "core/exceptions.h"
#include "layout_apoio.h"
#include "ui/layout_view.h"

namespace ravelin {
namespace {

using teste::chapa;
using teste::placa;

// A sheet in a scene with the undo stack attached, and a shown view over it for real mouse
// and key events. What the scene tells is recorded.
class LayoutEditing : public testing::Test {
 protected:
  // The gap goes to the scene's options and the margin to the sheet. The stack, recusas and
  // alteracoes keep what they had, so a test that calls this in a loop and counts on them has to
  // clear them itself.
  void montar(std::vector<Placement> placements, double folga = 0.0, double margem = 0.0) {
    layout = chapa(1000, 500, margem);
    layout.placements = std::move(placements);
    // The view goes before its scene is replaced, so it is not left over a destroyed one.
    vista.reset();
    cena = std::make_unique<LayoutScene>(layout, OpcoesDaCena{.folga_mm = folga});
    cena->ligar_desfazer(&pilha);
    QObject::connect(cena.get(), &LayoutScene::movimento_recusado,
                     [this](const QString& m) { recusas.push_back(m.toStdString()); });
    QObject::connect(cena.get(), &LayoutScene::layout_alterado, [this] { ++alteracoes; });
  }
  void mostrar() {
    vista = teste::vista_mostrada(*cena);
    ASSERT_TRUE(vista);
  }
  // The Alt reader lives outside the fixture; clearing it keeps a forged key state from reaching
  // the next test.
  void TearDown() override { definir_leitura_de_alt({}); }

  // Turns millimetres of the sheet into whole viewport pixels, so the point can be off by a
  // fraction of a pixel.
  QPoint na_tela(double x, double y) const { return vista->mapFromScene(para_cena(x, y)); }
  // Press, move in steps, and optionally release with the left button.
  void arrastar(QPoint de, QPoint para, bool soltar = true) {
    QWidget* vp = vista->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, de);
    // Multiplying before dividing makes the eighth move land on para exactly. With soltar false
    // the button stays down, so the guides can be read in mid-drag, and the caller has to release
    // it.
    for (int i = 1; i <= 8; ++i) QTest::mouseMove(vp, de + (para - de) * i / 8);
    if (soltar) QTest::mouseRelease(vp, Qt::LeftButton, {}, para);
  }
  void tecla(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(vista.get(), k, m); }
  std::vector<double> xs() const {
    std::vector<double> v;
    for (const Placement& p : layout.placements) v.push_back(p.x_mm);
    return v;
  }

  // Declaration order matters: members are destroyed from the last to the first, so the view goes
  // before the scene, and the scene before the layout and the stack it works on.
  QUndoStack pilha;
  Layout layout;
  std::unique_ptr<LayoutScene> cena;
  std::unique_ptr<LayoutView> vista;
  std::vector<std::string> recusas;
  int alteracoes = 0;
};

TEST_F(LayoutEditing, ThreePartsDraggedAgainstANeighbourStopTogetherAtTheGap) {
  const PartPtr p = placa("placa", 50, 50);
  montar({Placement(p, 100, 100), Placement(p, 200, 100, 0, 1), Placement(p, 300, 100, 0, 2),
          Placement(p, 600, 100, 0, 3)},
         5.0);
  mostrar();
  cena->selecionar_varias({0, 1, 2});
  // The pointer asks for 400 mm. The last part, 50 wide, can reach only 600 - 5 - 50 = 545, which
  // is 245 from its start, and the other two stop after the same 245, at 345 and 445.
  arrastar(na_tela(125, 125), na_tela(525, 125));
  EXPECT_NEAR(layout.placements[0].x_mm, 345, 1e-3);
  EXPECT_NEAR(layout.placements[1].x_mm, 445, 1e-3);
  EXPECT_NEAR(layout.placements[2].x_mm, 545, 1e-3);
  EXPECT_DOUBLE_EQ(layout.placements[0].y_mm, 100);
  // Eight mouse moves and three parts still make one undo step and one change signal.
  EXPECT_EQ(pilha.count(), 1);
  EXPECT_EQ(pilha.undoText(), QString::fromUtf8("mover 3 peças"));
  EXPECT_EQ(alteracoes, 1);
  EXPECT_EQ(cena->indices_selecionados(), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(cena->guias().empty());
  for (const PlacementItem* item : cena->itens()) EXPECT_EQ(item->pos(), QPointF(0, 0));
}

TEST_F(LayoutEditing, MagnetSnapsToTheGapAndToEdgesAndAltLetsGo) {
  const PartPtr vizinha = placa("vizinha", 50, 50);
  const PartPtr movel = placa("movel", 50, 80);
  struct Caso {
    const char* nome;
    Point inicio;
    Point canto_pedido;  // where the pointer puts the corner
    bool alt;
    std::optional<double> x, y;  // expected corner on that axis; absent: where the pointer put it
    std::optional<Qt::PenStyle> guia;
  };
  // The neighbour spans 300 to 350, so the gap puts the corner at 350 + 5 = 355 when 357 is asked
  // for, and its bottom edge at y = 100 draws 102 down to 100. With Alt held, the same request for
  // 357 is left alone.
  const Caso casos[] = {
      {"touching at the gap", {450, 100}, {357, 100}, false, 355.0, std::nullopt, Qt::SolidLine},
      {"bottom edges", {500, 300}, {500, 102}, false, std::nullopt, 100.0, Qt::DashLine},
      {"alt held", {450, 100}, {357, 100}, true, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Caso& c : casos) {
    montar({Placement(vizinha, 300, 100), Placement(movel, c.inicio.x, c.inicio.y)}, 5.0);
    mostrar();
    // The flag is copied into the reader, which stays installed until TearDown, when casos no
    // longer exists.
    definir_leitura_de_alt([alt = c.alt] { return alt; });
    const QPoint de = na_tela(c.inicio.x + 25, c.inicio.y + 40);
    const QPoint para = na_tela(c.canto_pedido.x + 25, c.canto_pedido.y + 40);
    arrastar(de, para, false);
    std::vector<Qt::PenStyle> estilos;
    for (QGraphicsItem* g : cena->guias()) estilos.push_back(static_cast<QGraphicsLineItem*>(g)->pen().style());
    // Looks for the style among the guides and does not ask for a single guide: in the first row
    // the bottom edges are level too and may draw a line of their own.
    if (c.guia)
      EXPECT_NE(std::find(estilos.begin(), estilos.end(), *c.guia), estilos.end()) << c.nome;
    else
      EXPECT_TRUE(estilos.empty()) << c.nome;
    QTest::mouseRelease(vista->viewport(), Qt::LeftButton, {}, para);
    // The free axis is compared with the pixels actually travelled, since na_tela rounds and a
    // tolerance of 1e-6 would not forgive that. Scene y grows downwards and sheet y upwards, hence
    // the minus below.
    const QPointF movido = vista->mapToScene(para) - vista->mapToScene(de);
    const Placement& fim = layout.placements[1];
    EXPECT_NEAR(fim.x_mm, c.x.value_or(c.inicio.x + movido.x()), 1e-6) << c.nome;
    EXPECT_NEAR(fim.y_mm, c.y.value_or(c.inicio.y - movido.y()), 1e-6) << c.nome;
    EXPECT_TRUE(cena->guias().empty()) << c.nome;
  }
}

TEST_F(LayoutEditing, GesturesThatChangeNothingLeaveNoStep) {
  // A triangle filling its sheet's box fits at no other angle.
  const PartPtr triangulo = Part::criar({.nome = "tri", .geometry = make_polygon({{0, 0}, {100, 0}, {0, 50}})});
  const PartPtr p = placa("placa", 50, 50);
  montar({Placement(p, 400, 200), Placement(p, 0, 0, 0, 1)}, 0.0);
  mostrar();
  cena->selecionar(0);
  ASSERT_TRUE(cena->mover_selecionadas(1, 0));
  // This real step is the baseline: a stray step from the gestures below would raise the count
  // above 1.
  ASSERT_EQ(pilha.undoText(), QString::fromUtf8("mover peça"));

  // After the nudge the corner is at x = 401, so 401 + 25 = 426 is the part's centre. The drag
  // goes 60 by 20 px away and is released where it began.
  const QPoint centro = na_tela(426, 225);
  QWidget* vp = vista->viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, centro);
  QTest::mouseMove(vp, centro + QPoint(60, 20));
  QTest::mouseMove(vp, centro);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, centro);
  cena->selecionar(1);
  tecla(Qt::Key_Left);  // against the sheet edge: refused
  EXPECT_EQ(pilha.count(), 1);
  EXPECT_EQ(pilha.undoText(), QString::fromUtf8("mover peça"));

  Layout apertado = chapa(100, 50);
  apertado.placements = {Placement(triangulo, 0, 0)};
  LayoutScene justa(apertado);
  // Attached to the same stack, so a step from this second scene would show in the same count.
  justa.ligar_desfazer(&pilha);
  justa.selecionar(0);
  EXPECT_FALSE(justa.girar_selecionada(90));
  EXPECT_EQ(pilha.count(), 1);
  EXPECT_DOUBLE_EQ(apertado.placements[0].angulo_graus, 0);
}

TEST_F(LayoutEditing, NudgeRefusalNamesThePartAndTheGap) {
  struct Caso {
    double folga;
    const char* fim;
  };
  // The part stands on the 10 mm margin, so one step left leaves the usable area whatever the gap.
  // The message names the gap only when there is one; at 0 the sentence just ends. recusas is
  // cleared because montar keeps it.
  for (const Caso& c : {Caso{3.2, " (as peças precisam de 3.2 mm entre si)."}, Caso{0.0, "."}}) {
    recusas.clear();
    montar({Placement(placa("placa", 50, 50), 10, 100)}, c.folga, 10.0);
    mostrar();
    cena->selecionar(0);
    tecla(Qt::Key_Left);
    ASSERT_EQ(recusas.size(), 1u);
    EXPECT_EQ(recusas[0], std::string("'placa#1' voltou ao lugar: a posição solta invadiria outra peça ou a margem "
                                      "da chapa") + c.fim);
    EXPECT_DOUBLE_EQ(layout.placements[0].x_mm, 10);
    EXPECT_TRUE(vista->aviso()->isVisible());
  }
}

TEST_F(LayoutEditing, KeysNudgeByOneOrTenAndUpIsUp) {
  montar({Placement(placa("placa", 50, 50), 400, 200)});
  mostrar();
  cena->selecionar(0);
  tecla(Qt::Key_Right);
  // Shift makes the 1 mm step 10 mm, and up raises y from 200 to 210 because sheet y grows
  // upwards. The two presses stay two undo steps.
  tecla(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(layout.placements[0].x_mm, 401);
  EXPECT_DOUBLE_EQ(layout.placements[0].y_mm, 210);
  EXPECT_EQ(pilha.count(), 2);
  EXPECT_EQ(alteracoes, 2);
}

TEST_F(LayoutEditing, RotationKeysByPolicy) {
  struct Caso {
    RotationPolicy politica;
    Qt::Key tecla;
    Qt::KeyboardModifiers mod;
    double angulo;
  };
  // Turning back from 0° wraps into the full circle: -15 gives 345, -5 gives 355 and -90 gives
  // 270. Shift with a bracket turns by 5° even under QUARTER, whose plain step is 90°. Depending
  // on the keyboard layout that combination arrives as the bracket or as the brace, so both are
  // tried.
  const Caso casos[] = {
      {RotationPolicy::FREE, Qt::Key_BracketRight, {}, 15},
      {RotationPolicy::FREE, Qt::Key_BracketLeft, {}, 345},
      {RotationPolicy::QUARTER, Qt::Key_BracketRight, {}, 90},
      {RotationPolicy::QUARTER, Qt::Key_BracketRight, Qt::ShiftModifier, 5},
      {RotationPolicy::QUARTER, Qt::Key_BraceRight, Qt::ShiftModifier, 5},
      {RotationPolicy::QUARTER, Qt::Key_BraceLeft, Qt::ShiftModifier, 355},
      {RotationPolicy::QUARTER, Qt::Key_R, Qt::ShiftModifier, 270},
  };
  for (const Caso& c : casos) {
    montar({Placement(placa("placa", 100, 40, c.politica), 400, 200)});
    mostrar();
    cena->selecionar(0);
    tecla(c.tecla, c.mod);
    EXPECT_NEAR(layout.placements[0].angulo_graus, c.angulo, 1e-9) << c.tecla;
    EXPECT_EQ(pilha.undoText(), QString::fromUtf8("girar peça"));
  }
  montar({Placement(placa("placa", 100, 40, RotationPolicy::FREE), 400, 200)});
  mostrar();
  cena->selecionar(0);
  tecla(Qt::Key_BracketRight);
  tecla(Qt::Key_BracketRight);
  EXPECT_NEAR(layout.placements[0].angulo_graus, 30, 1e-9);
}

TEST_F(LayoutEditing, PartWithFixedGrainDoesNotTurn) {
  montar({Placement(placa("tampo", 100, 40, RotationPolicy::NONE), 400, 200)});
  mostrar();
  cena->selecionar(0);
  tecla(Qt::Key_R);
  ASSERT_EQ(recusas.size(), 1u);
  EXPECT_EQ(recusas[0], "'tampo#1' está cadastrada como 'Nenhuma (veio fixo)' e não pode girar — o veio do material "
                        "tem direção.");
  // A refused turn leaves nothing to undo and sends no change signal.
  EXPECT_EQ(pilha.count(), 0);
  EXPECT_EQ(alteracoes, 0);
}

TEST_F(LayoutEditing, RotationThatFitsOnlyFurtherOnSaysSo) {
  // A bar turned upright about its centre (500, 250) hits the block right of its upper half;
  // three degrees more lean it clear.
  montar({Placement(placa("barra", 200, 10), 400, 245), Placement(placa("bloco", 20, 10), 501.5, 330)});
  cena->selecionar(1);
  cena->selecionar(0);
  ASSERT_TRUE(cena->girar_selecionada(90));
  // At the block's lower edge, 80 mm above the centre, the bar's right side is near x = 502.2 at
  // 92°, still past the block's left edge at 501.5, and near 500.8 at 93°.
  EXPECT_NEAR(layout.placements[0].angulo_graus, 93, 1e-9);
  EXPECT_EQ(cena->indices_selecionados(), std::vector<int>{0});
  // The turn succeeded, yet its notice comes by the same signal as a refusal, so recusas holds one
  // entry.
  ASSERT_EQ(recusas.size(), 1u);
  EXPECT_EQ(recusas[0], "'barra#1' girada para 93° — ângulo mais próximo que encaixa (os 90° pedidos batiam na "
                        "vizinha).");
  EXPECT_EQ(alteracoes, 1);
}

TEST_F(LayoutEditing, SnapStopsAtTheGapFromItsNeighbour) {
  montar({Placement(placa("parede", 100, 500), 0, 0), Placement(placa("placa", 50, 50), 300, 300)}, 5.0);
  mostrar();
  cena->selecionar(1);
  tecla(Qt::Key_G);
  const Placement& p = layout.placements[1];
  // The wall ends at 100 and the gap adds 5, so x may not go below 105; the half millimetre above
  // is slack for how closely the snap gets there. Nothing stands below the part, so y reaches 0.
  EXPECT_GE(p.x_mm, 105 - 1e-6);
  EXPECT_LT(p.x_mm, 105.5);
  EXPECT_DOUBLE_EQ(p.y_mm, 0);
  EXPECT_EQ(pilha.undoText(), QString::fromUtf8("encaixar peça"));
  cena->selecionar(1);
  EXPECT_FALSE(cena->encaixar_selecionada());  // nothing left to gain: silent, no step
  EXPECT_EQ(pilha.count(), 1);
  EXPECT_TRUE(recusas.empty());
}

TEST_F(LayoutEditing, DropClampsIntoTheUsableAreaOrIsRefused) {
  montar({}, 0.0, 10.0);
  const PartPtr p = placa("prateleira", 100, 50);
  // x = -30 is pulled to the 10 mm margin, while y = 200 is kept.
  EXPECT_TRUE(cena->adicionar_peca(p, -30, 200, std::nullopt, false));
  ASSERT_EQ(layout.placements.size(), 1u);
  EXPECT_DOUBLE_EQ(layout.placements[0].x_mm, 10);
  EXPECT_DOUBLE_EQ(layout.placements[0].y_mm, 200);
  EXPECT_EQ(pilha.undoText(), QString::fromUtf8("soltar 'prateleira' na chapa"));
  EXPECT_EQ(cena->itens().size(), 1u);
  EXPECT_EQ(cena->indices_selecionados(), std::vector<int>{0});

  // Wider than the 1000 mm sheet, so no shift can make it fit: it is refused and leaves neither a
  // placement nor a step.
  EXPECT_FALSE(cena->adicionar_peca(placa("gigante", 2000, 50), 500, 250));
  ASSERT_EQ(recusas.size(), 1u);
  EXPECT_EQ(recusas[0], "'gigante' não cabe onde foi solta — o espaço está ocupado ou é menor que a peça. Solte-a "
                        "num vão livre da chapa.");
  EXPECT_EQ(layout.placements.size(), 1u);
  EXPECT_EQ(pilha.count(), 1);
}

TEST_F(LayoutEditing, DropAfterARemovalTakesANameNotOnTheSheet) {
  const PartPtr p = placa("placa", 50, 50);
  montar({Placement(p, 0, 0), Placement(p, 100, 0, 0, 1), Placement(p, 200, 0, 0, 2)});
  cena->selecionar(1);
  ASSERT_TRUE(cena->remover_selecionada());
  ASSERT_TRUE(cena->adicionar_peca(p, 500, 300));
  // Instances 0 and 2 remain, so numbering by count would give 2 again and repeat a name. The new
  // part takes one more than the highest, 3.
  EXPECT_EQ(layout.placements.back().instancia, 3);
  std::set<std::string> nomes;
  for (const Placement& q : layout.placements) nomes.insert(q.nome());
  EXPECT_EQ(nomes.size(), layout.placements.size());
}

TEST_F(LayoutEditing, RemovalIsOneStepAndUndoPutsThemBackAtTheirIndices) {
  const PartPtr p = placa("placa", 50, 50);
  std::vector<Placement> todas;
  for (int i = 0; i < 6; ++i) todas.emplace_back(p, 100.0 * i, 0, 0, i);
  struct Caso {
    std::vector<int> escolhidas;
    const char* texto;
  };
  // The choices have holes, touch both ends or hold a single part; {1, 3, 4} leaves 0, 2 and 5.
  // Indices shift as parts leave the list, so the undo has to return each part to the index it
  // had, and the whole list is compared, order included.
  for (const Caso& c : {Caso{{1, 3, 4}, "remover 3 peças"}, Caso{{0, 1, 2, 4, 5}, "remover 5 peças"},
                        Caso{{2}, "remover peça"}}) {
    // Steps of the previous round belong to a scene that montar is about to destroy, and they
    // would spoil the count.
    pilha.clear();
    montar(todas);
    mostrar();
    cena->selecionar_varias(c.escolhidas);
    tecla(Qt::Key_Delete);
    EXPECT_EQ(layout.placements.size(), todas.size() - c.escolhidas.size());
    EXPECT_EQ(pilha.count(), 1);
    EXPECT_EQ(pilha.undoText(), QString::fromUtf8(c.texto));
    pilha.undo();
    EXPECT_EQ(layout.placements, todas) << c.texto;
    EXPECT_EQ(cena->itens().size(), todas.size());
    pilha.redo();
    EXPECT_EQ(layout.placements.size(), todas.size() - c.escolhidas.size());
  }
}

TEST_F(LayoutEditing, PushDoesNotRedrawAndUndoInstallsTheEarlierList) {
  montar({Placement(placa("placa", 50, 50), 400, 200)});
  const PlacementItem* item = cena->itens()[0];
  const auto rotulos = cena->rotulos_de(0);
  cena->selecionar(0);
  ASSERT_TRUE(cena->mover_selecionadas(10, 0));
  // QUndoStack::push runs the command's redo at once. That first redo must not rebuild the items,
  // so the same object has to be here still.
  EXPECT_EQ(cena->itens()[0], item);
  EXPECT_EQ(alteracoes, 1);
  pilha.undo();
  EXPECT_DOUBLE_EQ(layout.placements[0].x_mm, 400);
  // The item is fetched again and not read through the earlier pointer, since installing the old
  // list may have built new items.
  EXPECT_DOUBLE_EQ(cena->itens()[0]->caixa_layout().minx, 400);
  EXPECT_EQ(alteracoes, 2);  // the undo tells the owner too
  EXPECT_TRUE(cena->indices_selecionados().empty());
}

TEST_F(LayoutEditing, WithoutAStackEditsRunAndNothingIsRecorded) {
  Layout sem = chapa(1000, 500);
  sem.placements = {Placement(placa("placa", 50, 50), 400, 200)};
  LayoutScene cena_sem(sem);
  cena_sem.selecionar(0);
  // The stack is optional: a scene that was given none still edits its layout.
  EXPECT_TRUE(cena_sem.mover_selecionadas(5, 0));
  EXPECT_EQ(cena_sem.pilha_de_desfazer(), nullptr);
  EXPECT_DOUBLE_EQ(sem.placements[0].x_mm, 405);
}

TEST_F(LayoutEditing, UndoAfterTheSceneIsGoneDoesNothing) {
  montar({Placement(placa("placa", 50, 50), 400, 200)});
  cena->selecionar(0);
  ASSERT_TRUE(cena->mover_selecionadas(10, 0));
  cena.reset();
  // The stack outlives the scene and still holds its step, so the step has to notice that its
  // scene is gone and not reach into it.
  pilha.undo();
  pilha.redo();
  EXPECT_DOUBLE_EQ(layout.placements[0].x_mm, 410);
}

TEST_F(LayoutEditing, ProblemsMarkOverlapsAndPartsOutsideTheUsableArea) {
  montar({Placement(placa("base", 300, 300), 100, 100), Placement(teste::gravacao("logo", 50, 50), 150, 150),
          Placement(teste::gravacao("marca", 50, 50), 300, 300), Placement(placa("a", 100, 100), 600, 100),
          Placement(placa("b", 100, 100), 650, 150), Placement(placa("fora", 100, 100), 950, 100)});
  const auto frases = cena->destacar_problemas();
  // logo and marca lie wholly on base, and an engraving over a part is no overlap. a and b share
  // the square from 650 to 700 by 150 to 200, and fora ends at 1050 on a sheet 1000 wide.
  EXPECT_EQ(frases, (std::vector<std::string>{"'a#1' e 'b#1' se sobrepõem.", "'fora#1' está fora da área útil."}));
  std::vector<bool> invalidas;
  for (const PlacementItem* item : cena->itens()) invalidas.push_back(item->invalida());
  EXPECT_EQ(invalidas, (std::vector<bool>{false, false, false, true, true, true}));
  // Taking out fora and then b clears a as well, as its only overlap was with b. The list is
  // changed outside the scene, so redesenhar has to bring the items into line before they are
  // checked.
  layout.placements.pop_back();
  layout.placements.pop_back();
  cena->redesenhar();
  EXPECT_TRUE(cena->destacar_problemas().empty());
  for (const PlacementItem* item : cena->itens()) {
    EXPECT_FALSE(item->invalida());
    EXPECT_EQ(item->brush().style(), item->placement().eh_gravacao() ? Qt::BDiagPattern : Qt::SolidPattern);
  }
}

TEST_F(LayoutEditing, AnErrorOfTheEditorBecomesARefusalAndTheItemsFollowTheLayout) {
  montar({Placement(placa("a", 50, 50), 0, 0), Placement(placa("b", 50, 50), 100, 0)});
  mostrar();
  cena->selecionar(1);
  layout.placements.pop_back();  // the list changed behind the scene's back
  // The scene still has item 1 selected while the list ends at index 0. The error has to stop
  // inside the program's own handler, because Qt does not support exceptions thrown out of event
  // handlers.
  tecla(Qt::Key_R);
  ASSERT_EQ(recusas.size(), 1u);
  EXPECT_EQ(recusas[0], "Peça 1 não existe neste layout.");
  EXPECT_EQ(pilha.count(), 0);
}

TEST_F(LayoutEditing, SelectionIsAnnouncedForExactlyOnePartOutsideRebuilds) {
  const PartPtr p = placa("placa", 50, 50);
  montar({Placement(p, 0, 0), Placement(p, 100, 0, 0, 1)});
  std::vector<int> anunciadas;
  QObject::connect(cena.get(), &LayoutScene::peca_selecionada, [&](int i) { anunciadas.push_back(i); });
  cena->selecionar(1);
  cena->selecionar_varias({0, 1});
  cena->clearSelection();
  cena->selecionar(0);
  cena->redesenhar();
  // Choosing two parts, clearing the selection and rebuilding with part 0 selected announce
  // nothing; the two single selections do.
  EXPECT_EQ(anunciadas, (std::vector<int>{1, 0}));
}

// Every accepted edit selects its parts again; only a different selection is announced.
TEST_F(LayoutEditing, EditsThatKeepTheSelectionAnnounceNothing) {
  const PartPtr p = placa("placa", 50, 50);
  montar({Placement(p, 100, 100), Placement(p, 300, 100, 0, 1)});
  mostrar();
  std::vector<int> anunciadas;
  QObject::connect(cena.get(), &LayoutScene::peca_selecionada, [&](int i) { anunciadas.push_back(i); });
  QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, na_tela(125, 125));
  ASSERT_EQ(anunciadas, std::vector<int>{0});
  arrastar(na_tela(125, 125), na_tela(175, 175));
  tecla(Qt::Key_Right);
  tecla(Qt::Key_R);
  tecla(Qt::Key_G);
  // Drag, nudge, turn and snap each changed the layout. Without this count, the silence checked
  // below could come from edits that did nothing.
  EXPECT_EQ(alteracoes, 4);
  EXPECT_EQ(cena->indices_selecionados(), std::vector<int>{0});
  EXPECT_EQ(anunciadas, std::vector<int>{0});
  cena->selecionar(0);
  EXPECT_EQ(anunciadas, std::vector<int>{0});
  // A drop selects the new part: that is a change.
  ASSERT_TRUE(cena->adicionar_peca(p, 700, 300, 2));
  EXPECT_EQ(anunciadas, (std::vector<int>{0, 2}));
  cena->selecionar_varias({0, 1});
  tecla(Qt::Key_Left);
  EXPECT_EQ(anunciadas, (std::vector<int>{0, 2}));
}

TEST_F(LayoutEditing, SummaryAndLegend) {
  const PartPtr a = placa("a", 500, 500);
  const PartPtr b = placa("b", 100, 100);
  const PartPtr c = placa("c", 100, 100);
  montar({Placement(b, 600, 0), Placement(a, 0, 0), Placement(c, 700, 0), Placement(c, 800, 0, 0, 1)});
  cena->definir_sobras({teste::sobra(0, 0, 600, 1000, layout.sheet)});
  // The parts cover 250000 + 3 x 10000 = 280000 of 500000 mm², which is 56.0%. The leftover, 600 x
  // 1000 mm = 0.600 m², is reported as given and does not enter the percentage.
  EXPECT_EQ(cena->resumo(), "Chapa 1  ·  56.0% aproveitada  ·  4 peça(s)  ·  1 sobra(s) (0.600 m²)");
  std::vector<std::pair<std::string, int>> linhas;
  for (const auto& [nome, cor, quantidade] : cena->itens_da_legenda()) {
    linhas.emplace_back(nome, quantidade);
    EXPECT_EQ(cor.size(), 7u);
  }
  // By count, ties in order of first placement.
  EXPECT_EQ(linhas, (std::vector<std::pair<std::string, int>>{{"c", 2}, {"b", 1}, {"a", 1}}));
}

}  // namespace
}  // namespace ravelin
