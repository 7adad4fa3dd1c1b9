/*
 * Tests the placement of parts on a partly filled sheet, from the geometry up to a complete fill.
 * Candidate positions are the corners and vertices of the region that the no-fit polygons leave
 * free; a criterion scores them, lower being better, and contact with neighbours can refine the
 * score. A compression pass then moves placed parts closer. The helpers build instances from
 * outlines grown for kerf and gap, and the expected positions follow from simple squares and
 * wedges.
 */
#include "nesting/posicionamento_irregular.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/nesting_config.h"
#include "core/sheet.h"
#include "nesting/criterio_posicao.h"
#include "nesting/kerf.h"
#include "nesting/request.h"

namespace ravelin {
namespace {

// With no kerf and no gap the outlines need no growth, so positions come out in round numbers.
NestingConfig sem_folga(NestingQuality q = NestingQuality::EQUILIBRADA) {
  NestingConfig c;
  c.kerf_mm = 0.0;
  c.separacao_mm = 0.0;
  c.qualidade = q;
  return c;
}

PartInstance instancia(const PartPtr& p, const NestingConfig& c, int i = 0) {
  return PartInstance(p, i, inflar_para_nesting(*p, c));
}

// The polygon must be the rotated outline moved to the same x and y: overlap is tested on the
// polygon, while no-fit polygons are shifted by the coordinates.
Colocada colocar(const PartInstance& inst, double x, double y) {
  return Colocada{inst, 0.0, x, y, translate(inst.rotated(0.0), x, y)};
}

Contour circulo(double cx, double cy, double r, int n = 48) {
  Contour c;
  for (int k = 0; k < n; ++k) {
    const double t = 2 * M_PI * k / n;
    c.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return c;
}

TEST(PosicaoIrregular, PrimeiraPecaNoCantoInferiorEsquerdoESegundaSobeAFaixa) {
  const NestingConfig c = sem_folga();
  const SheetPtr chapa = Sheet::criar({.largura_mm = 3000, .altura_mm = 1500, .margem_mm = 10});
  const PartInstance q = instancia(Part::retangular("Q", 100, 100), c);
  NFPCache memo;
  const auto p1 = melhor_posicao(q, 0.0, *chapa, {}, c, 0, memo);
  ASSERT_TRUE(p1);
  EXPECT_NEAR(p1->x, 10.0, 1e-9);
  EXPECT_NEAR(p1->y, 10.0, 1e-9);

  const std::vector<Colocada> uma{colocar(q, p1->x, p1->y)};
  // Rule 0 on a wide sheet advances along x, so the second square first fills the height at x =
  // 10, and y = 10 + 100 = 110.
  const auto p2 = melhor_posicao(q, 0.0, *chapa, uma, c, 0, memo);
  ASSERT_TRUE(p2);
  EXPECT_NEAR(p2->x, 10.0, 1e-6);
  EXPECT_NEAR(p2->y, 110.0, 1e-6);

  NestingConfig inferior = c;
  inferior.gravidade = "inferior";
  // This gravity overrides the rule: whatever its number, the strip advances along y and the
  // square goes beside the first, at x = 10 + 100 = 110.
  for (int regra : {0, 1, 2}) {
    EXPECT_EQ(modo_e_eixo(*chapa, inferior, regra), std::make_pair(std::string("faixa"), std::string("y")));
    const auto p = melhor_posicao(q, 0.0, *chapa, uma, inferior, regra, memo);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 110.0, 1e-6);
    EXPECT_NEAR(p->y, 10.0, 1e-6);
  }
  EXPECT_EQ(modo_e_eixo(*chapa, c, 1).first, "compacta");
  EXPECT_EQ(modo_e_eixo(*chapa, c, 2).second, "y");
  EXPECT_EQ(modo_e_eixo(*chapa, c, 5).second, "y");  // rule taken modulo 3
}

TEST(PosicaoIrregular, JanelaRetangularHospedaPecaPequenaERedondaNao) {
  NestingConfig c;  // kerf 0.2: the window shrank, the small part grew
  const SheetPtr chapa = Sheet::criar({.largura_mm = 1000, .altura_mm = 600});
  const Contour janela{{50, 50}, {50, 250}, {250, 250}, {250, 50}};
  const PartPtr moldura = Part::criar(
      {.nome = "Moldura", .geometry = make_polygon({{0, 0}, {300, 0}, {300, 300}, {0, 300}}, {janela})});
  const PartPtr anel = Part::criar(
      {.nome = "Anel", .geometry = make_polygon(circulo(150, 150, 150), {circulo(150, 150, 120)})});
  const PartInstance peq = instancia(Part::retangular("P", 60, 60), c);
  NFPCache memo;

  const PartInstance m = instancia(moldura, c);
  const auto pm = melhor_posicao(m, 0.0, *chapa, {}, c, 0, memo);
  ASSERT_TRUE(pm);
  const std::vector<Colocada> com_moldura{colocar(m, pm->x, pm->y)};
  const auto p = melhor_posicao(peq, 0.0, *chapa, com_moldura, c, 0, memo);
  ASSERT_TRUE(p);
  EXPECT_GE(p->x, 50.0);
  EXPECT_LE(p->x + 60.0, 250.0 + 0.5);
  EXPECT_GE(p->y, 50.0);
  EXPECT_FALSE(polygons_overlap(translate(peq.rotated(0), p->x, p->y), com_moldura[0].poligono));

  const PartInstance a = instancia(anel, c);
  const std::vector<Colocada> com_anel{colocar(a, 0, 0)};
  // The one region is the sheet itself. A 60 mm square would fit in the window of radius 120, so
  // it is the round shape, not the size, that keeps the window from being offered.
  EXPECT_EQ(regioes_de_encaixe(peq.rotated(0), *chapa, com_anel).size(), 1u);
  const auto q = melhor_posicao(peq, 0.0, *chapa, com_anel, c, 0, memo);
  ASSERT_TRUE(q);
  // outside the ring's outline, never in its round window
  EXPECT_FALSE(polygons_overlap(translate(peq.rotated(0), q->x, q->y), com_anel[0].poligono));
  // The square's centre lies 30 mm from its corner on both axes; more than 120 mm from the ring's
  // centre at (150, 150) puts it outside the window.
  EXPECT_GT(std::hypot(q->x + 30 - 150, q->y + 30 - 150), 120.0);
}

TEST(PosicaoIrregular, PontoNoContornoDoNfpValeEUmMilesimoDentroNao) {
  const std::vector<Polygon> nfps{rectangle(100, 100)};
  EXPECT_FALSE(dentro_de_algum({100.0, 50.0}, nfps));
  // A point on the outline means that the parts just touch, which is allowed. The tolerance
  // absorbs rounding there, yet must stay small enough for a point 0.001 mm inside to be refused.
  EXPECT_FALSE(dentro_de_algum({100.0 - EPS_NFP / 2, 50.0}, nfps));
  EXPECT_TRUE(dentro_de_algum({100.0 - 0.001, 50.0}, nfps));
  EXPECT_FALSE(dentro_de_algum({150.0, 50.0}, nfps));
}

TEST(PosicaoIrregular, CandidatosSaoCantosEVerticesDoViavel) {
  const Bounds r{0, 0, 200, 100};
  EXPECT_EQ(candidatos(r, {}), (std::vector<Point>{{0, 0}, {200, 0}, {0, 100}, {200, 100}}));
  // With zero width the left and right corners coincide, yet four candidates still come back.
  EXPECT_EQ(candidatos(Bounds{0, 0, 0, 100}, {rectangle(10, 10)}).size(), 4u);
  // Cutting the 50 x 50 corner out of the range leaves an L, whose vertices (50, 0), (50, 50) and
  // (0, 50) are positions that touch the obstacle.
  const std::vector<Point> c = candidatos(r, {rectangle(50, 50)});
  ASSERT_GE(c.size(), 6u);
  auto tem = [&](Point p) {
    return std::any_of(c.begin(), c.end(), [&](Point q) { return std::abs(q.x - p.x) < 1e-6 && std::abs(q.y - p.y) < 1e-6; });
  };
  EXPECT_TRUE(tem({50, 0}));
  EXPECT_TRUE(tem({0, 50}));
  EXPECT_TRUE(tem({50, 50}));
}

TEST(PosicaoIrregular, NotaDaFaixaEDoBloco) {
  Criterio faixa{"faixa", "x", 10.0, 40.0};
  // The part reaches 0 + 10 = 10 along x and 100 + 10 = 110 across, the latter weighted by 0.18:
  // (10 + 19.8) / 10 = 2.98.
  EXPECT_EQ(faixa.nota(0, 100, 10, 10, Bounds{0, 0, 10, 100}), (NotaPosicao{(10 + 0.18 * 110) / 10, 100, 0}));
  Criterio bloco{"compacta", "y", 10.0, 40.0};
  EXPECT_EQ(bloco.nota(10, 0, 10, 10, Bounds{0, 0, 10, 10}), (NotaPosicao{2.0, 10, 0}));
  // Contact of 20 mm on a perimeter of 40 is a share of 0.5, which lowers the score by 0.75 x 0.5
  // to 1.625; the other two entries stay.
  EXPECT_EQ(bloco.refinar({2.0, 10, 0}, 20.0), (NotaPosicao{2.0 - 0.75 * 0.5, 10, 0}));
}

TEST(PosicaoIrregular, RapidaTomaOPrimeiroQuePassaEAltaPrefereOContato) {
  // Two wedges: at "alta" the second lies hypotenuse to hypotenuse, closing a rectangle.
  for (NestingQuality q : {NestingQuality::RAPIDA, NestingQuality::ALTA}) {
    const NestingConfig c = sem_folga(q);
    const SheetPtr chapa = Sheet::criar({.largura_mm = 2000, .altura_mm = 1000});
    const PartPtr cunha = Part::criar({.nome = "Cunha", .geometry = make_polygon({{0, 0}, {200, 0}, {0, 100}})});
    const PartInstance w = instancia(cunha, c);
    NFPCache memo;
    const std::vector<Colocada> uma{colocar(w, 0, 0)};
    const PartInstance w2 = instancia(cunha, c, 1);
    // Positions refer to the lower left corner of the turned part's box, so a wedge turned by 180
    // degrees closes the rectangle at (0, 0), the same position as the first.
    const auto p = melhor_posicao(w2, 180.0, *chapa, uma, c, 0, memo);
    ASSERT_TRUE(p);
    EXPECT_FALSE(polygons_overlap(translate(w2.rotated(180.0), p->x, p->y), uma[0].poligono));
    EXPECT_NEAR(p->x, 0.0, 1e-6);  // the two close a 200 x 100 rectangle
    EXPECT_NEAR(p->y, 0.0, 1e-6);
  }
}

TEST(PosicaoIrregular, PasseDeCompressaoSemMelhoraNaoMudaNada) {
  const NestingConfig c = sem_folga();
  const SheetPtr chapa = Sheet::criar({.largura_mm = 1000, .altura_mm = 500});
  const PartInstance q = instancia(Part::retangular("Q", 100, 100), c);
  std::vector<Colocada> col{colocar(q, 0, 0), colocar(q, 0, 100)};
  NFPCache memo;
  EXPECT_FALSE(passe_de_compressao(col, *chapa, c, 0, memo));
  // Compared exactly, since a pass that returns false must leave the coordinates as they were.
  EXPECT_EQ(col[1].y, 100.0);

  // A loose square has room to improve: one pass takes it from (600, 300) to the place on top of
  // the first.
  std::vector<Colocada> solta{colocar(q, 0, 0), colocar(q, 600, 300)};
  EXPECT_TRUE(passe_de_compressao(solta, *chapa, c, 0, memo));
  EXPECT_NEAR(solta[1].x, 0.0, 1e-6);
  EXPECT_NEAR(solta[1].y, 100.0, 1e-6);
}

// Wedges grow further at their tips than at their backs: laid hypotenuse to hypotenuse, the
// placed nominal parts, not their boxes, keep the kerf and gap apart.
TEST(PosicaoIrregular, PecasAgudasFicamAKerfMaisFolgaUmaDaOutra) {
  NestingConfig c = sem_folga(NestingQuality::ALTA);
  c.kerf_mm = 6.0;
  c.separacao_mm = 1.0;
  const std::vector<PartPtr> parts{
      Part::criar({.nome = "Cunha", .geometry = make_polygon({{0, 0}, {150, 0}, {0, 25}}), .quantidade = 4}),
      Part::criar({.nome = "Seta", .geometry = make_polygon({{0, 0}, {90, 20}, {0, 40}, {25, 20}}), .quantidade = 2})};
  std::vector<PartInstance> inst;
  for (const PartPtr& p : parts)
    for (int i = 0; i < p->quantidade; ++i) inst.push_back(instancia(p, c, i));
  const NestingRequest req(parts, {Sheet::criar({.largura_mm = 400, .altura_mm = 300})}, c);
  for (double giro : {0.0, 90.0, 37.5}) {
    SCOPED_TRACE(giro);
    std::vector<int> ordem;
    std::vector<double> angulos;
    for (int i = 0; i < static_cast<int>(inst.size()); ++i) {
      ordem.push_back(i);
      // Every second piece is turned a further 180 degrees so that long edges can lie against each
      // other. The base angle of 37.5 also covers edges that are not parallel to the sheet.
      angulos.push_back(giro + (i % 2 ? 180.0 : 0.0));
    }
    NFPCache memo;
    const Preenchimento f = posicionar(ordem, angulos, 1, inst, req, memo);
    ASSERT_EQ(f.layouts.size(), 1u);
    const std::vector<Placement>& pl = f.layouts[0].placements;
    // All six pieces must be on the sheet, or the smallest distance below would be taken over
    // fewer pairs.
    ASSERT_EQ(pl.size(), inst.size());
    EXPECT_TRUE(f.layouts[0].fora_da_chapa().empty());
    double menor = INFINITY;
    for (std::size_t a = 0; a < pl.size(); ++a)
      for (std::size_t b = a + 1; b < pl.size(); ++b)
        menor = std::min(menor, distance_between(pl[a].geometry(), pl[b].geometry()));
    // The distances are between nominal outlines, so the 6 mm kerf plus the 1 mm gap must remain;
    // 0.01 allows for rounding.
    EXPECT_GE(menor, 7.0 - 0.01);
  }
}

TEST(MemoNfp, UmPoligonoPorParDePecasEAngulos) {
  const NestingConfig c = sem_folga();
  const PartPtr a = Part::retangular("A", 100, 50);
  NFPCache memo;
  const PartInstance a0 = instancia(a, c, 0), a1 = instancia(a, c, 1);
  const auto n = memo.obter(a0, 0, a1, 90);
  ASSERT_TRUE(n);
  EXPECT_TRUE(memo.obter(a1, 0, a0, 90)->is(*n));  // same parts, same angles
  // Swapping the angles gives a different polygon and a second entry, whereas swapping the copies
  // above reused the first.
  memo.obter(a0, 90, a1, 0);
  EXPECT_EQ(memo.tamanho(), 2u);
  const Bounds b = bounds(*n);
  // The box of a no-fit polygon is the sum of the two parts' boxes: 100 + 50 wide and 50 + 100
  // high.
  EXPECT_NEAR(b.width(), 150.0, 1e-6);
  EXPECT_NEAR(b.height(), 150.0, 1e-6);
}

}  // namespace
}  // namespace ravelin
