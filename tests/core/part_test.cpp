/*
 * Exercises parts from creation to the rotated outlines that nesting reads. Creation checks the
 * fields, repairs an outline that crosses itself and moves it to the origin; rotations are then
 * computed on demand and remembered, which is why tests cover copies, equality and two threads
 * reading one part. The last tests cover part instances, which carry a grown collision outline and
 * must give the offset that puts the nominal part back inside it.
 */
#include "core/part.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "core/exceptions.h"
#include "core/part_instance.h"
#include "core/passos_do_contorno.h"
#include "recusa.h"

namespace ravelin {
namespace {

Polygon quadrado(double x0, double y0, double lado) { return rectangle(lado, lado, {x0, y0}); }

// Gives a 100 x 50 rectangle to tests that do not care about the outline; an outline already set
// is kept.
PartPtr peca(PartCampos c) {
  if (!c.geometry) c.geometry = rectangle(100, 50);
  return Part::criar(std::move(c));
}

TEST(Peca, ContornoNormalizadoNaOrigem) {
  auto p = Part::criar({.nome = "Q", .geometry = quadrado(50, 50, 10)});
  EXPECT_EQ(bounds(p->geometry()), (Bounds{0, 0, 10, 10}));
  // The rotated outline is moved back to the origin too. A turn of 90° about the origin alone
  // would leave x running from -10 to 0.
  EXPECT_EQ(bounds(p->rotated(90)), (Bounds{0, 0, 10, 10}));
  // An offset within TOL is left as it lies.
  auto quase = Part::criar({.nome = "q", .geometry = quadrado(5e-8, 0, 10)});
  EXPECT_EQ(bounds(quase->geometry()).minx, 5e-8);
}

TEST(Peca, FigurasDerivadas) {
  // A 20 x 20 hole: it takes 400 mm² from the area but adds its 80 mm to the perimeter.
  auto furo = Contour{{20, 10}, {20, 30}, {40, 30}, {40, 10}};
  auto p = Part::criar({.nome = "Flange",
                        .geometry = make_polygon({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {furo}),
                        .quantidade = 3});
  EXPECT_EQ(p->largura_mm(), 100.0);
  EXPECT_EQ(p->altura_mm(), 50.0);
  EXPECT_DOUBLE_EQ(p->area_mm2(), 5000.0 - 400.0);
  EXPECT_DOUBLE_EQ(p->perimetro_mm(), 300.0 + 80.0);
  EXPECT_EQ(p->furos(), 1);
  EXPECT_FALSE(p->eh_retangular());  // holes make it irregular
  EXPECT_EQ(p->tipo_geometria(), "irregular");
  EXPECT_EQ(p->texto(), "Part('Flange', 100.0x50.0mm, qtd=3, irregular)");

  auto g = peca({.nome = "Logo", .tipo = PartType::GRAVACAO, .profundidade_mm = 2});
  EXPECT_TRUE(g->eh_gravacao());
  // An engraving uses up no sheet area, though its outline still measures 5000 mm².
  EXPECT_EQ(g->area_consumida_mm2(), 0.0);
  EXPECT_DOUBLE_EQ(g->area_mm2(), 5000.0);
  EXPECT_EQ(g->angulos_candidatos(), (std::vector<double>{0, 90, 180, 270}));
}

TEST(Peca, RecusasNaOrdem) {
  struct Caso {
    PartCampos campos;
    const char* mensagem;
  };
  // Row A breaks both the quantity and the depth rule and expects the quantity message, which
  // fixes the order. An engraving needs a depth and a cut part must not have one.
  const Caso casos[] = {
      {{.nome = "A", .quantidade = -1, .profundidade_mm = -1}, "Quantidade negativa na peça 'A'."},
      {{.nome = "B", .profundidade_mm = -1}, "Profundidade negativa na peça 'B'."},
      {{.nome = "C", .tipo = PartType::GRAVACAO},
       "A peça 'C' é de desbaste/gravação e precisa de profundidade — sem ela não há o que programar."},
      {{.nome = "D", .profundidade_mm = 0.5},
       "A peça 'D' é de corte: a profundidade vem da espessura da chapa, não do cadastro da peça."},
      {{.nome = "", .geometry = Polygon()}, "Peça '' sem geometria."},
  };
  for (const auto& c : casos) {
    PartCampos campos = c.campos;
    // Named rows get a valid square so that only their fields can be refused; the unnamed row
    // keeps its empty outline to reach the geometry check.
    if (campos.nome != "") campos.geometry = rectangle(1, 1);
    EXPECT_EQ(mensagem_de_recusa([&] { Part::criar(campos); }), c.mensagem);
  }
  // A quantity of 0 is valid; only negative ones are refused.
  EXPECT_NO_THROW(peca({.nome = "E", .quantidade = 0, .tipo = PartType::GRAVACAO, .profundidade_mm = 2}));
}

// A bow tie keeps its larger lobe, and the part says what the other took with it, through
// copies that keep the outline; a repair that drops nothing says nothing.
TEST(Peca, ContornoInvalidoReparado) {
  // The edges cross at (5, 5) and leave two triangles of 25 mm² each, so the kept and lost areas
  // are equal here.
  auto p = Part::criar({.nome = "Laço", .geometry = raw_polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})});
  EXPECT_TRUE(is_valid(p->geometry()));
  EXPECT_DOUBLE_EQ(p->area_mm2(), 25.0);
  // Whichever triangle is kept must start at x = 0: the right one begins at 5, so the move to the
  // origin has to follow the repair.
  EXPECT_EQ(bounds(p->geometry()).minx, 0.0);
  ASSERT_TRUE(p->area_perdida_no_reparo_mm2());
  EXPECT_NEAR(*p->area_perdida_no_reparo_mm2(), 25.0, 1e-9);
  EXPECT_EQ(p->aviso_do_reparo(), "O contorno da peça 'Laço' se cruza: o Ravelin manteve só o seu maior pedaço (25 mm²) "
                                  "e perdeu 25 mm² do desenho. Corrija o contorno para que não se cruze.");
  // The notice is worded with the copy's current name, not the name the part had when it was
  // repaired.
  const PartPtr renomeada = p->copy([](PartCampos& c) { c.nome = "Laço 2"; });
  EXPECT_NE(renomeada->aviso_do_reparo()->find("'Laço 2'"), std::string::npos);
  EXPECT_EQ(p->copy([](PartCampos& c) { c.geometry = rectangle(10, 10); })->aviso_do_reparo(), std::nullopt);

  struct Caso {
    const char* nome;
    Polygon contorno;
    double mantida, perdida;
  };
  // In the crooked bow tie the edges cross at x = 20/7. The right lobe has base 10 and height
  // 50/7, hence 250/7; the left has base 4 and height 20/7, hence 40/7. The last row doubles every
  // length, so areas grow fourfold, and the 2 x 2 hole takes 4 from the lost lobe. The spike that
  // returns on itself encloses nothing and loses 0.
  const Caso casos[] = {
      {"quadrado", rectangle(10, 10), 100, 0},
      {"ponta que volta sobre si", raw_polygon({{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 15}, {5, 10}, {0, 10}}), 100, 0},
      {"gravata torta", raw_polygon({{0, 0}, {10, 10}, {10, 0}, {0, 4}}), 250.0 / 7, 40.0 / 7},
      {"gravata com um furo no lobo perdido",
       raw_polygon({{0, 0}, {20, 20}, {20, 0}, {0, 8}}, {{{1, 3}, {1, 5}, {3, 5}, {3, 3}}}), 1000.0 / 7, 160.0 / 7 - 4},
  };
  for (const Caso& c : casos) {
    const PartPtr q = Part::criar({.nome = c.nome, .geometry = c.contorno});
    EXPECT_NEAR(q->area_mm2(), c.mantida, 1e-6) << c.nome;
    // The lost area is present even when it is 0, as for the plain square; only the notice depends
    // on a loss.
    ASSERT_TRUE(q->area_perdida_no_reparo_mm2()) << c.nome;
    EXPECT_NEAR(*q->area_perdida_no_reparo_mm2(), c.perdida, 1e-3) << c.nome;
    EXPECT_EQ(q->aviso_do_reparo().has_value(), c.perdida > 0) << c.nome;
  }
}

// A part an earlier version stored, whose outline the kernel's bounds refuse: opened as it
// was stored, not repaired, and carrying its refusal, named after the part, through copies
// that keep its outline.
TEST(Peca, ComoGravadaGuardaARecusaSemRepararOContorno) {
  const Contour gravata{{10, 10}, {20, 20}, {20, 10}, {10, 14}};  // crosses itself
  // The stored refusal is an exception object that is carried with the part, not thrown when the
  // part is opened.
  const auto recusa = std::make_exception_ptr(ExcessoDePassos(LIMITE_PASSOS));
  PartPtr p = Part::como_gravada({.nome = "Grade", .geometry = raw_polygon(gravata), .quantidade = 2}, recusa);
  // The same number of points and a still invalid outline show that no repair ran. The move to the
  // origin does happen: the outline was given starting at x = 10.
  EXPECT_EQ(p->geometry().exterior().size(), raw_polygon(gravata).exterior().size());
  EXPECT_FALSE(is_valid(p->geometry()));
  EXPECT_EQ(bounds(p->geometry()).minx, 0.0);
  ASSERT_TRUE(p->recusa());
  EXPECT_TRUE(p->recusa()->starts_with("O contorno da peça 'Grade' pede mais de ")) << *p->recusa();

  PartPtr renomeada = p->copy([](PartCampos& c) { c.nome = "Grade 2"; });
  ASSERT_TRUE(renomeada->recusa());
  EXPECT_TRUE(renomeada->recusa()->starts_with("O contorno da peça 'Grade 2'")) << *renomeada->recusa();
  // The refusal belongs to the outline, so a copy with a new outline drops it.
  EXPECT_FALSE(p->copy([](PartCampos& c) { c.geometry = rectangle(10, 10); })->recusa());
  EXPECT_FALSE(Part::retangular("Tampa", 10, 10)->recusa());
  // Its other fields are checked as always.
  EXPECT_EQ(mensagem_de_recusa<ValidationError>(
                [&] { Part::como_gravada({.nome = "G", .geometry = raw_polygon(gravata), .quantidade = -1}, recusa); }),
            "Quantidade negativa na peça 'G'.");
}

TEST(Peca, Retangular) {
  EXPECT_EQ(mensagem_de_recusa([] { Part::retangular("Tampa", -5, 10); }),
            "Peça 'Tampa': dimensões devem ser positivas (recebido -5.0 x 10.0 mm).");
  auto p = Part::retangular("Base", 100, 50, {.quantidade = 4, .rotacao_permitida = RotationPolicy::NONE});
  EXPECT_TRUE(p->eh_retangular());
  EXPECT_EQ(p->tipo_geometria(), "retangular");
  EXPECT_EQ(p->nome, "Base");
  EXPECT_EQ(p->quantidade, 4);
  EXPECT_EQ(p->rotacao_permitida, RotationPolicy::NONE);
  EXPECT_EQ(Part::retangular("X", 1, 2)->quantidade, 1);
}

// Remembered rotations are keyed by the angle folded into one turn and rounded finely: -90 meets
// 270, 450 meets 90 and 30.0000004 meets 30, while 30.000001 gets an entry of its own.
TEST(Peca, MemoDeRotacaoPorChave) {
  auto p = peca({.nome = "P"});
  EXPECT_TRUE(p->rotated(-90).is(p->rotated(270)));
  EXPECT_TRUE(p->rotated(30.0000004).is(p->rotated(30)));
  EXPECT_TRUE(p->rotated(450).is(p->rotated(90)));
  EXPECT_FALSE(p->rotated(30.000001).is(p->rotated(30)));
  EXPECT_EQ(bounds(p->rotated(90)), (Bounds{0, 0, 50, 100}));
  EXPECT_EQ(p->rotated_bounds(-90), (Bounds{0, 0, 50, 100}));
  Bounds b45 = p->rotated_bounds(45);
  EXPECT_EQ(b45.minx, 0.0);
  // At 45° a 100 x 50 box is (100 + 50) / √2 wide, about 106.07.
  EXPECT_NEAR(b45.maxx, 150 / std::sqrt(2.0), 1e-9);
}

TEST(Peca, CopiaComContornoNovoTemMemosProprios) {
  auto p = peca({.nome = "P", .avisos = {"curva aproximada"}});
  // Fills the original's memo before copying; a copy that inherited it would answer 100 x 50 below
  // instead of 20 x 20.
  Bounds antes = p->rotated_bounds(0);
  auto c = p->copy([](PartCampos& k) { k.geometry = quadrado(7, 7, 20); });
  EXPECT_EQ(c->rotated_bounds(0), (Bounds{0, 0, 20, 20}));
  EXPECT_EQ(p->rotated_bounds(0), antes);
  EXPECT_EQ(c->avisos, p->avisos);
  // Changes made through a copy pass the same checks as a new part.
  EXPECT_THROW(p->copy([](PartCampos& k) { k.quantidade = -2; }), ValidationError);
}

TEST(Peca, IgualdadeIgnoraAvisosEMemos) {
  auto a = peca({.nome = "A", .avisos = {"x"}});
  auto b = peca({.nome = "A"});
  (void)a->rotated(90);
  EXPECT_TRUE(*a == *b);
  // Whether the part is included counts in the comparison, unlike its notices and remembered
  // rotations.
  b->incluida = false;
  EXPECT_FALSE(*a == *b);
  // Both are the same rectangle begun at different corners. Points are compared in order, so the
  // parts differ.
  auto outra_forma =
      Part::criar({.nome = "A", .geometry = make_polygon({{0, 0}, {100, 0}, {100, 50}, {0, 50}})});
  auto mesma_forma_outra_ordem =
      Part::criar({.nome = "A", .geometry = make_polygon({{100, 0}, {100, 50}, {0, 50}, {0, 0}})});
  EXPECT_FALSE(*outra_forma == *mesma_forma_outra_ordem);
}

TEST(Peca, LeituraDeDuasThreads) {
  // Run under -DRAVELIN_TSAN=ON to check the memo guard.
  auto p = Part::criar(
      {.nome = "T", .geometry = make_polygon({{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 30}, {0, 30}})});
  // Each thread writes to its own vector, sized beforehand, so the part is the only thing they
  // share.
  std::vector<Polygon> a(64), b(64);
  auto ler = [&](std::vector<Polygon>& out) {
    for (int i = 0; i < 64; ++i) {
      // 48 steps of 7.5° make a full turn, so the last 16 angles repeat earlier ones and read
      // entries already stored while the other thread may still be adding some.
      out[i] = p->rotated(i * 7.5);
      (void)p->rotated_bounds(i * 7.5);
    }
  };
  std::thread t1(ler, std::ref(a)), t2(ler, std::ref(b));
  // Both threads must end before the vectors are read.
  t1.join();
  t2.join();
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(a[i].is(b[i])) << i;
}

TEST(InstanciaDePeca, NomeAreaEOffset) {
  auto p = peca({.nome = "Porta"});
  // The collision outline is the part grown by 1 mm on each side, so its corner lies at (-1, -1)
  // and the nominal part sits 1 mm in on both axes.
  PartInstance i(p, 2, rectangle(102, 52, {-1, -1}));
  // The index counts from 0 and the displayed name from 1, so index 2 reads #3.
  EXPECT_EQ(i.nome(), "Porta#3");
  EXPECT_DOUBLE_EQ(i.area_mm2(), 102.0 * 52.0);
  auto [dx, dy] = i.offset_para_nominal(0);
  EXPECT_DOUBLE_EQ(dx, 1.0);
  EXPECT_DOUBLE_EQ(dy, 1.0);
  // Copies are the other units of the part: they share the computed rotations.
  PartInstance outra = i;
  outra.indice = 0;
  EXPECT_TRUE(outra.rotated(-90).is(i.rotated(270)));
  EXPECT_EQ(bounds(i.rotated(90)), (Bounds{0, 0, 52, 102}));
}

// The collision outline as the nester grows it (mitre limit 2): an acute tip reaches further
// than the opposite side, so the nominal part is off centre in its box.
TEST(InstanciaDePeca, OffsetPoeONominalAUmaInflacaoDaBordaDeColisao) {
  struct Caso {
    const char* nome;
    Polygon contorno;
    bool simetrica;  // the box grows alike on opposite sides at every angle
  };
  // Centring the nominal box in the collision box suits only the rectangle. The wedge and the
  // arrow catch an offset computed that way, as their tips grow further than the side opposite.
  const Caso casos[] = {
      {"cunha aguda", make_polygon({{0, 0}, {120, 0}, {10, 40}}), false},
      {"seta", make_polygon({{0, 0}, {90, 20}, {0, 40}, {25, 20}}), false},
      {"retângulo", rectangle(100, 50), true},
  };
  for (double d : {1.5875, 3.0, 6.35}) {
    for (const Caso& c : casos) {
      auto p = peca({.nome = c.nome, .geometry = c.contorno});
      const PartInstance inst(p, 0, offset_single(p->geometry(), d, "miter", 2.0));
      for (double a : {0.0, 90.0, 180.0, 37.5, 211.0}) {
        SCOPED_TRACE(testing::Message() << c.nome << " d=" << d << " a=" << a);
        const auto [dx, dy] = inst.offset_para_nominal(a);
        // Both outlines are placed at the same point, and only the nominal one is shifted by the
        // offset, the way a collision position is turned into the position of the real part.
        const Polygon colisao = translate(inst.rotated(a), 500, 300);
        const Polygon nominal = translate(p->rotated(a), 500 + dx, 300 + dy);
        // Grown by (almost) the inflation, the nominal part still lies in its collision outline.
        const std::vector<Polygon> fora = difference(offset_polygon(nominal, d - 1e-3, "round"), {colisao});
        // A small area is tolerated, since growing and clipping outlines leaves slivers from
        // rounding.
        EXPECT_LT(total_area(fora), 1e-6);
        const Bounds bi = bounds(inst.rotated(a)), bn = p->rotated_bounds(a);
        // For the rectangle grown by 3 at 0°, the boxes are 106 and 100 wide and the offset is 3.
        // The comparison is exact, so a formula that is equal on paper but rounds differently
        // fails.
        if (c.simetrica) {
          // Bit for bit the centred offset earlier plans were made with.
          EXPECT_EQ(dx, (bi.width() - bn.width()) / 2);
          EXPECT_EQ(dy, (bi.height() - bn.height()) / 2);
        }
      }
    }
  }
}

}  // namespace
}  // namespace ravelin
