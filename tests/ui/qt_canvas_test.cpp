/*
 * Checks how QtCanvas turns a report page measured in millimetres into QPainter drawing. One group
 * of tests paints on Gravador, a device whose engine notes the pen, brush, transform and shape of
 * each drawing, which allows exact comparisons. The other group paints on a QImage and looks at
 * the pixels, where fill, position and text extent are what counts. In both, the canvas fits the
 * page to the painter's window and centres it, and the expected numbers follow from that scale.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

#include "core/exceptions.h"
#include "ui/qt_canvas.h"

namespace ravelin {
namespace {

// A device that records what reaches it, in device pixels, with the pen, brush and
// transform of each drawing.
struct Desenho {
  // CAMINHO and POLIGONO fill caminho; TEXTO fills texto, posicao and fonte instead.
  enum Tipo { CAMINHO, POLIGONO, TEXTO } tipo;
  QPen pen;
  QBrush brush;
  QTransform transform;
  QPainterPath caminho;
  QString texto;
  QPointF posicao;
  QFont fonte;
};

class MotorGravador : public QPaintEngine {
 public:
  // Claiming all features makes QPainter pass on pens, brushes and transforms as they are, instead
  // of emulating what an engine lacks and sending other shapes.
  MotorGravador() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }
  // QPainter reports just what changed since the last call. The latest pen, brush and transform
  // are therefore kept here and copied into each drawing as it arrives.
  void updateState(const QPaintEngineState& s) override {
    if (s.state() & DirtyPen) pen_ = s.pen();
    if (s.state() & DirtyBrush) brush_ = s.brush();
    if (s.state() & DirtyTransform) transform_ = s.transform();
  }
  void drawPath(const QPainterPath& p) override { gravar(Desenho::CAMINHO, p); }
  void drawPolygon(const QPointF* pontos, int n, PolygonDrawMode) override {
    QPainterPath p;
    // Polygons are stored as paths too, so that a test can inspect both kinds in the same way.
    p.addPolygon(QPolygonF(QList<QPointF>(pontos, pontos + n)));
    gravar(Desenho::POLIGONO, p);
  }
  // Required by the base class; the tests record no pixmaps.
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  // The base class would turn the text into outlines. Overriding it keeps the string and its font
  // readable.
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    desenhos.push_back({Desenho::TEXTO, pen_, brush_, transform_, {}, item.text(), p, item.font()});
  }
  std::vector<Desenho> desenhos;

 private:
  void gravar(Desenho::Tipo tipo, const QPainterPath& p) {
    desenhos.push_back({tipo, pen_, brush_, transform_, p, {}, {}, {}});
  }
  QPen pen_;
  QBrush brush_;
  QTransform transform_;
};

class Gravador : public QPaintDevice {
 public:
  Gravador(int largura, int altura, int dpi) : largura_(largura), altura_(altura), dpi_(dpi) {}
  QPaintEngine* paintEngine() const override { return &motor; }
  // paintEngine is const in QPaintDevice yet returns a pointer that can be written through, hence
  // the mutable.
  mutable MotorGravador motor;

 protected:
  // All four resolution queries give the constructor's dpi, so a device built with 0 is one that
  // reports no resolution.
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return largura_;
      case PdmHeight: return altura_;
      case PdmWidthMM: return largura_ / 4;
      case PdmHeightMM: return altura_ / 4;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return dpi_;
      case PdmDepth: return 32;
      case PdmNumColors: return 0x7fffffff;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  int largura_;
  int altura_;
  int dpi_;
};

// 2970 × 2100 px: ten pixels per millimetre on the A4 landscape page.
struct Pagina10 {
  // 254 dpi is 254 / 25.4 = 10 pixels per millimetre, the same as 2970 / 297, so resolution and
  // page scale agree. The members depend on this order: painter and canvas are each built from the
  // one before, and destruction in reverse ends the painter while its device still exists.
  Gravador dispositivo{2970, 2100, 254};
  QPainter pintor{&dispositivo};
  QtCanvas canvas{pintor};
  std::vector<Desenho>& desenhos() { return dispositivo.motor.desenhos; }
};

TEST(QtCanvas, PaginaCentradaNaJanelaDoPintor) {
  QImage imagem(1000, 1000, QImage::Format_RGB32);
  imagem.fill(Qt::white);
  QPainter pintor(&imagem);
  QtCanvas canvas(pintor);
  // The width decides the scale, 1000 / 297 = 3.367. The page is then 707.07 px high, and half of
  // the remaining 292.93 is the 146.46 px margin above it.
  EXPECT_DOUBLE_EQ(canvas.escala(), 1000.0 / 297.0);
  EXPECT_NEAR(canvas.dx(), 0.0, 1e-9);
  EXPECT_NEAR(canvas.dy(), 146.46, 0.01);
  canvas.retangulo(0, 0, 297, 210, {.preenchimento = "#f00"});
  pintor.end();
  // The page covers rows 146.46 to 853.54, so each edge is probed a little to either side, clear
  // of the row it cuts through.
  EXPECT_EQ(imagem.pixelColor(500, 145), Qt::white);
  EXPECT_EQ(imagem.pixelColor(500, 148), Qt::red);
  EXPECT_EQ(imagem.pixelColor(500, 851), Qt::red);
  EXPECT_EQ(imagem.pixelColor(500, 855), Qt::white);
  EXPECT_EQ(imagem.pixelColor(0, 500), Qt::red);
  EXPECT_EQ(imagem.pixelColor(999, 500), Qt::red);

  // A viewport elsewhere on the device carries the page with it.
  QImage outra(1000, 1000, QImage::Format_RGB32);
  QPainter p2(&outra);
  // Viewport and window get the same rectangle, so the painter adds no scaling of its own. The
  // page is 565.66 px high at this scale, which puts its top at 50 + 17.17.
  p2.setViewport(100, 50, 800, 600);
  p2.setWindow(100, 50, 800, 600);
  QtCanvas deslocado(p2);
  EXPECT_DOUBLE_EQ(deslocado.escala(), 800.0 / 297.0);
  EXPECT_DOUBLE_EQ(deslocado.dx(), 100.0);
  EXPECT_NEAR(deslocado.dy(), 50 + (600 - 210 * 800.0 / 297.0) / 2, 1e-9);
}

TEST(QtCanvas, NovaPaginaPedeAoDonoEAjustaDeNovo) {
  QImage imagem(1000, 1000, QImage::Format_RGB32);
  QPainter pintor(&imagem);
  int paginas = 0;
  // The callback plays the owner that starts a new page, here of another size. The canvas has to
  // fit itself again after it returns: 594 / 297 and 420 / 210 both give 2, with no margin left.
  QtCanvas canvas(pintor, 297, 210, [&] {
    ++paginas;
    pintor.setViewport(0, 0, 594, 420);
    pintor.setWindow(0, 0, 594, 420);
  });
  canvas.nova_pagina();
  EXPECT_EQ(paginas, 1);
  EXPECT_DOUBLE_EQ(canvas.escala(), 2.0);
  EXPECT_DOUBLE_EQ(canvas.dy(), 0.0);

  QtCanvas sem_dono(pintor);
  sem_dono.nova_pagina();  // a widget has one page
  EXPECT_DOUBLE_EQ(sem_dono.escala(), 2.0);
}

TEST(QtCanvas, CanetaEmPixelsDoDispositivo) {
  Pagina10 p;
  // The stroke of 0.01 mm is raised to 0.05 mm, which is 0.5 px at ten pixels per millimetre.
  p.canvas.linha(10, 20, 50, 20, {.espessura_mm = 0.01});
  // Qt counts dashes in pen widths, so 2.4 and 1.6 mm with a 0.3 mm pen must arrive as 8 and 5.33.
  p.canvas.linha(0, 0, 10, 10, {.cor = "#123456", .espessura_mm = 0.3, .tracejado = Tracejado{2.4, 1.6}});
  // This gap would be 0.01 / 0.3 = 0.033 pen widths and is raised to 0.5.
  p.canvas.linha(0, 0, 10, 10, {.espessura_mm = 0.3, .tracejado = Tracejado{2.4, 0.01}});
  ASSERT_EQ(p.desenhos().size(), 3u);
  const QPen& fina = p.desenhos()[0].pen;
  EXPECT_DOUBLE_EQ(fina.widthF(), 0.5) << "nunca abaixo de 0,05 mm";
  EXPECT_EQ(fina.capStyle(), Qt::RoundCap);
  EXPECT_EQ(fina.joinStyle(), Qt::RoundJoin);
  EXPECT_EQ(fina.color(), QColor(theme::COR_TEXTO)) << "a cor padrão do texto do relatório";
  EXPECT_EQ(p.desenhos()[0].caminho.elementAt(0), QPointF(100, 200));

  const QPen& tracejada = p.desenhos()[1].pen;
  EXPECT_EQ(tracejada.color(), QColor("#123456"));
  EXPECT_DOUBLE_EQ(tracejada.widthF(), 3.0);
  ASSERT_EQ(tracejada.dashPattern().size(), 2);
  EXPECT_NEAR(tracejada.dashPattern()[0], 8.0, 1e-9);
  EXPECT_NEAR(tracejada.dashPattern()[1], 16.0 / 3.0, 1e-9);
  ASSERT_EQ(p.desenhos()[2].pen.dashPattern().size(), 2);
  EXPECT_DOUBLE_EQ(p.desenhos()[2].pen.dashPattern()[1], 0.5) << "vão mínimo de meia espessura";
}

// A zero width, a negative height, a ring of one point, no rings and an empty text must all leave
// the device untouched, even with stroke and fill given.
TEST(QtCanvas, FormasVaziasNaoDesenhamNada) {
  Pagina10 p;
  p.canvas.retangulo(10, 10, 0, 20, {.traco = "#000", .preenchimento = "#fff"});
  p.canvas.retangulo(10, 10, 20, -1, {.traco = "#000"});
  p.canvas.caminho({{{5, 5}}}, {.traco = "#000", .preenchimento = "#fff"});
  p.canvas.caminho({}, {.traco = "#000"});
  p.canvas.texto(10, 10, "");
  EXPECT_TRUE(p.desenhos().empty());
}

TEST(QtCanvas, CaminhoComFuroETracejado) {
  Pagina10 p;
  // An outer square, a square inside it and a ring with a single point, which has no line to draw
  // and is left out.
  p.canvas.caminho({{{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {{10, 10}, {30, 10}, {30, 30}, {10, 30}}, {{50, 50}}},
                   {.traco = "#00ff00", .espessura_mm = 0.3, .tracejado = TRACEJADO_PADRAO});
  ASSERT_EQ(p.desenhos().size(), 1u);
  const Desenho& d = p.desenhos()[0];
  // Both squares run in the same direction, so the winding rule would fill the inner one. Under
  // odd-even a point inside it lies within two rings and counts as outside.
  EXPECT_EQ(d.caminho.fillRule(), Qt::OddEvenFill);
  EXPECT_EQ(d.brush.style(), Qt::NoBrush) << "só contorno";
  EXPECT_EQ(d.pen.dashPattern().size(), 2);
  int subcaminhos = 0;
  for (int i = 0; i < d.caminho.elementCount(); ++i)
    if (d.caminho.elementAt(i).isMoveTo()) ++subcaminhos;
  EXPECT_EQ(subcaminhos, 2) << "o anel de um ponto sai";
  // In device pixels, (50, 50) is 5 mm into the band between the squares and (200, 200) is the
  // middle of the hole.
  EXPECT_TRUE(d.caminho.contains(QPointF(50, 50)));
  EXPECT_FALSE(d.caminho.contains(QPointF(200, 200))) << "o furo";

  // The same two rings filled on an image of one pixel per millimetre, so pixel positions read
  // directly as millimetres.
  QImage imagem(297, 210, QImage::Format_RGB32);
  imagem.fill(Qt::white);
  QPainter pintor(&imagem);
  QtCanvas canvas(pintor);
  canvas.caminho({{{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {{10, 10}, {30, 10}, {30, 30}, {10, 30}}},
                 {.preenchimento = "#0000ff"});
  pintor.end();
  EXPECT_EQ(imagem.pixelColor(5, 5), Qt::blue);
  EXPECT_EQ(imagem.pixelColor(20, 20), Qt::white);
}

// The painter belongs to the caller, so its pen, brush and transform must be as they were after
// each operation, turned text included.
TEST(QtCanvas, EstadoDoPintorVoltaDepoisDeCadaOperacao) {
  Pagina10 p;
  const QPen pen(Qt::magenta, 7);
  p.pintor.setPen(pen);
  p.pintor.setBrush(Qt::yellow);
  p.canvas.linha(0, 0, 1, 1);
  p.canvas.retangulo(0, 0, 1, 1, {.preenchimento = "#000"});
  p.canvas.texto(10, 10, "Chapa 1", {.rotacao_graus = 90});
  EXPECT_EQ(p.pintor.pen(), pen);
  EXPECT_EQ(p.pintor.brush().color(), QColor(Qt::yellow));
  EXPECT_TRUE(p.pintor.transform().isIdentity());
  // The colour is refused in the middle of an operation, so the state has to be restored on the
  // way out of an exception too.
  EXPECT_THROW(p.canvas.retangulo(0, 0, 1, 1, {.traco = "azul"}), ValidationError);
  EXPECT_THROW(p.canvas.texto(1, 1, "x", {.cor = "#12"}), ValidationError);
  EXPECT_EQ(p.pintor.pen(), pen) << "também quando a cor não se lê";
  EXPECT_TRUE(p.pintor.transform().isIdentity());
}

TEST(QtCanvas, FonteComOTamanhoDoPapel) {
  Pagina10 p;
  EXPECT_EQ(p.canvas.dpi(), 254.0);
  p.canvas.texto(100, 50, "Relatório", {.tamanho_pt = 9, .negrito = true});
  ASSERT_EQ(p.desenhos().size(), 1u);
  const QFont& f = p.desenhos()[0].fonte;
  EXPECT_EQ(f.family(), "Helvetica");
  EXPECT_TRUE(f.bold());
  // 9 pt is 3.175 mm, 31.75 px at 10 px/mm; at 254 dpi that is 9 points again.
  EXPECT_NEAR(f.pointSizeF(), 9.0, 1e-6);

  // A device reporting 0 dpi cannot be used to convert pixels into points, so the canvas falls
  // back to its standard resolution.
  Gravador sem_resolucao(2970, 2100, 0);
  QPainter pintor(&sem_resolucao);
  QtCanvas canvas(pintor);
  EXPECT_EQ(canvas.dpi(), QtCanvas::DPI_PADRAO);
}

// Columns and rows that hold ink (anything not white).
QRect tinta(const QImage& imagem) {
  // Starts as a null rectangle, which a union ignores; an image without ink returns it unchanged.
  // right() and bottom() name the last inked pixel, not the one after it.
  QRect r;
  for (int y = 0; y < imagem.height(); ++y)
    for (int x = 0; x < imagem.width(); ++x)
      if (imagem.pixelColor(x, y) != Qt::white) r |= QRect(x, y, 1, 1);
  return r;
}

TEST(QtCanvas, TextoAlinhadoEGirado) {
  auto desenhar = [](const OpcoesTexto& opcoes) {
    QImage imagem(594, 420, QImage::Format_RGB32);  // 2 px/mm
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    QtCanvas canvas(pintor);
    canvas.texto(150, 100, "Sobra 1200 x 800", opcoes);
    // Measured in millimetres with the same size and weight as the drawing, while the painter is
    // still active; the checks below double it to get pixels.
    const double largura = canvas.largura_texto("Sobra 1200 x 800", opcoes.tamanho_pt, opcoes.negrito);
    pintor.end();
    return std::pair{tinta(imagem), largura};
  };
  // The anchor at (150, 100) mm falls on pixel (300, 200). The tolerances leave room for the blank
  // space beside letters and for smoothed edges.
  auto [esquerda, largura_mm] = desenhar({.tamanho_pt = 12});
  EXPECT_NEAR(esquerda.left(), 300, 3);
  EXPECT_NEAR(esquerda.right(), 300 + largura_mm * 2, 4);
  EXPECT_LE(esquerda.bottom(), 201) << "a linha de base em y";

  auto [direita, _1] = desenhar({.tamanho_pt = 12, .alinhamento = AlinhamentoTexto::direita});
  EXPECT_NEAR(direita.right(), 300, 3) << "termina em x";
  auto [centro, _2] = desenhar({.tamanho_pt = 12, .alinhamento = AlinhamentoTexto::centro});
  EXPECT_NEAR((centro.left() + centro.right()) / 2.0, 300, 4);

  // Turned a quarter counter-clockwise it reads bottom to top, starting at the anchor.
  auto [girado, _3] = desenhar({.tamanho_pt = 12, .rotacao_graus = 90});
  // The text is now taller than wide: its start lies at the anchor's row, 200, and its end one
  // text width above.
  EXPECT_GT(girado.height(), girado.width());
  EXPECT_NEAR(girado.bottom(), 200, 3);
  EXPECT_NEAR(girado.top(), 200 - largura_mm * 2, 4);
  EXPECT_LE(girado.right(), 301) << "a base do texto fica à direita";

  Pagina10 p;
  p.canvas.texto(100, 50, "Chapa", {.rotacao_graus = 90});
  ASSERT_EQ(p.desenhos().size(), 1u);
  // Maps a step along the reading direction and subtracts the mapped origin, which cancels the
  // translation. Since y grows downwards, (0, -1) points up the page.
  const QPointF para_frente = p.desenhos()[0].transform.map(QPointF(1, 0)) - p.desenhos()[0].transform.map(QPointF());
  EXPECT_NEAR(para_frente.x(), 0, 1e-9);
  EXPECT_NEAR(para_frente.y(), -1, 1e-9) << "para cima na página";
}

// An image that reports no resolution.
class ImagemSemResolucao : public QImage {
 public:
  using QImage::QImage;

 protected:
  // Hides the resolution alone; size and depth still come from QImage, so painting works as usual.
  int metric(PaintDeviceMetric m) const override {
    if (m == PdmDpiX || m == PdmDpiY || m == PdmPhysicalDpiX || m == PdmPhysicalDpiY) return 0;
    return QImage::metric(m);
  }
};

TEST(QtCanvas, DispositivoSemResolucaoContaComo96) {
  ImagemSemResolucao imagem(594, 420, QImage::Format_RGB32);
  imagem.fill(Qt::white);
  QPainter pintor(&imagem);
  QtCanvas canvas(pintor);
  EXPECT_EQ(canvas.dpi(), 96.0);
  canvas.texto(100, 100, "Relatório de corte", {.tamanho_pt = 14});
  // 14 pt is 4.94 mm, about 10 px at 2 px/mm: the text is as wide as on any other device.
  const double largura = canvas.largura_texto("Relatório de corte", 14);
  // The bounds are wide because the installed font decides the exact width; they catch a text
  // sized by a wrong resolution.
  EXPECT_GT(largura, 20.0);
  EXPECT_LT(largura, 60.0);
  pintor.end();
  const QRect r = tinta(imagem);
  // The anchor at 100 mm is pixel 200, and the drawn end must match the measured width, so
  // measuring and drawing use the same font size.
  EXPECT_NEAR(r.left(), 200, 3);
  EXPECT_NEAR(r.right(), 200 + largura * 2, 5);
}

}  // namespace
}  // namespace ravelin
