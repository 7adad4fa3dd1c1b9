// The first size of a window, bounded by the room its screen leaves: a window taller or wider
// than a laptop screen hides its buttons there, and without a window manager nothing brings
// them back.
#include <QScreen>
#include <QWidget>

#include "ui/widgets.h"

namespace ravelin::widgets {

void tamanho_inicial(QWidget& janela, QSize desejado) {
  // A dialog opens over the window that asked for it, on that window's screen.
  const QWidget* pai = janela.parentWidget();
  QScreen* tela = pai ? pai->screen() : janela.screen();
  QSize tamanho = desejado;
  if (tela) {
    // The frame counts once the window system has told it (a window shown before).
    const QSize moldura = janela.frameGeometry().size() - janela.geometry().size();
    tamanho = tamanho.boundedTo(tela->availableGeometry().size() - moldura.expandedTo({0, 0}));
  }
  janela.resize(tamanho);
}

}  // namespace ravelin::widgets
