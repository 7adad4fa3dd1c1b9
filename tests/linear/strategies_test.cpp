/*
 * Runs FirstFitStrategy and BestPatternStrategy on small requests whose right plan can be worked
 * out by hand. Every request goes through pedido, which starts its stopwatch on a fake clock, so
 * time passes only when a test moves it. The progress hook serves as a probe: tests use it to
 * record messages, advance the clock in the middle of a run or cancel. Some tests call
 * BestPatternStrategy::construir directly to look at a single construction without the comparison
 * that otimizar makes between plans.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "fabrica.h"
#include "linear/strategies/best_pattern.h"
#include "linear/strategies/first_fit.h"

namespace ravelin {
namespace {

using teste::barra;
using teste::peca;

// The hook captures this, so the Relato must outlive the run that calls it.
struct Relato {
  std::vector<std::pair<std::string, double>> chamadas;
  ProgressCallback hook() {
    return [this](const std::string& m, double f) { chamadas.emplace_back(m, f); };
  }
};

// A clock that stands still at 0 until told otherwise.
struct RelogioFalso {
  // Shared with the clocks handed out: the default argument of pedido can drop its temporary
  // RelogioFalso, and a test can still move the time after the request has taken its clock.
  std::shared_ptr<double> agora = std::make_shared<double>(0.0);
  Relogio relogio() const {
    return [a = agora] { return *a; };
  }
};

LinearRequest pedido(std::vector<LinearPartPtr> pecas, std::vector<BarPtr> barras, LinearConfig config,
                     ProgressCallback hook = {}, std::string grupo = "", Relogio relogio = RelogioFalso{}.relogio()) {
  LinearRequest r(std::move(pecas), std::move(barras), std::move(config), std::move(hook), std::move(grupo),
                  std::move(relogio));
  // Has to happen before a strategy runs, since the time limit is measured from here; with the
  // default clock no time ever elapses.
  r.iniciar_cronometro();
  return r;
}

// The plan as comparable text: bar by bar, the bar length and each piece with its position.
std::string assinatura(const Solucao& s) {
  std::string t;
  for (const auto& l : s.layouts) {
    // std::to_string prints six decimals, so positions that differ by less than that compare
    // equal.
    t += std::to_string(l.numero) + ":" + std::to_string(l.bar->comprimento_mm) + "[";
    for (const auto& p : l.placements) t += p.part->nome + "#" + std::to_string(p.instancia) + "@" + std::to_string(p.posicao_mm) + " ";
    t += "]";
  }
  for (const auto& u : s.nao_posicionadas) t += " sem:" + u.part->nome + "x" + std::to_string(u.quantidade);
  return t;
}

TEST(FirstFit, AbreBarraSoQuandoNenhumaAbertaRecebeAPeca) {
  auto a = peca("A", 4000, 2);
  auto b = peca("B", 1900, 2);
  auto grande = peca("Grande", 7000);
  Solucao s = FirstFitStrategy().otimizar(pedido({a, b, grande}, {barra(6000)}, teste::config(3.0)));
  // Each 4000 opens a bar (two do not fit one); each 1900 joins the first bar with room.
  ASSERT_EQ(s.layouts.size(), 2u);
  // 4000 + 3 + 1900 takes the first bar to 5903, leaving 97 mm, so the second 1900 goes to bar 2.
  // The 7000 piece fits no bar and is reported without stopping the others.
  EXPECT_EQ(s.layouts[0].placements.size(), 2u);
  EXPECT_EQ(s.layouts[1].placements.size(), 2u);
  EXPECT_EQ(s.layouts[1].numero, 2);
  ASSERT_EQ(s.nao_posicionadas.size(), 1u);
  EXPECT_EQ(s.nao_posicionadas[0].part, grande);
  EXPECT_EQ(s.nao_posicionadas[0].motivo, "a peça tem 7000 mm e a maior barra disponível oferece 6000 mm úteis");
  EXPECT_EQ(s.iteracoes, 1);
  EXPECT_TRUE(s.avisos.empty());
}

TEST(FirstFit, AbreAPrimeiraBarraDoEstoqueQueRecebeAPeca) {
  auto sobra = barra(1000, {.quantidade = 1, .sobra = true});
  // 1500 is too long for the 1000 remnant and opens the whole bar. The 800 would fit the remnant,
  // but a bar already open comes before any new one.
  Solucao s = FirstFitStrategy().otimizar(pedido({peca("A", 1500), peca("B", 800)}, {barra(6000), sobra}, teste::config(0)));
  ASSERT_EQ(s.layouts.size(), 1u);  // 1500 opens the 6000 bar, 800 joins it
  EXPECT_EQ(s.layouts[0].placements.size(), 2u);
  // Alone, the 800 opens the remnant, although the whole bar is listed first.
  Solucao s2 = FirstFitStrategy().otimizar(pedido({peca("A", 800)}, {barra(6000), sobra}, teste::config(0)));
  ASSERT_EQ(s2.layouts.size(), 1u);
  EXPECT_TRUE(s2.layouts[0].bar->eh_sobra);
}

TEST(FirstFit, RelataACada64Unidades) {
  Relato relato;
  FirstFitStrategy().otimizar(pedido({peca("A", 10, 130)}, {barra(6000)}, teste::config(), relato.hook(), " — Tubo"));
  // Reports come at units 1, 65 and 129 of 130, each as unit number over total; the last unit gets
  // none of its own.
  ASSERT_EQ(relato.chamadas.size(), 3u);
  EXPECT_EQ(relato.chamadas[0].first, "Encaixando peças — Tubo...");
  EXPECT_DOUBLE_EQ(relato.chamadas[0].second, 1.0 / 130);
  EXPECT_DOUBLE_EQ(relato.chamadas[1].second, 65.0 / 130);
  EXPECT_DOUBLE_EQ(relato.chamadas[2].second, 129.0 / 130);
}

TEST(BestPattern, EncheCadaBarraComOMelhorPadrao) {
  auto a = peca("A", 2100, 4);
  auto b = peca("B", 1750, 6);
  Solucao s = BestPatternStrategy().otimizar(pedido({a, b}, {barra(6000)}, teste::config(3.0)));
  EXPECT_TRUE(s.nao_posicionadas.empty());
  EXPECT_EQ(s.iteracoes, 25);  // first fit, the deterministic plan and 23 random tries
  // The pieces total 8400 + 10500 = 18900 mm, which needs at least four 6000 mm bars, so this
  // bound accepts only the minimum.
  EXPECT_LE(s.layouts.size(), 4u);
}

TEST(BestPattern, QualidadeRapidaComparaSoPrimeiroAjusteEConstrucaoDeterministica) {
  Solucao s = BestPatternStrategy().otimizar(
      pedido({peca("A", 2100, 4), peca("B", 1750, 6)}, {barra(6000)}, teste::config(3.0, NestingQuality::RAPIDA)));
  EXPECT_EQ(s.iteracoes, 2);
}

TEST(BestPattern, LimiteDeTempoNaConstrucaoDeterministicaNaoIniciaTentativas) {
  RelogioFalso relogio;
  int construcoes = 0;
  ProgressCallback hook = [&](const std::string& m, double) {
    // rfind with position 0 matches only at the start of the message, which makes it a prefix
    // test.
    if (m.rfind("Montando", 0) == 0) {
      ++construcoes;
      *relogio.agora = 100.0;  // the limit passes while the deterministic plan is being built
    }
  };
  Solucao s = BestPatternStrategy().otimizar(pedido({peca("A", 2100, 4), peca("B", 1750, 6)}, {barra(6000)},
                                                    teste::config(3.0, NestingQuality::ALTA), hook, "",
                                                    relogio.relogio()));
  EXPECT_EQ(s.iteracoes, 2);
  // More than one message after the clock jumped means the limit did not cut the construction
  // short; it only kept the random tries from starting, hence two iterations.
  EXPECT_GT(construcoes, 1);  // the construction was finished, bar by bar
}

TEST(BestPattern, SobraVenceBarraInteiraComOMesmoAproveitamento) {
  auto sobra = barra(2000, {.quantidade = 1, .sobra = true});
  Solucao s = BestPatternStrategy::construir(
      pedido({peca("A", 1000, 8)}, {barra(6000), sobra}, [] {
        LinearConfigCampos c;
        c.espessura_serra_mm = 0;
        // With remnant priority off, the tie has to decide. At zero saw width two pieces fill the
        // 2000 remnant and six fill the 6000 bar, both completely, and the remnant must still go
        // first.
        c.priorizar_sobras = false;
        return LinearConfig(c);
      }()),
      nullptr);
  ASSERT_EQ(s.layouts.size(), 2u);
  EXPECT_TRUE(s.layouts[0].bar->eh_sobra);
  EXPECT_EQ(s.layouts[0].placements.size(), 2u);
  EXPECT_EQ(s.layouts[1].placements.size(), 6u);
}

TEST(BestPattern, MesmaSementeMesmoPlano) {
  std::vector<LinearPartPtr> pecas;
  for (int i = 0; i < 12; ++i) pecas.push_back(peca(concatenar("P", std::to_string(i)), 430 + 97 * i, 1 + i % 3));
  const std::vector<BarPtr> barras{barra(6000), barra(2500, {.quantidade = 2, .sobra = true})};
  // High quality brings in the random tries, where a seed matters. The clock stands still, so a
  // slow machine cannot end one run earlier than the other.
  const LinearConfig config = teste::config(3.0, NestingQuality::ALTA);
  const std::string primeira = assinatura(BestPatternStrategy().otimizar(pedido(pecas, barras, config)));
  const std::string segunda = assinatura(BestPatternStrategy().otimizar(pedido(pecas, barras, config)));
  EXPECT_EQ(primeira, segunda);
  // Two empty plans would also compare equal.
  EXPECT_FALSE(primeira.empty());
}

TEST(BestPattern, RespostaFalsaCancela) {
  // Every other message is answered with true, so the exception can come only from the refusal
  // during refinement.
  ProgressCallback hook = [](const std::string& m, double) { return m.rfind("Refinando", 0) != 0; };
  EXPECT_THROW(BestPatternStrategy().otimizar(pedido({peca("A", 2100, 4)}, {barra(6000)}, teste::config(), hook)),
               NestingCancelledError);
}

TEST(BestPattern, BuscaTruncadaAvisaUmaVezPorPlano) {
  // Many distinct lengths on a long bar: the search of each bar runs out of nodes.
  std::vector<LinearPartPtr> pecas;
  for (int i = 0; i < 120; ++i) pecas.push_back(peca(concatenar("P", std::to_string(i)), 20011 + 173 * i + (i * i) % 97));
  // The lengths add up to over 3.6 million mm, so the plan takes at least 37 bars and as many
  // searches. The warning must still appear once, and a search cut short must not leave pieces
  // out.
  Solucao s = BestPatternStrategy::construir(pedido(pecas, {barra(100000)}, teste::config(0)), nullptr);
  ASSERT_EQ(s.avisos.size(), 1u);
  EXPECT_EQ(s.avisos[0], AVISO_PADRAO_TRUNCADO);
  EXPECT_TRUE(s.nao_posicionadas.empty());
}

}  // namespace
}  // namespace ravelin
