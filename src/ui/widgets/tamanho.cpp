// A window's size and place within the free area of its screen, frame included: a window
// taller or wider than a laptop screen hides its buttons there, and without a window manager
// nothing brings them back. Under one, the title bar counts too, and it is known only once the
// window is on the screen.
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "ui/guarda.h"
#include "ui/widgets.h"

namespace ravelin::widgets {

namespace {

constexpr char NOME_DA_REGRA[] = "ravelin_janelas_na_tela";
// Set on a window from its show until its frame has been seen.
constexpr char MOLDURA_VISTA[] = "ravelin_moldura_vista";

QMargins& moldura_lembrada() {
  static QMargins moldura;
  return moldura;
}

// The frame of a window the window system has framed; none before its first show, and none
// at all without a window manager.
QMargins moldura_conhecida(const QWidget& janela) {
  const QWindow* w = janela.windowHandle();
  return w ? w->frameMargins() : QMargins();
}

QMargins moldura_estimada(const QWidget& janela) {
  const QMargins propria = moldura_conhecida(janela);
  return propria.isNull() ? moldura_das_janelas() : propria;
}

QRect area_livre(const QScreen& tela) { return area_livre_da_tela(tela); }

// The screen the window stands on: the one under its middle, else the one Qt gave it.
QScreen* tela_da_janela(const QWidget& janela) {
  if (QScreen* tela = QGuiApplication::screenAt(janela.geometry().center())) return tela;
  return janela.screen();
}

bool eh_janela_posta(const QWidget& w) {
  if (!w.isWindow()) return false;
  const Qt::WindowType tipo = w.windowType();
  return tipo == Qt::Window || tipo == Qt::Dialog || tipo == Qt::Sheet;
}

void levar_para_dentro(QWidget& janela, const QMargins& moldura, bool ja) {
  if (janela.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  QScreen* tela = tela_da_janela(janela);
  if (!tela) return;
  const QRect alvo = dentro_da_area(janela.geometry(), moldura, area_livre(*tela));
  if (alvo == janela.geometry()) return;
  if (ja) {
    janela.setGeometry(alvo);
    return;
  }
  // Not from inside the window system's own move: once it is over.
  QPointer<QWidget> viva(&janela);
  QTimer::singleShot(0, &janela, [viva, alvo] {
    if (viva) guardar(viva, [&] { viva->setGeometry(alvo); });
  });
}

class JanelasNaTela final : public QObject {
 public:
  explicit JanelasNaTela(QObject* pai) : QObject(pai) { setObjectName(QString::fromLatin1(NOME_DA_REGRA)); }

  bool eventFilter(QObject* alvo, QEvent* evento) override {
    // Shown to its parent: after its own show handler, where a dialog takes its place over the
    // window it opens from. The frame comes later, and a window manager that leaves the window
    // where it asked to be moves nothing: its first paint or activation tells it then.
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::ShowToParent && tipo != QEvent::Move && tipo != QEvent::Resize && tipo != QEvent::Paint &&
        tipo != QEvent::WindowActivate)
      return false;
    if (!alvo->isWidgetType()) return false;
    auto& janela = static_cast<QWidget&>(*alvo);
    if (!eh_janela_posta(janela)) return false;
    guardar(&janela, [&] {
      if (tipo == QEvent::ShowToParent) {
        janela.setProperty(MOLDURA_VISTA, false);
        levar_para_dentro(janela, moldura_estimada(janela), true);
        return;
      }
      // Once per show: after that the window is where its user puts it.
      if (janela.property(MOLDURA_VISTA).toBool() || !janela.isVisible()) return;
      const QMargins moldura = moldura_conhecida(janela);
      if (moldura.isNull()) return;
      janela.setProperty(MOLDURA_VISTA, true);
      definir_moldura_das_janelas(moldura);
      levar_para_dentro(janela, moldura, false);
    });
    return false;
  }
};

}  // namespace

// At a fractional scale (125 %, 150 %) the window system rounds the window's edges, and the
// frame's, to whole device pixels: a pixel of room on the right and at the bottom keeps the
// rounded frame inside.
QRect area_livre_da_tela(const QScreen& tela) {
  const qreal razao = tela.devicePixelRatio();
  const QRect livre = tela.availableGeometry();
  return razao == std::floor(razao) ? livre : livre.adjusted(0, 0, -1, -1);
}

QMargins moldura_das_janelas() { return moldura_lembrada(); }

void definir_moldura_das_janelas(const QMargins& moldura) { moldura_lembrada() = moldura; }

QSize tamanho_que_cabe(QSize desejado, const QMargins& moldura, const QRect& livre) {
  return desejado.boundedTo(livre.size().shrunkBy(moldura).expandedTo({1, 1}));
}

QRect dentro_da_area(const QRect& janela, const QMargins& moldura, const QRect& livre) {
  const QRect r(janela.topLeft(), tamanho_que_cabe(janela.size(), moldura, livre));
  const QRect f = r.marginsAdded(moldura);
  // Right and bottom first, so that a frame wider than the room keeps its left and top.
  const int dx = std::max(livre.left() - f.left(), std::min(0, livre.right() - f.right()));
  const int dy = std::max(livre.top() - f.top(), std::min(0, livre.bottom() - f.bottom()));
  return r.translated(dx, dy);
}

QRect geometria_restaurada(const QRect& salva, const QMargins& moldura, const QList<QRect>& livres,
                           const QRect& padrao) {
  const QRect f = salva.marginsAdded(moldura);
  const QRect* melhor = nullptr;
  qint64 maior = 0;
  for (const QRect& livre : livres) {
    const QRect comum = f.intersected(livre);
    const qint64 area = comum.isEmpty() ? 0 : qint64(comum.width()) * comum.height();
    if (area > maior) {
      maior = area;
      melhor = &livre;
    }
  }
  return dentro_da_area(salva, moldura, melhor ? *melhor : padrao);
}

void tamanho_inicial(QWidget& janela, QSize desejado) {
  // A dialog opens over the window that asked for it, on that window's screen.
  const QWidget* pai = janela.parentWidget();
  QScreen* tela = pai ? pai->screen() : janela.screen();
  janela.resize(tela ? tamanho_que_cabe(desejado, moldura_estimada(janela), area_livre(*tela)) : desejado);
}

bool restaurar_geometria(QWidget& janela, const QByteArray& salva) {
  // Qt reads its own bytes; what it puts back is then brought inside the screens, frame
  // included, as it is known now (a frame seen later moves it again).
  if (!janela.restoreGeometry(salva)) return false;
  if (janela.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return true;
  QList<QRect> livres;
  for (const QScreen* tela : QGuiApplication::screens()) livres.push_back(area_livre(*tela));
  const QScreen* padrao = janela.screen() ? janela.screen() : QGuiApplication::primaryScreen();
  if (!padrao) return true;
  janela.setGeometry(geometria_restaurada(janela.geometry(), moldura_estimada(janela), livres, area_livre(*padrao)));
  return true;
}

void janelas_na_tela(QApplication& aplicacao) {
  if (aplicacao.findChild<QObject*>(QString::fromLatin1(NOME_DA_REGRA), Qt::FindDirectChildrenOnly)) return;
  aplicacao.installEventFilter(new JanelasNaTela(&aplicacao));
}

}  // namespace ravelin::widgets
