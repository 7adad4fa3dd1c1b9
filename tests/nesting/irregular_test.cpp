/*
 * Runs the irregular no-fit-polygon strategy on small jobs and checks what it promises: which
 * parts are placed, which are left over, the warnings, the progress messages and the validity of
 * the layouts. Most tests go through one helper that builds the request, collects the messages and
 * calls nest; two call the static steps for seed angles and scoring directly. The clock is passed
 * in, so time limits play out without waiting. Random parts come from a seeded generator, so a
 * seed printed by a failing check can be replayed.
 */
#include "nesting/strategies/irregular.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/exceptions.h"
#include "core/random.h"
#include "core/sheet.h"
#include "nesting/kerf.h"

namespace ravelin {
namespace {

struct Corrida {
  NestingResult resultado;
  std::vector<std::string> mensagens;
};

// The default clock stands still at zero, so the time limit cannot cut a run short and the outcome
// does not depend on the speed of the machine. The progress callback returns nothing, which lets
// the run go on; the cancelling test returns false instead.
Corrida rodar(std::vector<PartPtr> parts, std::vector<SheetPtr> sheets, NestingConfig c,
              Relogio relogio = [] { return 0.0; }) {
  Corrida r;
  NestingRequest req(std::move(parts), std::move(sheets), c,
                     [&](const std::string& m, double) { r.mensagens.push_back(m); }, relogio);
  IrregularNFPStrategy s;
  r.resultado = s.nest(req);
  return r;
}

int contar(const std::vector<std::string>& ms, const std::string& prefixo) {
  // Searching backwards from position 0 can match only at the start of the message, so this is a
  // prefix test.
  return static_cast<int>(std::count_if(ms.begin(), ms.end(), [&](const std::string& m) { return m.rfind(prefixo, 0) == 0; }));
}

// A right triangle with legs 200 and 100: two of them, one turned by 180 degrees, fill a 200 x 100
// rectangle, which makes pairing worthwhile.
PartPtr cunha(int qtd, RotationPolicy r = RotationPolicy::QUARTER) {
  return Part::criar({.nome = "Cunha", .geometry = make_polygon({{0, 0}, {200, 0}, {0, 100}}), .quantidade = qtd,
                      .rotacao_permitida = r});
}

TEST(EstrategiaIrregular, RapidaFazUmaAvaliacaoEAindaComprime) {
  NestingConfig c;
  c.qualidade = NestingQuality::RAPIDA;
  const Corrida r = rodar({Part::retangular("Q", 100, 100, {.quantidade = 5}), cunha(3)},
                          {Sheet::criar({.largura_mm = 1000, .altura_mm = 500})}, c);
  EXPECT_EQ(r.resultado.iteracoes, 1);
  EXPECT_EQ(r.resultado.estrategia, "irregular");
  EXPECT_EQ(contar(r.mensagens, "Testando arranjo 1"), 1);
  EXPECT_EQ(contar(r.mensagens, "Melhorando"), 0);
  EXPECT_GE(contar(r.mensagens, "Apertando a chapa 1 (passe 1)"), 1);
  EXPECT_EQ(r.mensagens.front(), "Testando arranjo 1 · melhor até agora: 1 chapa");
  EXPECT_EQ(r.resultado.total_pecas_posicionadas(), 8);
  EXPECT_TRUE(r.resultado.layouts[0].eh_valido());
}

TEST(EstrategiaIrregular, SementeAlternadaDaCunha) {
  NestingConfig c;
  const PartPtr w = cunha(4);
  const PartPtr fixa = Part::criar({.nome = "Fixa", .geometry = make_polygon({{0, 0}, {200, 0}, {0, 100}}),
                                    .quantidade = 2, .rotacao_permitida = RotationPolicy::NONE});
  NestingRequest req({w, fixa}, {Sheet::criar({.largura_mm = 1000, .altura_mm = 500})}, c);
  // One entry per copy, in request order: four wedges, then the two fixed ones, hence six angles
  // in each set below.
  const auto inst = BaseNestingStrategy::expandir_instancias(req);
  const auto sets = IrregularNFPStrategy::angulos_semente(inst, c);
  EXPECT_EQ(sets[0], (std::vector<double>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sets[1], (std::vector<double>{0, 180, 0, 180, 0, 0}));  // "nenhuma" finds no pair
  EXPECT_EQ(sets[2], (std::vector<double>{90, 90, 90, 90, 0, 0}));  // narrowest box standing
}

TEST(EstrategiaIrregular, SobrasSemEspacoEPecasGrandesDemais) {
  NestingConfig c;
  c.qualidade = NestingQuality::RAPIDA;
  // With no kerf four 100 mm squares fill the 200 x 200 sheet exactly, so the fifth is left over
  // for lack of space. Any kerf would change that count.
  c.kerf_mm = 0.0;
  const PartPtr q = Part::retangular("Q", 100, 100, {.quantidade = 5});
  const PartPtr grande = Part::retangular("G", 300, 300);
  const Corrida r = rodar({q, grande}, {Sheet::criar({.largura_mm = 200, .altura_mm = 200})}, c);
  ASSERT_EQ(r.resultado.nao_posicionadas.size(), 2u);
  EXPECT_EQ(r.resultado.nao_posicionadas[0].part, q);
  EXPECT_EQ(r.resultado.nao_posicionadas[0].quantidade, 1);
  EXPECT_EQ(r.resultado.nao_posicionadas[0].motivo, "Sem espaco nas chapas disponiveis");
  EXPECT_EQ(r.resultado.nao_posicionadas[1].part, grande);
  // Only the 300 mm part is counted here: the leftover square fits the sheet by size and is
  // reported just through its reason.
  EXPECT_EQ(r.resultado.avisos, (std::vector<std::string>{"1 peça(s) maiores que a chapa ficaram de fora do plano."}));
  EXPECT_EQ(r.resultado.total_pecas_posicionadas(), 4);

  const Corrida vazia = rodar({Part::retangular("Z", 10, 10, {.quantidade = 0})},
                              {Sheet::criar({.largura_mm = 200, .altura_mm = 200})}, c);
  EXPECT_EQ(vazia.resultado.avisos, (std::vector<std::string>{"Nenhuma peça com quantidade maior que zero."}));
}

TEST(EstrategiaIrregular, TempoEsgotadoEAviso) {
  NestingConfig c;
  c.tempo_limite_s = 10.0;
  double t = 0.0;
  // Each reading moves the clock on by 4 s, so the 10 s limit runs out after a few readings, yet
  // at least one evaluation must still be returned.
  const Corrida r = rodar({Part::retangular("Q", 100, 100, {.quantidade = 3}), cunha(2)},
                          {Sheet::criar({.largura_mm = 1000, .altura_mm = 500})}, c, [&] { return t += 4.0; });
  EXPECT_GE(r.resultado.iteracoes, 1);
  ASSERT_FALSE(r.resultado.avisos.empty());
  EXPECT_EQ(r.resultado.avisos.back(), "Tempo limite de 10s atingido após " + std::to_string(r.resultado.iteracoes) +
                                           " avaliação(ões); devolvido o melhor arranjo encontrado.");
}

TEST(EstrategiaIrregular, NotaDaUltimaChapaEmDegrausMeioParaPar) {
  NestingConfig c;
  auto layout_com = [](double area_mm2) {
    Layout l{Sheet::criar({.largura_mm = 1000, .altura_mm = 1000})};
    // The height is fixed at 100, so the width carries the area: 75000 gives a 750 x 100 part.
    l.placements.push_back(Placement(Part::retangular("A", area_mm2 / 100.0, 100.0), 0, 0));
    return l;
  };
  // The sheet has 1000000 mm2, so the two areas fill 7.5% and 12.5% of it. In steps of 5% these
  // are 1.5 and 2.5, and both round to the even 2; rounding halves up would give 2 and 3.
  EXPECT_EQ(IrregularNFPStrategy::notar({layout_com(75000)}, 0, c)[2], 2.0);
  EXPECT_EQ(IrregularNFPStrategy::notar({layout_com(125000)}, 0, c)[2], 2.0);
  // With no layouts at all the score must still work, and its first component is the number of
  // parts left out.
  EXPECT_EQ(IrregularNFPStrategy::notar({}, 3, c)[0], 3.0);
}

// The angles grow in even steps and only the radius varies, between 0.55 r and r, so the outline
// is often concave but never crosses itself.
Contour estrela(GeradorAleatorio& g, double cx, double cy, double r) {
  const int n = 5 + static_cast<int>(g.inteiro_abaixo(6));
  Contour c;
  for (int k = 0; k < n; ++k) {
    const double t = 2 * M_PI * k / n;
    const double rr = r * g.uniforme(0.55, 1.0);
    c.push_back({cx + rr * std::cos(t), cy + rr * std::sin(t)});
  }
  return c;
}

std::vector<PartPtr> pecas_aleatorias(std::uint64_t semente) {
  // Every draw comes from this one generator, so adding, removing or reordering draws changes the
  // parts behind each seed, including the seeds picked below for a particular overlap.
  GeradorAleatorio g(static_cast<std::int64_t>(semente));
  std::vector<PartPtr> parts;
  for (int i = 0; i < 4; ++i) {
    const double r = g.uniforme(40, 120);
    std::vector<Contour> furos;
    // The hole's corners lie about 0.28 r from the centre, while the star's edges stay at least
    // 0.44 r away even with five points at the smallest radius, so the hole always falls inside
    // the material.
    if (i % 2 == 0) furos.push_back({{-r * 0.2, -r * 0.2}, {-r * 0.2, r * 0.2}, {r * 0.2, r * 0.2}, {r * 0.2, -r * 0.2}});
    const RotationPolicy pol = i == 3 ? RotationPolicy::FREE : RotationPolicy::QUARTER;
    parts.push_back(Part::criar({.nome = "P" + std::to_string(i), .geometry = make_polygon(estrela(g, 0, 0, r), furos),
                                 .quantidade = 1 + static_cast<int>(g.inteiro_abaixo(3)), .rotacao_permitida = pol}));
  }
  return parts;
}

NestingConfig config_com_folgas(NestingQuality q) {
  NestingConfig c;
  c.kerf_mm = 0.3;
  c.separacao_mm = 1.0;
  c.distancia_borda_mm = 2.0;
  c.qualidade = q;
  c.passos_rotacao_livre = 6;
  return c;
}

std::vector<SheetPtr> duas_chapas() {
  return {Sheet::criar({.largura_mm = 500, .altura_mm = 300, .quantidade = 2, .margem_mm = 5})};
}

TEST(EstrategiaIrregular, PlanosAleatoriosSemSobreposicaoDentroDaChapaECompletos) {
  for (std::uint64_t semente : {1u, 2u, 3u, 4u, 5u}) {
    const std::vector<PartPtr> parts = pecas_aleatorias(semente);
    int total = 0;
    for (const PartPtr& p : parts) total += p->quantidade;
    const Corrida a = rodar(parts, duas_chapas(), config_com_folgas(NestingQuality::RAPIDA));
    // Placed and unplaced copies must add up to the quantity asked for: a part may be left out,
    // but not lost or duplicated.
    int colocadas = a.resultado.total_pecas_posicionadas();
    for (const UnplacedPart& u : a.resultado.nao_posicionadas) colocadas += u.quantidade;
    EXPECT_EQ(colocadas, total) << semente;
    for (const Layout& l : a.resultado.layouts) {
      EXPECT_TRUE(l.sobreposicoes().empty()) << semente;
      EXPECT_TRUE(l.fora_da_chapa().empty()) << semente;
    }
  }
}

// Without kerf or gap the nesting outlines are the cut outlines: a no-fit position that
// sinks a part into its neighbour by the no-fit polygons' grid would be a real overlap, and
// the engine would take the part out of the plan.
TEST(EstrategiaIrregular, SemFolgaNenhumaSobreposicaoDeGrade) {
  // Seeds whose plans sank a part by the grid while any overlap under the relative tolerance
  // was accepted.
  for (std::uint64_t semente : {46u, 56u}) {
    NestingConfig c;
    c.kerf_mm = 0;
    c.separacao_mm = 0;
    c.qualidade = NestingQuality::RAPIDA;
    c.passos_rotacao_livre = 6;
    const Corrida a = rodar(pecas_aleatorias(semente), duas_chapas(), c);
    for (const Layout& l : a.resultado.layouts) EXPECT_TRUE(l.sobreposicoes().empty()) << semente;
  }
}

TEST(EstrategiaIrregular, MesmaSementeComTempoFolgadoDaPlanosIguais) {
  std::vector<PartPtr> parts = pecas_aleatorias(7);
  // The parts are cut down after generation, so the two kept are the same ones seed 7 gives in a
  // full set.
  parts.resize(2);
  NestingConfig c = config_com_folgas(NestingQuality::EQUILIBRADA);
  // Both runs use the still clock; with a real one the limit could stop them after different
  // numbers of evaluations and the plans could differ.
  const Corrida a = rodar(parts, duas_chapas(), c);
  const Corrida b = rodar(parts, duas_chapas(), c);
  // With a single evaluation the comparison would say nothing about the repeatability of the
  // search that follows the first arrangement.
  EXPECT_GT(a.resultado.iteracoes, 1);
  EXPECT_EQ(a.resultado.iteracoes, b.resultado.iteracoes);
  EXPECT_EQ(a.mensagens, b.mensagens);
  // Fatal on mismatch, because the loop indexes the second run's layouts by the first run's count.
  ASSERT_EQ(a.resultado.layouts.size(), b.resultado.layouts.size());
  for (std::size_t k = 0; k < a.resultado.layouts.size(); ++k) {
    EXPECT_EQ(a.resultado.layouts[k].placements, b.resultado.layouts[k].placements);
    EXPECT_TRUE(a.resultado.layouts[k].eh_valido());
  }
}

TEST(EstrategiaIrregular, CancelarNumaAvaliacao) {
  NestingConfig c;
  NestingRequest req({Part::retangular("Q", 100, 100)}, {Sheet::criar({.largura_mm = 500, .altura_mm = 500})}, c,
                     [](const std::string&, double) { return false; }, [] { return 0.0; });
  IrregularNFPStrategy s;
  EXPECT_THROW(s.nest(req), NestingCancelledError);
}

}  // namespace
}  // namespace ravelin
