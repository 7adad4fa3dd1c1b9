#include <gtest/gtest.h>

#include <QGraphicsPathItem>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QTest>
#include <QUndoStack>
#include <cmath>
#include <memory>

#include "core/machine.h"
#include "core/machining.h"
#include "core/nesting_config.h"
#include "core/numeros.h"
#include "core/part.h"
#include "exporters/toolpath_geracao.h"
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

std::vector<QGraphicsPathItem*> tracos(const LayoutScene& cena) {
  std::vector<QGraphicsPathItem*> t;
  for (QGraphicsItem* item : cena.itens_por_papel(PAPEL_PERCURSO))
    if (item->type() == QGraphicsPathItem::Type) t.push_back(static_cast<QGraphicsPathItem*>(item));
  return t;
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
      if (c.tipo == TipoContorno::EXTERNO && c.peca == aba.peca() && c.instancia == aba.instancia())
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

  // Rapid, cut, lead and pierce per contour; the tabs are items of their own.
  std::map<double, int> por_z;
  const auto& paleta = canvas_theme::paleta_atual();
  for (QGraphicsPathItem* t : tracos(*cena)) {
    ++por_z[t->zValue()];
    EXPECT_TRUE(t->pen().isCosmetic());
    EXPECT_EQ(t->acceptedMouseButtons(), Qt::NoButton);
  }
  EXPECT_EQ(por_z, (std::map<double, int>{{1.6, 2}, {1.7, 2}, {1.9, 2}, {2.0, 2}}));
  for (QGraphicsPathItem* t : tracos(*cena)) {
    if (t->zValue() == 1.6) {
      EXPECT_EQ(t->pen().style(), Qt::DashLine);
      EXPECT_EQ(t->pen().color().name().toStdString(), paleta.COR_PERCURSO_RAPIDO);
    }
    if (t->zValue() == 1.7) {
      EXPECT_DOUBLE_EQ(t->pen().widthF(), LARGURA_CORTE_PX);
    }
    if (t->zValue() == 2.0) {
      EXPECT_EQ(t->pen().capStyle(), Qt::RoundCap);
    }
  }
  const std::vector<AbaItem*> abas = cena->itens_de_aba();
  ASSERT_EQ(abas.size(), 8u);
  EXPECT_DOUBLE_EQ(abas[0]->zValue(), Z_PERCURSO + 0.3);
  EXPECT_EQ(abas[1]->toolTip().toStdString(),
            "Aba de sustentação 2 de 'tampa#1'\n8.0 mm, a " + texto_fixo(caminho.contornos[0].abas[1].inicio_mm, 1) +
                " mm do início do corte\nArraste ao longo do contorno para mudar de lugar.");
  // The grip is 10 mm wide whatever the zoom.
  const QRectF pega = abas[0]->shape().boundingRect();
  EXPECT_GE(std::min(pega.width(), pega.height()), AbaItem::PEGA_MM - 1e-6);

  EXPECT_EQ(cena->resumo_do_percurso(), "corte " + texto_fixo(caminho.comprimento_corte_mm() / 1000, 2) +
                                            " m  ·  vazio " +
                                            texto_fixo(caminho.comprimento_deslocamento_mm() / 1000, 2) +
                                            " m  ·  2 perfuração(ões)  ·  8 aba(s)");
  EXPECT_NE(cena->resumo().find("  ·  corte "), std::string::npos);
  const auto legenda = cena->itens_da_legenda_de_percurso();
  ASSERT_EQ(legenda.size(), 4u);
  EXPECT_EQ(legenda[2], (ItemDaLegendaDePercurso{"Deslocamento em vazio", std::string(paleta.COR_PERCURSO_RAPIDO), true}));
  EXPECT_EQ(std::get<0>(legenda[3]), "Aba / micro-junção");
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
    EXPECT_EQ(tracos(*cena).empty(), !c.com_resumo) << c.nome;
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
  // A point of the part that the cut stroke along its bottom edge covers, zoomed into.
  QGraphicsPathItem* corte = nullptr;
  for (QGraphicsPathItem* t : tracos(*cena))
    if (t->zValue() == 1.7) corte = t;
  ASSERT_TRUE(corte);
  std::optional<QPointF> sob;
  for (double y = 98; y < 102 && !sob; y += 0.05) {
    const QPointF p = para_cena(200, y);
    if (corte->shape().contains(p) && cena->itens()[0]->shape().contains(p)) sob = p;
  }
  ASSERT_TRUE(sob);
  vista->scale(20, 20);
  vista->centerOn(*sob);
  const QPoint alvo = vista->mapFromScene(*sob);
  ASSERT_TRUE(vista->items(alvo).contains(corte));
  QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, alvo);
  EXPECT_EQ(cena->indices_selecionados(), std::vector<int>{0});
}

// --- holding tabs -------------------------------------------------------------------------

TEST_F(PercursoCena, MovingOneOfFourAutomaticTabsStoresAllFourInOneStep) {
  Plasma plasma;
  montar({Placement(placa("tampa", 200, 100), 100, 100)}, plasma.fonte());
  const ToolPath caminho = gerar_toolpath(layout, &plasma.maquina, &plasma.config, plasma.opcoes);
  std::vector<double> automaticas;
  for (const Aba& a : caminho.contornos.at(0).abas) automaticas.push_back(a.inicio_mm);
  ASSERT_EQ(automaticas.size(), 4u);

  ASSERT_TRUE(cena->mover_aba("tampa", 0, 1, automaticas[1] + 20));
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
  ASSERT_TRUE(cena->mover_aba("tampa", 0, 3, 1.0));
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
    std::string peca;
    int instancia;
    int indice;
    double inicio;
  };
  const std::vector<Caso> casos{
      {"unknown part", "fundo", 0, 1, 5},
      {"unknown instance", "tampa", 7, 1, 5},
      {"index past the tabs", "tampa", 0, 4, 5},
      {"negative index", "tampa", 0, -1, 5},
      {"the same start", "tampa", 0, 1, segunda + 1e-10},
  };
  for (const Caso& c : casos) EXPECT_FALSE(cena->mover_aba(c.peca, c.instancia, c.indice, c.inicio)) << c.nome;
  // Without a source there are no automatic starts to begin from.
  cena->definir_percurso({});
  EXPECT_FALSE(cena->mover_aba("tampa", 0, 1, 5));
  EXPECT_FALSE(cena->abas_no_automatico("tampa", 0));
  EXPECT_EQ(pilha.count(), 0);
  EXPECT_EQ(alteracoes, 0);
  EXPECT_FALSE(layout.placements[0].abas_mm);
}

TEST_F(PercursoCena, TabsBackToAutomaticIsOneStep) {
  Plasma plasma;
  montar({Placement(placa("tampa", 200, 100), 100, 100)}, plasma.fonte());
  EXPECT_FALSE(cena->abas_no_automatico("tampa", 0));
  EXPECT_EQ(pilha.count(), 0);
  ASSERT_TRUE(cena->mover_aba("tampa", 0, 0, 3));
  ASSERT_TRUE(cena->abas_no_automatico("tampa", 0));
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
      for (const Aba& a : c.abas) externas.push_back(a.inicio_mm);
  }
  ASSERT_GT(abas_do_furo, 0);
  ASSERT_EQ(externas.size(), 4u);
  // Only the outer contour's tabs can be dragged; the hole's are one fixed tab stroke.
  EXPECT_EQ(cena->itens_de_aba().size(), 4u);
  int fixas = 0;
  for (QGraphicsPathItem* t : tracos(*cena))
    if (t->zValue() == 1.8) {
      ++fixas;
      EXPECT_DOUBLE_EQ(t->pen().widthF(), LARGURA_ABA_PX);
    }
  EXPECT_EQ(fixas, 1);

  ASSERT_TRUE(cena->mover_aba("flange", 0, 0, externas[0] + 10));
  externas[0] += 10;
  EXPECT_EQ(layout.placements[0].abas_mm, externas);
}

TEST_F(PercursoCena, ATabPastTheProfileEndShowsOnBothSidesOfTheClosingVertex) {
  Plasma plasma;
  montar({Placement(placa("tampa", 200, 100), 100, 100)}, plasma.fonte());
  const double perfil = cena->itens_de_aba().at(0)->comprimento_do_perfil_mm();
  ASSERT_TRUE(cena->mover_aba("tampa", 0, 0, perfil - 5));
  const AbaItem& aba = *cena->itens_de_aba().at(0);
  // Two pieces in the item's path, in travel order: 3 mm after the start, 5 mm before the end.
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
  EXPECT_NEAR(pedacos[0], 3, 1e-6);
  EXPECT_NEAR(pedacos[1], 5, 1e-6);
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
  QTest::qWait(0);
  QCoreApplication::processEvents();
  ASSERT_TRUE(layout.placements[0].abas_mm);
  const double guardado = layout.placements[0].abas_mm->at(0);
  EXPECT_GE(guardado, 0.0);
  EXPECT_LT(guardado, perfil);
  EXPECT_NEAR(guardado, perfil - 30, 1.0);
  EXPECT_EQ(pilha.undoText(), "mover aba");
  EXPECT_EQ(cena->itens_de_aba().size(), 4u);
}

TEST(PercursoAba, ATabOnAProfileOfZeroLengthStaysAtTheStart) {
  QGraphicsScene cena;
  auto* aba = new AbaItem({{5, 5}, {5, 5}}, 0, 0.0, 8.0, "ponto", 0);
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
  ASSERT_TRUE(cena->mover_aba("tampa", 0, 0, 2));
  ASSERT_TRUE(cena->mover_aba("tampa", 1, 0, 2));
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
