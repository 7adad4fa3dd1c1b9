// Installing a theme into the application, art availability and re-polishing on a property.
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QVariant>
#include <QWidget>
#include <system_error>

#include "ui/qtexto.h"
#include "ui/theme.h"

namespace ravelin::tema {

namespace {

// The sheet draws the check boxes of list and table cells at the touch-target size inside a
// one-pixel border; the views size a cell from the style's indicator metric, so the style
// reports that same box and a checked name keeps its full width.
class EstiloDoTema : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int pixelMetric(PixelMetric metrica, const QStyleOption* opcao, const QWidget* widget) const override {
    if (metrica == PM_IndicatorWidth || metrica == PM_IndicatorHeight) return ALVO_MINIMO_PX + 2;
    return QProxyStyle::pixelMetric(metrica, opcao, widget);
  }
};

}  // namespace

bool arte_disponivel(const std::filesystem::path& pasta_ui) {
  std::filesystem::path visto = pasta_ui / "visto.svg";
  // Before a GUI application exists a pixmap aborts the process; a plain core application
  // does not make one possible.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    std::error_code ec;
    return std::filesystem::is_regular_file(visto, ec);
  }
  return !QPixmap(qcaminho(visto)).isNull();
}

bool arte_disponivel() { return arte_disponivel(assets::PASTA_UI()); }

const Paleta& aplicar_tema(QApplication& aplicacao) {
  QDir::setSearchPaths(PREFIXO_ARTE, {qcaminho(assets::PASTA_UI())});
  // Without Fusion the current style stays; palette and sheet still go in.
  if (QStyle* fusion = QStyleFactory::create("Fusion")) aplicacao.setStyle(new EstiloDoTema(fusion));
  aplicacao.setPalette(paleta());
  aplicacao.setFont(fonte_base());
  // Emptied first so every widget is polished again.
  aplicacao.setStyleSheet(QString());
  aplicacao.setStyleSheet(qtexto(folha_de_estilo()));
  return tema_atual();
}

const Paleta& aplicar_tema(QApplication& aplicacao, const Paleta& tema) {
  definir_tema(tema);
  return aplicar_tema(aplicacao);
}

const Paleta& aplicar_tema(QApplication& aplicacao, std::string_view nome) {
  definir_tema(nome);
  return aplicar_tema(aplicacao);
}

void marcar(QWidget& widget, std::initializer_list<std::pair<const char*, QVariant>> propriedades) {
  for (const auto& [nome, valor] : propriedades) widget.setProperty(nome, valor);
  widget.style()->unpolish(&widget);
  widget.style()->polish(&widget);
  widget.update();
}

}  // namespace ravelin::tema
