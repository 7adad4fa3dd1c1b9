#include "nesting/strategies/rectangular.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/concatenar.h"
#include "core/random.h"
#include "pedidos.h"
#include "nesting/compacidade.h"
#include "nesting/engine.h"

namespace ravelin {
namespace {

using teste::chapa;
using teste::config;
using teste::peca;

// A mixed job of rectangles that no single attempt fills perfectly.
std::vector<PartPtr> job_misto(std::uint64_t semente = 7, int tipos = 12) {
  GeradorAleatorio g(static_cast<std::int64_t>(semente));
  std::vector<PartPtr> parts;
  for (int i = 0; i < tipos; ++i)
    parts.push_back(peca(concatenar("P", std::to_string(i)), static_cast<double>(g.inteiro_entre(80, 700)),
                         static_cast<double>(g.inteiro_entre(60, 500)), static_cast<int>(g.inteiro_entre(1, 3))));
  return parts;
}

using Plano = std::vector<std::vector<std::tuple<std::string, int, double, double, double>>>;

Plano plano(const NestingResult& r) {
  Plano p;
  for (const Layout& l : r.layouts) {
    p.emplace_back();
    for (const Placement& pl : l.placements) p.back().emplace_back(pl.part->nome, pl.instancia, pl.x_mm, pl.y_mm, pl.angulo_graus);
  }
  return p;
}

TEST(RectangularBinPacking, SeisPecasGiradasEnchemAChapaNaPrimeiraTentativa) {
  // The last report is repeated while a batch of attempts runs side by side, as often as the
  // machine's speed makes it: repeats are left out.
  std::vector<std::string> relatos;
  const auto anotar = [](std::vector<std::string>& em) {
    return [&em](const std::string& m, double) {
      if (em.empty() || em.back() != m) em.push_back(m);
    };
  };
  const NestingResult r =
      NestingEngine().nest({peca("L", 1000, 500, 6)}, {chapa(3000, 1000)}, config(), anotar(relatos));
  ASSERT_EQ(r.layouts.size(), 1u);
  EXPECT_EQ(r.layouts[0].placements.size(), 6u);
  // "lado_curto" prefers the turned box, which leaves nothing over in height; in the last
  // 1000 × 1000 square both ways tie and the packer keeps the unturned try.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.layouts[0].placements[static_cast<std::size_t>(i)].angulo_graus, 90.0);
  EXPECT_DOUBLE_EQ(r.layouts[0].aproveitamento(), 1.0);
  EXPECT_TRUE(r.completo());
  EXPECT_TRUE(r.layouts[0].eh_valido());
  EXPECT_EQ(r.iteracoes, 1);
  EXPECT_EQ(r.estrategia, "retangular");
  EXPECT_EQ(relatos, (std::vector<std::string>{"Testando encaixe 1 de 800", "Concluído"}));

  std::vector<std::string> rapida;
  const NestingResult r1 = NestingEngine().nest({peca("L", 1000, 500, 6)}, {chapa(3000, 1000)},
                                                config([](auto& c) { c.qualidade = NestingQuality::RAPIDA; }),
                                                anotar(rapida));
  EXPECT_EQ(r1.iteracoes, 1);
  EXPECT_EQ(plano(r1), plano(r));
  EXPECT_EQ(rapida, (std::vector<std::string>{"Testando encaixe 1 de 1", "Concluído"}));
}

// The clock moves one second per reading, so the search window (35 % of 30 s) closes after
// a handful of attempts, always the same ones. One thread: with several, the calling thread
// also reads the clock at its looks while a batch runs, as often as the machine's speed makes.
TEST(RectangularBinPacking, MesmaSementeMesmoPlanoComRelogioInjetado) {
  auto rodar = [](std::optional<std::int64_t> semente, std::vector<std::string>* relatos) {
    double agora = 0.0;
    NestingEngine motor;
    motor.definir_threads(1);
    return motor.nest(
        job_misto(), {chapa(1200, 900, 10)}, config([&](auto& c) { c.semente = semente; }),
        [&](const std::string& m, double) {
          if (relatos) relatos->push_back(m);
        },
        [&] { return agora += 1.0; });
  };
  std::vector<std::string> relatos;
  const NestingResult a = rodar(42, &relatos);
  const NestingResult b = rodar(42, nullptr);
  EXPECT_EQ(plano(a), plano(b));
  EXPECT_GT(a.iteracoes, 1);
  EXPECT_LT(a.iteracoes, 800);
  ASSERT_EQ(a.avisos.size(), 1u);
  EXPECT_EQ(a.avisos[0], concatenar("Tempo limite de 30s atingido após ", std::to_string(a.iteracoes), " tentativa(s)."));
  ASSERT_GE(relatos.size(), 2u);
  const int chapas = static_cast<int>(a.layouts.size());
  EXPECT_EQ(relatos[0], "Testando encaixe 1 de 800");
  EXPECT_EQ(relatos[1].rfind("Testando encaixe 2 de 800 · melhor até agora: ", 0), 0u);
  for (const Layout& l : a.layouts) EXPECT_TRUE(l.eh_valido());
  EXPECT_EQ(a.total_pecas_posicionadas() + a.total_pecas_nao_posicionadas(), [&] {
    int n = 0;
    for (const PartPtr& p : job_misto()) n += p->quantidade;
    return n;
  }());
  EXPECT_GE(chapas, 1);
}

// Four attempts (one order, the four fit keys) all fill the one sheet, so they cost the same
// material and wait as finalists; the winner is chosen by its remnant, although its parts
// spread over a larger box, which scores it worse than the first attempt.
TEST(RectangularBinPacking, SobraMaiorVenceTentativaDeMelhorPontuacao) {
  const std::vector<PartPtr> parts{peca("P0", 218, 44, 3), peca("P1", 99, 340, 2)};
  const NestingResult primeira = NestingEngine().nest(parts, {chapa(600, 400)}, config([](auto& c) {
                                                        c.qualidade = NestingQuality::RAPIDA;
                                                      }));
  // One thread, so the clock is read only at the attempts (see above).
  double agora = 0.0;
  NestingEngine motor;
  motor.definir_threads(1);
  const NestingResult r = motor.nest(parts, {chapa(600, 400)}, config([](auto& c) { c.tempo_limite_s = 10; }), {},
                                     [&] { return agora += 1.0; });
  ASSERT_EQ(r.iteracoes, 4);
  ASSERT_EQ(r.layouts.size(), 1u);
  ASSERT_EQ(primeira.layouts.size(), 1u);
  ASSERT_TRUE(r.completo() && primeira.completo());
  auto caixa = [](const NestingResult& x) {
    const Bounds b = *x.layouts.back().bounds_ocupados();
    return b.width() * b.height();
  };
  EXPECT_GT(caixa(r), caixa(primeira));
  EXPECT_GT(maior_sobra_do_job_mm2(r.layouts, *r.config), maior_sobra_do_job_mm2(primeira.layouts, *primeira.config));
  EXPECT_NE(plano(r), plano(primeira));
}

// Independent check: a set of boxes is cuttable by a panel saw when it is at most one box, or
// some straight end-to-end cut of the region crosses no box and splits it into two cuttable sets.
bool guilhotinavel(const std::vector<Bounds>& caixas) {
  if (caixas.size() <= 1) return true;
  constexpr double tol = 1e-6;
  for (int eixo = 0; eixo < 2; ++eixo) {
    for (const Bounds& c : caixas) {
      const double corte = eixo == 0 ? c.maxx : c.maxy;
      std::vector<Bounds> antes, depois;
      bool cruza = false;
      for (const Bounds& o : caixas) {
        const double lo = eixo == 0 ? o.minx : o.miny;
        const double hi = eixo == 0 ? o.maxx : o.maxy;
        if (hi <= corte + tol)
          antes.push_back(o);
        else if (lo >= corte - tol)
          depois.push_back(o);
        else
          cruza = true;
      }
      if (!cruza && !antes.empty() && !depois.empty()) return guilhotinavel(antes) && guilhotinavel(depois);
    }
  }
  return false;
}

TEST(RectangularBinPacking, VerificadorDeGuilhotinaRecusaCataVento) {
  // Four boxes around a hole in a pinwheel: no straight cut is free.
  EXPECT_FALSE(guilhotinavel({{0, 0, 2, 1}, {2, 0, 3, 2}, {1, 2, 3, 3}, {0, 1, 1, 3}}));
  EXPECT_TRUE(guilhotinavel({{0, 0, 2, 1}, {2, 0, 3, 1}, {0, 1, 3, 3}}));
}

TEST(RectangularBinPacking, ModoGuilhotinaDaLayoutsCortaveisDePontaAPonta) {
  const NestingResult r = NestingEngine().nest(job_misto(11, 14), {chapa(1500, 1000, 20)}, config([](auto& c) {
                                                 c.corte_guilhotinado = true;
                                                 c.qualidade = NestingQuality::RAPIDA;
                                                 c.kerf_mm = 3;
                                               }));
  ASSERT_FALSE(r.layouts.empty());
  EXPECT_TRUE(r.completo());
  for (const Layout& l : r.layouts) {
    EXPECT_TRUE(l.eh_valido());
    // The saw cuts between the inflated boxes: grow each placed box by half the kerf.
    std::vector<Bounds> caixas;
    for (const Placement& p : l.placements) {
      Bounds b = p.bounds();
      caixas.push_back({b.minx - 1.5, b.miny - 1.5, b.maxx + 1.5, b.maxy + 1.5});
    }
    EXPECT_TRUE(guilhotinavel(caixas)) << "chapa " << l.numero;
  }
}

TEST(RectangularBinPacking, KerfCercaAPecaNominalPorTodosOsLados) {
  const NestingResult r = NestingEngine().nest({peca("A", 100, 50, 2, RotationPolicy::NONE)}, {chapa(1000, 1000)},
                                               config([](auto& c) { c.kerf_mm = 2; }));
  ASSERT_EQ(r.layouts.size(), 1u);
  const auto& p = r.layouts[0].placements;
  ASSERT_EQ(p.size(), 2u);
  EXPECT_DOUBLE_EQ(p[0].x_mm, 1.0);
  EXPECT_DOUBLE_EQ(p[0].y_mm, 1.0);
  // The neighbour is kerf away from the first part, whichever side it went.
  EXPECT_TRUE((p[1].x_mm == 103.0 && p[1].y_mm == 1.0) || (p[1].x_mm == 1.0 && p[1].y_mm == 53.0));
}

TEST(RectangularBinPacking, PoliticaNenhumaNuncaGira) {
  // Turned, the tall boxes would fill the short wide sheet; without turning they stack up.
  for (const NestingConfig& cfg : {config(), config([](auto& c) { c.rotacao_forcada = RotationPolicy::NONE; })}) {
    const RotationPolicy propria = cfg.rotacao_forcada ? RotationPolicy::QUARTER : RotationPolicy::NONE;
    const NestingResult r = NestingEngine().nest({peca("T", 100, 300, 6, propria)}, {chapa(1800, 400, 5)}, cfg);
    for (const Layout& l : r.layouts)
      for (const Placement& p : l.placements) EXPECT_EQ(p.angulo_graus, 0.0);
    EXPECT_TRUE(r.completo());
  }
  const NestingResult girada = NestingEngine().nest({peca("T", 100, 300, 6)}, {chapa(1800, 100, 1)}, config());
  EXPECT_EQ(girada.total_pecas_posicionadas(), 6);
  for (const Placement& p : girada.layouts.at(0).placements) EXPECT_EQ(p.angulo_graus, 90.0);
}

TEST(RectangularBinPacking, EstoqueQueAcabaAgrupaAsSobrasPorPeca) {
  const PartPtr a = peca("A", 600, 600, 2);
  const PartPtr b = peca("B", 700, 700, 2);
  const NestingResult r = NestingEngine().nest({a, b}, {chapa(1000, 1000, 1)}, config());
  EXPECT_EQ(r.layouts.size(), 1u);
  EXPECT_EQ(r.total_pecas_posicionadas(), 1);
  ASSERT_EQ(r.nao_posicionadas.size(), 2u);
  int total = 0;
  for (const UnplacedPart& u : r.nao_posicionadas) {
    EXPECT_EQ(u.motivo, "Sem espaco nas chapas disponiveis");
    total += u.quantidade;
  }
  EXPECT_EQ(total, 3);
  EXPECT_NE(r.nao_posicionadas[0].part, r.nao_posicionadas[1].part);
}

TEST(RectangularBinPacking, SoPecasGrandesDemaisNaoGastamTentativas) {
  // The strip would fit the standing sheet turned, which its policy forbids: set aside with
  // nothing left to pack, the set-aside parts are the whole answer.
  const PartPtr tira = peca("Tira", 3500, 100, 2, RotationPolicy::NONE);
  const NestingResult so =
      NestingEngine().nest({tira}, {chapa(3000, 1500), chapa(150, 3600)}, config(), {}, [] { return 0.0; });
  EXPECT_TRUE(so.layouts.empty());
  EXPECT_EQ(so.iteracoes, 0);
  ASSERT_EQ(so.nao_posicionadas.size(), 1u);
  EXPECT_EQ(so.nao_posicionadas[0].quantidade, 2);
}

TEST(RectangularBinPacking, SuportaSoRetangulosComQuantidade) {
  const PartPtr furo = Part::criar({.nome = "F",
                                    .geometry = make_polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                                             {{{40, 40}, {40, 60}, {60, 60}, {60, 40}}})});
  const PartPtr furo0 = furo->copy([](PartCampos& c) { c.quantidade = 0; });
  const PartPtr l = Part::criar({.nome = "L", .geometry = make_polygon({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}})});
  const RectangularBinPackingStrategy s;
  auto pedido = [](std::vector<PartPtr> parts) { return NestingRequest(std::move(parts), {chapa(500, 500)}, config()); };
  EXPECT_TRUE(s.suporta(pedido({peca("A", 10, 20), furo0})));
  EXPECT_FALSE(s.suporta(pedido({peca("A", 10, 20), furo})));
  EXPECT_FALSE(s.suporta(pedido({l})));

  // Forced by name on a free outline, it packs the part's box.
  const NestingResult r = NestingEngine("retangular").nest({l, l->copy()}, {chapa(150, 100)}, config());
  EXPECT_EQ(r.total_pecas_posicionadas(), 1);
  EXPECT_EQ(r.total_pecas_nao_posicionadas(), 1);
}

TEST(RectangularBinPacking, SemInstanciasAvisa) {
  NestingRequest pedido({peca("A", 10, 10, 0)}, {chapa(100, 100)}, config());
  const NestingResult r = RectangularBinPackingStrategy().nest(pedido);
  EXPECT_TRUE(r.layouts.empty());
  EXPECT_EQ(r.avisos, (std::vector<std::string>{"Nenhuma peça com quantidade maior que zero."}));
}

}  // namespace
}  // namespace ravelin
