// The icon at every size of the icon file, and the logo at 96 px on each theme's ground.
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "captura.h"
#include "ui/branding.h"
#include "ui/qtexto.h"
#include "ui/theme.h"

namespace ravelin::captura {

void capturar_marca(Capturador& capturador) {
  QIcon icone = branding::icone_app();
  for (int tamanho : branding::TAMANHOS_ICO)
    capturador.salvar(icone.pixmap(QSize(tamanho, tamanho)), "icone_" + std::to_string(tamanho));

  for (const tema::Paleta& paleta : tema::TEMAS) {
    tema::definir_tema(paleta);
    QPixmap logo = branding::logo_pixmap_do_tema(96);
    if (logo.isNull()) {
      capturador.salvar(logo, "logo_96_" + std::string(paleta.nome));
      continue;
    }
    // The about box shows it on the window's ground.
    QPixmap quadro(logo.width() + 48, logo.height() + 48);
    quadro.fill(QColor(qtexto(paleta.FUNDO)));
    QPainter pintor(&quadro);
    pintor.drawPixmap(24, 24, logo);
    pintor.end();
    capturador.salvar(quadro, "logo_96_" + std::string(paleta.nome));
  }
}

}  // namespace ravelin::captura
