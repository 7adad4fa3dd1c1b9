// The warning triangle and the gear, drawn at run time on a transparent square.
#include <QIcon>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/qtexto.h"
#include "ui/widgets.h"

namespace ravelin::widgets {

namespace {

// A new pixmap holds undefined pixels until it is filled.
QPixmap quadro_transparente(int lado) {
  QPixmap quadro(lado, lado);
  quadro.fill(Qt::transparent);
  return quadro;
}

void preparar(QPainter& pintor) {
  pintor.setRenderHint(QPainter::Antialiasing);
  pintor.setPen(Qt::NoPen);
}

}  // namespace

// Every coordinate is a fraction of the side, so the triangle and its mark scale together.
QIcon icone_aviso(int tamanho_px, std::string_view cor) {
  QPixmap quadro = quadro_transparente(tamanho_px);
  const double m = tamanho_px;
  QPainter pintor(&quadro);
  preparar(pintor);
  pintor.setBrush(QColor(qtexto(cor)));
  pintor.drawPolygon(QPolygonF({QPointF(0.5 * m, 0.07 * m), QPointF(0.95 * m, 0.9 * m), QPointF(0.05 * m, 0.9 * m)}));
  pintor.setBrush(QColor(qtexto(tema::TEXTO_SOBRE_AMBAR)));
  // The mark's width: 1.76 at 16 px. The floor of 1.4 takes over below about 13 px, so that the
  // mark does not thin away.
  const double w = std::max(1.4, 0.11 * m);
  pintor.drawRoundedRect(QRectF(0.5 * m - w / 2, 0.33 * m, w, 0.3 * m), w / 2, w / 2);
  pintor.drawEllipse(QPointF(0.5 * m, 0.77 * m), 0.6 * w, 0.6 * w);
  pintor.end();
  return QIcon(quadro);
}

QIcon icone_engrenagem(int tamanho_px, std::optional<std::string_view> cor) {
  QPixmap quadro = quadro_transparente(tamanho_px);
  const double s = tamanho_px;
  const QPointF centro(s / 2, s / 2);
  QPolygonF dentes;
  // Points go in pairs, two on the outer radius, then two on the inner: 0 and 1 out, 2 and 3 in, 4
  // and 5 out. The 32 points make eight flat-topped teeth, with radii of 8.28 and 5.94 at 18 px.
  for (int i = 0; i < 32; ++i) {
    const double angulo = i * 2 * std::numbers::pi / 32;
    const double raio = (i / 2) % 2 == 0 ? 0.46 * s : 0.33 * s;
    dentes << centro + QPointF(raio * std::cos(angulo), raio * std::sin(angulo));
  }
  QPainterPath contorno;
  contorno.setFillRule(Qt::OddEvenFill);  // the centre circle is a hole
  contorno.addPolygon(dentes);
  contorno.closeSubpath();
  contorno.addEllipse(centro, 0.14 * s, 0.14 * s);
  QPainter pintor(&quadro);
  preparar(pintor);
  pintor.setBrush(QColor(qtexto(cor.value_or(tema::tema_atual().TEXTO_3))));
  pintor.drawPath(contorno);
  // Painting ends before the icon takes its copy of the pixmap.
  pintor.end();
  return QIcon(quadro);
}

}  // namespace ravelin::widgets
