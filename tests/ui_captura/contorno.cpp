// Contour editor: an outline being drawn over an L-shaped part, with the preview and the
// cursor dimension, and the corner mode with two handles marked.
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "captura.h"
#include "core/part.h"
#include "ui/sketch_view.h"

namespace ravelin::captura {

namespace {

// Six corners: a foot 300 wide and 80 high, with an arm 90 wide that rises to 200 on the left.
PartPtr peca_em_l() {
  return Part::criar(
      {.nome = "Suporte em L", .geometry = make_polygon({{0, 0}, {300, 0}, {300, 80}, {90, 80}, {90, 200}, {0, 200}})});
}

std::unique_ptr<QWidget> dialogo() {
  auto d = std::make_unique<EditorContornoDialog>(nullptr, peca_em_l());
  d->resize(820, 640);
  return d;
}

// Unchecked cast, valid only for windows made by `dialogo`.
_LousaContorno& lousa_de(QWidget& janela) { return static_cast<EditorContornoDialog&>(janela).editor().lousa(); }

// Takes a point in part coordinates, so the scenes don't depend on the zoom; the screen position
// is rounded to whole pixels.
void clicar(_LousaContorno& lousa, Point p) {
  QTest::mouseClick(&lousa, Qt::LeftButton, {}, lousa.para_tela(p).toPoint());
}

// Sends a move with no button held, as when the pointer hovers, and returns once it has been
// handled.
void mover(_LousaContorno& lousa, Point p) {
  const QPointF tela = lousa.para_tela(p);
  QMouseEvent evento(QEvent::MouseMove, tela, lousa.mapToGlobal(tela), Qt::NoButton, Qt::NoButton, {});
  QApplication::sendEvent(&lousa, &evento);
}

}  // namespace

void registrar_cenas_do_contorno(std::vector<Cena>& cenas) {
  cenas.push_back({"contorno_desenho", dialogo, [](QWidget& janela) {
                     _LousaContorno& lousa = lousa_de(janela);
                     // Three clicks leave the outline open, so the move that follows still has a
                     // next segment to preview.
                     for (Point p : {Point{0, 0}, Point{300, 0}, Point{300, 120}}) clicar(lousa, p);
                     mover(lousa, {140, 200});
                   }});
  cenas.push_back({"contorno_cantos", dialogo, [](QWidget& janela) {
                     auto& editor = static_cast<EditorContornoDialog&>(janela).editor();
                     auto* ferramentas = editor.findChild<QComboBox*>();
                     // Finds the mode by its stored data, not its position in the list, and must
                     // come before the corners are clicked.
                     ferramentas->setCurrentIndex(ferramentas->findData(QStringLiteral("cantos")));
                     _LousaContorno& lousa = lousa_de(janela);
                     // The corners are read again for each click, so a change made by the first is
                     // taken into account; the list needs at least four.
                     for (int i : {2, 3}) clicar(lousa, lousa.cantos()[i]);
                   }});
}

void capturar_contorno(Capturador&) {}

}  // namespace ravelin::captura
