// Required fields, the snapshot of a form and the prompt before discarding it.
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>

#include "ui/qtexto.h"
#include "ui/widgets.h"

namespace ravelin::widgets {

namespace {

// Each character is looked at once and written to a new string, so the ampersand of an entity is
// never escaped again: "A & B" becomes "A &amp; B".
QString escapar_html(const QString& texto) {
  QString out;
  out.reserve(texto.size());
  for (QChar c : texto) {
    switch (c.unicode()) {
      case '&': out += QStringLiteral("&amp;"); break;
      case '<': out += QStringLiteral("&lt;"); break;
      case '>': out += QStringLiteral("&gt;"); break;
      case '"': out += QStringLiteral("&quot;"); break;
      case '\'': out += QStringLiteral("&#39;"); break;
      default: out += c;
    }
  }
  return out;
}

// The value a field shows, or an invalid variant for a widget that is no field.
QVariant valor_do_campo(const QWidget& w) {
  if (auto* linha = qobject_cast<const QLineEdit*>(&w)) return linha->text();
  // The text as displayed, prefix and suffix included; the base class also covers date and time
  // boxes.
  if (auto* giro = qobject_cast<const QAbstractSpinBox*>(&w)) return giro->text();
  // The index, −1 with nothing chosen. What is typed into an editable list is caught through its
  // inner line edit, which is a child widget of its own.
  if (auto* lista = qobject_cast<const QComboBox*>(&w)) return lista->currentIndex();
  if (auto* caixa = qobject_cast<const QCheckBox*>(&w)) return caixa->isChecked();
  if (auto* texto = qobject_cast<const QPlainTextEdit*>(&w)) return texto->toPlainText();
  if (auto* rico = qobject_cast<const QTextEdit*>(&w)) return rico->toPlainText();
  return {};
}

}  // namespace

QLabel* rotulo_obrigatorio(const QString& texto) {
  // Both places are filled by one arg call, so a caption that itself holds "%1" is not substituted
  // into. The red is read here once: a label already built keeps it after a theme change.
  auto* rotulo = new QLabel(QStringLiteral("<span style=\"color:%1\">*</span> %2")
                                .arg(qtexto(tema::tema_atual().VERMELHO), escapar_html(texto)));
  rotulo->setTextFormat(Qt::RichText);
  rotulo->setAccessibleDescription(QStringLiteral("Campo obrigatório"));
  return rotulo;
}

QLabel* aviso_de_campo() {
  auto* aviso = new QLabel;
  aviso->setObjectName(tema::ROTULO_ERRO);
  aviso->setWordWrap(true);
  // Hidden explicitly, the line stays hidden when its form is shown.
  aviso->hide();
  return aviso;
}

void mostrar_aviso(QLabel& aviso, const QString& mensagem) {
  aviso.setText(mensagem);
  aviso.show();
  // A form already on the screen keeps its height, and its layout squeezes the folded lines
  // of a line shown now (the minimum a layout asks for a window is no height for a width):
  // the window grows to the height its layout needs at its width.
  QWidget* janela = aviso.window();
  QLayout* disposicao = janela->layout();
  if (!janela->isVisible() || !disposicao) return;
  // Showing the line only posts a layout request; without this the heights below could still be
  // those from before the message.
  disposicao->activate();
  int altura = disposicao->hasHeightForWidth() ? disposicao->totalHeightForWidth(janela->width())
                                               : disposicao->totalSizeHint().height();
  if (altura <= janela->height()) return;
  if (const QScreen* tela = janela->screen()) {
    const QMargins moldura = moldura_das_janelas();
    // A free height of 1000 with a frame of 30 above and 8 below leaves 962 for the window.
    altura = std::min(altura, area_livre_da_tela(*tela).height() - moldura.top() - moldura.bottom());
  }
  // Never shrinks: a window already 980 high that needs 1100 stays at 980 under a limit of 962.
  janela->resize(janela->width(), std::max(altura, janela->height()));
}

bool exigir_preenchido(QLineEdit& campo, QLabel& aviso, const QString& mensagem) {
  if (!campo.text().trimmed().isEmpty()) {
    aviso.hide();
    return true;
  }
  mostrar_aviso(aviso, mensagem);
  campo.setFocus(Qt::OtherFocusReason);
  campo.selectAll();
  return false;
}

// The search goes through all descendants. The keys are the widgets' addresses, so a snapshot
// compares only with another of the same living form; a field added or removed since counts as a
// change.
EstadoDosCampos estado_dos_campos(const QWidget& raiz) {
  EstadoDosCampos estado;
  for (const QWidget* w : raiz.findChildren<QWidget*>()) {
    QVariant valor = valor_do_campo(*w);
    if (valor.isValid()) estado.emplace(w, std::move(valor));
  }
  return estado;
}

bool confirmar_descarte_do_formulario(QWidget& dialogo, const EstadoDosCampos& inicial) {
  // Values are compared, not edits: a field typed over and then put back to its first value asks
  // nothing.
  if (estado_dos_campos(dialogo) == inicial) return true;
  return confirmar_perda(&dialogo, QStringLiteral("Descartar o que você preencheu?"),
                         QStringLiteral("Este formulário tem alterações que ainda não foram salvas."),
                         QStringLiteral("Fechar agora descarta tudo o que você digitou aqui. Não há como recuperar depois."),
                         QStringLiteral("Descartar"), QStringLiteral("Continuar editando"));
}

// Blocks until the box is answered. Escape and the window's close button count as the keeping
// button, so only a press on the dangerous one compares equal at the end.
bool confirmar_perda(QWidget* pai, const QString& titulo, const QString& texto, const QString& informativo,
                     const QString& perder, const QString& manter) {
  QMessageBox caixa(QMessageBox::Warning, titulo, texto, QMessageBox::NoButton, pai);
  caixa.setInformativeText(informativo);
  QPushButton* perigo = caixa.addButton(perder, QMessageBox::DestructiveRole);
  perigo->setObjectName(tema::BOTAO_PERIGO);
  QPushButton* ficar = caixa.addButton(manter, QMessageBox::RejectRole);
  caixa.setDefaultButton(ficar);
  caixa.setEscapeButton(ficar);
  caixa.exec();
  return caixa.clickedButton() == perigo;
}

}  // namespace ravelin::widgets
