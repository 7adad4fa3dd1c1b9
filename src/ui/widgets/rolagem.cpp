// A panel taller than its window scrolls up and down, never sideways; a dock's panel on a
// narrow screen may scroll sideways too.
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "ui/widgets.h"

namespace ravelin::widgets {

namespace {

class Rolagem : public QScrollArea {
 public:
  Rolagem(QWidget* conteudo, bool de_lado) : de_lado_(de_lado) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(de_lado ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setWidget(conteudo);
    // Neither the viewport nor the content (which setWidget makes opaque) paints over what
    // the parent draws.
    viewport()->setAutoFillBackground(false);
    conteudo->setAutoFillBackground(false);
  }

  QSize minimumSizeHint() const override {
    QSize base = QScrollArea::minimumSizeHint();
    if (widget() && !de_lado_)
      // A content of a set width (a form column) keeps it: never cut at the right.
      base.setWidth(std::max(widget()->minimumSizeHint().width(), widget()->minimumWidth()) + 2 * frameWidth() +
                    verticalScrollBar()->sizeHint().width());
    return base;
  }

 private:
  bool de_lado_;
};

}  // namespace

QWidget* rolagem_vertical(QWidget* conteudo) { return new Rolagem(conteudo, false); }

QWidget* rolagem_nos_dois_sentidos(QWidget* conteudo) { return new Rolagem(conteudo, true); }

}  // namespace ravelin::widgets
