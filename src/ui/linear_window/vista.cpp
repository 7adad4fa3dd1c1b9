/*
 * Draws a linear cutting plan as a column of bars, one row per group of layouts. definir turns a
 * result into the groups, colours and scale, then fits the height; painting only reads that state.
 * Sizes are kept in paper millimetres and turned into pixels through the widget's width, so a
 * resize changes the height needed as well.
 */
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "reporting/linear_pages.h"
#include "core/log.h"
#include "ui/canvas_theme.h"
#include "ui/guarda.h"
#include "ui/linear_window.h"
#include "ui/qt_canvas.h"
#include "ui/qtexto.h"

namespace ravelin {

VistaBarras::VistaBarras(QWidget* parent) : QWidget(parent) {
  // The drawing surface behind the plan belongs to the scroll area.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setMinimumHeight(ALTURA_MINIMA_PX);
}

// An absent result, or one without layouts, leaves the groups empty, and pintar then shows the
// hint text.
void VistaBarras::definir(const std::optional<LinearResult>& resultado, bool agrupar) {
  grupos_.clear();
  cores_ = MapaDeCores();
  escala_ = 0.0;
  minimo_sobra_mm_ = 0.0;
  if (resultado && !resultado->layouts.empty()) {
    if (agrupar) {
      grupos_ = agrupar_padroes(resultado->layouts);
    } else {
      for (const auto& layout : resultado->layouts)
        grupos_.push_back({.layout = layout, .repeticoes = 1, .numeros = {layout.numero}});
    }
    cores_ = mapa_de_cores(*resultado);
    minimo_sobra_mm_ = resultado->config.value_or(LinearConfig()).comprimento_minimo_sobra_mm;
    // The longest bar sets one scale for all rows, so their lengths can be compared by eye: with
    // 150 mm of paper left for bars and a longest bar of 6000 mm, the scale is 0.025. It stays 0
    // when no bar has a length.
    double maior = 0.0;
    for (const auto& layout : resultado->layouts) maior = std::max(maior, layout.bar->comprimento_mm);
    const double util = LARGURA_PAPEL_MM - LARGURA_ROTULO_MM - LARGURA_INFO_MM - 6.0;
    escala_ = maior > 0.0 ? util / maior : 0.0;
  }
  _ajustar_altura();
  update();
}

double VistaBarras::altura_conteudo_mm() const {
  return 6.0 + static_cast<double>(grupos_.size()) * ALTURA_LINHA_BARRA_MM;
}

// A width of at least 1 keeps this above zero, since pintar divides by it.
double VistaBarras::pixels_por_mm() const { return std::max(1, width()) / LARGURA_PAPEL_MM; }

void VistaBarras::_ajustar_altura() {
  const int alvo =
      static_cast<int>(std::max(static_cast<double>(ALTURA_MINIMA_PX), altura_conteudo_mm() * pixels_por_mm()));
  // An unchanged height is left alone: this runs on every resize, and a new minimum can itself
  // cause another.
  if (minimumHeight() != alvo) setMinimumHeight(alvo);
}

void VistaBarras::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  _ajustar_altura();
}

void VistaBarras::paintEvent(QPaintEvent*) {
  // A painting failure must not bring a box up on every repaint: it is logged only.
  const auto falha = capturar_falha([&] { pintar(); });
  if (falha) obter_logger("ravelin.ui.linear").error("Falha ao desenhar o plano de barras: " + *falha);
}

void VistaBarras::pintar() {
  QPainter pintor(this);
  pintor.setRenderHint(QPainter::Antialiasing);
  const auto& paleta = canvas_theme::paleta_atual();
  if (grupos_.empty()) {
    pintor.setPen(QColor(qtexto(paleta.COR_TEXTO_FRACO)));
    pintor.drawText(rect(), Qt::AlignCenter, QString::fromUtf8(DICA));
    return;
  }
  QtCanvas canvas(pintor, LARGURA_PAPEL_MM, height() / pixels_por_mm());
  double y = TOPO_MM;
  for (const auto& grupo : grupos_) {
    desenhar_barra(canvas, grupo.layout, LARGURA_ROTULO_MM + 2.0, y, escala_, cores_,
                   {.rotulo = grupo.rotulo(), .minimo_sobra_mm = minimo_sobra_mm_, .paleta = &canvas_theme::paleta_da_tela()});
    y += ALTURA_LINHA_BARRA_MM;
  }
}

}  // namespace ravelin
