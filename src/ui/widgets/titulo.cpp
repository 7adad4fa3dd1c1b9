// A dialog at least as wide as its title needs in the frame the window system draws: in a box
// narrower than that the title bar cuts the title ("Export… ncluída"), and the title is what
// names the news. Qt sizes a message box itself at every layout, from a guess that leaves too
// little room for the frame's buttons, so a box gets a strut of that width in its own layout;
// any other dialog opens at least that wide.
#include <QApplication>
#include <QChildEvent>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "ui/guarda.h"
#include "ui/widgets.h"

namespace ravelin::widgets {

namespace {

constexpr char NOME_DA_REGRA[] = "ravelin_titulos_inteiros";
constexpr char NOME_DO_ESTEIO[] = "ravelin_largura_do_titulo";
// Beside the title the frame draws the window's icon and its buttons (minimise, maximise,
// close), each about a title bar high, with some padding.
constexpr int BOTOES_DA_MOLDURA_PX = 4 * 32;

// The box's own layout, where the strut goes with the buttons' row: it adds no row.
void escorar_caixa(QMessageBox& caixa, int largura) {
  auto* grade = qobject_cast<QGridLayout*>(caixa.layout());
  if (!grade) return;
  auto* esteio = caixa.findChild<QWidget*>(QString::fromLatin1(NOME_DO_ESTEIO), Qt::FindDirectChildrenOnly);
  if (!esteio) {
    esteio = new QWidget(&caixa);
    esteio->setObjectName(QString::fromLatin1(NOME_DO_ESTEIO));
    esteio->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  if (esteio->width() == largura && grade->indexOf(esteio) >= 0) return;
  esteio->setFixedSize(largura, 0);
  // The box lays itself out afresh when a text is added: the strut joins the new grid.
  if (grade->indexOf(esteio) < 0) grade->addWidget(esteio, std::max(0, grade->rowCount() - 1), 0, 1, grade->columnCount());
  // Made now, while the box shows: hidden, the layout would leave it out of this show's size.
  esteio->show();
}

void alargar(QWidget& janela) {
  const int largura = largura_para_o_titulo(janela);
  if (auto* caixa = qobject_cast<QMessageBox*>(&janela)) {
    escorar_caixa(*caixa, largura);
    return;
  }
  if (janela.width() < largura) janela.resize(largura, janela.height());
}

class TitulosInteiros final : public QObject {
 public:
  explicit TitulosInteiros(QObject* pai) : QObject(pai) { setObjectName(QString::fromLatin1(NOME_DA_REGRA)); }

  bool eventFilter(QObject* alvo, QEvent* evento) override {
    // Before the dialog's own handlers, where a message box takes its size: at its show, at
    // a new title, and when a box shown takes a new layout (it lays itself out afresh for a
    // text added while shown, and sizes itself at once, leaving the strut out).
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::Show && tipo != QEvent::WindowTitleChange && tipo != QEvent::ChildAdded) return false;
    if (!alvo->isWidgetType()) return false;
    auto& janela = static_cast<QWidget&>(*alvo);
    if (!janela.isWindow() || !qobject_cast<QDialog*>(&janela)) return false;
    if (tipo != QEvent::Show && !janela.isVisible()) return false;
    if (tipo == QEvent::ChildAdded && (!qobject_cast<QMessageBox*>(&janela) ||
                                       !qobject_cast<QLayout*>(static_cast<QChildEvent*>(evento)->child())))
      return false;
    guardar(&janela, [&] { alargar(janela); });
    return false;
  }
};

}  // namespace

int largura_para_o_titulo(const QWidget& janela) {
  // Window managers write titles in bold, at about the body size or under it.
  QFont fonte = QApplication::font();
  fonte.setBold(true);
  const int largura = QFontMetrics(fonte).horizontalAdvance(janela.windowTitle()) + BOTOES_DA_MOLDURA_PX;
  const QScreen* tela = janela.screen();
  if (!tela) return largura;
  const QMargins moldura = moldura_das_janelas();
  return std::min(largura, area_livre_da_tela(*tela).width() - moldura.left() - moldura.right());
}

void titulos_inteiros(QApplication& aplicacao) {
  if (aplicacao.findChild<QObject*>(QString::fromLatin1(NOME_DA_REGRA), Qt::FindDirectChildrenOnly)) return;
  aplicacao.installEventFilter(new TitulosInteiros(&aplicacao));
}

}  // namespace ravelin::widgets
