// A panel taller than its window scrolls up and down, never sideways.
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "ui/widgets.h"

namespace ravelin::widgets {

namespace {

class RolagemVertical : public QScrollArea {
 public:
  explicit RolagemVertical(QWidget* conteudo) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(conteudo);
    // Neither the viewport nor the content (which setWidget makes opaque) paints over what
    // the parent draws.
    viewport()->setAutoFillBackground(false);
    conteudo->setAutoFillBackground(false);
  }

  QSize minimumSizeHint() const override {
    QSize base = QScrollArea::minimumSizeHint();
    if (widget())
      // A content of a set width (a form column) keeps it: never cut at the right.
      base.setWidth(std::max(widget()->minimumSizeHint().width(), widget()->minimumWidth()) + 2 * frameWidth() +
                    verticalScrollBar()->sizeHint().width());
    return base;
  }
};

}  // namespace

QWidget* rolagem_vertical(QWidget* conteudo) { return new RolagemVertical(conteudo); }

}  // namespace ravelin::widgets
