/*
 * Answers modal boxes from inside their own event loop, counts the scopes in which a test may make
 * a tool path, and reads pixels or sends wheel turns to widgets. Each RespostaDeCaixa constructor
 * stores one kind of answer and arms a timer, whose handler passes the active modal widget to
 * responder. The object must exist before the call that opens the box, since that call blocks
 * until the box closes.
 */
#include "apoio.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPixmap>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace ravelin::teste {

namespace {

QAbstractButton* botao_padrao(QWidget& caixa, QMessageBox::StandardButton botao) {
  if (auto* mb = qobject_cast<QMessageBox*>(&caixa)) return mb->button(botao);
  // QDialogButtonBox shares the values of QMessageBox's standard buttons.
  for (auto* grupo : caixa.findChildren<QDialogButtonBox*>())
    if (auto* b = grupo->button(static_cast<QDialogButtonBox::StandardButton>(botao))) return b;
  return nullptr;
}

// Mnemonic marks are dropped before an exact comparison, so "&Salvar" is found as "Salvar"; the
// text asked for must carry no '&'.
QAbstractButton* botao_com_texto(QWidget& caixa, const QString& texto) {
  for (auto* b : caixa.findChildren<QAbstractButton*>())
    if (b->text().remove('&') == texto) return b;
  return nullptr;
}

}  // namespace

RespostaDeCaixa::RespostaDeCaixa(QMessageBox::StandardButton botao, Verificacao verificar)
    : botao_(botao), verificar_(std::move(verificar)) {
  armar();
}

RespostaDeCaixa::RespostaDeCaixa(const QString& texto_do_botao, Verificacao verificar)
    : texto_do_botao_(texto_do_botao), verificar_(std::move(verificar)) {
  armar();
}

RespostaDeCaixa::RespostaDeCaixa(Qt::Key tecla, Verificacao verificar) : tecla_(tecla), verificar_(std::move(verificar)) {
  armar();
}

namespace {
// A count rather than a flag, so scopes can nest: with two alive, the end of one leaves 1 and
// permission stands.
int percursos_do_teste = 0;  // interface thread only
}  // namespace

PercursoDoTeste::PercursoDoTeste() { ++percursos_do_teste; }
PercursoDoTeste::~PercursoDoTeste() { --percursos_do_teste; }
bool PercursoDoTeste::permitido() { return percursos_do_teste > 0; }

void RespostaDeCaixa::armar() {
  timer_.setInterval(0);
  // Until the box's own event loop runs there is no modal widget yet: try again next turn.
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    QWidget* caixa = QApplication::activeModalWidget();
    if (!caixa) return;
    // Stopped before answering: the checks or the click may run an event loop, where a timer still
    // active would answer a second time.
    timer_.stop();
    responder(*caixa);
  });
  timer_.start();
}

// Title and text are copied before the answer, which may close the box. A key takes precedence,
// then a standard button, then the button's text.
void RespostaDeCaixa::responder(QWidget& caixa) {
  atendida_ = true;
  titulo_ = caixa.windowTitle();
  if (auto* mb = qobject_cast<QMessageBox*>(&caixa)) texto_ = mb->text();
  if (verificar_) verificar_(caixa);
  if (tecla_) {
    QTest::keyClick(&caixa, *tecla_);
    return;
  }
  QAbstractButton* b = botao_ ? botao_padrao(caixa, *botao_) : botao_com_texto(caixa, texto_do_botao_);
  if (b) {
    b->click();
    return;
  }
  ADD_FAILURE() << "a caixa \"" << titulo_.toStdString() << "\" não tem o botão pedido";
  // Closed anyway, so the test does not hang in the box's event loop.
  if (auto* dialogo = qobject_cast<QDialog*>(&caixa)) dialogo->reject();
  else caixa.close();
}

QColor pixel_de(QWidget& widget, QPoint ponto) { return widget.grab().toImage().pixelColor(ponto); }

std::string cor_em(QWidget& widget, QPoint ponto) { return pixel_de(widget, ponto).name().toStdString(); }

// One notch is an angle delta of 120, so -2 sends -240. sendEvent delivers before returning, so
// the caller can check the effect at once.
void rodar_sobre(QWidget& widget, int entalhes) {
  const QPointF meio = QRectF(widget.rect()).center();
  QWheelEvent evento(meio, widget.mapToGlobal(meio), QPoint(), QPoint(0, 120 * entalhes), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &evento);
}

}  // namespace ravelin::teste
