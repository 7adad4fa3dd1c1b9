#include "ui/qt_canvas.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "ui/qtexto.h"

namespace ravelin {

namespace {

// The report palette reads the colour texts, so a bad one fails as it does on paper.
QColor cor_qt(std::string_view cor) {
  const theme::Rgb c = theme::rgb(cor);
  return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b));
}

// Each drawing leaves the painter as it found it, also when it fails half-way.
class EstadoGuardado {
 public:
  explicit EstadoGuardado(QPainter& pintor) : pintor_(pintor) { pintor_.save(); }
  ~EstadoGuardado() { pintor_.restore(); }
  EstadoGuardado(const EstadoGuardado&) = delete;
  EstadoGuardado& operator=(const EstadoGuardado&) = delete;

 private:
  QPainter& pintor_;
};

}  // namespace

QtCanvas::QtCanvas(QPainter& pintor, double largura_mm, double altura_mm, std::function<void()> ao_nova_pagina)
    : Canvas(largura_mm, altura_mm), pintor_(pintor), ao_nova_pagina_(std::move(ao_nova_pagina)) {
  const int dpi = pintor_.device() ? pintor_.device()->logicalDpiY() : 0;
  sem_resolucao_ = dpi <= 0;
  dpi_ = sem_resolucao_ ? DPI_PADRAO : dpi;
  ajustar();
  pintor_.setRenderHint(QPainter::Antialiasing);
  pintor_.setRenderHint(QPainter::TextAntialiasing);
}

void QtCanvas::ajustar() {
  const QRect v = pintor_.viewport();
  escala_ = std::min(v.width() / largura_mm, v.height() / altura_mm);
  dx_ = v.x() + (v.width() - largura_mm * escala_) / 2;
  dy_ = v.y() + (v.height() - altura_mm * escala_) / 2;
}

void QtCanvas::nova_pagina() {
  if (!ao_nova_pagina_) return;
  ao_nova_pagina_();
  ajustar();
}

QPen QtCanvas::caneta(const std::string& cor, double espessura_mm, const std::optional<Tracejado>& tracejado) const {
  const double w = espessura_mm * escala_;
  QPen pen(cor_qt(cor), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // Qt counts a dash pattern in pen widths.
  if (tracejado)
    pen.setDashPattern({std::max(0.5, tracejado->traco_mm * escala_ / w), std::max(0.5, tracejado->vao_mm * escala_ / w)});
  return pen;
}

QFont QtCanvas::fonte(double tamanho_pt, bool negrito) const {
  QFont f(QStringLiteral("Helvetica"));
  f.setBold(negrito);
  // As tall on paper as asked, at any device resolution and any zoom of the preview.
  const double altura_px = tamanho_pt * MM_POR_PT * escala_;
  // Qt sizes a point font by the device's own resolution: on a device that reports none it
  // would be 0 px tall, neither drawn nor measured.
  if (sem_resolucao_) f.setPixelSize(std::max(1, static_cast<int>(std::lround(altura_px))));
  else f.setPointSizeF(std::max(0.5, altura_px * 72.0 / dpi_));
  return f;
}

void QtCanvas::pintar_linha(double x1, double y1, double x2, double y2, const OpcoesLinha& opcoes) {
  const QPen pen = caneta(opcoes.cor, opcoes.espessura_mm, opcoes.tracejado);
  EstadoGuardado estado(pintor_);
  pintor_.setPen(pen);
  pintor_.drawLine(QPointF(dx_ + x1 * escala_, dy_ + y1 * escala_), QPointF(dx_ + x2 * escala_, dy_ + y2 * escala_));
}

namespace {

void pintar_forma(QPainter& pintor, const std::optional<QPen>& pen, const std::optional<QColor>& fundo,
                  const std::function<void()>& desenhar) {
  EstadoGuardado estado(pintor);
  pintor.setPen(pen ? *pen : QPen(Qt::NoPen));
  pintor.setBrush(fundo ? QBrush(*fundo) : QBrush(Qt::NoBrush));
  desenhar();
}

}  // namespace

void QtCanvas::pintar_retangulo(double x, double y, double largura, double altura, const OpcoesForma& opcoes) {
  std::optional<QPen> pen;
  if (opcoes.traco) pen = caneta(*opcoes.traco, opcoes.espessura_mm, opcoes.tracejado);
  std::optional<QColor> fundo;
  if (opcoes.preenchimento) fundo = cor_qt(*opcoes.preenchimento);
  const QRectF r(dx_ + x * escala_, dy_ + y * escala_, largura * escala_, altura * escala_);
  pintar_forma(pintor_, pen, fundo, [&] { pintor_.drawRect(r); });
}

void QtCanvas::pintar_caminho(const std::vector<Anel>& aneis, const OpcoesForma& opcoes) {
  std::optional<QPen> pen;
  if (opcoes.traco) pen = caneta(*opcoes.traco, opcoes.espessura_mm, opcoes.tracejado);
  std::optional<QColor> fundo;
  if (opcoes.preenchimento) fundo = cor_qt(*opcoes.preenchimento);
  QPainterPath caminho;
  caminho.setFillRule(Qt::OddEvenFill);  // the rings after the first are holes
  for (const Anel& anel : aneis) {
    caminho.moveTo(dx_ + anel.front().x * escala_, dy_ + anel.front().y * escala_);
    for (std::size_t i = 1; i < anel.size(); ++i) caminho.lineTo(dx_ + anel[i].x * escala_, dy_ + anel[i].y * escala_);
    caminho.closeSubpath();
  }
  pintar_forma(pintor_, pen, fundo, [&] { pintor_.drawPath(caminho); });
}

void QtCanvas::pintar_texto(double x, double y, std::string_view texto, const OpcoesTexto& opcoes) {
  const QColor cor = cor_qt(opcoes.cor);
  const QFont f = fonte(opcoes.tamanho_pt, opcoes.negrito);
  const QString t = qtexto(texto);
  const double largura = QFontMetricsF(f, pintor_.device()).horizontalAdvance(t);
  double inicio = 0.0;
  if (opcoes.alinhamento == AlinhamentoTexto::centro) inicio = -largura / 2;
  else if (opcoes.alinhamento == AlinhamentoTexto::direita) inicio = -largura;
  EstadoGuardado estado(pintor_);
  pintor_.setFont(f);
  pintor_.setPen(QPen(cor));
  pintor_.translate(dx_ + x * escala_, dy_ + y * escala_);
  // Y points down on the page: a positive angle turns the text counter-clockwise.
  if (opcoes.rotacao_graus != 0.0) pintor_.rotate(-opcoes.rotacao_graus);
  pintor_.drawText(QPointF(inicio, 0.0), t);
}

double QtCanvas::largura_texto(std::string_view texto, double tamanho_pt, bool negrito) const {
  return QFontMetricsF(fonte(tamanho_pt, negrito), pintor_.device()).horizontalAdvance(qtexto(texto)) / escala_;
}

}  // namespace ravelin
