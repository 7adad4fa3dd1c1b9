// The contour board: millimetre frame mapped onto the widget, snapping, the four drawing
// tools, corner handles and the dimension box that follows the cursor.
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/corners.h"
#include "core/log.h"
#include "core/numeros.h"
#include "ui/canvas_theme.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"
#include "ui/sketch_view/comum.h"
#include "ui/sketch_view/contorno.h"
#include "ui/sketch_view/contorno_texto.h"
#include "ui/theme.h"

namespace ravelin {

namespace {

// Turns mouse input into a contour in millimetres and paints it over a grid and an optional
// reference polygon. Each press or move goes from pixels through para_mm and grudar into cliques_
// or cursor_, and _resolver_cliques makes the contour from those points both for pontos() and for
// the preview. Points are stored in millimetres and mapa() is worked out afresh on each
// conversion, so resizing the widget moves nothing. In corner mode the clicks toggle indices into
// cantos_ instead. Changes to the clicks or the selection go through atualizar(), which repaints
// and emits mudou.
constexpr double LIMIAR_MM = 1e-6;
// Used for drawing alone when passo_ is 0: the grid still shows, while _grudar leaves the points
// free.
constexpr double PASSO_LIVRE_DA_GRADE_MM = 10.0;
constexpr double GRADE_MINIMA_PX = 8.0;
// Lines 8 px apart never number more on any screen.
constexpr int LINHAS_MAXIMAS = 4096;
constexpr double AFASTAMENTO_DA_COTA_PX = 12.0;

QColor cor(std::string_view hex, int alfa = 255) {
  QColor c(qtexto(hex));
  c.setAlpha(alfa);
  return c;
}

// Minus one marks an unknown key, which definir_ferramenta uses to refuse it. A limit of zero or
// less puts no bound on the clicks in pressionar.
int cliques_da_ferramenta(std::string_view chave) {
  for (const auto& [nome, cliques] : _CLIQUES_POR_FERRAMENTA)
    if (nome == chave) return cliques;
  return -1;
}

// Handlers have no footer of their own: a failure is logged and the event dropped.
template <class F>
void sem_escapar(F&& corpo) noexcept {
  // The function is noexcept, so an exception leaving it would end the program. That is why even
  // the logging call has its own try.
  try {
    corpo();
  } catch (const RavelinError& e) {
    try {
      obter_logger("ravelin.ui").warning(e.what());
    } catch (...) {
    }
  } catch (...) {
    // Throwing again inside the callback hands the exception being handled to capturar_falha,
    // which could not otherwise reach it from here.
    capturar_falha([] { throw; });
  }
}

// The same font measures the box in caixa_da_cota and writes the text in pintar_cota; if they
// differed, the text would no longer fit its box. A body size of 12 gives 11, and one of 9 is
// raised to 10.
QFont fonte_da_cota(QFont base) {
  base.setPointSize(std::max(10, tema::corpo_pt() - 1));
  return base;
}

}  // namespace

// The index stops one short of the full turn, so the starting point (cx + rx, cy) is not repeated
// at the end. Whoever draws the result has to close it.
Contour _oval(double cx, double cy, double rx, double ry) {
  Contour pontos;
  pontos.reserve(_LADOS_CURVA_EDITOR);
  for (int i = 0; i < _LADOS_CURVA_EDITOR; ++i) {
    const double theta = 2.0 * std::numbers::pi * i / _LADOS_CURVA_EDITOR;
    pontos.push_back({cx + rx * std::cos(theta), cy + ry * std::sin(theta)});
  }
  return pontos;
}

// An empty contour means the clicks do not make a shape yet. The polygon tool is the exception:
// its points come back as they are, even one or two, and pintar_previa relies on that for its
// dotted line.
Contour _resolver_cliques(std::string_view ferramenta, const std::vector<Point>& pontos) {
  if (ferramenta == "poligono") return pontos;
  if (pontos.size() < 2) return {};
  const auto [x0, y0] = pontos[0];
  const auto [x1, y1] = pontos[1];
  if (ferramenta == "retangulo") {
    // Two clicks on one vertical or horizontal line enclose no area. This happens easily with
    // snapping, when both fall on the same grid line.
    if (std::abs(x1 - x0) < LIMIAR_MM || std::abs(y1 - y0) < LIMIAR_MM) return {};
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  }
  if (ferramenta == "elipse") {
    // The two clicks are opposite corners of the box around the ellipse: (0, 0) and (100, 40) give
    // centre (50, 20) and radii 50 and 20.
    const double rx = std::abs(x1 - x0) / 2.0;
    const double ry = std::abs(y1 - y0) / 2.0;
    if (rx < LIMIAR_MM || ry < LIMIAR_MM) return {};
    return _oval((x0 + x1) / 2.0, (y0 + y1) / 2.0, rx, ry);
  }
  if (ferramenta == "circulo") {
    // The first click is the centre and the second lies on the rim: (0, 0) and (30, 40) give a
    // radius of 50.
    const double r = std::hypot(x1 - x0, y1 - y0);
    if (r < LIMIAR_MM) return {};
    return _oval(x0, y0, r, r);
  }
  return {};
}

double _grudar(double v, double passo) {
  // Written as a negation so that NaN also counts as no snapping. With a step of 10, a value of 47
  // becomes 4.7, rounds to 5 and returns 50.
  if (!(passo > 0.0)) return v;
  return arredondar(v / passo) * passo;
}

_LousaContorno::_LousaContorno(QWidget* parent) : QWidget(parent) {
  setMinimumSize(360, 360);
  // Without tracking, Qt sends move events only while a button is held, and the dimension box
  // would not follow a free cursor.
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
}

void _LousaContorno::definir(const Polygon& referencia, const Bounds& moldura, double passo) {
  referencia_ = referencia;
  moldura_ = moldura;
  passo_ = std::max(0.0, passo);
  cliques_.clear();
  cursor_.reset();
  // The selection holds indices into cantos_, so it is cleared whenever the corners are computed
  // again; old indices could point at other corners or past the end.
  cantos_ = referencia_ ? cantos_de(referencia_) : std::vector<Point>{};
  selecao_.clear();
  atualizar();
}

void _LousaContorno::definir_modo(std::string_view modo) {
  if (modo == modo_ || (modo != MODO_DESENHO && modo != MODO_CANTOS)) return;
  modo_ = std::string(modo);
  cliques_.clear();
  selecao_.clear();
  atualizar();
}

std::vector<int> _LousaContorno::cantos_selecionados() const { return {selecao_.begin(), selecao_.end()}; }

void _LousaContorno::selecionar_todos_os_cantos(bool marcar) {
  selecao_.clear();
  if (marcar)
    for (int i = 0; i < static_cast<int>(cantos_.size()); ++i) selecao_.insert(i);
  atualizar();
}

void _LousaContorno::definir_passo(double passo) {
  passo_ = std::max(0.0, passo);
  // No mudou here: points already clicked keep their positions, and the new step applies from the
  // next snap on.
  update();
}

void _LousaContorno::definir_ferramenta(std::string_view chave) {
  if (cliques_da_ferramenta(chave) < 0) return;
  ferramenta_ = std::string(chave);
  cliques_.clear();
  atualizar();
}

// Built from the confirmed clicks alone; the cursor position counts only in the preview.
Contour _LousaContorno::pontos() const { return _resolver_cliques(ferramenta_, cliques_); }

void _LousaContorno::desfazer() {
  if (cliques_.empty()) return;
  cliques_.pop_back();
  atualizar();
}

void _LousaContorno::limpar() {
  if (cliques_.empty()) return;
  cliques_.clear();
  atualizar();
}

void _LousaContorno::atualizar() {
  update();
  emit mudou();
}

_LousaContorno::Mapa _LousaContorno::mapa() const {
  const double largura_mm = std::max(moldura_.width(), LIMIAR_MM);
  const double altura_mm = std::max(moldura_.height(), LIMIAR_MM);
  const double vao_x = std::max(1, width() - 2 * _MARGEM_PX);
  const double vao_y = std::max(1, height() - 2 * _MARGEM_PX);
  const double s = std::min(vao_x / largura_mm, vao_y / altura_mm);
  return {s, (width() - largura_mm * s) / 2.0, (height() - altura_mm * s) / 2.0};
}

// Millimetres grow upwards and pixels downwards, so y is measured from the top of the frame, maxy.
// para_mm is the exact inverse, and the two must change together.
QPointF _LousaContorno::para_tela(Point p) const {
  const Mapa m = mapa();
  return {m.esquerda + (p.x - moldura_.minx) * m.escala, m.topo + (moldura_.maxy - p.y) * m.escala};
}

Point _LousaContorno::para_mm(QPointF tela) const {
  const Mapa m = mapa();
  return {moldura_.minx + (tela.x() - m.esquerda) / m.escala, moldura_.maxy - (tela.y() - m.topo) / m.escala};
}

Point _LousaContorno::grudar(Point p) const { return {_grudar(p.x, passo_), _grudar(p.y, passo_)}; }

void _LousaContorno::mousePressEvent(QMouseEvent* evento) {
  sem_escapar([&] { pressionar(*evento); });
}

void _LousaContorno::pressionar(QMouseEvent& evento) {
  const bool esquerdo = evento.button() == Qt::LeftButton;
  const bool direito = evento.button() == Qt::RightButton;
  if (modo_ == MODO_CANTOS) {
    if (esquerdo) alternar_canto_em(evento.position());
    if (direito && !selecao_.empty()) {
      selecao_.clear();
      atualizar();
    }
    // Leaving here keeps a right click in corner mode from also undoing a click of the drawing.
    return;
  }
  if (esquerdo) {
    const Point p = grudar(para_mm(evento.position()));
    const int limite = cliques_da_ferramenta(ferramenta_);
    // A finished shape gives way to a new one: with a limit of two, the third click drops both
    // points and becomes the first of the next shape.
    if (limite > 0 && static_cast<int>(cliques_.size()) >= limite) cliques_.assign(1, p);
    else cliques_.push_back(p);
    atualizar();
  }
  if (direito) desfazer();
}

void _LousaContorno::alternar_canto_em(QPointF posicao) {
  int escolhido = -1;
  // Distances are compared in pixels, so the reach of a handle is the same at any scale. The
  // strict comparison below keeps the lower index on a tie, and a click out of reach changes
  // nothing.
  double melhor = 2.0 * _RAIO_ALCA_PX;
  for (int i = 0; i < static_cast<int>(cantos_.size()); ++i) {
    const QPointF d = para_tela(cantos_[i]) - posicao;
    const double distancia = std::hypot(d.x(), d.y());
    if (distancia < melhor) {
      melhor = distancia;
      escolhido = i;
    }
  }
  if (escolhido < 0) return;
  // erase returns zero when the corner was not selected, and only then is it inserted.
  if (!selecao_.erase(escolhido)) selecao_.insert(escolhido);
  atualizar();
}

void _LousaContorno::mouseMoveEvent(QMouseEvent* evento) {
  sem_escapar([&] { mover(evento->position()); });
}

void _LousaContorno::mover(QPointF posicao) {
  const Point p = grudar(para_mm(posicao));
  cursor_ = p;
  // Minus one tells the receiver of cursor_em that there is no earlier click to measure from.
  const double distancia = cliques_.empty() ? -1.0 : std::hypot(p.x - cliques_.back().x, p.y - cliques_.back().y);
  emit cursor_em(p.x, p.y, distancia);
  update();
}

void _LousaContorno::leaveEvent(QEvent*) {
  sem_escapar([&] {
    cursor_.reset();
    emit cursor_fora();
    update();
  });
}

QString _LousaContorno::texto_da_cota() const {
  // cursor_ must hold a value. pintar_cota satisfies this by stopping at the empty box that
  // caixa_da_cota returns without a cursor.
  std::string texto = texto_com_virgula(cursor_->x, 1) + " ; " + texto_com_virgula(cursor_->y, 1);
  if (!cliques_.empty()) {
    const double d = std::hypot(cursor_->x - cliques_.back().x, cursor_->y - cliques_.back().y);
    texto += "   ⟶ " + texto_com_virgula(d, 1) + " mm";
  }
  return qtexto(texto);
}

QRectF _LousaContorno::caixa_da_cota() const {
  if (modo_ != MODO_DESENHO || !cursor_) return {};
  const QRectF limites = QFontMetricsF(fonte_da_cota(font())).boundingRect(texto_da_cota());
  const double w = limites.width() + 10.0;
  const double h = limites.height() + 6.0;
  const QPointF c = para_tela(*cursor_);
  // The box sits to the right of the cursor and above it, and changes side where it would leave
  // the widget. In a width of 400, a box of 80 at x = 320 would reach 412, so it starts at 228
  // instead.
  const double x = c.x() + AFASTAMENTO_DA_COTA_PX + w >= width() ? c.x() - w - AFASTAMENTO_DA_COTA_PX
                                                                 : c.x() + AFASTAMENTO_DA_COTA_PX;
  const double y = c.y() - AFASTAMENTO_DA_COTA_PX - h > 0 ? c.y() - AFASTAMENTO_DA_COTA_PX - h
                                                          : c.y() + AFASTAMENTO_DA_COTA_PX;
  return {x, y, w, h};
}

void _LousaContorno::paintEvent(QPaintEvent*) {
  sem_escapar([&] {
    const auto& paleta = canvas_theme::paleta_atual();
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.fillRect(rect(), cor(paleta.COR_FUNDO));
    pintar_grade(pintor);
    if (referencia_) {
      QPen tracejada(cor(paleta.COR_TEXTO_FRACO), 1.4, Qt::DashLine);
      pintor.setPen(tracejada);
      pintor.setBrush(Qt::NoBrush);
      for (const Contour& anel : contour_points(referencia_, true)) {
        QPolygonF linha;
        for (const Point& p : anel) linha << para_tela(p);
        pintor.drawPolyline(linha);
      }
    }
    if (modo_ == MODO_CANTOS) {
      for (int i = 0; i < static_cast<int>(cantos_.size()); ++i) {
        const bool marcado = selecao_.contains(i);
        const QColor c = cor(marcado ? paleta.COR_SELECAO : paleta.COR_TEXTO_FRACO);
        pintor.setPen(QPen(c, 2.0));
        pintor.setBrush(marcado ? QBrush(c) : QBrush(Qt::NoBrush));
        const QPointF centro = para_tela(cantos_[i]);
        pintor.drawRect(QRectF(centro.x() - _RAIO_ALCA_PX, centro.y() - _RAIO_ALCA_PX, 2.0 * _RAIO_ALCA_PX,
                               2.0 * _RAIO_ALCA_PX));
      }
      // Ends the painting lambda: corner mode shows neither the preview nor the dimension box.
      return;
    }
    pintar_previa(pintor);
    pintar_cota(pintor);
  });
}

void _LousaContorno::pintar_grade(QPainter& pintor) const {
  const Mapa m = mapa();
  // The drawn step doubles until its lines are far enough apart. At 0.5 px per mm, a step of 5 mm
  // is 2.5 px and ends as 20 mm, or 10 px. Snapping still uses passo_, so points may fall between
  // drawn lines.
  double passo = passo_ > 0.0 ? passo_ : PASSO_LIVRE_DA_GRADE_MM;
  while (passo * m.escala < GRADE_MINIMA_PX) passo *= 2.0;
  pintor.setPen(QPen(cor(canvas_theme::paleta_atual().COR_GRADE), 1.0));
  const Bounds& f = moldura_;
  // Counted, not stepped by adding: far from the origin k + 1 can equal k.
  const double x0 = std::ceil(f.minx / passo);
  for (int i = 0; i < LINHAS_MAXIMAS && (x0 + i) * passo <= f.maxx; ++i) {
    const double x = para_tela({(x0 + i) * passo, f.miny}).x();
    pintor.drawLine(QPointF(x, para_tela({0, f.miny}).y()), QPointF(x, para_tela({0, f.maxy}).y()));
  }
  const double y0 = std::ceil(f.miny / passo);
  for (int i = 0; i < LINHAS_MAXIMAS && (y0 + i) * passo <= f.maxy; ++i) {
    const double y = para_tela({f.minx, (y0 + i) * passo}).y();
    pintor.drawLine(QPointF(para_tela({f.minx, 0}).x(), y), QPointF(para_tela({f.maxx, 0}).x(), y));
  }
}

void _LousaContorno::pintar_previa(QPainter& pintor) const {
  std::vector<Point> pontos = cliques_;
  // The cursor acts as the next click. For a two-click tool that is already complete it is a third
  // point, which _resolver_cliques ignores.
  if (cursor_) pontos.push_back(*cursor_);
  const Contour previa = _resolver_cliques(ferramenta_, pontos);
  const QColor contorno = cor(canvas_theme::cor_do_contorno(0));
  QPolygonF tela;
  for (const Point& p : previa) tela << para_tela(p);
  if (tela.size() >= 3) {
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(cor(canvas_theme::cor_da_peca(0), 90));
    pintor.drawPolygon(tela);
    pintor.setPen(QPen(contorno, 2.0));
    pintor.setBrush(Qt::NoBrush);
    pintor.drawPolygon(tela);
  } else if (tela.size() == 2) {
    pintor.setPen(QPen(contorno, 2.0, Qt::DotLine));
    pintor.drawLine(tela[0], tela[1]);
  }
  pintor.setPen(Qt::NoPen);
  for (std::size_t i = 0; i < cliques_.size(); ++i) {
    const bool primeiro = i == 0;
    pintor.setBrush(primeiro ? cor(canvas_theme::paleta_atual().COR_COTA_TEXTO) : contorno);
    const double raio = primeiro ? 5.0 : 3.5;
    pintor.drawEllipse(para_tela(cliques_[i]), raio, raio);
  }
}

void _LousaContorno::pintar_cota(QPainter& pintor) const {
  const QRectF caixa = caixa_da_cota();
  if (caixa.isEmpty()) return;
  const auto& paleta = canvas_theme::paleta_atual();
  pintor.setPen(Qt::NoPen);
  pintor.setBrush(cor(paleta.COR_FUNDO, 235));
  pintor.drawRoundedRect(caixa, 3.0, 3.0);
  pintor.setFont(fonte_da_cota(font()));
  pintor.setPen(cor(paleta.COR_COTA_TEXTO));
  pintor.drawText(caixa, Qt::AlignCenter, texto_da_cota());
}

}  // namespace ravelin
