// The mouse wheel changes a number box or a drop-down only while it has the focus. A panel
// scrolled with the wheel passes its fields under the pointer, and each one would take the
// notch as an edit: a kerf of 0.20 became 0.00 that way.
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>

#include "ui/guarda.h"
#include "ui/widgets.h"

namespace ravelin::widgets {

namespace {

constexpr char NOME_DA_REGRA[] = "ravelin_roda_so_com_foco";

bool eh_campo(const QWidget& w) { return qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QComboBox*>(&w); }

// The nearest scroll area holding the field, whose content the wheel moves instead.
QAbstractScrollArea* rolagem_em_volta(QWidget& campo) {
  for (QWidget* w = campo.parentWidget(); w; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->viewport()->isAncestorOf(&campo))
      return area;
    if (w->isWindow()) break;
  }
  return nullptr;
}

class RodaSoComFoco final : public QObject {
 public:
  explicit RodaSoComFoco(QObject* pai) : QObject(pai) { setObjectName(QString::fromLatin1(NOME_DA_REGRA)); }

  bool eventFilter(QObject* alvo, QEvent* evento) override {
    if (evento->type() != QEvent::Wheel && evento->type() != QEvent::Polish) return false;
    auto* campo = qobject_cast<QWidget*>(alvo);
    if (!campo || !eh_campo(*campo)) return false;
    bool consumido = false;
    guardar(campo, [&] {
      if (evento->type() == QEvent::Polish) {
        // Qt gives a wheel-focus field the focus under the wheel before it asks the field:
        // a click or Tab gives it instead.
        if (campo->focusPolicy() == Qt::WheelFocus) campo->setFocusPolicy(Qt::StrongFocus);
        return;
      }
      if (campo->hasFocus()) return;
      consumido = true;
      auto& roda = static_cast<QWheelEvent&>(*evento);
      if (QAbstractScrollArea* area = rolagem_em_volta(*campo)) {
        QWidget* vista = area->viewport();
        QWheelEvent passada(campo->mapTo(vista, roda.position()), roda.globalPosition(), roda.pixelDelta(),
                            roda.angleDelta(), roda.buttons(), roda.modifiers(), roda.phase(), roda.inverted(),
                            roda.source(), roda.pointingDevice());
        QCoreApplication::sendEvent(vista, &passada);
      }
      // Taken here either way: Qt would otherwise offer it again to the parents.
      roda.accept();
    });
    return consumido;
  }
};

}  // namespace

void roda_so_com_foco(QApplication& aplicacao) {
  if (aplicacao.findChild<QObject*>(QString::fromLatin1(NOME_DA_REGRA), Qt::FindDirectChildrenOnly)) return;
  aplicacao.installEventFilter(new RodaSoComFoco(&aplicacao));
}

}  // namespace ravelin::widgets
