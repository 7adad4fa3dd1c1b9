// The cutting program over the parts: the very tool path that feeds the G-code, drawn as
// per-kind strokes by one item for the whole sheet, with the outer contours' tabs as items the
// operator slides along.
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QGraphicsPathItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPathStroker>
#include <QPen>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/numeros.h"
#include "exporters/toolpath_abas.h"
#include "ui/canvas_theme.h"
#include "ui/layout_view.h"
#include "ui/layout_view/comum.h"
#include "ui/qtexto.h"

namespace ravelin {

namespace {

constexpr double DEGENERADO_MM = 1e-12;
// A pierce is a dot: a segment this long drawn with the round-capped pen.
constexpr double PONTO_MM = 0.001;

double comprimento(const Point& a, const Point& b) { return std::hypot(b.x - a.x, b.y - a.y); }

bool dentro(const std::vector<std::pair<double, double>>& trechos, double d) {
  return std::any_of(trechos.begin(), trechos.end(), [d](const auto& t) { return t.first <= d && d < t.second; });
}

void polilinha(QPainterPath& caminho, const std::vector<Point>& pontos, std::size_t de, std::size_t ate) {
  if (ate >= pontos.size() || ate <= de) return;
  caminho.moveTo(para_cena(pontos[de].x, pontos[de].y));
  for (std::size_t i = de + 1; i <= ate; ++i) caminho.lineTo(para_cena(pontos[i].x, pontos[i].y));
}

void polilinha(QPainterPath& caminho, const std::vector<Point>& pontos) {
  if (!pontos.empty()) polilinha(caminho, pontos, 0, pontos.size() - 1);
}

QPen caneta_do_percurso(std::string_view cor, double largura, Qt::PenStyle estilo = Qt::SolidLine,
                        Qt::PenCapStyle ponta = Qt::FlatCap) {
  QPen caneta(qcor(cor), largura, estilo, ponta, Qt::BevelJoin);
  caneta.setCosmetic(true);
  return caneta;
}

// Holds the layer's items; draws nothing itself.
class CamadaDePercurso : public QGraphicsItem {
 public:
  CamadaDePercurso() {
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    setZValue(Z_PERCURSO);
  }
  QRectF boundingRect() const override { return {}; }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

// The five strokes of the whole sheet, drawn by one item in kind order through a picture kept
// in screen pixels: a sheet of thousands of contours would otherwise cost one item per stroke
// per contour to index, paint and hit-test. Each kind is kept in pieces of a few contours
// each, by where they start: a very long path takes far longer to fill than its pieces, and a
// zoomed view draws only the pieces in sight.
class PinturaDoPercurso : public QGraphicsItem {
 public:
  enum { Type = UserType + 3 };
  struct Pedaco {
    QPainterPath caminho;
    QRectF caixa;
  };
  struct Traco {
    QPen caneta;
    double z;
    std::vector<Pedaco> pedacos;
  };

  PinturaDoPercurso(std::vector<Traco> tracos, QGraphicsItem* camada)
      : QGraphicsItem(camada), tracos_(std::move(tracos)) {
    setZValue(tracos_.empty() ? Z_PERCURSO : tracos_.front().z);
    // Clicks go through to the parts underneath.
    setAcceptedMouseButtons(Qt::NoButton);
    layout_view::dar_papel(*this, PAPEL_PERCURSO);
    for (const Traco& t : tracos_) {
      margem_px_ = std::max(margem_px_, t.caneta.widthF() / 2 + 2);
      for (const Pedaco& p : t.pedacos) caixa_ = caixa_.united(p.caixa);
    }
    // The pens are cosmetic: their widths, read as millimetres, only pad the box, as Qt pads
    // any path item.
    const double margem = 2 * margem_px_;
    caixa_borda_ = caixa_.adjusted(-margem, -margem, margem, margem);
  }
  ~PinturaDoPercurso() override {
    if (com_imagem_ == this) com_imagem_ = nullptr;
  }

  int type() const override { return Type; }
  QRectF boundingRect() const override { return caixa_borda_; }
  // Nothing here answers to the pointer: the parts and the tabs do.
  QPainterPath shape() const override { return {}; }
  const std::vector<Traco>& tracos() const { return tracos_; }

  void paint(QPainter* pintor, const QStyleOptionGraphicsItem*, QWidget*) override {
    const QPaintDevice* tela = pintor->device();
    const QTransform t = pintor->worldTransform();
    const QRectF limite(0, 0, tela->width(), tela->height());
    const QRect area =
        (t.mapRect(caixa_).adjusted(-margem_px_, -margem_px_, margem_px_, margem_px_) & limite).toAlignedRect() &
        limite.toRect();
    if (area.isEmpty()) return;
    const qreal razao = tela->devicePixelRatioF();
    if (imagem_.isNull() || t != transformacao_ || area != area_ || imagem_.devicePixelRatio() != razao ||
        pintor->renderHints() != dicas_)
      desenhar_imagem(t, area, razao, pintor->renderHints());
    pintor->save();
    pintor->setWorldTransform(QTransform());
    pintor->drawImage(area.topLeft(), imagem_);
    pintor->restore();
  }

 private:
  // The picture of what shows in area (screen pixels) under transform t. After a pan the
  // old picture moves along and only the strip it leaves bare is drawn.
  void desenhar_imagem(const QTransform& t, const QRect& area, qreal razao, QPainter::RenderHints dicas) {
    // Only the sheet in sight keeps its picture: a plan of many sheets would hold one each.
    if (com_imagem_ && com_imagem_ != this) com_imagem_->imagem_ = QImage();
    com_imagem_ = this;
    QImage nova(area.size() * razao, QImage::Format_ARGB32_Premultiplied);
    nova.setDevicePixelRatio(razao);
    nova.fill(Qt::transparent);
    QRegion a_desenhar(area);
    QPoint passo;
    const bool deslocada = !imagem_.isNull() && imagem_.devicePixelRatio() == razao && dicas == dicas_ &&
                           so_translacao_inteira(transformacao_, t, passo) &&
                           cai_em_pixels_inteiros(area_.topLeft() + passo - area.topLeft(), razao);
    if (deslocada) a_desenhar -= QRegion(area_.translated(passo));
    {
      QPainter p(&nova);
      p.setRenderHints(dicas);
      p.setWorldTransform(t * QTransform::fromTranslate(-area.left(), -area.top()));
      const QRect faixa = a_desenhar.boundingRect();
      for (const Traco& traco : tracos_) {
        p.setPen(traco.caneta);
        for (const Pedaco& pedaco : traco.pedacos)
          if (a_desenhar.intersects(
                  t.mapRect(pedaco.caixa).adjusted(-margem_px_, -margem_px_, margem_px_, margem_px_).toAlignedRect() &
                  faixa))
            p.drawPath(pedaco.caminho);
      }
      if (deslocada) {
        // Over what was drawn past the strip: those pixels are the old picture's.
        p.resetTransform();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const QRect mantida = area_.translated(passo) & area;
        p.setClipRect(mantida.translated(-area.topLeft()));
        p.drawImage(area_.topLeft() + passo - area.topLeft(), imagem_);
      }
    }
    imagem_ = std::move(nova);
    transformacao_ = t;
    area_ = area;
    dicas_ = dicas;
  }

  // Whether b is a shifted by whole pixels, and by how many.
  static bool so_translacao_inteira(const QTransform& a, const QTransform& b, QPoint& passo) {
    if (a.type() > QTransform::TxScale || b.type() > QTransform::TxScale || a.m11() != b.m11() || a.m22() != b.m22())
      return false;
    const double dx = b.dx() - a.dx();
    const double dy = b.dy() - a.dy();
    if (std::abs(dx - std::round(dx)) > 1e-9 || std::abs(dy - std::round(dy)) > 1e-9) return false;
    passo = QPoint(static_cast<int>(std::round(dx)), static_cast<int>(std::round(dy)));
    return true;
  }

  // Whether an offset of whole screen pixels is also whole in the picture's own pixels: at
  // 125 % one screen pixel is 1.25 of them, and a picture copied there would land rounded,
  // a little further off the parts at every pan.
  static bool cai_em_pixels_inteiros(QPoint deslocamento, qreal razao) {
    const double x = razao * deslocamento.x();
    const double y = razao * deslocamento.y();
    return std::abs(x - std::round(x)) <= 1e-9 && std::abs(y - std::round(y)) <= 1e-9;
  }

  std::vector<Traco> tracos_;
  QRectF caixa_;
  QRectF caixa_borda_;
  double margem_px_ = 0.0;
  QImage imagem_;
  QTransform transformacao_;
  QRect area_;
  QPainter::RenderHints dicas_;
  static inline PinturaDoPercurso* com_imagem_ = nullptr;
};

QPainterPath caminho_das_abas(const std::vector<Point>& perfil, const std::vector<Aba>& abas) {
  QPainterPath caminho;
  for (const TrechoDoPerfil& t : _trechos_do_perfil(perfil, abas))
    if (!t.corta) polilinha(caminho, t.pontos);
  return caminho;
}

// Two strokes back from the point at the arrow size along the profile: the head points the
// way the machine travels.
void seta(QPainterPath& caminho, const std::vector<Point>& perfil, double tamanho) {
  const auto ponto = _ponto_ao_longo(perfil, tamanho);
  if (!ponto) return;
  const auto [p, u] = *ponto;
  for (double graus : {150.0, -150.0}) {
    const double a = graus * M_PI / 180.0;
    const Point ponta{p.x + tamanho * (u.x * std::cos(a) - u.y * std::sin(a)),
                      p.y + tamanho * (u.x * std::sin(a) + u.y * std::cos(a))};
    caminho.moveTo(para_cena(p.x, p.y));
    caminho.lineTo(para_cena(ponta.x, ponta.y));
  }
}

}  // namespace

// --- walks along a profile ----------------------------------------------------------------

double comprimento_do_perfil(const std::vector<Point>& pontos) {
  double total = 0.0;
  for (std::size_t i = 1; i < pontos.size(); ++i) total += comprimento(pontos[i - 1], pontos[i]);
  return total;
}

double distancia_no_perfil(const std::vector<Point>& pontos, double x_mm, double y_mm) {
  double percorrido = 0.0;
  double melhor = 0.0;
  double menor = INFINITY;
  for (std::size_t i = 1; i < pontos.size(); ++i) {
    const Point& a = pontos[i - 1];
    const Point& b = pontos[i];
    const double l = comprimento(a, b);
    if (l <= DEGENERADO_MM) continue;
    const double t = std::clamp(((x_mm - a.x) * (b.x - a.x) + (y_mm - a.y) * (b.y - a.y)) / (l * l), 0.0, 1.0);
    const double d = std::hypot(a.x + t * (b.x - a.x) - x_mm, a.y + t * (b.y - a.y) - y_mm);
    if (d < menor) {
      menor = d;
      melhor = percorrido + l * t;
    }
    percorrido += l;
  }
  return melhor;
}

std::optional<std::pair<Point, Point>> _ponto_ao_longo(const std::vector<Point>& pontos, double distancia_mm) {
  double percorrido = 0.0;
  std::optional<std::pair<Point, Point>> ultimo;
  for (std::size_t i = 1; i < pontos.size(); ++i) {
    const Point& a = pontos[i - 1];
    const Point& b = pontos[i];
    const double l = comprimento(a, b);
    if (l <= DEGENERADO_MM) continue;
    const Point u{(b.x - a.x) / l, (b.y - a.y) / l};
    if (percorrido + l >= distancia_mm) {
      const double resto = distancia_mm - percorrido;
      return std::make_pair(Point{a.x + u.x * resto, a.y + u.y * resto}, u);
    }
    percorrido += l;
    ultimo = std::make_pair(b, u);
  }
  return ultimo;
}

std::vector<TrechoDoPerfil> _trechos_do_perfil(const std::vector<Point>& pontos, const std::vector<Aba>& abas) {
  if (abas.empty() || pontos.size() < 2) return {TrechoDoPerfil{pontos, true}};
  // Each tab as the stretches it covers: one wrapping past the closing vertex goes on from 0.
  const double total = comprimento_do_perfil(pontos);
  std::vector<std::pair<double, double>> trechos;
  std::vector<double> limites;
  for (const Aba& aba : abas)
    for (const auto& t : trechos_da_aba(aba, total)) {
      trechos.push_back(t);
      limites.push_back(t.first);
      limites.push_back(t.second);
    }
  std::sort(limites.begin(), limites.end());
  limites.erase(std::unique(limites.begin(), limites.end()), limites.end());

  std::vector<TrechoDoPerfil> pedacos;
  bool na_aba = dentro(trechos, 0.0);
  TrechoDoPerfil atual{{pontos.front()}, true};
  // Closes the piece at the vertex it has reached and goes on in the new state.
  auto mudar_no_vertice = [&](const Point& vertice, bool agora_na_aba) {
    if (agora_na_aba == na_aba) return;
    if (atual.pontos.size() > 1) {
      atual.corta = !na_aba;
      pedacos.push_back(std::move(atual));
      atual = TrechoDoPerfil{{vertice}, true};
    }
    na_aba = agora_na_aba;
  };
  double percorrido = 0.0;
  for (std::size_t i = 1; i < pontos.size(); ++i) {
    const Point& a = pontos[i - 1];
    const Point& b = pontos[i];
    const double l = comprimento(a, b);
    if (l <= DEGENERADO_MM) continue;
    // A boundary on a vertex lies strictly inside no segment; taken there, or a tab that
    // ends on a corner would run on to the profile's end.
    if (std::any_of(limites.begin(), limites.end(), [&](double v) { return std::abs(v - percorrido) <= 1e-9; }))
      mudar_no_vertice(a, dentro(trechos, percorrido + 1e-6));
    for (double v : limites) {
      if (v <= percorrido + 1e-9 || v >= percorrido + l - 1e-9) continue;
      const double t = (v - percorrido) / l;
      const Point ponto{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
      // Each boundary closes a piece, even between two tabs that touch.
      atual.pontos.push_back(ponto);
      atual.corta = !na_aba;
      pedacos.push_back(std::move(atual));
      atual = TrechoDoPerfil{{ponto}, true};
      na_aba = dentro(trechos, v + 1e-6);
    }
    atual.pontos.push_back(b);
    percorrido += l;
  }
  atual.corta = !na_aba;
  pedacos.push_back(std::move(atual));
  std::erase_if(pedacos, [](const TrechoDoPerfil& t) { return t.pontos.size() < 2; });
  return pedacos;
}

// --- the tab item --------------------------------------------------------------------------

AbaItem::AbaItem(std::vector<Point> perfil, int indice, double inicio_mm, double comprimento_mm, std::string peca,
                 int instancia, int colocacao)
    : perfil_(std::move(perfil)),
      comprimento_perfil_(comprimento_do_perfil(perfil_)),
      indice_(indice),
      inicio_mm_(inicio_mm),
      comprimento_mm_(comprimento_mm),
      peca_(std::move(peca)),
      instancia_(instancia),
      colocacao_(colocacao) {
  setZValue(Z_PERCURSO + 0.3);
  layout_view::dar_papel(*this, PAPEL_PERCURSO);
  setAcceptHoverEvents(true);
  setCursor(Qt::SizeAllCursor);
  atualizar_caneta();
  definir_inicio(inicio_mm);
}

void AbaItem::definir_inicio(double inicio_mm) {
  inicio_mm_ = inicio_mm;
  const QPainterPath caminho = caminho_das_abas(perfil_, {Aba(inicio_mm_, comprimento_mm_)});
  // The grip is a band in millimetres, so the target grows with the zoom.
  QPainterPathStroker faixa;
  faixa.setWidth(PEGA_MM);
  faixa.setCapStyle(Qt::RoundCap);
  faixa.setJoinStyle(Qt::RoundJoin);
  prepareGeometryChange();
  area_ = faixa.createStroke(caminho);
  setPath(caminho);
  setToolTip(qtexto("Aba de sustentação " + texto_plano(static_cast<std::int64_t>(indice_) + 1) + " de '" + peca_ +
                    "#" + texto_plano(static_cast<std::int64_t>(instancia_) + 1) + "'\n" +
                    texto_fixo(comprimento_mm_, 1) + " mm, a " + texto_fixo(inicio_mm_, 1) +
                    " mm do início do corte\nArraste ao longo do contorno para mudar de lugar."));
}

void AbaItem::atualizar_caneta() {
  const auto& paleta = canvas_theme::paleta_atual();
  QPen caneta(qcor(arrastando_ ? paleta.COR_SELECAO : paleta.COR_PERCURSO_ABA), LARGURA_PX, Qt::SolidLine,
              Qt::RoundCap, Qt::RoundJoin);
  caneta.setCosmetic(true);
  setPen(caneta);
}

QPainterPath AbaItem::shape() const { return area_; }

QRectF AbaItem::boundingRect() const { return QGraphicsPathItem::boundingRect().united(area_.boundingRect()); }

double AbaItem::distancia_sob(QPointF ponto_da_cena) const {
  if (!(comprimento_perfil_ > 0)) return 0.0;
  return mod_piso(distancia_no_perfil(perfil_, ponto_da_cena.x(), -ponto_da_cena.y()), comprimento_perfil_);
}

void AbaItem::mousePressEvent(QGraphicsSceneMouseEvent* evento) {
  if (evento->button() != Qt::LeftButton) {
    QGraphicsPathItem::mousePressEvent(evento);
    return;
  }
  arrastando_ = true;
  pega_ = distancia_sob(evento->scenePos()) - inicio_mm_;
  atualizar_caneta();
  evento->accept();
}

void AbaItem::mouseMoveEvent(QGraphicsSceneMouseEvent* evento) {
  if (!arrastando_) {
    QGraphicsPathItem::mouseMoveEvent(evento);
    return;
  }
  // Past the contour's start point the tab goes on from it.
  definir_inicio(comprimento_perfil_ > 0 ? mod_piso(distancia_sob(evento->scenePos()) - pega_, comprimento_perfil_)
                                         : 0.0);
}

void AbaItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* evento) {
  if (!arrastando_) {
    QGraphicsPathItem::mouseReleaseEvent(evento);
    return;
  }
  arrastando_ = false;
  atualizar_caneta();
  auto* cena = qobject_cast<LayoutScene*>(scene());
  if (!cena) return;
  // Storing the start redraws the layer, which replaces this item, and the owner's answer to
  // the change may rebuild the whole sheet: both wait until this handler has returned.
  QTimer::singleShot(0, cena, [cena, colocacao = colocacao_, indice = indice_, inicio = inicio_mm_] {
    cena->proteger([&] { cena->mover_aba(colocacao, indice, inicio); });
  });
}

// --- the layer -----------------------------------------------------------------------------

std::optional<ToolPath> LayoutScene::percurso_atual() const {
  if (!percurso_) return std::nullopt;
  return percurso_(layout_dados_);
}

void LayoutScene::desenhar_percurso() {
  resumo_percurso_.clear();
  percurso_tem_abas_ = false;
  const std::optional<ToolPath> caminho = percurso_atual();
  if (!caminho || caminho->contornos.empty()) return;

  const auto& paleta = canvas_theme::paleta_atual();
  const Sheet& s = *layout_dados_.sheet;
  const double tamanho_da_seta = std::max(2.0, 0.005 * std::min(s.largura_mm, s.altura_mm));
  // Built once for the whole sheet: hundreds of parts would otherwise hold as many pens each.
  struct Traco {
    QPen caneta;
    double z;
  };
  const std::array<Traco, 5> tracos{{
      {caneta_do_percurso(paleta.COR_PERCURSO_RAPIDO, LARGURA_RAPIDO_PX, Qt::DashLine), 1.6},
      {caneta_do_percurso(paleta.COR_PERCURSO, LARGURA_CORTE_PX), 1.7},
      {caneta_do_percurso(paleta.COR_PERCURSO_ABA, LARGURA_ABA_PX), 1.8},
      {caneta_do_percurso(paleta.COR_PERCURSO_LEAD, LARGURA_LEAD_PX), 1.9},
      {caneta_do_percurso(paleta.COR_PERCURSO_LEAD, LARGURA_PERFURACAO_PX, Qt::SolidLine, Qt::RoundCap), 2.0},
  }};
  enum { RAPIDO, CORTE, ABA, LEAD, PERFURACAO };
  if (!camada_percurso_) {
    camada_percurso_ = new CamadaDePercurso;
    addItem(camada_percurso_);
  }

  // Each kind in program order, in pieces of about sixteen contours by where they start; the
  // arrows go into the cut stroke.
  const double contornos = static_cast<double>(caminho->contornos.size());
  const int lado = std::max(1, static_cast<int>(std::ceil(std::sqrt(contornos / 16.0))));
  std::vector<std::array<QPainterPath, 5>> celulas(static_cast<std::size_t>(lado) * static_cast<std::size_t>(lado));
  auto celula_de = [lado](double v, double total) {
    const double f = total > 0 ? v / total * lado : 0.0;
    return !(f >= 0) ? 0 : f >= lado ? lado - 1 : static_cast<int>(f);
  };
  Point aqui{0.0, 0.0};
  for (const CutContour& c : caminho->contornos) {
    if (c.pontos.size() < 2) continue;
    const Point inicio = c.pontos.front();
    std::array<QPainterPath, 5>& caminhos = celulas[static_cast<std::size_t>(
        celula_de(inicio.y, s.altura_mm) * lado + celula_de(inicio.x, s.largura_mm))];
    caminhos[RAPIDO].moveTo(para_cena(aqui.x, aqui.y));
    caminhos[RAPIDO].lineTo(para_cena(inicio.x, inicio.y));
    aqui = c.pontos.back();
    caminhos[PERFURACAO].moveTo(para_cena(inicio.x, inicio.y));
    caminhos[PERFURACAO].lineTo(para_cena(inicio.x + PONTO_MM, inicio.y));
    const std::size_t n = c.pontos.size();
    if (c.tem_lead_in()) polilinha(caminhos[LEAD], c.pontos, 0, static_cast<std::size_t>(c.inicio_perfil));
    if (c.tem_lead_out()) polilinha(caminhos[LEAD], c.pontos, n - 1 - static_cast<std::size_t>(c.pontos_lead_out), n - 1);

    const std::vector<Point> perfil = c.perfil();
    const bool moveis = c.tipo == TipoContorno::EXTERNO && !c.abas.empty();
    // The cut stroke stops where the tool rises; the tab shows the bridge of material left,
    // half a kerf inside each end of that span.
    for (const TrechoDoPerfil& t : _trechos_do_perfil(perfil, c.abas))
      if (t.corta) polilinha(caminhos[CORTE], t.pontos);
    std::vector<Aba> pontes;
    for (const Aba& vao : c.abas) pontes.push_back(ponte_da_aba(perfil, vao, caminho->kerf_mm));
    if (!moveis)
      for (const TrechoDoPerfil& t : _trechos_do_perfil(perfil, pontes))
        if (!t.corta) polilinha(caminhos[ABA], t.pontos);
    if (moveis)
      for (std::size_t k = 0; k < pontes.size(); ++k) {
        auto* aba = new AbaItem(perfil, static_cast<int>(k), pontes[k].inicio_mm, pontes[k].comprimento_mm, c.peca,
                                c.instancia, c.colocacao);
        aba->setVisible(mostrar_percurso_);
        aba->setParentItem(camada_percurso_);
      }
    seta(caminhos[CORTE], perfil, tamanho_da_seta);
  }
  std::vector<PinturaDoPercurso::Traco> pintados;
  for (std::size_t k = 0; k < tracos.size(); ++k) {
    PinturaDoPercurso::Traco traco{tracos[k].caneta, tracos[k].z, {}};
    for (std::array<QPainterPath, 5>& caminhos : celulas)
      if (!caminhos[k].isEmpty()) traco.pedacos.push_back({caminhos[k], caminhos[k].controlPointRect()});
    if (!traco.pedacos.empty()) pintados.push_back(std::move(traco));
  }
  if (!pintados.empty()) (new PinturaDoPercurso(std::move(pintados), camada_percurso_))->setVisible(mostrar_percurso_);

  std::string resumo = "corte " + texto_fixo(caminho->comprimento_corte_mm() / 1000.0, 2) + " m  ·  vazio " +
                       texto_fixo(caminho->comprimento_deslocamento_mm() / 1000.0, 2) + " m  ·  " +
                       texto_plano(static_cast<std::int64_t>(caminho->perfuracoes())) + " perfuração(ões)";
  const int abas = caminho->total_abas();
  if (abas != 0) {
    // The count and the bridge the program cuts, as its header says them.
    resumo += "  ·  " + texto_plano(static_cast<std::int64_t>(abas)) + " aba(s)";
    if (caminho->ponte_das_abas_mm) resumo += " de " + texto_curto(*caminho->ponte_das_abas_mm) + " mm";
  }
  resumo_percurso_ = std::move(resumo);
  percurso_tem_abas_ = abas != 0;
}

void LayoutScene::remover_percurso() {
  if (camada_percurso_) {
    for (QGraphicsItem* item : camada_percurso_->childItems())
      if (auto* aba = qgraphicsitem_cast<AbaItem*>(item)) {
        removeItem(aba);
        abas_soltas_.emplace_back(aba);
      }
    delete camada_percurso_;
    camada_percurso_ = nullptr;
  }
  resumo_percurso_.clear();
  percurso_tem_abas_ = false;
  if (!abas_soltas_.empty())
    // A tab may be the item whose event led here: it goes once that event has returned.
    QTimer::singleShot(0, this, [this] { abas_soltas_.clear(); });
}

void LayoutScene::atualizar_percurso() {
  remover_percurso();
  if (mostrar_percurso_) desenhar_percurso();
}

void LayoutScene::alternar_percurso(bool visivel) {
  mostrar_percurso_ = visivel;
  if (visivel && (!camada_percurso_ || camada_percurso_->childItems().isEmpty())) desenhar_percurso();
  aplicar_visibilidade();
}

void LayoutScene::definir_percurso(FonteDePercurso percurso) {
  percurso_ = std::move(percurso);
  atualizar_percurso();
}

std::vector<TracoDoPercurso> LayoutScene::tracos_do_percurso() const {
  std::vector<TracoDoPercurso> tracos;
  if (!camada_percurso_) return tracos;
  for (QGraphicsItem* item : camada_percurso_->childItems())
    if (auto* pintura = qgraphicsitem_cast<PinturaDoPercurso*>(item))
      for (const PinturaDoPercurso::Traco& t : pintura->tracos()) {
        TracoDoPercurso traco{t.caneta, t.z, {}};
        for (const PinturaDoPercurso::Pedaco& p : t.pedacos) traco.caminho.addPath(p.caminho);
        tracos.push_back(std::move(traco));
      }
  return tracos;
}

std::vector<AbaItem*> LayoutScene::itens_de_aba() const {
  std::vector<AbaItem*> abas;
  for (QGraphicsItem* item : items(Qt::AscendingOrder))
    if (auto* aba = qgraphicsitem_cast<AbaItem*>(item)) abas.push_back(aba);
  std::stable_sort(abas.begin(), abas.end(), [](const AbaItem* a, const AbaItem* b) {
    return std::make_tuple(a->peca(), a->instancia(), a->indice()) <
           std::make_tuple(b->peca(), b->instancia(), b->indice());
  });
  return abas;
}

}  // namespace ravelin
