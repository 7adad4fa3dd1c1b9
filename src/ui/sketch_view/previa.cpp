// The sketch preview: the polygon centred in the widget less the margin, on a grid whose
// lines fall on whole multiples of the step in the builder's own coordinates.
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "core/numeros.h"
#include "ui/canvas_theme.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"
#include "ui/sketch_view/comum.h"
#include "ui/sketch_view/desenho.h"
#include "ui/theme.h"

namespace ravelin {

namespace {

// Draws one polygon scaled to fit the widget, with a grid behind it and its width and height
// marked below and to the left. mostrar stores the shape and requests a repaint; paintEvent then
// runs pintar, which derives the placement again from the stored polygon and the current size, so
// a resize leaves nothing stale. escala and passo_da_grade go through the same helpers as the
// painting and so agree with it. Painting order matters: background, grid, shape, then dimensions,
// each over the last.
QColor cor(std::string_view hex) { return QColor(qtexto(hex)); }

// Where the polygon's box lands on screen.
struct Enquadramento {
  Bounds caixa;
  double s = 0.0;
  double esquerda = 0.0;
  double topo = 0.0;
  // Flips y, since screen y grows downward: with maxy 100, s 2 and topo 40, y 100 lands at 40 and
  // y 90 at 60.
  QPointF tela(double x, double y) const { return {esquerda + (x - caixa.minx) * s, topo + (caixa.maxy - y) * s}; }
};

std::optional<Enquadramento> enquadrar(const std::optional<Polygon>& poligono, int largura_px, int altura_px) {
  if (!poligono || !*poligono || poligono->empty()) return std::nullopt;
  const Bounds b = bounds(*poligono);
  const double w = b.width(), h = b.height();
  // A flat box would divide by zero below; the negated form also rejects NaN.
  if (!(w > 0.0) || !(h > 0.0)) return std::nullopt;
  // At least 1, so a widget smaller than its two margins still gets a positive scale.
  const double sala_l = std::max(1, largura_px - 2 * _MARGEM_PX);
  const double sala_a = std::max(1, altura_px - 2 * _MARGEM_PX);
  // The smaller ratio lets both sides fit: a 200 x 100 box in a 400 x 300 room gets min(2, 3) = 2.
  Enquadramento e{b, std::min(sala_l / w, sala_a / h)};
  e.esquerda = (largura_px - w * e.s) / 2.0;
  e.topo = (altura_px - h * e.s) / 2.0;
  return e;
}

double passo_para(double s) {
  for (double passo : _PASSOS_GRADE_MM)
    if (passo * s >= _GRADE_MINIMA_PX) return passo;
  // Reached when no listed step is wide enough on screen.
  return 1000.0;
}

void grade(QPainter& p, const Enquadramento& e, int largura_px, int altura_px, double passo) {
  // Inverts tela at the widget's edges, so the grid covers the margins too. With minx 0, esquerda
  // 50 and s 2, x0 is -25; a step of 10 starts at k = -2, drawn at pixel 10.
  const double x0 = e.caixa.minx - e.esquerda / e.s;
  const double x1 = e.caixa.minx + (largura_px - e.esquerda) / e.s;
  const double y0 = e.caixa.maxy - (altura_px - e.topo) / e.s;
  const double y1 = e.caixa.maxy + e.topo / e.s;
  // Counted in whole steps, so the lines do not drift from the multiples.
  for (double k = std::ceil(x0 / passo); k * passo <= x1 + 1e-7; ++k) {
    const double px = e.tela(k * passo, 0).x();
    p.drawLine(QPointF(px, 0), QPointF(px, altura_px));
  }
  for (double k = std::ceil(y0 / passo); k * passo <= y1 + 1e-7; ++k) {
    const double py = e.tela(0, k * passo).y();
    p.drawLine(QPointF(0, py), QPointF(largura_px, py));
  }
}

void cotas(QPainter& p, const Enquadramento& e, const canvas_theme::PaletaDesenho& paleta) {
  const double w = e.caixa.width() * e.s, h = e.caixa.height() * e.s;
  const double esq = e.esquerda, topo = e.topo;
  QPen caneta(cor(paleta.COR_COTA), 1.2);
  p.setPen(caneta);
  // These offsets are pixels, not scaled, and must fit in the margin: the label's baseline ends 36
  // px below the shape.
  const double yh = topo + h + 20;
  p.drawLine(QPointF(esq, yh), QPointF(esq + w, yh));
  for (double x : {esq, esq + w}) p.drawLine(QPointF(x, yh - 4), QPointF(x, yh + 4));
  const double xv = esq - 20;
  p.drawLine(QPointF(xv, topo), QPointF(xv, topo + h));
  for (double y : {topo, topo + h}) p.drawLine(QPointF(xv - 4, y), QPointF(xv + 4, y));

  QFont fonte = tema::fonte_base();
  fonte.setPointSize(std::max(10, tema::corpo_pt() - 1));
  p.setFont(fonte);
  p.setPen(cor(paleta.COR_COTA_TEXTO));
  p.drawText(QPointF(esq + w / 2 - 28, yh + 16), qtexto(texto_curto(e.caixa.width()) + " mm"));
  p.save();
  // Moves the origin before rotating, so the text turns about its own spot and reads upward.
  p.translate(xv - 8, topo + h / 2);
  p.rotate(-90);
  p.drawText(QPointF(-28, 0), qtexto(texto_curto(e.caixa.height()) + " mm"));
  p.restore();
}

}  // namespace

PreviaDesenho::PreviaDesenho(QWidget* parent) : QWidget(parent) { setMinimumSize(380, 340); }

void PreviaDesenho::mostrar(std::optional<Polygon> poligono) {
  poligono_ = std::move(poligono);
  update();
}

double PreviaDesenho::escala() const {
  const auto e = enquadrar(poligono_, width(), height());
  // Zero means there is nothing drawable.
  return e ? e->s : 0.0;
}

double PreviaDesenho::passo_da_grade() const { return passo_para(escala()); }

void PreviaDesenho::paintEvent(QPaintEvent* evento) {
  // A failed paint leaves the widget as it was; an unexpected failure is logged.
  (void)capturar_falha([&] { pintar(evento); });
}

void PreviaDesenho::pintar(QPaintEvent*) {
  const auto& paleta = canvas_theme::paleta_atual();
  QPainter p(this);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  p.fillRect(rect(), cor(paleta.COR_FUNDO));
  if (!poligono_ || !*poligono_ || poligono_->empty()) {
    p.setPen(cor(paleta.COR_TEXTO_FRACO));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Defina as medidas ao lado."));
    return;
  }
  const auto e = enquadrar(poligono_, width(), height());
  // A polygon with a flat box gets this far and shows only the background.
  if (!e) return;

  p.setPen(QPen(cor(paleta.COR_GRADE), 1));
  grade(p, *e, width(), height(), passo_para(e->s));

  QPainterPath caminho;
  // With all rings in one path, a ring inside another becomes a hole whatever its direction.
  caminho.setFillRule(Qt::OddEvenFill);
  for (const Contour& anel : contour_points(*poligono_, false)) {
    // Also protects anel[0] from an empty ring.
    if (anel.size() < 3) continue;
    caminho.moveTo(e->tela(anel[0].x, anel[0].y));
    for (std::size_t i = 1; i < anel.size(); ++i) caminho.lineTo(e->tela(anel[i].x, anel[i].y));
    caminho.closeSubpath();
  }
  QPen contorno(cor(canvas_theme::cor_do_contorno(0)), 2);
  contorno.setJoinStyle(Qt::RoundJoin);
  p.setPen(contorno);
  p.setBrush(cor(canvas_theme::cor_da_peca(0)));
  p.drawPath(caminho);
  p.setBrush(Qt::NoBrush);

  cotas(p, *e, paleta);
}

}  // namespace ravelin
