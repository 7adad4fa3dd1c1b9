/*
 * Tests the linear cutting engine from input checks to finished plan: it validates the job,
 * chooses a strategy, splits the pieces by profile, runs the strategy on each group and joins the
 * results. Stock and bar numbering carry over from one group to the next, so several tests use two
 * profiles to see what passes between them. Where the engine's own checks matter, a strategy with
 * a fixed answer replaces the real ones. The last test draws random jobs and verifies rules that
 * any plan must keep.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/exceptions.h"
#include "fabrica.h"
#include "linear/linear_engine.h"
#include "linear/registry.h"
#include "linear/strategies/best_pattern.h"

namespace ravelin {
namespace {

using teste::barra;
using teste::peca;
using teste::perfil;

// Records the progress messages in the order they arrive. The hook captures this object by
// pointer, so the object must outlive the run; its lambda returns nothing, which lets the engine
// carry on.
struct Relato {
  std::vector<std::string> textos;
  ProgressCallback hook() {
    return [this](const std::string& m, double) { textos.push_back(m); };
  }
};

LinearConfig com_refile(double refile) {
  LinearConfigCampos c;
  c.refile_mm = refile;
  return LinearConfig(c);
}

TEST(LinearEngine, ValidacoesNaOrdem) {
  struct Caso {
    std::vector<LinearPartPtr> pecas;
    std::vector<BarPtr> barras;
    LinearConfig config;
    const char* mensagem;
  };
  // Each row gets past the earlier checks and fails the next, so the order is tested too: the
  // second has both a zero quantity and no bars, and the bars are reported. In the fifth, 1600 mm
  // off each end is more than 3000, while the 1000 mm offcut is not trimmed and is not blamed. In
  // the last, trims that add up to exactly the bar's length are refused as well.
  const Caso casos[] = {
      {{}, {}, LinearConfig{}, "Informe ao menos uma peça para otimizar."},
      {{peca("A", 100, 0)}, {}, LinearConfig{}, "Informe ao menos uma barra de matéria-prima."},
      {{peca("A", 100, 0)}, {barra(6000, {.quantidade = 0})}, LinearConfig{}, "Todas as peças estão com quantidade zero."},
      {{peca("A", 100)}, {barra(6000, {.quantidade = 0})}, LinearConfig{}, "Todas as barras estão com estoque zero."},
      {{peca("A", 100)}, {barra(1000, {.sobra = true}), barra(3000)}, com_refile(1600),
       "O refile de ponta consome toda a barra de 3000 mm."},
      {{peca("A", 100)}, {barra(2000, {.refile_inicial = 1000, .refile_final = 1000})}, LinearConfig{},
       "O refile de ponta consome toda a barra de 2000 mm."},
  };
  for (const auto& c : casos) {
    try {
      LinearEngine().otimizar(c.pecas, c.barras, c.config);
      ADD_FAILURE() << c.mensagem;
    } catch (const ValidationError& e) {
      EXPECT_STREQ(e.what(), c.mensagem);
    }
  }
}

TEST(LinearEngine, EstrategiaDesconhecida) {
  const char* esperado = "Estratégia de corte linear desconhecida: 'guloso'. Disponíveis: melhor_padrao, primeiro_ajuste.";
  LinearConfigCampos c;
  c.estrategia = "guloso";
  try {
    LinearEngine().otimizar({peca("A", 100)}, {barra(6000)}, LinearConfig(c));
    ADD_FAILURE();
  } catch (const ValidationError& e) {
    EXPECT_STREQ(e.what(), esperado);
  }
  try {
    // A name given to the constructor is checked right there, while one given in the configuration
    // is checked by otimizar(). Both must fail with the same text.
    LinearEngine engine("guloso");
    ADD_FAILURE();
  } catch (const ValidationError& e) {
    EXPECT_STREQ(e.what(), esperado);
  }
}

TEST(LinearEngine, EscolhaDaEstrategia) {
  const LinearEngine automatico;
  EXPECT_EQ(automatico.escolher_estrategia(teste::config(3, NestingQuality::RAPIDA))->nome(), "primeiro_ajuste");
  EXPECT_EQ(automatico.escolher_estrategia(teste::config(3, NestingQuality::EQUILIBRADA))->nome(), "melhor_padrao");
  LinearConfigCampos c;
  c.qualidade = NestingQuality::RAPIDA;
  // A strategy named in the configuration beats the one the quality would choose. An empty name,
  // set below, hands the choice back to the quality.
  c.estrategia = "melhor_padrao";
  EXPECT_EQ(automatico.escolher_estrategia(LinearConfig(c))->nome(), "melhor_padrao");
  c.estrategia = "";
  EXPECT_EQ(automatico.escolher_estrategia(LinearConfig(c))->nome(), "primeiro_ajuste");
  EXPECT_EQ(LinearEngine("primeiro_ajuste").escolher_estrategia(LinearConfig{})->nome(), "primeiro_ajuste");

  const LinearResult r =
      automatico.otimizar({peca("A", 1000, 3)}, {barra(6000)}, teste::config(3, NestingQuality::RAPIDA));
  EXPECT_EQ(r.estrategia, "Primeiro ajuste decrescente (rápido)");
  EXPECT_EQ(r.iteracoes, 1);
  ASSERT_TRUE(r.config.has_value());
}

TEST(LinearEngine, RegistroOrdenadoPorNome) {
  const auto lista = linear::available_strategies();
  ASSERT_GE(lista.size(), 2u);
  EXPECT_EQ(lista[0], (std::pair<std::string, std::string>{"melhor_padrao", "Melhor padrão por barra (busca exata, multipartida)"}));
  EXPECT_EQ(lista[1], (std::pair<std::string, std::string>{"primeiro_ajuste", "Primeiro ajuste decrescente (rápido)"}));
  auto a = linear::get_strategy("melhor_padrao");
  auto b = linear::get_strategy("melhor_padrao");
  // Each call builds a new object, so two users of the same strategy do not share its state.
  EXPECT_NE(a.get(), b.get());
}

TEST(LinearEngine, GruposPorPerfilComSufixoENumeracaoContinua) {
  auto tubo = perfil("Tubo 40x40");
  auto u = perfil("Perfil U");
  Relato relato;
  // "Tubo 40x40" and "tubo 40 X 40" must count as one profile despite case and spaces. T2 fits
  // beside the first T1, 4000 + 3 + 1500 = 5503 mm, so the tube takes two bars. The two U1 need
  // one bar each, and their layouts continue as numbers 3 and 4.
  const LinearResult r = LinearEngine().otimizar(
      {peca("T1", 4000, 2, tubo), peca("U1", 5000, 2, u), peca("T2", 1500, 1, perfil("tubo 40 X 40"))},
      {barra(6000)}, teste::config(3, NestingQuality::RAPIDA), relato.hook());
  ASSERT_EQ(r.layouts.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.layouts[i].numero, i + 1);
  EXPECT_EQ(r.layouts[0].placements[0].part->nome, "T1");
  EXPECT_EQ(r.layouts[3].placements[0].part->nome, "U1");
  EXPECT_TRUE(r.nao_posicionadas.empty());
  const std::vector<std::string> esperado{"Encaixando peças — Tubo 40x40...", "Plano de corte pronto",
                                          "Encaixando peças — Perfil U...", "Plano de corte pronto"};
  EXPECT_EQ(relato.textos, esperado);
}

TEST(LinearEngine, PerfilSemBarraCadastrada) {
  auto tubo = perfil("Tubo 40x40");
  // The only bar belongs to the tube, so it serves neither the other profile nor the piece without
  // one. U0 has quantity zero and must not be reported as missing.
  const LinearResult r = LinearEngine().otimizar(
      {peca("T1", 4000, 1, tubo), peca("U1", 5000, 2, perfil("Perfil U")), peca("U0", 300, 0, perfil("Perfil U")),
       peca("Solta", 100, 1)},
      {barra(6000, {.perfil = tubo})}, teste::config());
  ASSERT_EQ(r.layouts.size(), 1u);
  ASSERT_EQ(r.nao_posicionadas.size(), 2u);
  EXPECT_EQ(r.nao_posicionadas[0].part->nome, "U1");
  EXPECT_EQ(r.nao_posicionadas[0].quantidade, 2);
  EXPECT_EQ(r.nao_posicionadas[0].motivo, "não há barra cadastrada do perfil 'Perfil U'");
  EXPECT_EQ(r.nao_posicionadas[1].motivo, "não há barra cadastrada do perfil 'sem perfil'");
}

TEST(LinearEngine, EstoqueDoMesmoTipoSeJuntaEBaixaEntreGrupos) {
  auto tubo = perfil("Tubo");
  auto u = perfil("U");
  // 5 + 3 of one bar type: the first group takes 6, the second gets the 2 left.
  const LinearResult r = LinearEngine().otimizar(
      {peca("T", 5000, 6, tubo), peca("U", 5000, 4, u)}, {barra(6000, {.quantidade = 5}), barra(6000, {.quantidade = 3})},
      teste::config());
  // A 6000 bar holds only one 5000 piece, so the eight bars give eight layouts: six T and two U,
  // with two U left over.
  EXPECT_EQ(r.layouts.size(), 8u);
  ASSERT_EQ(r.nao_posicionadas.size(), 1u);
  EXPECT_EQ(r.nao_posicionadas[0].part->nome, "U");
  EXPECT_EQ(r.nao_posicionadas[0].quantidade, 2);
  EXPECT_EQ(r.nao_posicionadas[0].motivo, "o estoque de barras acabou antes de cortar tudo");

  // A group that finds the stock already used up.
  const LinearResult esgotado = LinearEngine().otimizar(
      {peca("T", 5000, 2, tubo), peca("U", 5000, 1, u)}, {barra(6000, {.quantidade = 2})}, teste::config());
  ASSERT_EQ(esgotado.nao_posicionadas.size(), 1u);
  EXPECT_EQ(esgotado.nao_posicionadas[0].motivo, "o estoque de barras acabou antes de cortar tudo");
}

TEST(LinearEngine, RefileDoTrabalhoSoEmBarrasInteirasSemRefileProprio) {
  // The lengths force each piece onto one bar. The offcut is untrimmed and takes the 990. The
  // plain bar loses 20 at each end, leaving 5960, enough for 5950 but not for 5990. The bar with
  // its own 5 mm trim leaves 5995 and takes the 5990.
  const LinearResult r = LinearEngine().otimizar(
      {peca("A", 990, 1), peca("B", 5950, 1), peca("C", 5990, 1)},
      {barra(1000, {.quantidade = 1, .sobra = true}), barra(6000, {.quantidade = 1}),
       barra(6000, {.quantidade = 1, .refile_inicial = 5})},
      com_refile(20));
  ASSERT_EQ(r.layouts.size(), 3u);
  for (const auto& l : r.layouts) {
    if (l.bar->eh_sobra) {
      EXPECT_DOUBLE_EQ(l.bar->refile_inicial_mm, 0.0);
    } else if (l.bar->refile_inicial_mm == 5.0) {
      // A trim of its own at one end is enough to keep the job's trim off the bar altogether, so
      // the other end stays at zero.
      EXPECT_DOUBLE_EQ(l.bar->refile_final_mm, 0.0);
    } else {
      EXPECT_DOUBLE_EQ(l.bar->refile_inicial_mm, 20.0);
      EXPECT_DOUBLE_EQ(l.bar->refile_final_mm, 20.0);
      EXPECT_DOUBLE_EQ(l.placements[0].posicao_mm, 20.0);
    }
  }
}

TEST(LinearEngine, RespostaFalsaAoPlanoProntoCancelaDepoisDoPrimeiroGrupo) {
  int prontos = 0;
  ProgressCallback hook = [&](const std::string& m, double) {
    if (m == "Plano de corte pronto") ++prontos;
    // False asks the engine to stop. It is returned when the first group's plan is ready, so a
    // count of one shows that the second group never got that far.
    return m != "Plano de corte pronto";
  };
  EXPECT_THROW(LinearEngine().otimizar({peca("T", 100, 1, perfil("Tubo")), peca("U", 100, 1, perfil("U"))},
                                       {barra(6000)}, teste::config(), hook),
               NestingCancelledError);
  EXPECT_EQ(prontos, 1);
}

// A strategy that returns a fixed plan, to see what the engine does with it.
class EstrategiaFixa : public BaseLinearStrategy {
 public:
  explicit EstrategiaFixa(std::function<Solucao(const LinearRequest&)> f) : f_(std::move(f)) {}
  Solucao otimizar(const LinearRequest& r) override { return f_(r); }

 private:
  std::function<Solucao(const LinearRequest&)> f_;
};

TEST(LinearEngine, PlanoComProblemaEDescartado) {
  auto fixa = std::make_shared<EstrategiaFixa>([](const LinearRequest& r) {
    Solucao s;
    auto bar = r.bars().front();
    // Starts as a correct layout, with the second piece at 1003, and is then broken by moving that
    // piece back to 1000. The engine has to catch the gap of 0 mm itself, as the strategy reports
    // no problem. The message counts units from 1, so instances 0 and 1 appear as A#1 and A#2.
    BarLayout l = montar_layout(bar, {{r.parts()[0], 0}, {r.parts()[0], 1}}, 3.0);
    l.placements[1].posicao_mm = l.placements[0].fim_mm();  // no room left for the saw
    s.layouts.push_back(l);
    return s;
  });
  try {
    LinearEngine(fixa).otimizar({peca("A", 1000, 2)}, {barra(6000)}, teste::config(3));
    ADD_FAILURE();
  } catch (const NestingError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Erro interno de otimização na barra 1: 'A#1' e 'A#2' estão a 0.000 mm — menos que a espessura da "
              "serra (3 mm). O plano foi descartado por segurança.");
  }
}

TEST(LinearEngine, AvisoRepetidoEntreGruposFicaUmaVez) {
  // The strategy runs once for each of the two profiles and gives the same answer both times. The
  // iterations add up, 3 + 3 = 6, while the identical warning is kept once.
  auto fixa = std::make_shared<EstrategiaFixa>([](const LinearRequest&) {
    Solucao s;
    s.avisos = {AVISO_PADRAO_TRUNCADO};
    s.iteracoes = 3;
    return s;
  });
  const LinearResult r =
      LinearEngine(fixa).otimizar({peca("T", 100, 1, perfil("Tubo")), peca("U", 100, 1, perfil("U"))}, {barra(6000)});
  EXPECT_EQ(r.avisos, std::vector<std::string>{AVISO_PADRAO_TRUNCADO});
  EXPECT_EQ(r.iteracoes, 6);
}

// Random jobs: every unit is cut once or reported uncut, no bar holds more than it can,
// and no limited stock is used beyond its count.
TEST(LinearEngine, PlanosConservamAsPecasENaoSobrecarregamBarras) {
  std::mt19937_64 g(11);
  // Draws an integer from a to b, both included. The generator has a fixed seed, so a failing
  // round comes back when the same build is run again.
  auto sorteio = [&](int a, int b) { return a + static_cast<int>(g() % static_cast<std::uint64_t>(b - a + 1)); };
  const std::vector<ProfilePtr> perfis{nullptr, perfil("Tubo"), perfil("Cantoneira")};
  for (int rodada = 0; rodada < 60; ++rodada) {
    SCOPED_TRACE(rodada);
    std::vector<LinearPartPtr> pecas;
    // Lengths run from 25 to 1750 mm in half-millimetre steps and quantities from 0 to 6. Some
    // pieces are longer than the shortest possible bar, so uncut units are a normal outcome here.
    for (int i = 0, n = sorteio(1, 7); i < n; ++i)
      pecas.push_back(peca("P" + std::to_string(i), sorteio(50, 3500) / 2.0, sorteio(0, 6), perfis[sorteio(0, 2)],
                           sorteio(0, 1)));
    std::vector<BarPtr> barras;
      for (int i = 0, n = sorteio(1, 4); i < n; ++i) {
      const bool sobra = sorteio(0, 3) == 0;
      // Offcuts always have a small stock, while whole bars are either unlimited or limited to at
      // most 4, so rounds that run out of bars come up as well.
      barras.push_back(barra(sorteio(1000, 6000), {.quantidade = sobra ? sorteio(1, 2) : (sorteio(0, 1) ? ILIMITADO : sorteio(1, 4)),
                                                     .refile_inicial = static_cast<double>(sorteio(0, 1) * 7),
                                                     .sobra = sobra,
                                                     .perfil = perfis[sorteio(0, 2)]}));
    }
    LinearConfigCampos c;
    c.espessura_serra_mm = sorteio(0, 4);
    // Alternates the quality so that both strategies chosen by it get half of the rounds.
    c.qualidade = rodada % 2 ? NestingQuality::RAPIDA : NestingQuality::EQUILIBRADA;
    const double serra = c.espessura_serra_mm;
    LinearResult r;
    try {
      r = LinearEngine().otimizar(pecas, barras, LinearConfig(c));
    } catch (const ValidationError&) {
      continue;  // every quantity drawn as zero
    }
    // A unit is identified by its piece's address and its instance number. The insert below fails
    // if the same unit was already placed, on this bar or on another.
    std::set<std::pair<const LinearPart*, int>> cortadas;
    std::map<const LinearPart*, int> faltando;
    for (const auto& l : r.layouts) {
      double ocupado = 0.0;
      for (const auto& p : l.placements) {
        EXPECT_TRUE(cortadas.insert({p.part.get(), p.instancia}).second) << p.part->nome;
        // Bars without profile serve every group; a bar with one serves only its own.
        EXPECT_TRUE(l.bar->chave_perfil().empty() || l.bar->chave_perfil() == p.part->chave_perfil());
        ocupado += p.part->comprimento_mm;
      }
      // The saw cuts between neighbours, so n pieces lose n - 1 widths. The size is unsigned, and
      // the guard keeps an empty layout from wrapping round to a huge number.
      ocupado += serra * static_cast<double>(l.placements.size() > 0 ? l.placements.size() - 1 : 0);
      // The small margin absorbs rounding in the sum of lengths and saw widths.
      EXPECT_LE(ocupado, l.bar->comprimento_util_mm() + 1e-6);
      EXPECT_FALSE(l.placements.empty());
    }
    for (const auto& u : r.nao_posicionadas) faltando[u.part.get()] += u.quantidade;
    for (const auto& p : pecas) {
      int n = 0;
      for (const auto& [parte, instancia] : cortadas) n += parte == p.get();
      // Cut plus missing must equal what was ordered, so no unit is lost or invented. Looking up a
      // piece with nothing missing gives 0.
      EXPECT_EQ(n + faltando[p.get()], p->quantidade) << p->nome;
    }
    // Limited stock: no bar type used more often than it was given.
    using Tipo = std::tuple<double, double, bool, std::string>;
    // Bars in the plan are matched to the supplied ones by their properties and not by address,
    // because the supply hands out separate objects. Entries of the same kind pool their stock.
    auto tipo = [](const Bar& b) { return Tipo{b.comprimento_mm, b.refile_inicial_mm, b.eh_sobra, b.chave_perfil()}; };
    std::map<Tipo, int> dado, usado;
    // An unlimited bar counts as about a million. A round has at most 7 * 6 = 42 units and no
    // empty layouts, so that ceiling cannot be reached.
    for (const auto& b : barras) dado[tipo(*b)] += b->ilimitada() ? (1 << 20) : b->quantidade;
    for (const auto& l : r.layouts) ++usado[tipo(*l.bar)];
    // A bar of a kind that was never supplied looks up as 0 and fails here too.
    for (const auto& [t, n] : usado) EXPECT_LE(n, dado[t]);
  }
}

}  // namespace
}  // namespace ravelin
