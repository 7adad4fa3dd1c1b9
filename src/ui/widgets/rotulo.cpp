// The label that cuts its text short instead of widening its window.
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <string>

#include "core/log.h"
#include "ui/guarda.h"
#include "ui/widgets.h"

namespace ravelin::widgets {

RotuloEncurtavel::RotuloEncurtavel(const QString& texto, QWidget* parent) : QLabel(texto, parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

QSize RotuloEncurtavel::minimumSizeHint() const {
  QSize minimo = QLabel::minimumSizeHint();
  // Room for a letter and the ellipsis: the rest is in the tool tip.
  const int poucas = fontMetrics().horizontalAdvance(QStringLiteral("M…"));
  const QMargins bordas = contentsMargins();
  minimo.setWidth(std::min(minimo.width(), poucas + 2 * margin() + bordas.left() + bordas.right()));
  return minimo;
}

QRect RotuloEncurtavel::area_do_texto() const {
  return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

bool RotuloEncurtavel::encurtado() const { return fontMetrics().horizontalAdvance(text()) > area_do_texto().width(); }

bool RotuloEncurtavel::event(QEvent* evento) {
  // The whole text as the tool tip while it is cut short; a tool tip of its own comes first.
  if (evento->type() == QEvent::ToolTip && toolTip().isEmpty() && encurtado()) {
    QToolTip::showText(static_cast<QHelpEvent*>(evento)->globalPos(), text(), this);
    return true;
  }
  return QLabel::event(evento);
}

void RotuloEncurtavel::paintEvent(QPaintEvent* evento) {
  if (!encurtado()) {
    QLabel::paintEvent(evento);
    return;
  }
  // A painting failure must not bring a box up on every repaint: it is logged only.
  const auto falha = capturar_falha([&] {
    QFrame::paintEvent(evento);
    QPainter pintor(this);
    const QRect area = area_do_texto();
    style()->drawItemText(&pintor, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()),
                          foregroundRole());
  });
  if (falha) obter_logger("ravelin.ui").error("Falha ao desenhar um rotulo: " + *falha);
}

}  // namespace ravelin::widgets
