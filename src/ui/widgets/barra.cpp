// A progress bar's text: the step in words and what stays whole after it (the percentage).
// Qt centres the text and cuts a long one at both ends, so the words are shortened here, to
// the bar's width, again whenever it changes.
#include <QEvent>
#include <QProgressBar>
#include <QString>
#include <algorithm>

#include "ui/guarda.h"
#include "ui/widgets.h"

namespace ravelin::widgets {

namespace {

constexpr char MENSAGEM[] = "ravelin_mensagem_da_barra";
constexpr char FIM[] = "ravelin_fim_da_barra";
constexpr char NOME_DA_REGRA[] = "ravelin_texto_na_barra";
const QString SEPARADOR = QStringLiteral(" · ");
// Beside the text, inside the border, the bar draws nothing: room for its padding.
constexpr int FOLGA_PX = 12;

void ajustar(QProgressBar& barra) {
  const QString mensagem = barra.property(MENSAGEM).toString();
  const QString fim = barra.property(FIM).toString();
  if (mensagem.isEmpty()) {
    barra.setFormat(fim);
    return;
  }
  // Hidden, it has no width of its own yet: shown, it is fitted again.
  if (!barra.isVisible()) {
    barra.setFormat(mensagem + SEPARADOR + fim);
    return;
  }
  const QFontMetrics medida = barra.fontMetrics();
  // The widest the percentage gets, so the words do not jump as it grows.
  QString maior_fim = fim;
  maior_fim.replace(QStringLiteral("%p"), QString::number(barra.maximum() > barra.minimum() ? 100 : 0));
  const int sobra = barra.contentsRect().width() - FOLGA_PX - medida.horizontalAdvance(SEPARADOR + maior_fim);
  const QString curta = medida.elidedText(mensagem, Qt::ElideRight, std::max(0, sobra));
  // An ellipsis alone says nothing: the end alone then.
  const bool nada = curta.isEmpty() || curta == QString(QChar(0x2026));
  barra.setFormat(nada ? fim : curta + SEPARADOR + fim);
}

class TextoNaBarra final : public QObject {
 public:
  explicit TextoNaBarra(QProgressBar& barra) : QObject(&barra) { setObjectName(QString::fromLatin1(NOME_DA_REGRA)); }

  bool eventFilter(QObject* alvo, QEvent* evento) override {
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::Resize || tipo == QEvent::Show || tipo == QEvent::FontChange || tipo == QEvent::StyleChange)
      guardar(nullptr, [&] { ajustar(static_cast<QProgressBar&>(*alvo)); });
    return false;
  }
};

}  // namespace

void texto_na_barra(QProgressBar& barra, const QString& mensagem, const QString& fim) {
  barra.setProperty(MENSAGEM, mensagem);
  barra.setProperty(FIM, fim);
  if (!barra.findChild<QObject*>(QString::fromLatin1(NOME_DA_REGRA), Qt::FindDirectChildrenOnly))
    barra.installEventFilter(new TextoNaBarra(barra));
  ajustar(barra);
}

}  // namespace ravelin::widgets
