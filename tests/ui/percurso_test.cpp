#include <gtest/gtest.h>

#include <QGraphicsPathItem>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "core/machine.h"
#include "core/machining.h"
#include "core/nesting_config.h"
#include "core/numeros.h"
#include "core/part.h"
#include "exporters/toolpath_abas.h"
#include "exporters/toolpath_geracao.h"
#include "apoio.h"
#include "layout_apoio.h"
#include "ui/canvas_theme.h"
#include "ui/layout_view.h"

namespace ravelin {
namespace {

using teste::chapa;
using teste::placa;

// --- walks along a profile ----------------------------------------------------------------

// A 100 × 50 rectangle walked from its lower-left corner: 300 mm.
const std::vector<Point> RETANGULO{{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}};

// Each piece as its length and whether it cuts.
std::vector<std::pair<double, bool>> medidas(const std::vector<TrechoDoPerfil>& trechos) {
  std::vector<std::pair<double, bool>> m;
  for (const auto& t : trechos) m.emplace_back(comprimento_do_perfil(t.pontos), t.corta);
  return m;
}

TEST(PercursoPerfil, DistanceAlongTakesTheNearestFootAndTheFirstSegmentOnATie) {
  EXPECT_DOUBLE_EQ(comprimento_do_perfil(RETANGULO), 300);
  struct Caso {
    const char* nome;
    std::vector<Point> pontos;
    Point alvo;
    double distancia;
  };
  const std::vector<Caso> casos{
      {"on the second side", RETANGULO, {103, 20}, 120},
      {"beyond the start, clamped to it", RETANGULO, {-5, -5}, 0},
      // The centre is 25 mm from both long sides: the first wins.
      {"tie", RETANGULO, {50, 25}, 50},
      {"a degenerate segment is skipped", {{0, 0}, {0, 0}, {10, 0}}, {4, 1}, 4},
      {"no segment", {{3, 3}}, {0, 0}, 0},
      {"only degenerate segments", {{3, 3}, {3, 3}}, {0, 0}, 0},
  };
  for (const Caso& c : casos) EXPECT_DOUBLE_EQ(distancia_no_perfil(c.pontos, c.alvo.x, c.alvo.y), c.distancia) << c.nome;
}

TEST(PercursoPerfil, PointAlongGivesTheSegmentDirectionAndStopsAtTheEnd) {
  auto em = _ponto_ao_longo(RETANGULO, 120);
  ASSERT_TRUE(em);
  EXPECT_EQ(em->first, (Point{100, 20}));
  EXPECT_EQ(em->second, (Point{0, 1}));
  em = _ponto_ao_longo(RETANGULO, 1000);
  ASSERT_TRUE(em);
  EXPECT_EQ(em->first, (Point{0, 0}));
  EXPECT_EQ(em->second, (Point{0, -1}));
  em = _ponto_ao_longo({{5, 5}, {5, 5}, {5, 9}}, 1);
  ASSERT_TRUE(em);
  EXPECT_EQ(em->first, (Point{5, 6}));
  EXPECT_FALSE(_ponto_ao_longo({{5, 5}, {5, 5}}, 1));
  EXPECT_FALSE(_ponto_ao_longo({}, 1));
}

TEST(PercursoPerfil, PiecesAtTabBoundaries) {
  using M = std::vector<std::pair<double, bool>>;
  struct Caso {
    const char* nome;
    std::vector<Aba> abas;
    M esperado;
  };
  const std::vector<Caso> casos{
      {"no tabs", {}, {{300, true}}},
      {"one tab across a corner", {Aba(96, 8)}, {{96, true}, {8, false}, {196, true}}},
      {"a tab at the start", {Aba(0, 8)}, {{8, false}, {292, true}}},
      // The machine leaves the 3 mm past the closing vertex uncut at the start.
      {"a tab past the end", {Aba(295, 8)}, {{3, false}, {292, true}, {5, false}}},
      {"a tab ending on a corner", {Aba(92, 8)}, {{92, true}, {8, false}, {200, true}}},
      {"a tab starting on a corner", {Aba(100, 8)}, {{100, true}, {8, false}, {192, true}}},
      {"two tabs that touch", {Aba(10, 5), Aba(15, 5)}, {{10, true}, {5, false}, {5, false}, {280, true}}},
  };
  for (const Caso& c : casos) {
    const M obtido = medidas(_trechos_do_perfil(RETANGULO, c.abas));
    ASSERT_EQ(obtido.size(), c.esperado.size()) << c.nome;
    for (std::size_t i = 0; i < obtido.size(); ++i) {
      EXPECT_NEAR(obtido[i].first, c.esperado[i].first, 1e-9) << c.nome << " piece " << i;
      EXPECT_EQ(obtido[i].second, c.esperado[i].second) << c.nome << " piece " << i;
    }
  }
  // Fewer than two points: one cutting piece whatever the tabs.
  EXPECT_EQ(_trechos_do_perfil({{1, 1}}, {Aba(0, 8)}).size(), 1u);
}

// --- the layer over real tool paths -----------------------------------------------------

// A plasma with leads and a fixed number of tabs; the scene's source is the very tool path
// the G-code would be written from.
struct Plasma {
  // The window's source only reads the kept programs; this one, and the figures the tests
  // expect, make them on this thread.
  teste::PercursoDoTeste aqui;
  Machine maquina;
  NestingConfig config{NestingConfig({.kerf_mm = 0.0})};
  OpcoesToolpath opcoes;
  int chamadas = 0;

  explicit Plasma(bool abas = true, bool em_furos = false) {
    maquina.nome = "Plasma";
    maquina.tipo_processo = ProcessType::PLASMA;
    maquina.kerf_padrao_mm = 1.5;
    if (abas) {
      MachiningConfigCampos u;
      u.abas = TabConfig(TabConfigCampos{.ativas = true, .automatico = false, .quantidade = 4, .comprimento_mm = 8.0,
                                         .perimetro_minimo_mm = 20.0, .em_furos = em_furos});
      u.apenas_abas = true;
      opcoes.usinagem = MachiningConfig(u);
    }
  }
  FonteDePercurso fonte() {
    return [this](const Layout& l) -> std::optional<ToolPath> {
      ++chamadas;
      return gerar_toolpath(l, &maquina, &config, opcoes);
    };
  }
};

PartPtr com_furo(const std::string& nome) {
  return Part::criar({.nome = nome,
                      .geometry = make_polygon({{0, 0}, {200, 0}, {200, 100}, {0, 100}},
                                               {{{80, 30}, {80, 70}, {120, 70}, {120, 30}}})});
}

// The layer's strokes by the Z of their kind.
std::map<double, TracoDoPercurso> tracos(const LayoutScene& cena) {
  std::map<double, TracoDoPercurso> t;
  for (TracoDoPercurso& traco : cena.tracos_do_percurso()) t.emplace(traco.z, std::move(traco));
  return t;
}

// A path as its pieces, each the layout points it passes through to a micrometre, in a fixed
// order: the layer may keep the contours in any order.
using Pedacos = std::vector<std::vector<std::pair<double, double>>>;
std::pair<double, double> ao_micrometro(double x, double y) {
  return {std::round(x * 1000) / 1000 + 0.0, std::round(y * 1000) / 1000 + 0.0};
}

Pedacos pedacos(const QPainterPath& caminho) {
  Pedacos p;
  for (int i = 0; i < caminho.elementCount(); ++i) {
    const QPainterPath::Element e = caminho.elementAt(i);
    if (e.isMoveTo()) p.emplace_back();
    p.back().push_back(ao_micrometro(e.x, -e.y));
  }
  std::sort(p.begin(), p.end());
  return p;
}

void juntar(Pedacos& p, const std::vector<Point>& pontos) {
  p.emplace_back();
  for (const Point& v : pontos) p.back().push_back(ao_micrometro(v.x, v.y));
}

// What each kind must show of the program: every rapid from the last head position, every
// pierce, lead, cut piece (with two arrowhead strokes per contour, the arrow size along the
// profile, turned 150 degrees either way from the travel) and fixed tab.
std::map<double, Pedacos> esperado(const ToolPath& caminho, double seta) {
  std::map<double, Pedacos> k;
  Point aqui{0, 0};
  for (const CutContour& c : caminho.contornos) {
    juntar(k[1.6], {aqui, c.pontos.front()});
    aqui = c.pontos.back();
    juntar(k[2.0], {c.pontos.front(), {c.pontos.front().x + 0.001, c.pontos.front().y}});
    if (c.tem_lead_in()) juntar(k[1.9], {c.pontos.begin(), c.pontos.begin() + c.inicio_perfil + 1});
    if (c.tem_lead_out()) juntar(k[1.9], {c.pontos.end() - c.pontos_lead_out - 1, c.pontos.end()});
    const bool moveis = c.tipo == TipoContorno::EXTERNO && !c.abas.empty();
    // The cut stops where the beam does; the tab stroke is the bridge the span leaves.
    std::vector<Aba> pontes;
    for (const Aba& a : c.abas) pontes.push_back(ponte_da_aba(c.perfil(), a, caminho.kerf_mm));
    for (const TrechoDoPerfil& t : _trechos_do_perfil(c.perfil(), c.abas))
      if (t.corta) juntar(k[1.7], t.pontos);
    for (const TrechoDoPerfil& t : _trechos_do_perfil(c.perfil(), pontes))
      if (!t.corta && !moveis) juntar(k[1.8], t.pontos);
    const auto [p, u] = *_ponto_ao_longo(c.perfil(), seta);
    for (double graus : {150.0, -150.0}) {
      const double a = graus * M_PI / 180;
      juntar(k[1.7], {p, {p.x + seta * (u.x * std::cos(a) - u.y * std::sin(a)),
                          p.y + seta * (u.x * std::sin(a) + u.y * std::cos(a))}});
    }
  }
  for (auto& [z, p] : k) std::sort(p.begin(), p.end());
  return k;
}

class PercursoCena : public testing::Test {
 protected:
  void montar(std::vector<Placement> placements, FonteDePercurso fonte) {
    layout = chapa(1000, 500);
    layout.placements = std::move(placements);
    vista.reset();
    cena = std::make_unique<LayoutScene>(layout, OpcoesDaCena{.percurso = std::move(fonte)});
    cena->ligar_desfazer(&pilha);
    QObject::connect(cena.get(), &LayoutScene::layout_alterado, [this] { ++alteracoes; });
  }
  void mostrar() {
    vista = teste::vista_mostrada(*cena);
    ASSERT_TRUE(vista);
  }
  QPoint na_tela(Point p) const { return vista->mapFromScene(para_cena(p.x, p.y)); }
  // The point of a tab's profile at that distance, on screen.
  QPoint ao_longo(const AbaItem& aba, const ToolPath& caminho, double d) const {
    for (const CutContour& c : caminho.contornos)
      if (c.tipo == TipoContorno::EXTERNO && c.colocacao == aba.colocacao())
        return na_tela(_ponto_ao_longo(c.perfil(), d)->first);
    ADD_FAILURE() << "no contour for the tab";
    return {};
  }

  Layout layout;
  QUndoStack pilha;
  std::unique_ptr<LayoutScene> cena;
  std::unique_ptr<LayoutView> vista;
  int alteracoes = 0;
};

TEST_F(PercursoCena, StrokesByKindWithLeadsPiercesAndMovableTabs) {
  Plasma plasma;
  montar({Placement(placa("tampa", 200, 100), 100, 100), Placement(placa("tampa", 200, 100), 400, 100, 0, 1)},
         plasma.fonte());
  const ToolPath caminho = gerar_toolpath(layout, &plasma.maquina, &plasma.config, plasma.opcoes);
  ASSERT_EQ(caminho.contornos.size(), 2u);
  ASSERT_TRUE(caminho.contornos[0].tem_lead_in());

  // Rapid, cut, lead and pierce, each one path for the sheet; the tabs are items of their own.
  const auto t = tracos(*cena);
  std::map<double, Pedacos> desenhado;
  for (const auto& [z, traco] : t) desenhado[z] = pedacos(traco.caminho);
  // The arrow is 2.5 mm on a sheet of 1000 x 500.
  EXPECT_EQ(desenhado, esperado(caminho, 2.5));
  EXPECT_EQ(desenhado.count(1.8), 0u);
  const auto& paleta = canvas_theme::paleta_atual();
  struct Caneta {
    double z;
    std::string cor;
    double largura;
    Qt::PenStyle estilo;
    Qt::PenCapStyle ponta;
  };
  for (const Caneta& c : std::vector<Caneta>{
           {1.6, std::string(paleta.COR_PERCURSO_RAPIDO), LARGURA_RAPIDO_PX, Qt::DashLine, Qt::FlatCap},
           {1.7, std::string(paleta.COR_PERCURSO), LARGURA_CORTE_PX, Qt::SolidLine, Qt::FlatCap},
           {1.9, std::string(paleta.COR_PERCURSO_LEAD), LARGURA_LEAD_PX, Qt::SolidLine, Qt::FlatCap},
           {2.0, std::string(paleta.COR_PERCURSO_LEAD), LARGURA_PERFURACAO_PX, Qt::SolidLine, Qt::RoundCap}}) {
    ASSERT_TRUE(t.count(c.z)) << c.z;
    const QPen& caneta = t.at(c.z).caneta;
    EXPECT_EQ(caneta.color().name().toStdString(), c.cor) << c.z;
    EXPECT_DOUBLE_EQ(caneta.widthF(), c.largura) << c.z;
    EXPECT_EQ(caneta.style(), c.estilo) << c.z;
    EXPECT_EQ(caneta.capStyle(), c.ponta) << c.z;
    EXPECT_EQ(caneta.joinStyle(), Qt::BevelJoin) << c.z;
    EXPECT_TRUE(caneta.isCosmetic()) << c.z;
  }
  // One item draws them all, under the tabs, and takes no click.
  QList<QGraphicsItem*> pintura;
  for (QGraphicsItem* item : cena->itens_por_papel(PAPEL_PERCURSO))
    if (!qgraphicsitem_cast<AbaItem*>(item)) pintura.append(item);
  ASSERT_EQ(pintura.size(), 1);
  EXPECT_EQ(pintura[0]->acceptedMouseButtons(), Qt::NoButton);
  EXPECT_TRUE(pintura[0]->shape().isEmpty());

  const std::vector<AbaItem*> abas = cena->itens_de_aba();
  ASSERT_EQ(abas.size(), 8u);
  EXPECT_DOUBLE_EQ(abas[0]->zValue(), Z_PERCURSO + 0.3);
  EXPECT_GT(abas[0]->zValue(), pintura[0]->zValue());
  EXPECT_EQ(abas[1]->toolTip().toStdString(),
            "Aba de sustentação 2 de 'tampa#1'\n8.0 mm, a " +
                texto_fixo(caminho.contornos[0].abas[1].inicio_mm + caminho.kerf_mm / 2, 1) +
                " mm do início do corte\nArraste ao longo do contorno para mudar de lugar.");
  // The grip is 10 mm wide whatever the zoom.
  const QRectF pega = abas[0]->shape().boundingRect();
  EXPECT_GE(std::min(pega.width(), pega.height()), AbaItem::PEGA_MM - 1e-6);

  EXPECT_EQ(cena->resumo_do_percurso(), "corte " + texto_fixo(caminho.comprimento_corte_mm() / 1000, 2) +
                                            " m  ·  vazio " +
                                            texto_fixo(caminho.comprimento_deslocamento_mm() / 1000, 2) +
                                            " m  ·  2 perfuração(ões)  ·  8 aba(s) de 8 mm");
  EXPECT_NE(cena->resumo().find("  ·  corte "), std::string::npos);
  const auto legenda = cena->itens_da_legenda_de_percurso();
  ASSERT_EQ(legenda.size(), 4u);
  EXPECT_EQ(legenda[2], (ItemDaLegendaDePercurso{"Deslocamento em vazio", std::string(paleta.COR_PERCURSO_RAPIDO), true}));
  EXPECT_EQ(std::get<0>(legenda[3]), "Aba / micro-junção");
}

// A sheet of many contours keeps them in pieces; every contour is still drawn once, in its
// kind, whatever piece holds it.
TEST_F(PercursoCena, AFullSheetDrawsEveryContourOnceInItsKind) {
  Plasma plasma(true, true);
  const PartPtr anel = Part::criar({.nome = "anel",
                                    .geometry = make_polygon({{0, 0}, {40, 0}, {40, 20}, {0, 20}},
                                                             {{{15, 5}, {15, 15}, {25, 15}, {25, 5}}})});
  std::vector<Placement> pecas;
  for (int i = 0; i < 60; ++i) pecas.emplace_back(anel, 10 + (i % 12) * 50.0, 10 + (i / 12) * 30.0, 0, i);
  montar(pecas, plasma.fonte());
  const ToolPath caminho = gerar_toolpath(layout, &plasma.maquina, &plasma.config, plasma.opcoes);
  ASSERT_EQ(caminho.contornos.size(), 120u);
  std::map<double, Pedacos> desenhado;
  for (const auto& [z, traco] : tracos(*cena)) desenhado[z] = pedacos(traco.caminho);
  EXPECT_EQ(desenhado, esperado(caminho, 2.5));
  EXPECT_GT(desenhado[1.8].size(), 0u);
  EXPECT_EQ(cena->itens_de_aba().size(), 240u);
}

TEST_F(PercursoCena, WithoutContoursOrTabsTheSummaryAndLegendLeaveTheirPartsOut) {
  struct Caso {
    const char* nome;
    FonteDePercurso fonte;
    bool com_resumo;
  };
  Plasma sem_abas(false);
  const std::vector<Caso> casos{
      {"no source", {}, false},
      {"a source that gives nothing", [](const Layout&) { return std::optional<ToolPath>(); }, false},
      {"a program without contours", [](const Layout&) { return std::optional<ToolPath>(ToolPath{}); }, false},
      {"a program without tabs", sem_abas.fonte(), true},
  };
  for (const Caso& c : casos) {
    montar({Placement(placa("tampa", 200, 100), 100, 100)}, c.fonte);
    const std::string resumo = cena->resumo();
    EXPECT_EQ(resumo.find("  ·  corte ") != std::string::npos, c.com_resumo) << c.nome;
    EXPECT_EQ(resumo.find("aba(s)"), std::string::npos) << c.nome;
    const auto legenda = cena->itens_da_legenda_de_percurso();
    EXPECT_EQ(legenda.size(), c.com_resumo ? 3u : 0u) << c.nome;
    for (const auto& linha : legenda) EXPECT_NE(std::get<0>(linha), "Aba / micro-junção") << c.nome;
    EXPECT_EQ(cena->tracos_do_percurso().empty(), !c.com_resumo) << c.nome;
    EXPECT_FALSE(cena->percurso_tem_abas()) << c.nome;
  }
}

TEST_F(PercursoCena, LayerOffHidesThenRedrawsAfreshWhenTurnedOn) {
  Plasma plasma;
  montar({Placement(placa("tampa", 200, 100), 100, 100)}, plasma.fonte());
  const int antes = plasma.chamadas;
  cena->alternar_percurso(false);
  EXPECT_TRUE(cena->itens_visiveis(PAPEL_PERCURSO).isEmpty());
  EXPECT_FALSE(cena->itens_por_papel(PAPEL_PERCURSO).isEmpty());
  EXPECT_EQ(cena->resumo().find("corte"), std::string::npos);
  EXPECT_TRUE(cena->itens_da_legenda_de_percurso().empty());
  EXPECT_EQ(plasma.chamadas, antes);

  // A redraw with the layer off leaves nothing; turning it on asks the source again.
  cena->atualizar_percurso();
  EXPECT_TRUE(cena->itens_por_papel(PAPEL_PERCURSO).isEmpty());
  EXPECT_EQ(plasma.chamadas, antes);
  layout.placements[0] = layout.placements[0].moved(100, 0);
  cena->alternar_percurso(true);
  EXPECT_EQ(plasma.chamadas, antes + 1);
  EXPECT_EQ(cena->itens_de_aba().size(), 4u);
  EXPECT_EQ(cena->itens_visiveis(PAPEL_PERCURSO).size(), cena->itens_por_papel(PAPEL_PERCURSO).size());
  EXPECT_NE(cena->resumo().find("4 aba(s)"), std::string::npos);

  // A new source replaces the drawing at once.
  cena->definir_percurso({});
  EXPECT_TRUE(cena->itens_por_papel(PAPEL_PERCURSO).isEmpty());
  EXPECT_EQ(cena->resumo().find("corte"), std::string::npos);
}

TEST_F(PercursoCena, AClickOnAPartUnderACutStrokeSelectsThePart) {
  Plasma plasma(false);
  montar({Placement(placa("tampa", 200, 100), 100, 100)}, plasma.fonte());
  mostrar();
  // A point of the arrowhead stroke that points back into the part, zoomed into: inside it by
  // a pixel at least, as the click lands on a whole pixel whatever the view's size.
  constexpr double ZOOM = 20;
  std::optional<QPointF> sob;
  const QPainterPath corte = tracos(*cena).at(1.7).caminho;
  const QPainterPath peca = cena->itens()[0]->shape();
  const auto dentro = [&](const QPointF& p) {
    const double d = 1 / ZOOM;
    for (const QPointF canto : {QPointF(-d, -d), QPointF(d, -d), QPointF(-d, d), QPointF(d, d)})
      if (!peca.contains(p + canto)) return false;
    return true;
  };
  for (int i = 0; i + 1 < corte.elementCount(); ++i) {
    if (!corte.elementAt(i).isMoveTo() || corte.elementAt(i + 1).isMoveTo() ||
        (i + 2 < corte.elementCount() && !corte.elementAt(i + 2).isMoveTo()))
      continue;
    for (double t = 0.5; t < 1 && !sob; t += 0.05) {
      const QPointF p = (1 - t) * QPointF(corte.elementAt(i)) + t * QPointF(corte.elementAt(i + 1));
      if (dentro(p)) sob = p;
    }
  }
  ASSERT_TRUE(sob);
  vista->scale(ZOOM, ZOOM);
  vista->centerOn(*sob);
  const QPoint alvo = vista->mapFromScene(*sob);
  // The stroke shows there, over the part: a one-pixel line, so the pixel or a neighbour
  // (antialiasing may put it half a pixel aside).
  const QImage tela = vista->viewport()->grab().toImage();
  const QColor cor(QString::fromStdString(std::string(canvas_theme::paleta_atual().COR_PERCURSO)));
  int mais_perto = 1000;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QColor c = tela.pixelColor(alvo + QPoint(dx, dy));
      mais_perto = std::min(mais_perto, std::abs(c.red() - cor.red()) + std::abs(c.green() - cor.green()) +
                                            std::abs(c.blue() - cor.blue()));
    }
  EXPECT_LT(mais_perto, 60);
  QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, alvo);
  EXPECT_EQ(cena->indices_selecionados(), std::vector<int>{0});
}

// The strokes are painted from a picture kept in screen pixels: after a pan or a zoom the
// screen shows what a picture drawn afresh would, at every display scale (at 125 % a pan of
// one screen pixel moves the picture's own pixels by 1.25). Qt starts the dashes of a rapid
// move where the picture's edge cuts it, so those may fall elsewhere after a pan, as with any
// scrolled drawing; every other pixel matches but for rounding.
TEST_F(PercursoCena, TheStrokesOnScreenFollowPansAndZooms) {
  for (const double razao : {1.0, 1.25, 1.5, 2.0}) {
    SCOPED_TRACE(testing::Message() << "razão " << razao);
    QScreen* tela_da_razao = teste::tela_na_razao(razao);
    if (!tela_da_razao) GTEST_SKIP() << "sem a tela de razão " << razao << " dos testes";
    Plasma plasma(true, true);
    montar({Placement(com_furo("flange"), 100, 100), Placement(placa("tampa", 200, 100), 400, 250)}, plasma.fonte());
    vista = teste::vista_mostrada(*cena, {640, 400}, tela_da_razao);
    ASSERT_TRUE(vista);
    ASSERT_DOUBLE_EQ(vista->viewport()->devicePixelRatioF(), razao);
    vista->scale(3, 3);
    vista->centerOn(para_cena(250, 200));
    auto tela = [this] { return vista->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // How far the centre of a pixel of the grab (device pixels) lies from the nearest of the
    // rapid moves on screen, in screen pixels.
    auto longe_dos_rapidos = [razao](const QPainterPath& rapidos, QPoint p) {
      const QPointF c((p.x() + 0.5) / razao, (p.y() + 0.5) / razao);
      double menor = INFINITY;
      for (int i = 1; i < rapidos.elementCount(); ++i) {
        if (rapidos.elementAt(i).isMoveTo()) continue;
        const QPointF a = rapidos.elementAt(i - 1), b = rapidos.elementAt(i);
        const QPointF ab = b - a;
        const double t =
            std::clamp(QPointF::dotProduct(c - a, ab) / std::max(QPointF::dotProduct(ab, ab), 1e-12), 0.0, 1.0);
        const QPointF d = a + t * ab - c;
        menor = std::min(menor, std::hypot(d.x(), d.y()));
      }
      return menor;
    };
    tela();
    QScrollBar* horizontal = vista->horizontalScrollBar();
    QScrollBar* vertical = vista->verticalScrollBar();
    const std::vector<std::pair<const char*, std::function<void()>>> passos{
        {"a pan to the right", [&] { horizontal->setValue(horizontal->value() + 37); }},
        {"a pan up and to the left", [&] {
           vertical->setValue(vertical->value() - 23);
           horizontal->setValue(horizontal->value() - 180);
         }},
        {"forty pans of one pixel", [&] {
           for (int i = 0; i < 40; ++i) {
             horizontal->setValue(horizontal->value() + 1);
             tela();
           }
         }},
        {"a pan past the whole screen", [&] { horizontal->setValue(horizontal->value() + 1500); }},
        {"a zoom", [&] { vista->scale(1.25, 1.25); }},
    };
    for (const auto& [nome, passo] : passos) {
      passo();
      const QImage movida = tela();
      // A new layer has no picture yet.
      cena->atualizar_percurso();
      const QImage fresca = tela();
      ASSERT_EQ(movida.size(), fresca.size()) << nome;
      const QPainterPath rapidos = vista->viewportTransform().map(tracos(*cena).at(1.6).caminho);
      int fora = 0;
      for (int y = 0; y < movida.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(movida.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(fresca.constScanLine(y));
        for (int x = 0; x < movida.width(); ++x) {
          const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                  std::abs(qBlue(a[x]) - qBlue(b[x]))});
          if (d > 2 && longe_dos_rapidos(rapidos, {x, y}) > 2.0) ++fora;
        }
      }
      EXPECT_EQ(fora, 0) << nome;
    }
    vista.reset();
    cena.reset();
  }
}

// --- holding tabs -------------------------------------------------------------------------

TEST_F(PercursoCena, MovingOneOfFourAutomaticTabsStoresAllFourInOneStep) {
  Plasma plasma;
  montar({Placement(placa("tampa", 200, 100), 100, 100)}, plasma.fonte());
  const ToolPath caminho = gerar_toolpath(layout, &plasma.maquina, &plasma.config, plasma.opcoes);
  std::vector<double> automaticas;
  // The stored starts are the bridges', half the 1.5 mm kerf after the beam goes off.
  for (const Aba& a : caminho.contornos.at(0).abas) automaticas.push_back(a.inicio_mm + 0.75);
  ASSERT_EQ(automaticas.size(), 4u);

  ASSERT_TRUE(cena->mover_aba(0, 1, automaticas[1] + 20));
  std::vector<double> esperadas = automaticas;
  esperadas[1] += 20;
  EXPECT_EQ(layout.placements[0].abas_mm, esperadas);
  EXPECT_EQ(pilha.count(), 1);
  EXPECT_EQ(pilha.undoText(), "mover aba");
  EXPECT_EQ(alteracoes, 1);
  // The redrawn layer shows the tab where it was put.
  EXPECT_NEAR(cena->itens_de_aba().at(1)->inicio_mm(), esperadas[1], 1e-9);

  pilha.undo();
  EXPECT_FALSE(layout.placements[0].abas_mm);
  EXPECT_NEAR(cena->itens_de_aba().at(1)->inicio_mm(), automaticas[1], 1e-9);
  pilha.redo();
  EXPECT_EQ(layout.placements[0].abas_mm, esperadas);

  // A later move starts from the stored starts.
  ASSERT_TRUE(cena->mover_aba(0, 3, 1.0));
  esperadas[3] = 1.0;
  EXPECT_EQ(layout.placements[0].abas_mm, esperadas);
}

TEST_F(PercursoCena, TabMovesThatFindNothingToChangeRecordNothing) {
  Plasma plasma;
  montar({Placement(placa("tampa", 200, 100), 100, 100), Placement(placa("tampa", 200, 100), 400, 100, 0, 1)},
         plasma.fonte());
  const double segunda = cena->itens_de_aba().at(1)->inicio_mm();
  struct Caso {
    const char* nome;
    int colocacao;
    int indice;
    double inicio;
  };
  const std::vector<Caso> casos{
      {"placement past the layout", 2, 1, 5},
      {"negative placement", -1, 1, 5},
      {"index past the tabs", 0, 4, 5},
      {"negative index", 0, -1, 5},
      {"the same start", 0, 1, segunda + 1e-10},
  };
  for (const Caso& c : casos) EXPECT_FALSE(cena->mover_aba(c.colocacao, c.indice, c.inicio)) << c.nome;
  // Without a source there are no automatic starts to begin from.
  cena->definir_percurso({});
  EXPECT_FALSE(cena->mover_aba(0, 1, 5));
  EXPECT_FALSE(cena->abas_no_automatico(0));
  EXPECT_EQ(pilha.count(), 0);
  EXPECT_EQ(alteracoes, 0);
  EXPECT_FALSE(layout.placements[0].abas_mm);
}

TEST_F(PercursoCena, TabsBackToAutomaticIsOneStep) {
  Plasma plasma;
  montar({Placement(placa("tampa", 200, 100), 100, 100)}, plasma.fonte());
  EXPECT_FALSE(cena->abas_no_automatico(0));
  EXPECT_EQ(pilha.count(), 0);
  ASSERT_TRUE(cena->mover_aba(0, 0, 3));
  ASSERT_TRUE(cena->abas_no_automatico(0));
  EXPECT_FALSE(layout.placements[0].abas_mm);
  EXPECT_EQ(pilha.undoText(), "soltar as abas da peça");
  EXPECT_EQ(alteracoes, 2);
  EXPECT_GT(cena->itens_de_aba().at(0)->inicio_mm(), 3.0);
  pilha.undo();
  ASSERT_TRUE(layout.placements[0].abas_mm);
  EXPECT_EQ(layout.placements[0].abas_mm->at(0), 3.0);
}

TEST_F(PercursoCena, HoleTabsAreFixedStrokesAndAreNeverStored) {
  Plasma plasma(true, true);
  montar({Placement(com_furo("flange"), 100, 100)}, plasma.fonte());
  const ToolPath caminho = gerar_toolpath(layout, &plasma.maquina, &plasma.config, plasma.opcoes);
  std::vector<double> externas;
  int abas_do_furo = 0;
  for (const CutContour& c : caminho.contornos) {
    if (c.tipo == TipoContorno::FURO) abas_do_furo += static_cast<int>(c.abas.size());
    if (c.tipo == TipoContorno::EXTERNO)
      for (const Aba& a : c.abas) externas.push_back(a.inicio_mm + caminho.kerf_mm / 2);
  }
  ASSERT_GT(abas_do_furo, 0);
  ASSERT_EQ(externas.size(), 4u);
  // Only the outer contour's tabs can be dragged; the hole's are pieces of the fixed tab stroke.
  EXPECT_EQ(cena->itens_de_aba().size(), 4u);
  const auto t = tracos(*cena);
  ASSERT_TRUE(t.count(1.8));
  EXPECT_DOUBLE_EQ(t.at(1.8).caneta.widthF(), LARGURA_ABA_PX);
  EXPECT_EQ(t.at(1.8).caneta.color().name().toStdString(), canvas_theme::paleta_atual().COR_PERCURSO_ABA);
  EXPECT_EQ(pedacos(t.at(1.8).caminho), esperado(caminho, 2.5).at(1.8));

  ASSERT_TRUE(cena->mover_aba(0, 0, externas[0] + 10));
  externas[0] += 10;
  EXPECT_EQ(layout.placements[0].abas_mm, externas);
}

TEST_F(PercursoCena, ATabPastTheProfileEndShowsOnBothSidesOfTheClosingVertex) {
  Plasma plasma;
  montar({Placement(placa("tampa", 200, 100), 100, 100)}, plasma.fonte());
  const double perfil = cena->itens_de_aba().at(0)->comprimento_do_perfil_mm();
  ASSERT_TRUE(cena->mover_aba(0, 0, perfil - 5));
  const AbaItem& aba = *cena->itens_de_aba().at(0);
  // Two pieces in the item's path, in travel order: after the start, and the 5 mm before the end
  // where the bridge was put. The closing vertex is a corner, so the bridge runs on past 3 mm
  // after it until the beam's ends stand the joint and a kerf apart.
  std::vector<double> pedacos;
  const QPainterPath caminho = aba.path();
  QPointF anterior;
  for (int i = 0; i < caminho.elementCount(); ++i) {
    const QPainterPath::Element e = caminho.elementAt(i);
    if (e.isMoveTo()) pedacos.push_back(0);
    else pedacos.back() += std::hypot(e.x - anterior.x(), e.y - anterior.y());
    anterior = QPointF(e.x, e.y);
  }
  ASSERT_EQ(pedacos.size(), 2u);
  EXPECT_GT(pedacos[0], 3);
  EXPECT_NEAR(pedacos[1], 5, 1e-6);
  const ToolPath programa = gerar_toolpath(cena->layout_dados(), &plasma.maquina, &plasma.config, plasma.opcoes);
  const std::vector<Point> contorno = programa.contornos.at(0).perfil();
  const Aba& vao = programa.contornos.at(0).abas.at(0);
  const Point de = _ponto_ao_longo(contorno, vao.inicio_mm)->first;
  const Point ate = _ponto_ao_longo(contorno, vao.fim_mm() - perfil)->first;
  EXPECT_GE(std::hypot(ate.x - de.x, ate.y - de.y), 8 + programa.kerf_mm - 1e-3);
  EXPECT_NEAR(pedacos[0] + pedacos[1], aba.comprimento_mm(), 1e-6);
}

// Drags a tab by real mouse events from one distance along its profile to another.
TEST_F(PercursoCena, ATabDraggedPastTheStartGoesOnFromItAndStoresAStartWithinTheProfile) {
  Plasma plasma;
  montar({Placement(placa("tampa", 200, 100), 100, 100)}, plasma.fonte());
  mostrar();
  // The owner answers every change by rebuilding the sheet: the released item must be gone
  // by then without its handler touching freed memory.
  QObject::connect(cena.get(), &LayoutScene::layout_alterado, cena.get(), [this] { cena->redesenhar(); });
  const ToolPath caminho = gerar_toolpath(layout, &plasma.maquina, &plasma.config, plasma.opcoes);
  const AbaItem* aba = cena->itens_de_aba().at(0);
  const double inicio = aba->inicio_mm();
  const double perfil = aba->comprimento_do_perfil_mm();
  const QPoint de = ao_longo(*aba, caminho, inicio + 4);
  // Back 30 mm past the start, in steps the tab follows.
  const double recuo = inicio + 30;
  QTest::mousePress(vista->viewport(), Qt::LeftButton, {}, de);
  ASSERT_TRUE(aba->arrastando());
  for (int passo = 1; passo <= 6; ++passo)
    QTest::mouseMove(vista->viewport(), ao_longo(*aba, caminho, mod_piso(inicio + 4 - recuo * passo / 6, perfil)));
  const double arrastado = aba->inicio_mm();
  EXPECT_NEAR(arrastado, perfil - 30, 1.0);
  QTest::mouseRelease(vista->viewport(), Qt::LeftButton, {}, ao_longo(*aba, caminho, mod_piso(inicio + 4 - recuo, perfil)));
  // Stored once the release has returned, then the layer and the sheet are drawn anew.
  EXPECT_FALSE(layout.placements[0].abas_mm);
  QCoreApplication::processEvents();
  ASSERT_TRUE(layout.placements[0].abas_mm);
  const double guardado = layout.placements[0].abas_mm->at(0);
  EXPECT_GE(guardado, 0.0);
  EXPECT_LT(guardado, perfil);
  EXPECT_NEAR(guardado, perfil - 30, 1.0);
  EXPECT_EQ(pilha.undoText(), "mover aba");
  EXPECT_EQ(cena->itens_de_aba().size(), 4u);
}

// Names are unique only within one import: two records named alike, both instance 0, are two
// placements, and dragging the second's tab stores it on the second.
TEST_F(PercursoCena, ADraggedTabReachesItsOwnPlacementWhenTwoPartsShareANameAndInstance) {
  Plasma plasma;
  montar({Placement(placa("tampa", 200, 100), 100, 100), Placement(placa("tampa", 200, 100), 400, 100)},
         plasma.fonte());
  mostrar();
  const ToolPath caminho = gerar_toolpath(layout, &plasma.maquina, &plasma.config, plasma.opcoes);
  const AbaItem* aba = nullptr;
  for (const AbaItem* a : cena->itens_de_aba())
    if (a->colocacao() == 1) aba = a;
  ASSERT_TRUE(aba);
  const double inicio = aba->inicio_mm();
  const auto indice = static_cast<std::size_t>(aba->indice());
  QTest::mousePress(vista->viewport(), Qt::LeftButton, {}, ao_longo(*aba, caminho, inicio + 2));
  ASSERT_TRUE(aba->arrastando());
  for (double d : {inicio + 12, inicio + 22}) QTest::mouseMove(vista->viewport(), ao_longo(*aba, caminho, d));
  QTest::mouseRelease(vista->viewport(), Qt::LeftButton, {}, ao_longo(*aba, caminho, inicio + 22));
  // Stored once the release has returned; the item is then replaced.
  QCoreApplication::processEvents();
  EXPECT_FALSE(layout.placements[0].abas_mm);
  ASSERT_TRUE(layout.placements[1].abas_mm);
  EXPECT_NEAR(layout.placements[1].abas_mm->at(indice), inicio + 20, 1.0);
}

TEST(PercursoAba, ATabOnAProfileOfZeroLengthStaysAtTheStart) {
  QGraphicsScene cena;
  auto* aba = new AbaItem({{5, 5}, {5, 5}}, 0, 0.0, 8.0, "ponto", 0, 0);
  cena.addItem(aba);
  for (auto [tipo, onde] : {std::pair{QEvent::GraphicsSceneMousePress, QPointF(5, -5)},
                            std::pair{QEvent::GraphicsSceneMouseMove, QPointF(40, -30)}}) {
    QGraphicsSceneMouseEvent evento(tipo);
    evento.setButton(Qt::LeftButton);
    evento.setButtons(Qt::LeftButton);
    evento.setScenePos(onde);
    cena.sendEvent(aba, &evento);
  }
  EXPECT_TRUE(aba->arrastando());
  EXPECT_EQ(aba->inicio_mm(), 0.0);
}

// --- the context menu -----------------------------------------------------------------------

TEST_F(PercursoCena, TheMenuOffersTabsBackToAutomaticOnlyForOnePartWithManualStarts) {
  Plasma plasma;
  montar({Placement(placa("tampa", 200, 100), 100, 100), Placement(placa("tampa", 200, 100), 400, 100, 0, 1)},
         plasma.fonte());
  mostrar();
  const QString entrada = QStringLiteral("Soltar as abas (voltar ao automático)\t");
  auto tem_entrada = [&] {
    auto [menu, entradas] = vista->montar_menu_de_contexto();
    for (auto& [acao, rotina] : entradas)
      if (acao->text() == entrada) return std::optional<std::function<void()>>(rotina);
    return std::optional<std::function<void()>>();
  };
  cena->selecionar(0);
  EXPECT_FALSE(tem_entrada());
  ASSERT_TRUE(cena->mover_aba(0, 0, 2));
  ASSERT_TRUE(cena->mover_aba(1, 0, 2));
  cena->selecionar_varias({0, 1});
  EXPECT_FALSE(tem_entrada());
  cena->selecionar(1);
  const auto rotina = tem_entrada();
  ASSERT_TRUE(rotina);
  (*rotina)();
  EXPECT_FALSE(layout.placements[1].abas_mm);
  EXPECT_TRUE(layout.placements[0].abas_mm);
}

}  // namespace
}  // namespace ravelin
