// The help mark and the row that attaches it to a field.
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include "ui/guarda.h"
#include "ui/widgets.h"

namespace ravelin::widgets {

IconeAjuda::IconeAjuda(const QString& texto, QWidget* parent) : QLabel(QStringLiteral("?"), parent) {
  setObjectName(tema::ICONE_AJUDA);
  setToolTip(texto + QStringLiteral("\n\n") + QString::fromUtf8(ATALHO_DA_AJUDA));
  setWhatsThis(texto);
  // Taken once: a later text-size change reaches the mark when its form is built again.
  const int lado = tema::lado_do_icone_ajuda();
  setFixedSize(lado, lado);
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::WhatsThisCursor);
  setAccessibleName(QStringLiteral("Ajuda"));
  setAccessibleDescription(texto);
  setFocusPolicy(Qt::NoFocus);
}

// Qt closes every tool tip on any mouse press or release, this press's own way through the
// parent widgets included: the tip is shown once the event has been handled as usual.
void IconeAjuda::mousePressEvent(QMouseEvent* evento) {
  mostrar_dica_depois(evento->globalPosition().toPoint());
  QLabel::mousePressEvent(evento);
}

void IconeAjuda::mouseReleaseEvent(QMouseEvent* evento) {
  mostrar_dica_depois(evento->globalPosition().toPoint());
  QLabel::mouseReleaseEvent(evento);
}

void IconeAjuda::mostrar_dica_depois(QPoint onde) {
  guardar(this, [&] {
    QTimer::singleShot(0, this, [this, onde] { guardar(this, [&] { QToolTip::showText(onde, toolTip(), this); }); });
  });
}

QWidget* com_ajuda(QWidget* campo, const QString& texto, bool dica_no_campo) {
  if (dica_no_campo && campo->toolTip().isEmpty()) campo->setToolTip(texto);
  // Shift+F1 on the focused field then shows the help without the mouse.
  if (campo->whatsThis().isEmpty()) campo->setWhatsThis(texto);
  auto* linha = new QWidget;
  auto* layout = new QHBoxLayout(linha);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(tema::ESPACO_APERTADO);
  layout->addWidget(campo, 1);
  layout->addWidget(new IconeAjuda(texto), 0, Qt::AlignVCenter);
  return linha;
}

}  // namespace ravelin::widgets
