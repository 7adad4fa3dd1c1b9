// The part item: its outline path, its pens and brushes by state, its tooltip, and the
// hand-over of drags and double clicks to the scene.
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "core/concatenar.h"
#include "core/numeros.h"
#include "ui/canvas_theme.h"
#include "ui/guarda.h"
#include "ui/layout_view.h"
#include "ui/layout_view/comum.h"
#include "ui/qtexto.h"

namespace ravelin {

QPointF para_cena(double x_mm, double y_mm) { return {x_mm, -y_mm}; }

namespace {

QPolygonF anel_na_cena(const Contour& anel) {
  QPolygonF poligono;
  poligono.reserve(static_cast<qsizetype>(anel.size()));
  for (const Point& p : anel) poligono << para_cena(p.x, p.y);
  return poligono;
}

constexpr std::size_t ANEIS_POR_GRUPO = 32;

// The outline's rings in groups of a few, for a part of more rings than one group.
std::vector<QPainterPath> grupos_de(const Placement& placement) {
  const Polygon contorno = placement.geometry();
  std::vector<QPainterPath> grupos;
  if (contorno.holes().size() < ANEIS_POR_GRUPO) return grupos;
  std::size_t neste = ANEIS_POR_GRUPO;
  const auto juntar = [&](const Contour& anel) {
    if (neste == ANEIS_POR_GRUPO) {
      grupos.emplace_back();
      neste = 0;
    }
    grupos.back().addPolygon(anel_na_cena(anel));
    grupos.back().closeSubpath();
    ++neste;
  };
  juntar(contorno.exterior());
  for (const Contour& furo : contorno.holes()) juntar(furo);
  return grupos;
}

QPainterPath caminho_de(const Placement& placement) {
  const Polygon contorno = placement.geometry();
  QPainterPath caminho;
  caminho.setFillRule(Qt::OddEvenFill);
  caminho.addPolygon(anel_na_cena(contorno.exterior()));
  caminho.closeSubpath();
  for (const Contour& furo : contorno.holes()) {
    caminho.addPolygon(anel_na_cena(furo));
    caminho.closeSubpath();
  }
  return caminho;
}

}  // namespace

PlacementItem::PlacementItem(Placement placement, int indice, int cor_indice)
    : placement_(std::move(placement)), indice_(indice), cor_indice_(cor_indice) {
  cor_base_ = qcor(canvas_theme::cor_da_peca(cor_indice));
  cor_contorno_ = qcor(canvas_theme::cor_do_contorno(cor_indice));
  setZValue(placement_.eh_gravacao() ? Z_GRAVACAO : Z_PECA);
  setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
  setAcceptHoverEvents(true);
  setCursor(Qt::OpenHandCursor);
  sincronizar(placement_);
}

void PlacementItem::sincronizar(const Placement& placement) {
  placement_ = placement;
  origem_ = {placement_.x_mm, placement_.y_mm};
  setPath(caminho_de(placement_));
  grupos_de_aneis_ = grupos_de(placement_);
  // Such a part is kept as a picture in screen pixels: a drag, or a dialog closing over the
  // view, shows it again without filling thousands of rings.
  setCacheMode(grupos_de_aneis_.empty() ? NoCache : DeviceCoordinateCache);
  // The drag offset goes back to zero; the scene takes this as a refresh, not a drag.
  setPos(0, 0);
  montar_dica();
  atualizar_aparencia();
}

Point PlacementItem::pos_para_layout(QPointF p) const { return {origem_.x + p.x(), origem_.y - p.y()}; }

QPointF PlacementItem::layout_para_pos(double x_mm, double y_mm) const {
  return {x_mm - origem_.x, origem_.y - y_mm};
}

Bounds PlacementItem::caixa_layout(std::optional<QPointF> p) const {
  const Point canto = pos_para_layout(p.value_or(pos()));
  const Bounds b = placement_.bounds();
  return {canto.x, canto.y, canto.x + b.width(), canto.y + b.height()};
}

void PlacementItem::marcar(const QColor& cor, std::optional<QColor> contorno, bool invalida) {
  cor_base_ = cor;
  cor_contorno_ = contorno ? *contorno : qcor(canvas_theme::contorno_de(texto_utf8(cor.name())));
  invalida_ = invalida;
  atualizar_aparencia();
}

void PlacementItem::montar_dica() {
  const Part& part = *placement_.part;
  std::string dica = placement_.nome();
  if (placement_.eh_gravacao())
    dica += concatenar("\nDesbaste / gravação · ", texto_fixo(part.profundidade_mm, 1),
                       " mm de profundidade\nPode ficar dentro de outra peça: não atravessa a chapa.");
  dica += concatenar("\n", texto_fixo(part.largura_mm(), 1), " x ", texto_fixo(part.altura_mm(), 1), " mm  ·  ",
                     texto_fixo(part.area_mm2() / 100.0, 1), " cm²");
  dica += concatenar("\nPosição: ", texto_fixo(placement_.x_mm, 1), " ; ", texto_fixo(placement_.y_mm, 1), " mm");
  dica += concatenar("\nRotação: ", texto_fixo(placement_.angulo_graus, 0), "°");
  dica += "\nArraste para mover · setas movem 1 mm (10 com Shift) · R gira 90° · G encaixa · Del remove";
  dica += "\nDois cliques abrem o cadastro · botão direito lista tudo isto";
  setToolTip(qtexto(dica));
}

void PlacementItem::atualizar_aparencia() {
  QPen caneta(cor_contorno_);
  caneta.setCosmetic(true);
  if (isSelected()) {
    caneta.setColor(qcor(canvas_theme::paleta_atual().COR_SELECAO));
    caneta.setWidthF(2.4);
  } else if (invalida_) {
    caneta.setWidthF(2.4);
  } else if (hover_) {
    caneta.setWidthF(2.0);
  } else {
    caneta.setWidthF(0);
  }
  if (placement_.eh_gravacao()) {
    // An engraving shows by hatch and dash in every state: it may lie inside another part.
    caneta.setStyle(Qt::DashLine);
    setBrush(QBrush(cor_contorno_, Qt::BDiagPattern));
  } else {
    QColor fundo = cor_base_;
    if (hover_) fundo = qcor(canvas_theme::clarear(texto_utf8(cor_base_.name()), CLAREIO_SOB_O_MOUSE));
    setBrush(fundo);
  }
  setPen(caneta);
}

void PlacementItem::paint(QPainter* pintor, const QStyleOptionGraphicsItem* opcao, QWidget* widget) {
  // The selection shows through the pen alone: Qt's dashed frame would hide the outline.
  QStyleOptionGraphicsItem sem_moldura(*opcao);
  sem_moldura.state &= ~QStyle::State_Selected;
  if (pen().widthF() > 1 && !grupos_de_aneis_.empty()) {
    // The same fill and the same pen, the pen laid ring group by ring group.
    pintor->setPen(Qt::NoPen);
    pintor->setBrush(brush());
    pintor->drawPath(path());
    pintor->setPen(pen());
    pintor->setBrush(Qt::NoBrush);
    for (const QPainterPath& grupo : grupos_de_aneis_) pintor->drawPath(grupo);
  } else {
    QGraphicsPathItem::paint(pintor, &sem_moldura, widget);
  }
  if (invalida_) {
    // A problem shows by texture too, not by colour alone.
    pintor->setPen(Qt::NoPen);
    pintor->setBrush(QBrush(cor_contorno_, TEXTURA_INVALIDA));
    pintor->drawPath(path());
  }
}

// The part is what its outline holds. The pen is cosmetic, a width in screen pixels, so the
// stroke Qt would add in millimetres means nothing, and stroking thousands of rings at each
// look under the mouse (a move, the view refitted) held the window for a tenth of a second.
QPainterPath PlacementItem::shape() const { return path(); }

QVariant PlacementItem::itemChange(GraphicsItemChange mudanca, const QVariant& valor) {
  if (mudanca == ItemPositionChange) {
    if (auto* cena = qobject_cast<LayoutScene*>(scene())) {
      QPointF tomada = valor.toPointF();
      cena->proteger([&] { tomada = cena->ajustar_arrasto(*this, valor.toPointF()); });
      return tomada;
    }
  } else if (mudanca == ItemSelectedHasChanged) {
    if (!valor.toBool()) hover_ = false;
    capturar_falha([this] { atualizar_aparencia(); });
  }
  return QGraphicsPathItem::itemChange(mudanca, valor);
}

void PlacementItem::hoverEnterEvent(QGraphicsSceneHoverEvent* evento) {
  hover_ = true;
  capturar_falha([this] { atualizar_aparencia(); });
  QGraphicsPathItem::hoverEnterEvent(evento);
}

void PlacementItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* evento) {
  hover_ = false;
  capturar_falha([this] { atualizar_aparencia(); });
  QGraphicsPathItem::hoverLeaveEvent(evento);
}

void PlacementItem::mousePressEvent(QGraphicsSceneMouseEvent* evento) {
  if (evento->button() == Qt::LeftButton) setCursor(Qt::ClosedHandCursor);
  QGraphicsPathItem::mousePressEvent(evento);
}

void PlacementItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* evento) {
  setCursor(Qt::OpenHandCursor);
  QGraphicsPathItem::mouseReleaseEvent(evento);
}

void PlacementItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* evento) {
  if (auto* cena = qobject_cast<LayoutScene*>(scene())) cena->pedir_duplo_clique(indice_);
  QGraphicsPathItem::mouseDoubleClickEvent(evento);
}

}  // namespace ravelin
