/*
 * Checks what a LayoutScene draws for a small sheet by reading back its graphics items: role,
 * height, geometry, pen, brush and text. A test makes a sheet with chapa, sets Placement records
 * on it and hands the Layout to the scene. The scene reads that Layout again when it refreshes, so
 * the Layout is declared first and outlives it. Sheet coordinates are millimetres with y going up,
 * while the scene's y goes down, so a sheet point (x, y) is looked for at (x, -y). Items are found
 * by role with itens_por_papel, by z value with na_altura, or by placement index with itens and
 * rotulos_de.
 */
#include <gtest/gtest.h>

#include <QGraphicsPolygonItem>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSimpleTextItem>
#include <QLocale>
#include <algorithm>
#include <functional>
#include <vector>
#include <clocale>

#include "core/numeros.h"
#include "layout_apoio.h"
#include "ui/canvas_theme.h"
#include "ui/layout_view.h"

namespace ravelin {
namespace {

using teste::chapa;
using teste::placa;

// Compares z values with ==, so the caller must pass the same constant, or the same sum such as
// Z_SOBRA + 0.1, that the scene gave the item. The scene's other items are left out, and no match
// gives an empty vector; callers check the size before they take an element.
std::vector<QGraphicsItem*> na_altura(const LayoutScene& cena, double z) {
  std::vector<QGraphicsItem*> achados;
  for (QGraphicsItem* item : cena.items())
    if (item->zValue() == z) achados.push_back(item);
  return achados;
}

// The cast is unchecked: pass nothing but a label item. A role may also hold lines or polygons, so
// pick the label out by its z value or a dynamic_cast first.
QString texto_de(QGraphicsItem* item) { return static_cast<QGraphicsSimpleTextItem*>(item)->text(); }

TEST(LayoutSceneDrawing, GridLinesEveryHundredMillimetresInsideTheSheet) {
  struct Caso {
    double largura, altura;
    int verticais, horizontais;
  };
  // Lines on the sheet's edges are not drawn. 3000 mm has multiples 100 to 2900, so 29 lines; 100
  // mm has its one multiple on the edge, so none; 250 mm has 100 and 200, so 2.
  for (const Caso& c : {Caso{3000, 1500, 29, 14}, Caso{100, 100, 0, 0}, Caso{250, 100, 2, 0}}) {
    Layout layout = chapa(c.largura, c.altura);
    LayoutScene cena(layout);
    int verticais = 0, horizontais = 0;
    for (QGraphicsItem* item : cena.itens_por_papel(PAPEL_GRADE)) {
      // Equal x at both ends makes a line vertical; the rest count as horizontal.
      const QLineF linha = static_cast<QGraphicsLineItem*>(item)->line();
      (linha.x1() == linha.x2() ? verticais : horizontais)++;
      EXPECT_EQ(item->zValue(), Z_GRADE);
    }
    EXPECT_EQ(verticais, c.verticais) << c.largura << " x " << c.altura;
    EXPECT_EQ(horizontais, c.horizontais) << c.largura << " x " << c.altura;
  }
}

// A sheet of any size draws at once: past 200 lines a side the grid's step grows ten times,
// so the number of lines stays bounded even where a running sum of 100 mm stops moving.
TEST(LayoutSceneDrawing, GridStepGrowsTenfoldToKeepAtMostTwoHundredLinesASide) {
  struct Caso {
    double largura, altura;
    double passo;
    int verticais, horizontais;
  };
  // Both directions share one step, set by the side that needs more lines. 20100 / 100 leaves 200
  // lines inside, which is still allowed. At 20101 there would be 201, so the step becomes 1000:
  // 20 lines across, and none along the 500 mm side. For 1.555e308 the step 1e306 gives 155 lines,
  // and a 300 mm side is far below one step.
  for (const Caso& c : {Caso{20100, 500, 100, 200, 4}, Caso{20101, 500, 1000, 20, 0}, Caso{1e7, 5e6, 1e5, 99, 49},
                        Caso{1.555e308, 1.555e308, 1e306, 155, 155}, Caso{1.555e308, 300, 1e306, 155, 0}}) {
    SCOPED_TRACE(testing::Message() << c.largura << " x " << c.altura);
    Layout layout = chapa(c.largura, c.altura);
    LayoutScene cena(layout);
    // Painted whole in a view, as the sheet's tab shows it.
    auto vista = teste::vista_mostrada(cena);
    ASSERT_TRUE(vista);
    // Grabbing the viewport makes it paint, so the enormous coordinates go through the real
    // drawing path and not just through the item list.
    EXPECT_FALSE(vista->viewport()->grab().isNull());
    std::vector<double> xs, ys;
    for (QGraphicsItem* item : cena.itens_por_papel(PAPEL_GRADE)) {
      const QLineF linha = static_cast<QGraphicsLineItem*>(item)->line();
      if (linha.x1() == linha.x2()) {
        xs.push_back(linha.x1());
        // A vertical line ends at the sheet's top edge, which is -altura in the scene.
        EXPECT_EQ(linha.y2(), -c.altura);
      } else {
        // Negated back to sheet millimetres, so both lists hold positive distances and the loop
        // below can treat them alike.
        ys.push_back(-linha.y1());
        EXPECT_EQ(linha.x2(), c.largura);
      }
    }
    ASSERT_EQ(static_cast<int>(xs.size()), c.verticais);
    ASSERT_EQ(static_cast<int>(ys.size()), c.horizontais);
    // Lines at every multiple of the step, the first one step in.
    for (std::vector<double>* linhas : {&xs, &ys}) {
      // The items come in no order of position, so the lines are sorted before the first is taken
      // as the step.
      std::stable_sort(linhas->begin(), linhas->end());
      // A side shorter than one step has no lines, and front() on an empty vector is undefined.
      if (linhas->empty()) continue;
      const double passo = linhas->front();
      // A relative tolerance, because the cases run from 100 to 1e306 and a step reached by
      // multiplying may differ from the literal in its last bits.
      EXPECT_NEAR(passo, c.passo, c.passo * 1e-12);
      // Exact equality holds only if each position is computed as a multiple of the step. A
      // running sum would gather rounding error and miss it.
      for (std::size_t k = 0; k < linhas->size(); ++k) EXPECT_EQ((*linhas)[k], static_cast<double>(k + 1) * passo);
    }
  }
}

TEST(LayoutSceneDrawing, MarginRectangleOnlyForAnInsetAboveZero) {
  struct Caso {
    double margem, recuo;
    std::size_t retangulos;
  };
  // The margin and the edge inset add up to one inset, so either one alone is enough for a
  // rectangle and two zeros give none.
  for (const Caso& c : {Caso{0, 0, 0}, Caso{10, 0, 1}, Caso{0, 5, 1}}) {
    Layout layout = chapa(1000, 500);
    // The sheet is replaced by an edited copy, and this has to happen before the scene is built,
    // since its constructor does the drawing.
    layout.sheet = layout.sheet->copy([&](SheetCampos& s) {
      s.margem_mm = c.margem;
      s.recuo_borda_mm = c.recuo;
    });
    LayoutScene cena(layout);
    const auto margens = na_altura(cena, Z_MARGEM);
    ASSERT_EQ(margens.size(), c.retangulos) << c.margem << " + " << c.recuo;
    if (!margens.empty()) {
      const double inset = c.margem + c.recuo;
      // With an inset of 10 on 1000 x 500 the rectangle starts at (10, -490) and measures 980 x
      // 480: the inset comes off both ends of each side.
      EXPECT_EQ(static_cast<QGraphicsRectItem*>(margens[0])->rect(),
                QRectF(inset, -500 + inset, 1000 - 2 * inset, 500 - 2 * inset));
    }
  }
}

// The part covers y 50 to 90 on the sheet, so its top edge is at -90 in the scene and its height
// stays 40. A mirrored scene would have to turn its texts back; here just the y sign changes. The
// scene's rectangle gains 60 on each side, 6 % of 1000, which makes 1120 x 620.
TEST(LayoutSceneDrawing, PartsSitAtPlusXMinusYInAnUnmirroredScene) {
  Layout layout = chapa(1000, 500);
  layout.placements = {Placement(placa("a", 100, 40), 200, 50)};
  LayoutScene cena(layout);
  ASSERT_EQ(cena.itens().size(), 1u);
  EXPECT_EQ(cena.itens()[0]->path().boundingRect(), QRectF(200, -90, 100, 40));
  EXPECT_EQ(static_cast<QGraphicsRectItem*>(na_altura(cena, Z_CHAPA).front())->rect(), QRectF(0, -500, 1000, 500));
  // The sheet enlarged by 6 % of its larger side.
  EXPECT_EQ(cena.sceneRect(), QRectF(-60, -560, 1120, 620));
}

TEST(LayoutSceneDrawing, LabelFitsNameAndSizeNameAloneOrNothing) {
  struct Caso {
    const char* nome;
    double largura, altura;
    const char* esperado;  // nullptr: no label
  };
  const Caso casos[] = {
      {"porta", 400, 300, "porta\n400 × 300"},
      {"a", 30, 200, "a"},  // room for the name, too narrow for its size line
      {"porta-de-correr-com-nome-longo", 20, 20, nullptr},
  };
  for (const Caso& c : casos) {
    Layout layout = chapa(2000, 1000);
    layout.placements = {Placement(placa(c.nome, c.largura, c.altura), 100, 100)};
    LayoutScene cena(layout);
    const auto rotulos = cena.rotulos_de(0);
    // No fit means no label item at all, not an empty or a hidden one.
    if (!c.esperado) {
      EXPECT_TRUE(rotulos.empty()) << c.nome;
      continue;
    }
    ASSERT_EQ(rotulos.size(), 1u) << c.largura << " x " << c.altura;
    EXPECT_EQ(texto_de(rotulos[0]), QString::fromUtf8(c.esperado));
    EXPECT_EQ(rotulos[0]->zValue(), Z_ROTULO);
    // Centred on the part and inside it.
    const QRectF caixa = cena.itens()[0]->sceneBoundingRect();
    // Centring is checked along x with a small tolerance; the containment check below covers both
    // axes.
    EXPECT_NEAR(rotulos[0]->sceneBoundingRect().center().x(), caixa.center().x(), 1e-6);
    EXPECT_TRUE(caixa.contains(rotulos[0]->sceneBoundingRect()));
  }
}

// Three units of one part 1160 x 680.5: where the first two sit, their placed boxes come out
// a hair above and below 680.5, and would round to 681 and 680; the third is turned.
TEST(LayoutSceneDrawing, EqualPartsReadTheSameSizeWhereverTheySit) {
  Layout layout = chapa(3100, 2300);
  const PartPtr fundo = placa("Fundo", 1160, 680.5);
  layout.placements = {Placement(fundo, 10, 800.9), Placement(fundo, 1200, 700.1, 0, 1),
                       Placement(fundo, 2400, 10, 90, 2)};
  // Rounds the height of the placed box, which is the top minus the bottom after both were moved.
  // That difference carries the position's rounding error, and the label must not be computed from
  // it.
  const auto lado = [&](std::size_t i) { return texto_fixo(layout.placements[i].bounds().height(), 0); };
  // Guards the fixture. If both placed heights rounded alike, the labels would agree by chance and
  // the test would prove nothing.
  ASSERT_NE(lado(0), lado(1)) << "the fixture no longer shows the rounding of the position";
  LayoutScene cena(layout);
  // The labels come from the part's own size: 680.5 lies exactly between two whole numbers and is
  // written 680 for all three. The part turned by 90 degrees has its two sides swapped.
  const char* esperados[] = {"Fundo\n1160 × 680", "Fundo\n1160 × 680", "Fundo\n680 × 1160"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(cena.rotulos_de(i).size(), 1u) << i;
    EXPECT_EQ(texto_de(cena.rotulos_de(i)[0]), QString::fromUtf8(esperados[i])) << i;
  }
}

TEST(LayoutSceneDrawing, LabelOfAPartWithHolesStaysOnThePart) {
  // A square hole of 60 mm around its centre, with its corners listed clockwise while the outer
  // contour below runs counter-clockwise.
  auto furo = [](double cx, double cy) { return Contour{{cx - 30, cy - 30}, {cx - 30, cy + 30}, {cx + 30, cy + 30}, {cx + 30, cy - 30}}; };
  const Contour caixa{{0, 0}, {720, 0}, {720, 400}, {0, 400}};
  struct Caso {
    const char* nome;
    std::vector<Contour> furos;
    bool no_meio;  // the box centre is solid
  };
  // The box centre is (360, 200). Holes at 240 and 480 cover x 210 to 270 and 450 to 510, so the
  // centre is solid; one hole at 360 covers 330 to 390 and removes it.
  const Caso casos[] = {
      {"two holes on the middle line", {furo(240, 200), furo(480, 200)}, true},
      {"a hole in the middle", {furo(360, 200)}, false},
  };
  for (const Caso& c : casos) {
    Layout layout = chapa(2750, 1830);
    layout.placements = {Placement(Part::criar({.nome = "Lateral", .geometry = make_polygon(caixa, c.furos)}), 100, 100)};
    LayoutScene cena(layout);
    ASSERT_EQ(cena.rotulos_de(0).size(), 1u) << c.nome;
    const QRectF rotulo = cena.rotulos_de(0)[0]->sceneBoundingRect();
    // The part's box in the scene: placed at (100, 100) and 400 high, its top is at 500 on the
    // sheet, so at -500 here.
    EXPECT_TRUE(QRectF(100, -500, 720, 400).contains(rotulo)) << c.nome;
    // With a solid centre the label sits at 100 + 360 = 460. With a hole there its x is left open,
    // and only the box is checked.
    if (c.no_meio) {
      EXPECT_NEAR(rotulo.center().x(), 460, 1e-6) << c.nome;
    }
  }
}

TEST(LayoutSceneDrawing, LabelToggleFlipsVisibilityOfTheSameItems) {
  Layout layout = chapa(2000, 1000);
  // The second part is too small for its name, so it has no label, and showing the labels again
  // must not give it one.
  layout.placements = {Placement(placa("grande", 400, 300), 100, 100), Placement(placa("minuscula-demais", 10, 10), 700, 100)};
  LayoutScene cena(layout);
  const auto antes = cena.itens_por_papel(PAPEL_ROTULO);
  const PlacementItem* peca = cena.itens()[0];
  ASSERT_EQ(antes.size(), 1u);
  cena.alternar_rotulos(false);
  EXPECT_TRUE(cena.itens_visiveis(PAPEL_ROTULO).isEmpty());
  cena.alternar_rotulos(true);
  // The lists hold pointers, so equality means the same items in the same order: the toggle
  // changes visibility and creates nothing.
  EXPECT_EQ(cena.itens_por_papel(PAPEL_ROTULO), antes);
  EXPECT_EQ(cena.itens_visiveis(PAPEL_ROTULO).size(), 1);
  EXPECT_EQ(cena.itens()[0], peca);  // not rebuilt
  EXPECT_TRUE(cena.rotulos_de(1).empty());
}

TEST(LayoutSceneDrawing, EachToggleHidesItsOwnLayerOnly) {
  Layout layout = chapa(3000, 1500);
  layout.placements = {Placement(placa("a", 400, 300), 100, 100)};
  const Sobra sobra = teste::sobra(1000, 0, 600, 400, layout.sheet);
  LayoutScene cena(layout, {.sobras = {sobra}});
  struct Caso {
    const char* papel;
    std::function<void(bool)> alternar;
    int itens;
  };
  // Each row pairs a role with its toggle and the number of items in that layer. The grid's 43 is
  // 29 vertical and 14 horizontal lines for 3000 x 1500.
  const Caso casos[] = {
      {PAPEL_COTA, [&](bool v) { cena.alternar_cotas(v); }, 8},  // 2 lines, 4 ticks, 2 numbers
      {PAPEL_GRADE, [&](bool v) { cena.alternar_grade(v); }, 43},
      {PAPEL_SOBRA, [&](bool v) { cena.alternar_sobras(v); }, 3},  // body, hatch, label
      {PAPEL_ROTULO, [&](bool v) { cena.alternar_rotulos(v); }, 1},
  };
  // Taken while everything is visible; the sum below relies on that.
  const int total = static_cast<int>(cena.items().size());
  for (const Caso& c : casos) {
    EXPECT_EQ(cena.itens_visiveis(c.papel).size(), c.itens) << c.papel;
    c.alternar(false);
    EXPECT_TRUE(cena.itens_visiveis(c.papel).isEmpty()) << c.papel;
    int visiveis = 0;
    for (QGraphicsItem* item : cena.items()) visiveis += item->isVisible();
    // If a toggle also hid an item of another layer, the visible count would fall below the total
    // less this layer.
    EXPECT_EQ(visiveis, total - c.itens) << c.papel;
    // Shown again so that the next row starts with every layer visible.
    c.alternar(true);
  }
  const auto numeros = cena.itens_por_papel(PAPEL_COTA);
  QStringList textos;
  // The dimension role holds lines and ticks besides the numbers, so the cast picks out the texts.
  for (QGraphicsItem* item : numeros)
    if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(item)) textos << t->text();
  // Sorted because the order of the items is not part of what is checked.
  textos.sort();
  EXPECT_EQ(textos, (QStringList{"1500 mm", "3000 mm"}));
}

TEST(LayoutSceneDrawing, LShapedRemnantShowsOutlineHatchAndLabelOnItsSafeRectangle) {
  Layout layout = chapa(3000, 1500);
  // The outline is a 1000 x 400 foot with a 600 x 600 block on it: 0.400 + 0.360 = 0.760 m² of
  // material. The rectangle given first, 600 x 1000 at (2000, 0), fits inside and has 0.600 m²;
  // the tooltip has to name both areas.
  const Sobra sobra = teste::sobra(2000, 0, 600, 1000, layout.sheet,
                                   {{2000, 0}, {3000, 0}, {3000, 400}, {2600, 400}, {2600, 1000}, {2000, 1000}});
  LayoutScene cena(layout, {.sobras = {sobra}});
  const auto corpos = na_altura(cena, Z_SOBRA);
  ASSERT_EQ(corpos.size(), 1u);
  auto* corpo = static_cast<QGraphicsPolygonItem*>(corpos[0]);
  // At least six, since a closed polygon may repeat its first corner at the end.
  EXPECT_GE(corpo->polygon().size(), 6);
  EXPECT_EQ(corpo->pen().style(), Qt::DashLine);
  const QString dica = corpo->toolTip();
  // Compares the beginning, so the lines that follow in the tooltip may change freely.
  EXPECT_TRUE(dica.startsWith(QString::fromUtf8("Sobra em L: 0.760 m² de material\n"
                                                "Cadastra como 600 × 1000 mm (0.600 m²), o maior retângulo que cabe "
                                                "dentro · espessura 1 mm\n")))
      << dica.toStdString();
  // The hatch is an item of its own just above the body, so the body can keep its dashed pen and
  // its tooltip.
  const auto hachuras = na_altura(cena, Z_SOBRA + 0.1);
  ASSERT_EQ(hachuras.size(), 1u);
  EXPECT_EQ(static_cast<QGraphicsPolygonItem*>(hachuras[0])->brush().style(), Qt::BDiagPattern);
  // Body, hatch and label share one role; the label is the one at label height.
  QGraphicsItem* rotulo = nullptr;
  for (QGraphicsItem* item : cena.itens_por_papel(PAPEL_SOBRA))
    if (item->zValue() == Z_ROTULO) rotulo = item;
  ASSERT_NE(rotulo, nullptr);
  // 1000 high on 600 wide is vertical: the description alone, turned.
  EXPECT_EQ(texto_de(rotulo), QString::fromUtf8("600 × 1000 mm em L"));
  // A negative angle turns counter-clockwise in Qt, so the text reads from bottom to top.
  EXPECT_EQ(rotulo->rotation(), -90);
  // The centre of the 600 x 1000 rectangle, not of the L's whole box, whose middle would be at x
  // 2500. sceneBoundingRect already includes the rotation.
  EXPECT_NEAR(rotulo->sceneBoundingRect().center().x(), 2300, 1e-6);
  EXPECT_NEAR(rotulo->sceneBoundingRect().center().y(), -500, 1e-6);
}

TEST(LayoutSceneDrawing, RemnantLabelAndTooltipByShape) {
  struct Caso {
    double largura, altura;
    const char* rotulo;
    double rotacao;
    const char* dica;
  };
  // A remnant taller than wide gets a single turned line, and one wider than tall an upright label
  // with a heading. The area is 0.2 x 0.4 = 0.080 m². A null tooltip means that row does not check
  // it.
  const Caso casos[] = {
      {200, 400, "200 × 400 mm", -90,
       "Sobra aproveitável: 200 × 400 mm\n0.080 m² · espessura 1 mm\nPode ser cadastrada no estoque no painel "
       "'Sobras'."},
      {600, 400, "SOBRA\n600 × 400 mm", 0, nullptr},
  };
  for (const Caso& c : casos) {
    Layout layout = chapa(3000, 1500);
    LayoutScene cena(layout, {.sobras = {teste::sobra(100, 100, c.largura, c.altura, layout.sheet)}});
    // The hatch shares the role but matches neither height, so it falls through both branches.
    for (QGraphicsItem* item : cena.itens_por_papel(PAPEL_SOBRA)) {
      if (item->zValue() == Z_ROTULO) {
        EXPECT_EQ(texto_de(item), QString::fromUtf8(c.rotulo));
        EXPECT_EQ(item->rotation(), c.rotacao);
      } else if (item->zValue() == Z_SOBRA && c.dica) {
        EXPECT_EQ(item->toolTip(), QString::fromUtf8(c.dica));
      }
    }
  }
}

TEST(LayoutSceneDrawing, RemnantsRedrawAloneAndKeepTheirLayerState) {
  Layout layout = chapa(3000, 1500);
  layout.placements = {Placement(placa("a", 400, 300), 100, 100)};
  LayoutScene cena(layout);
  const PlacementItem* peca = cena.itens()[0];
  // Hidden before any remnant exists: the layer's state has to be remembered by the scene and
  // applied to items made later, not just set on the items present.
  cena.alternar_sobras(false);
  cena.definir_sobras({teste::sobra(1000, 0, 600, 400, layout.sheet)});
  EXPECT_EQ(cena.itens_por_papel(PAPEL_SOBRA).size(), 3);
  EXPECT_TRUE(cena.itens_visiveis(PAPEL_SOBRA).isEmpty());
  // The same pointer as before, so replacing the remnants did not rebuild the parts.
  EXPECT_EQ(cena.itens()[0], peca);
  cena.definir_sobras({});
  EXPECT_TRUE(cena.itens_por_papel(PAPEL_SOBRA).isEmpty());
}

// Hover and selection as the item sees them, without a view.
void passar_o_mouse(QGraphicsScene& cena, QGraphicsItem& item, bool entrar) {
  // Sent through the scene straight to the item; its handler has run when sendEvent returns, so a
  // test can check the pen on the next line.
  QGraphicsSceneHoverEvent evento(entrar ? QEvent::GraphicsSceneHoverEnter : QEvent::GraphicsSceneHoverLeave);
  cena.sendEvent(&item, &evento);
}

TEST(LayoutSceneDrawing, PenFollowsSelectionInvalidAndHover) {
  Layout layout = chapa(1000, 500);
  layout.placements = {Placement(placa("a", 100, 100), 100, 100)};
  LayoutScene cena(layout);
  PlacementItem& item = *cena.itens()[0];
  const QColor contorno = item.cor_contorno();
  struct Caso {
    const char* nome;
    bool selecionada, invalida, sob_o_mouse;
    double largura;
    bool cor_de_selecao;
  };
  // The states overlap on purpose to show which one wins. Invalid beats hovered: 2.4, not 2.0.
  // Selected beats invalid in colour, while both have the same width.
  const Caso casos[] = {
      {"resting", false, false, false, 0.0, false},
      {"hovered", false, false, true, 2.0, false},
      {"invalid", false, true, true, 2.4, false},
      {"selected", true, true, false, 2.4, true},
  };
  for (const Caso& c : casos) {
    // Passing the item's own colours back leaves them as they are and changes just the invalid
    // flag.
    item.marcar(item.cor_base(), contorno, c.invalida);
    item.setSelected(c.selecionada);
    passar_o_mouse(cena, item, c.sob_o_mouse);
    // A cosmetic pen keeps its width in device pixels whatever the zoom, so 2.4 here is not
    // millimetres.
    EXPECT_TRUE(item.pen().isCosmetic()) << c.nome;
    EXPECT_DOUBLE_EQ(item.pen().widthF(), c.largura) << c.nome;
    // Seven characters are the length of a #rrggbb colour; giving the length means no terminating
    // null is needed.
    const QColor esperada = c.cor_de_selecao ? QColor(QString::fromLatin1(canvas_theme::paleta_atual().COR_SELECAO.data(), 7))
                                             : contorno;
    EXPECT_EQ(item.pen().color(), esperada) << c.nome;
    // Clears the selection so that it cannot leak into the next row.
    item.setSelected(false);
  }
  passar_o_mouse(cena, item, true);
  EXPECT_NE(item.brush().color(), item.cor_base());  // lightened under the pointer
  item.setSelected(true);
  item.setSelected(false);
  // No leave event was sent here: the hover flag was cleared by the deselection itself.
  EXPECT_FALSE(item.sob_o_mouse());  // losing the selection clears the hover state
}

// A part of many holes lays its wide pen ring group by ring group: in every state it shows
// exactly what one path with that pen and brush shows, no ring left out.
TEST(LayoutSceneDrawing, APartOfManyHolesDrawsAsItsWholePathWould) {
  // Makes paint callable from the test and inherits the constructors, so the item can be painted
  // directly, without a view.
  struct Exposto : PlacementItem {
    using PlacementItem::paint;
    using PlacementItem::PlacementItem;
  };
  std::vector<Contour> furos;
  // Five rows of fourteen holes. The last column ends at 15 + 28 x 13 + 10 = 389 and the last row
  // at 15 + 35 x 4 + 12 = 167, so all lie inside 400 x 190 and none touch.
  for (int i = 0; i < 70; ++i) {
    const double x = 15 + 28.0 * (i % 14), y = 15 + 35.0 * (i / 14);
    furos.push_back({{x, y}, {x + 10, y}, {x + 10, y + 12}, {x, y + 12}});
  }
  const PartPtr placa_furada = Part::criar(
      {.nome = "Placa", .geometry = make_polygon({{0, 0}, {400, 0}, {400, 190}, {0, 190}}, furos)});
  Layout layout = chapa(500, 300);
  layout.placements = {Placement(placa_furada, 20, 20)};
  LayoutScene cena(layout);
  Exposto item(layout.placements[0], 0);
  cena.addItem(&item);
  // Runs a drawing routine on a fresh white image with the same hints and offset, so two results
  // differ only where the drawing does.
  const auto imagem = [&](const std::function<void(QPainter&)>& pintar) {
    QImage img(440, 240, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The item's path lies at its sheet position with negative y, outside the image; the shift
    // brings its box to 20 pixels from the top left corner.
    p.translate(20 - item.boundingRect().left(), 20 - item.boundingRect().top());
    pintar(p);
    return img;
  };
  for (const bool selecionada : {false, true}) {
    SCOPED_TRACE(selecionada ? "selecionada" : "em repouso");
    item.setSelected(selecionada);
    const QStyleOptionGraphicsItem opcao;
    const QImage pintada = imagem([&](QPainter& p) { item.paint(&p, &opcao, nullptr); });
    const QImage inteira = imagem([&](QPainter& p) {
      p.setPen(item.pen());
      p.setBrush(item.brush());
      p.drawPath(item.path());
    });
    // Pixel for pixel. A ring left out, or one laid twice along its antialiased edge, would change
    // some pixels.
    EXPECT_EQ(pintada, inteira);
  }
  // addItem gave the scene ownership. Taking the item back keeps the scene from ever deleting an
  // object that lives on the stack.
  cena.removeItem(&item);
}

TEST(LayoutSceneDrawing, EngravingKeepsHatchAndDashAfterHoverAndMarking) {
  Layout layout = chapa(1000, 500);
  layout.placements = {Placement(placa("base", 300, 300), 100, 100),
                       Placement(teste::gravacao("logo", 50, 50), 150, 150)};
  LayoutScene cena(layout);
  PlacementItem& gravacao = *cena.itens()[1];
  EXPECT_EQ(gravacao.zValue(), Z_GRAVACAO);
  // The pen and brush are checked again after each change of state, because a change of colour or
  // width that built them anew could drop the dash or the hatch.
  auto conferir = [&](const char* quando) {
    EXPECT_EQ(gravacao.brush().style(), Qt::BDiagPattern) << quando;
    EXPECT_EQ(gravacao.pen().style(), Qt::DashLine) << quando;
  };
  conferir("built");
  passar_o_mouse(cena, gravacao, true);
  conferir("hovered");
  passar_o_mouse(cena, gravacao, false);
  gravacao.marcar(Qt::red, Qt::darkRed, true);
  conferir("marked");
  EXPECT_TRUE(gravacao.invalida());
  gravacao.setSelected(true);
  conferir("selected");
}

TEST(LayoutSceneDrawing, TooltipNumbersIgnoreTheLocale) {
  const QLocale antes;
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  // Copied into a string, since a later setlocale call may overwrite the buffer its result points
  // to.
  const std::string c_antes = std::setlocale(LC_ALL, nullptr);
  // Returns null and changes nothing where this locale is not installed; the Qt default set above
  // still applies then.
  std::setlocale(LC_ALL, "pt_BR.UTF-8");
  Layout layout = chapa(1000, 500);
  layout.placements = {Placement(placa("tampo", 120.25, 40), 12.5, 40.0, 0, 2)};
  LayoutScene cena(layout);
  const QString dica = cena.itens()[0]->toolTip();
  // Both locales are put back before the check, so the tests that follow in this process do not
  // run under them.
  std::setlocale(LC_ALL, c_antes.c_str());
  QLocale::setDefault(antes);
  // Decimal points, although Portuguese writes commas. Instance 2 is shown as #3, counting from
  // one. 120.25 is written 120.2, and 120.25 x 40 = 4810 mm² is 48.1 cm².
  EXPECT_EQ(dica, QString::fromUtf8("tampo#3\n120.2 x 40.0 mm  ·  48.1 cm²\nPosição: 12.5 ; 40.0 mm\nRotação: 0°\n"
                                    "Arraste para mover · setas movem 1 mm (10 com Shift) · R gira 90° · G encaixa · "
                                    "Del remove\nDois cliques abrem o cadastro · botão direito lista tudo isto"));
}

TEST(LayoutSceneDrawing, EngravingTooltipSaysItDoesNotCutThrough) {
  Layout layout = chapa(1000, 500);
  layout.placements = {Placement(teste::gravacao("logo", 50, 50), 150, 150)};
  LayoutScene cena(layout);
  // The engraving's two lines stand between the name and the size; what follows the size is not
  // checked.
  EXPECT_TRUE(cena.itens()[0]->toolTip().startsWith(
      QString::fromUtf8("logo#1\nDesbaste / gravação · 1.5 mm de profundidade\n"
                        "Pode ficar dentro de outra peça: não atravessa a chapa.\n50.0 x 50.0 mm")));
}

TEST(LayoutSceneDrawing, NameMissingFromTheColourMapTakesItsPosition) {
  Layout layout = chapa(2000, 1000);
  layout.placements = {Placement(placa("a", 400, 300), 0, 0), Placement(placa("b", 400, 300), 500, 0),
                       Placement(placa("nova", 400, 300), 1000, 0)};
  // The map knows a and b. The third name gets 2, which is its position in the list and also among
  // the sorted names.
  LayoutScene cena(layout, {.cores = {{"a", 0}, {"b", 1}}});
  const PlacementItem& nova = *cena.itens()[2];
  EXPECT_EQ(nova.cor_indice(), 2);
  EXPECT_EQ(nova.cor_base().name().toStdString(), canvas_theme::cor_da_peca(2));
  EXPECT_EQ(nova.cor_contorno().name().toStdString(), canvas_theme::cor_do_contorno(2));
  const auto rotulo = static_cast<QGraphicsSimpleTextItem*>(cena.rotulos_de(2).at(0));
  // The text colour is derived from the fill it stands on, so a wrong index would show here too.
  EXPECT_EQ(rotulo->brush().color().name().toStdString(),
            canvas_theme::cor_de_texto_sobre(canvas_theme::cor_da_peca(2)));
  // Without this flag the test would pass when the legend has no entry for the name, since the
  // check in the loop would never run.
  bool achou = false;
  for (const auto& [nome, cor, quantidade] : cena.itens_da_legenda())
    if (nome == "nova") {
      achou = true;
      EXPECT_EQ(cor, canvas_theme::cor_de_amostra(2));
    }
  EXPECT_TRUE(achou);
}

TEST(LayoutSceneDrawing, WithoutAMapTheSortedNamesAreNumbered) {
  Layout layout = chapa(2000, 1000);
  layout.placements = {Placement(placa("zeta", 100, 100), 0, 0), Placement(placa("alfa", 100, 100), 500, 0)};
  LayoutScene cena(layout);
  // Placed first but sorted second: the colour follows the name's alphabetical order, not the
  // order of the placements.
  EXPECT_EQ(cena.itens()[0]->cor_indice(), 1);
  EXPECT_EQ(cena.itens()[1]->cor_indice(), 0);
}

TEST(LayoutSceneDrawing, RefreshFollowsTheLayoutAndSkipsUnknownIndices) {
  Layout layout = chapa(2000, 1000);
  layout.placements = {Placement(placa("a", 400, 300), 0, 0)};
  LayoutScene cena(layout);
  PlacementItem* item = cena.itens()[0];
  // Changes the Layout behind the scene's back; the scene shows it once atualizar_pecas names the
  // index.
  layout.placements[0] = layout.placements[0].moved(700, 200);
  cena.atualizar_pecas(std::vector<int>{0, 5, -1});
  EXPECT_EQ(cena.itens()[0], item);
  // The placement is built into the item's path and pos() is just the offset of a drag, so after a
  // refresh it is zero again.
  EXPECT_EQ(item->pos(), QPointF(0, 0));
  EXPECT_EQ(item->caixa_layout(), (Bounds{700, 200, 1100, 500}));
  // The label moved along: 700 + 400 / 2 = 900.
  EXPECT_NEAR(cena.rotulos_de(0).at(0)->sceneBoundingRect().center().x(), 900, 1e-6);
}

// Needs no scene. The offset (10, -20) means 10 to the right and 20 up, so the corner (200, 300)
// becomes (210, 320); the reverse conversion gives the same offset back, and the box keeps its 100
// x 50 size.
TEST(LayoutSceneDrawing, ItemConvertsBetweenDragOffsetAndCorner) {
  PlacementItem item(Placement(placa("a", 100, 50), 200, 300), 0);
  EXPECT_EQ(item.pos_para_layout(QPointF(10, -20)), (Point{210, 320}));
  EXPECT_EQ(item.layout_para_pos(210, 320), QPointF(10, -20));
  EXPECT_EQ(item.caixa_layout(QPointF(10, -20)), (Bounds{210, 320, 310, 370}));
}

}  // namespace
}  // namespace ravelin
