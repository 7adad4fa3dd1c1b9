// Rules of the irregular placement and search that a plain run does not show: the gravity
// override, the overlap-test budget, contact deciding at high quality, the compression pass
// and its undo, the fill across the stock and the ranking by remnants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "core/concatenar.h"
#include "core/random.h"
#include "nesting/contato_encaixe.h"
#include "nesting/criterio_posicao.h"
#include "nesting/request.h"
#include "nesting/strategies/irregular.h"
#include "pedidos.h"

namespace ravelin {
namespace {

using teste::colocar;
using teste::instancia;

NestingConfig qualidade(NestingQuality q) {
  return teste::config([&](NestingConfigCampos& c) { c.qualidade = q; });
}

PartPtr triangulo(const std::string& nome, double w, double h, int qtd = 1,
                  RotationPolicy r = RotationPolicy::QUARTER) {
  return Part::criar({.nome = nome, .geometry = make_polygon({{0, 0}, {w, 0}, {0, h}}), .quantidade = qtd,
                      .rotacao_permitida = r});
}

void perto(const std::optional<Point>& p, double x, double y, const std::string& caso) {
  ASSERT_TRUE(p) << caso;
  EXPECT_NEAR(p->x, x, 1e-6) << caso;
  EXPECT_NEAR(p->y, y, 1e-6) << caso;
}

TEST(RegrasIrregulares, GravidadeSobrepoeARegra) {
  struct Caso {
    std::string gravidade;
    double largura, altura;
    int regra;
    std::string modo, eixo;
    Point segunda;  // where a second 100 mm square goes beside one in the corner
  };
  const std::vector<Caso> casos{
      {"esquerda", 3000, 1500, 0, "faixa", "x", {0, 100}},
      {"esquerda", 3000, 1500, 1, "faixa", "x", {0, 100}},
      {"esquerda", 1500, 3000, 2, "faixa", "x", {0, 100}},
      {"inferior", 3000, 1500, 0, "faixa", "y", {100, 0}},
      {"inferior", 1500, 3000, 1, "faixa", "y", {100, 0}},
      {"inferior", 1500, 3000, 2, "faixa", "y", {100, 0}},
      {"inferior_esquerda", 3000, 1500, 0, "faixa", "x", {0, 100}},
      {"inferior_esquerda", 3000, 1500, 1, "compacta", "x", {100, 0}},  // equal cost: lower first
      {"inferior_esquerda", 3000, 1500, 2, "faixa", "y", {100, 0}},
      {"inferior_esquerda", 3000, 1500, 3, "faixa", "x", {0, 100}},
      {"inferior_esquerda", 3000, 1500, -1, "faixa", "y", {100, 0}},
      {"inferior_esquerda", 1500, 3000, 0, "faixa", "y", {100, 0}},
      {"inferior_esquerda", 1500, 3000, 1, "compacta", "y", {0, 100}},
      {"inferior_esquerda", 1500, 3000, 2, "faixa", "x", {0, 100}},
      {"inferior_esquerda", 1000, 1000, 0, "faixa", "x", {0, 100}},  // a square sheet advances along x
      {"inferior_esquerda", 1000, 1000, 2, "faixa", "y", {100, 0}},
      {"superior", 1500, 3000, 0, "faixa", "y", {100, 0}},  // an unknown text follows the rules
      {"superior", 1500, 3000, 2, "faixa", "x", {0, 100}},
  };
  for (const Caso& k : casos) {
    const std::string nome = k.gravidade + " " + std::to_string(k.regra) + " em " +
                             std::to_string(static_cast<int>(k.largura)) + "x" +
                             std::to_string(static_cast<int>(k.altura));
    NestingConfig c = teste::config();
    c.gravidade = k.gravidade;
    const SheetPtr s = teste::chapa(k.largura, k.altura);
    EXPECT_EQ(modo_e_eixo(*s, c, k.regra), std::make_pair(k.modo, k.eixo)) << nome;
    const PartInstance q = instancia(Part::retangular("Q", 100, 100), c);
    const Criterio crit = Criterio::para(*s, q.rotated(0), c, k.regra);
    EXPECT_EQ(std::make_pair(crit.modo, crit.eixo_avanco), std::make_pair(k.modo, k.eixo)) << nome;
    NFPCache memo;
    perto(melhor_posicao(q, 0, *s, {colocar(q, 0, 0)}, c, k.regra, memo), k.segunda.x, k.segunda.y, nome);
  }
}

// A part whose placed outline is much larger than the outline its no-fit polygons come
// from: every candidate inside the large outline passes the polygons and fails the overlap
// test. The small outline is a regular n-gon, so its no-fit polygon with a square adds n + 4
// candidates, all failing, to the two failing corners on the left of the sheet. The walk
// stops at the 25th candidate only once one passed: with 25 failing ones the 26th is taken,
// and only when every candidate fails does the part go to the next sheet.
TEST(RegrasIrregulares, QuandoNenhumDosVinteECincoPassaACaminhadaSegueAteOFim) {
  const SheetPtr s = teste::chapa(1000, 1000);
  struct Caso {
    int lados;
    double largura_grande;  // of the large outline, from the sheet's left edge
    int falham;
    std::optional<Point> esperado;
    int alem;  // placements found past the first 25 candidates
  };
  const std::vector<Caso> casos{
      {18, 900, 24, Point{950, 0}, 0},  // the 25th candidate is the first that passes
      {19, 900, 25, Point{950, 0}, 1},  // the 26th
      {19, 1000, 27, std::nullopt, 0},  // none passes: the next sheet
  };
  for (NestingQuality q : {NestingQuality::RAPIDA, NestingQuality::ALTA}) {
    const NestingConfig c = qualidade(q);
    const PartInstance quadrado = instancia(Part::retangular("Q", 50, 50), c);
    for (const Caso& k : casos) {
      const Polygon grande = rectangle(k.largura_grande, 1000);
      Contour ngono;
      for (int v = 0; v < k.lados; ++v) {
        const double t = 2 * M_PI * v / k.lados + 0.1;
        ngono.push_back({5 * std::cos(t), 5 * std::sin(t)});
      }
      const PartInstance pequena = instancia(Part::criar({.nome = "N", .geometry = make_polygon(ngono)}), c);
      const std::vector<Colocada> colocadas{Colocada{pequena, 0, 400, 500, grande}};
      NFPCache memo;
      const Polygon nfp = translate(*memo.obter(pequena, 0, quadrado, 0), 400, 500);
      int falham = 0;
      for (Point p : candidatos(Bounds{0, 0, 950, 950}, {nfp}))
        falham += polygons_overlap(translate(quadrado.rotated(0), p.x, p.y), grande) ? 1 : 0;
      const std::string caso =
          std::string(q == NestingQuality::RAPIDA ? "rapida " : "alta ") + std::to_string(k.falham);
      ASSERT_EQ(falham, k.falham) << caso;
      int alem = 0;
      const auto p = melhor_posicao(quadrado, 0, *s, colocadas, c, 0, memo, &alem);
      if (k.esperado)
        perto(p, k.esperado->x, k.esperado->y, caso);  // (950, 0) is scored after every failing one
      else
        EXPECT_FALSE(p) << caso;
      EXPECT_EQ(alem, k.alem) << caso;
    }
  }
}

// A low part and a tall one with a gap between them: at (100, 0) and at (200, 0) the square
// costs the same and the first comes first; only (200, 0) lies along the tall part.
TEST(RegrasIrregulares, ContatoDecideQuandoAQualidadeRefina) {
  struct Caso {
    NestingQuality q;
    double baixa, alta;  // heights of the parts at x = 0 and x = 300
    Point esperado;
  };
  const std::vector<Caso> casos{
      {NestingQuality::RAPIDA, 20, 100, {100, 0}},      // the first that passes
      {NestingQuality::EQUILIBRADA, 20, 100, {200, 0}},  // contact 100 against 20
      {NestingQuality::ALTA, 20, 100, {200, 0}},
      // Equal contact on both sides; on top of the low part the contact would win, but its
      // cost lies above the window of 0.06 and it is never refined.
      {NestingQuality::ALTA, 40, 40, {100, 0}},
  };
  const SheetPtr s = teste::chapa(1000, 500);
  for (const Caso& k : casos) {
    const NestingConfig c = qualidade(k.q);
    const std::string caso = std::to_string(c.candidatos_refinados()) + " " + std::to_string(k.baixa);
    const PartInstance m = instancia(Part::retangular("M", 100, 100), c);
    const std::vector<Colocada> colocadas{colocar(instancia(Part::retangular("B", 100, k.baixa), c), 0, 0),
                                          colocar(instancia(Part::retangular("A", 100, k.alta), c), 300, 0)};
    const Criterio crit = Criterio::para(*s, m.rotated(0), c, 0);
    const Bounds atuais{0, 0, 400, std::max(k.baixa, k.alta)};
    EXPECT_LT(crit.nota(100, 0, 100, 100, atuais), crit.nota(200, 0, 100, 100, atuais)) << caso;
    NFPCache memo;
    perto(melhor_posicao(m, 0, *s, colocadas, c, 0, memo), k.esperado.x, k.esperado.y, caso);
  }
  // The row above the window: on top of the low part the refined score would be the best.
  const NestingConfig c = qualidade(NestingQuality::ALTA);
  const PartInstance m = instancia(Part::retangular("M", 100, 100), c);
  const Criterio crit = Criterio::para(*s, m.rotated(0), c, 0);
  const Bounds atuais{0, 0, 400, 40};
  const std::vector<Polygon> baixa{rectangle(100, 40)}, alta{rectangle(100, 40, {300, 0})};
  const NotaPosicao ao_lado = crit.nota(100, 0, 100, 100, atuais);
  const NotaPosicao em_cima = crit.nota(0, 40, 100, 100, atuais);
  EXPECT_GT(em_cima[0], ao_lado[0] + TOLERANCIA_ENCAIXE);
  EXPECT_LT(crit.refinar(em_cima, contato_mm(halo_de(rectangle(100, 100, {0, 40})), baixa)),
            crit.refinar(ao_lado, contato_mm(halo_de(rectangle(100, 100, {100, 0})), baixa)));
}

TEST(RegrasIrregulares, PasseDeCompressaoVisitaDoMaisFundoEVeAsOutrasJaMovidas) {
  const NestingConfig c = teste::config();
  const SheetPtr s = teste::chapa(1000, 500);
  const PartInstance q = instancia(Part::retangular("Q", 100, 100), c);
  // b (x + y = 700) goes first, to the top of a; c then sits on b where it is now. Visited in
  // list order, c would go beside a and b on top of a.
  std::vector<Colocada> col{colocar(q, 0, 0), colocar(q, 0, 350), colocar(q, 700, 0)};
  NFPCache memo;
  EXPECT_TRUE(passe_de_compressao(col, *s, c, 0, memo));
  EXPECT_NEAR(col[0].y, 0.0, 1e-9);
  EXPECT_NEAR(col[2].x, 0.0, 1e-6);
  EXPECT_NEAR(col[2].y, 100.0, 1e-6);
  EXPECT_NEAR(col[1].x, 0.0, 1e-6);
  EXPECT_NEAR(col[1].y, 200.0, 1e-6);
  const Bounds b = bounds(col[1].poligono);
  EXPECT_NEAR(b.minx, 0.0, 1e-6);
  EXPECT_NEAR(b.miny, 200.0, 1e-6);
  EXPECT_FALSE(passe_de_compressao(col, *s, c, 0, memo));
}

TEST(RegrasIrregulares, PreenchimentoDescartaChapaSemPecaEGuardaAsPendentesEmOrdem) {
  const NestingConfig c = teste::config();
  const PartPtr grande = Part::retangular("G", 200, 200), pequena = Part::retangular("P", 100, 100);
  const std::vector<PartInstance> inst{instancia(grande, c), instancia(pequena, c), instancia(grande, c, 1)};
  struct Caso {
    double sobra;  // side of the remnant served first
    std::vector<std::vector<int>> por_chapa;
  };
  const std::vector<Caso> casos{
      {150, {{1}, {0, 2}}},  // the remnant takes the small one; the large wait, in order
      {80, {{0, 1, 2}}},     // nothing fits the remnant: discarded, numbering starts at 1
  };
  for (const Caso& k : casos) {
    const SheetPtr sobra = Sheet::criar({.largura_mm = k.sobra, .altura_mm = k.sobra, .eh_sobra = true});
    const SheetPtr inteira = teste::chapa(1000, 300);
    const NestingRequest req({grande, pequena}, {inteira, sobra}, c);
    NFPCache memo;
    const Preenchimento p = posicionar({0, 1, 2}, {0, 0, 0}, 0, inst, req, memo);
    ASSERT_EQ(p.layouts.size(), k.por_chapa.size()) << k.sobra;
    EXPECT_TRUE(p.sobrando.empty());
    for (std::size_t l = 0; l < p.layouts.size(); ++l) {
      EXPECT_EQ(p.layouts[l].numero, static_cast<int>(l) + 1);
      std::vector<int> nums;
      for (const Colocada& col : p.colocadas_por_chapa[l])
        nums.push_back(col.instancia.part == pequena ? 1 : col.instancia.indice * 2);
      EXPECT_EQ(nums, k.por_chapa[l]) << k.sobra << " chapa " << l + 1;
      EXPECT_EQ(p.layouts[l].placements.size(), nums.size());
    }
    EXPECT_EQ(p.layouts.back().sheet->largura_mm, 1000.0);
    EXPECT_EQ(req.sheets[0]->quantidade, 1);  // the fill's supply is its own
  }
}

struct Corrida {
  NestingResult resultado;
  std::vector<std::string> mensagens;
  std::vector<double> fracoes;
};

// One run with an injected clock; the hook may move the clock on a message.
Corrida correr(std::vector<PartPtr> parts, std::vector<SheetPtr> sheets, const NestingConfig& c,
               std::function<void(const std::string&, double&)> ao_reportar = {}) {
  Corrida r;
  double t = 0.0;
  NestingRequest req(
      std::move(parts), std::move(sheets), c,
      [&](const std::string& m, double f) {
        r.mensagens.push_back(m);
        r.fracoes.push_back(f);
        if (ao_reportar) ao_reportar(m, t);
      },
      [&] { return t; });
  IrregularNFPStrategy s;
  r.resultado = s.nest(req);
  return r;
}

bool reportou(const Corrida& r, const std::string& m) {
  return std::find(r.mensagens.begin(), r.mensagens.end(), m) != r.mensagens.end();
}

// The single arrangement of "rapida" (difficulty order, compact angles, rule 0), filled
// directly, and its first compression pass.
struct Arranjo {
  Preenchimento antes;
  std::vector<Layout> depois;
  bool moveu = false;
};

Arranjo arranjo_rapido(const std::vector<PartPtr>& parts, const SheetPtr& s, const NestingConfig& c) {
  const NestingRequest req(parts, {s}, c);
  const std::vector<PartInstance> inst = BaseNestingStrategy::expandir_instancias(req);
  std::vector<int> ordem(inst.size());
  std::iota(ordem.begin(), ordem.end(), 0);  // the parts below are given largest first
  const std::vector<PartInstance> dificeis = BaseNestingStrategy::ordenar_por_dificuldade(inst);
  for (std::size_t k = 0; k < inst.size(); ++k) EXPECT_EQ(dificeis[k].part, inst[k].part);
  Arranjo a;
  NFPCache memo;
  a.antes = posicionar(ordem, IrregularNFPStrategy::angulos_semente(inst, c)[0], 0, inst, req, memo);
  std::vector<Colocada> copia = a.antes.colocadas_por_chapa.at(0);
  a.moveu = passe_de_compressao(copia, *s, c, 0, memo);
  a.depois = a.antes.layouts;
  a.depois[0].placements.clear();
  for (const Colocada& col : copia) a.depois[0].placements.push_back(colocada_para_placement(col));
  return a;
}

TEST(RegrasIrregulares, CompressaoQuePioraOJobEDesfeitaEAChapaNaoEApertadaDeNovo) {
  const NestingConfig c = qualidade(NestingQuality::RAPIDA);
  struct Caso {
    std::vector<PartPtr> parts;
    bool piora;
  };
  const std::vector<Caso> casos{
      // Moving a wedge closer chops the largest remnant.
      {{triangulo("T0", 382, 91), triangulo("T1", 69, 341, 2)}, true},
      // Here the same pass leaves less scrap and is kept.
      {{triangulo("T0", 327, 123, 2), triangulo("T1", 108, 135, 2)}, false},
  };
  for (const Caso& k : casos) {
    const SheetPtr s = teste::chapa(1000, 600);
    const Arranjo a = arranjo_rapido(k.parts, s, c);
    ASSERT_TRUE(a.moveu);
    const auto antes = IrregularNFPStrategy::notar(a.antes.layouts, 0, c);
    const auto depois = IrregularNFPStrategy::notar(a.depois, 0, c);
    ASSERT_EQ(depois > antes, k.piora);

    const Corrida r = correr(k.parts, {s}, c);
    ASSERT_EQ(r.resultado.layouts.size(), 1u);
    EXPECT_TRUE(reportou(r, "Apertando a chapa 1 (passe 1)"));
    EXPECT_EQ(reportou(r, "Apertando a chapa 1 (passe 2)"), !k.piora);
    const Layout& final = r.resultado.layouts[0];
    EXPECT_TRUE(final.eh_valido());
    EXPECT_EQ(final.numero, 1);
    if (k.piora) {
      EXPECT_EQ(final.placements, a.antes.layouts[0].placements);
    } else {
      EXPECT_NE(final.placements, a.antes.layouts[0].placements);
      EXPECT_LE(IrregularNFPStrategy::notar(r.resultado.layouts, 0, c), depois);
    }
  }
}

TEST(RegrasIrregulares, CompressaoParaQuandoOTempoAcabaTambemNasChapasSeguintes) {
  NestingConfig c = qualidade(NestingQuality::RAPIDA);
  c.tempo_limite_s = 5.0;
  const std::vector<PartPtr> parts{Part::retangular("Q", 100, 100, {.quantidade = 2})};
  auto chapas = [] { return std::vector<SheetPtr>{teste::chapa(150, 150, 2)}; };

  const Corrida livre = correr(parts, chapas(), c);
  EXPECT_TRUE(reportou(livre, "Apertando a chapa 1 (passe 1)"));
  EXPECT_TRUE(reportou(livre, "Apertando a chapa 2 (passe 1)"));
  EXPECT_TRUE(livre.resultado.avisos.empty());

  const Corrida cortada = correr(parts, chapas(), c, [](const std::string& m, double& t) {
    if (m.rfind("Apertando", 0) == 0) t = 10.0;
  });
  EXPECT_TRUE(reportou(cortada, "Apertando a chapa 1 (passe 1)"));
  EXPECT_FALSE(reportou(cortada, "Apertando a chapa 2 (passe 1)"));
  EXPECT_EQ(cortada.resultado.layouts.size(), 2u);

  // Time already over after the one evaluation: the warning, and no compression at all.
  const Corrida esgotada = correr(parts, chapas(), c, [](const std::string&, double& t) { t = 10.0; });
  EXPECT_EQ(esgotada.resultado.iteracoes, 1);
  EXPECT_EQ(std::count_if(esgotada.mensagens.begin(), esgotada.mensagens.end(),
                          [](const std::string& m) { return m.rfind("Apertando", 0) == 0; }),
            0);
  EXPECT_EQ(esgotada.resultado.avisos,
            (std::vector<std::string>{
                "Tempo limite de 5s atingido após 1 avaliação(ões); devolvido o melhor arranjo encontrado."}));
  EXPECT_EQ(esgotada.resultado.total_pecas_posicionadas(), 2);
}

// On a square sheet two squares stacked or side by side leave the same remnant and scrap:
// every arrangement ties, and the first one evaluated (rule 0: stacked) stays the best.
TEST(RegrasIrregulares, EmpateNaoTiraOMelhorDoPrimeiro) {
  const std::vector<PartPtr> parts{Part::retangular("A", 100, 100), Part::retangular("B", 100, 100)};
  const Corrida rapida = correr(parts, {teste::chapa(1000, 1000)}, qualidade(NestingQuality::RAPIDA));
  const Corrida busca = correr(parts, {teste::chapa(1000, 1000)}, qualidade(NestingQuality::EQUILIBRADA));
  EXPECT_GT(busca.resultado.iteracoes, 10);
  ASSERT_EQ(busca.resultado.layouts.size(), 1u);
  const std::vector<Placement>& ps = busca.resultado.layouts[0].placements;
  EXPECT_EQ(ps, rapida.resultado.layouts.at(0).placements);
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(ps[1].x_mm, 0.0);
  EXPECT_EQ(ps[1].y_mm, 100.0);
}

// The bar follows the search window's time, not the evaluations; compression reports 1.
TEST(RegrasIrregulares, ProgressoSegueOTempoDaJanelaDeBusca) {
  const std::vector<PartPtr> parts{Part::retangular("Q", 100, 100, {.quantidade = 2})};
  auto chapas = [] { return std::vector<SheetPtr>{teste::chapa(150, 150, 2)}; };

  const Corrida rapida = correr(parts, chapas(), qualidade(NestingQuality::RAPIDA));
  ASSERT_FALSE(rapida.mensagens.empty());
  EXPECT_EQ(rapida.mensagens[0], "Testando arranjo 1 · melhor até agora: 2 chapas");
  EXPECT_EQ(rapida.fracoes[0], 1.0);  // a window of 0 is over at once

  // 30 s × 0.35: at 2.1 s a fifth of the window has gone.
  const Corrida busca = correr(parts, chapas(), qualidade(NestingQuality::EQUILIBRADA),
                               [](const std::string&, double& t) { t = 2.1; });
  ASSERT_GT(busca.mensagens.size(), 12u);
  EXPECT_EQ(busca.fracoes[0], 0.0);
  EXPECT_EQ(busca.mensagens[1], "Testando arranjo 2 · melhor até agora: 2 chapas");
  EXPECT_DOUBLE_EQ(busca.fracoes[1], 0.2);
  EXPECT_EQ(busca.mensagens[10], "Melhorando o arranjo (11 testados) · melhor até agora: 2 chapas");
  EXPECT_DOUBLE_EQ(busca.fracoes[10], 0.2);
  for (std::size_t k = 0; k < busca.mensagens.size(); ++k)
    if (busca.mensagens[k].rfind("Apertando", 0) == 0) {
      EXPECT_EQ(busca.fracoes[k], 1.0) << busca.mensagens[k];
    }
  EXPECT_EQ(busca.mensagens.back(), "Apertando a chapa 2 (passe 1)");
}

TEST(RegrasIrregulares, MaiorSobraPesaAntesDoRefugo) {
  // Equal part area (1.5 m²) on equal sheets: one remnant of 1.2 m² with 0.3 m² of scrap
  // beside a wedge, against two of 0.7 m² with 0.1 m² of scrap.
  const NestingConfig c = teste::config();
  auto layout = [](std::vector<Placement> ps) {
    Layout l{teste::chapa(3000, 1000)};
    l.placements = std::move(ps);
    return l;
  };
  const Layout uma = layout({Placement(Part::retangular("R", 1200, 1000), 0, 0),
                             Placement(triangulo("T", 600, 1000), 1200, 0)});
  const Layout duas = layout({Placement(Part::retangular("R", 1400, 1000), 700, 0),
                              Placement(triangulo("T", 200, 1000), 2100, 0)});
  const auto f_uma = IrregularNFPStrategy::notar({uma}, 0, c);
  const auto f_duas = IrregularNFPStrategy::notar({duas}, 0, c);
  EXPECT_EQ(f_uma, (IrregularNFPStrategy::Fitness{0, 1, 30, -120, 300000, 1500000}));
  EXPECT_EQ(f_duas, (IrregularNFPStrategy::Fitness{0, 1, 30, -70, 100000, 1500000}));
  EXPECT_LT(f_uma, f_duas);
}

TEST(RegrasIrregulares, PecaSemRotacaoFicaEmZeroEmTodaABusca) {
  // Wedges close rectangles only when half of them turn; fixed ones never may.
  NestingConfig c = qualidade(NestingQuality::EQUILIBRADA);
  c.tempo_limite_s = 4.0;  // each report moves the clock on: about 30 arrangements
  const PartPtr fixa = triangulo("Fixa", 200, 100, 6, RotationPolicy::NONE);
  const PartPtr livre = triangulo("Livre", 200, 100, 6);
  const Corrida r = correr({fixa, livre}, {teste::chapa(620, 420)}, c, [](const std::string&, double& t) { t += 0.05; });
  EXPECT_GT(r.resultado.iteracoes, 20);
  bool girou_livre = false;
  for (const Layout& l : r.resultado.layouts)
    for (const Placement& p : l.placements) {
      if (p.part == fixa) {
        EXPECT_EQ(p.angulo_graus, 0.0);
      }
      if (p.part == livre && p.angulo_graus != 0.0) girou_livre = true;
    }
  EXPECT_TRUE(girou_livre);
}

Contour poligono_aleatorio(GeradorAleatorio& g, double r) {
  const int n = 5 + static_cast<int>(g.inteiro_abaixo(5));
  Contour c;
  for (int k = 0; k < n; ++k) {
    const double t = 2 * M_PI * k / n;
    const double rr = r * g.uniforme(0.5, 1.0);
    c.push_back({rr * std::cos(t), rr * std::sin(t)});
  }
  return c;
}

// The refining path (halo, contact, five candidates) with holes large enough to host parts,
// kerf and gap: nothing overlaps, nothing leaves the usable area, every unit is accounted for.
TEST(RegrasIrregulares, PlanosAleatoriosEmAltaComFurosQueHospedam) {
  for (std::int64_t semente : {11, 12, 13}) {
    GeradorAleatorio g(semente);
    std::vector<PartPtr> parts;
    int total = 0;
    for (int i = 0; i < 4; ++i) {
      const double r = g.uniforme(30, 110);
      std::vector<Contour> furos;
      if (i % 2 == 0) {
        const double m = r * 0.3;
        furos.push_back({{-m, -m}, {-m, m}, {m, m}, {m, -m}});
      }
      const int qtd = 1 + static_cast<int>(g.inteiro_abaixo(3));
      total += qtd;
      parts.push_back(Part::criar({.nome = concatenar("P", std::to_string(i)),
                                   .geometry = make_polygon(poligono_aleatorio(g, r), furos),
                                   .quantidade = qtd}));
    }
    parts.push_back(Part::retangular("Miuda", 12, 9, {.quantidade = 3}));
    total += 3;
    NestingConfig c = qualidade(NestingQuality::ALTA);
    c.kerf_mm = 0.4;
    c.separacao_mm = 0.8;
    c.distancia_borda_mm = 3.0;
    c.tempo_limite_s = 1.0;
    int relogio = 0;
    NestingRequest req(parts, {Sheet::criar({.largura_mm = 450, .altura_mm = 280, .quantidade = 2, .margem_mm = 4})},
                       c, {}, [&] { return 0.02 * ++relogio; });
    req.sheets = {c.com_recuo_de_borda(req.sheets[0])};
    IrregularNFPStrategy s;
    const NestingResult res = s.nest(req);
    int contadas = res.total_pecas_posicionadas();
    for (const UnplacedPart& u : res.nao_posicionadas) contadas += u.quantidade;
    EXPECT_EQ(contadas, total) << semente;
    for (const Layout& l : res.layouts) {
      EXPECT_TRUE(l.sobreposicoes().empty()) << semente;
      EXPECT_TRUE(l.fora_da_chapa().empty()) << semente;
    }
  }
}

}  // namespace
}  // namespace ravelin
