/*
 * Checks the progress hook, whose answer can cancel a run, and the stopwatch that reads an
 * injected clock. reportar_progresso passes a message and a fraction to the hook and throws
 * NestingCancelledError when the answer is a real false; the stopwatch reports zero until it is
 * started, then the time since that moment.
 */
#include "core/progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "core/exceptions.h"

namespace ravelin {
namespace {

TEST(ProgressCallback, SoUmaRespostaExatamenteFalsaCancela) {
  // Turns the exception into a yes or no, so each case below is one hook with its own kind of
  // answer.
  auto cancela = [](const ProgressCallback& hook) {
    try {
      reportar_progresso(hook, "passo", 0.5);
      return false;
    } catch (const NestingCancelledError& e) {
      EXPECT_STREQ(e.what(), "Otimização cancelada pelo usuário.");
      return true;
    }
  };
  EXPECT_FALSE(cancela([](const std::string&, double) {}));
  EXPECT_FALSE(cancela([](const std::string&, double) { return true; }));
  // Zero converts to false in C++, yet a number must not cancel; an empty optional is no answer
  // either.
  EXPECT_FALSE(cancela([](const std::string&, double) { return 0; }));
  EXPECT_FALSE(cancela([](const std::string&, double) { return 0.0; }));
  EXPECT_FALSE(cancela([](const std::string&, double) { return std::optional<bool>(); }));
  EXPECT_FALSE(cancela([](const std::string&, double) { return std::optional<bool>(true); }));
  EXPECT_TRUE(cancela([](const std::string&, double) { return false; }));
  EXPECT_TRUE(cancela([](const std::string&, double) { return std::optional<bool>(false); }));
  // No hook: nobody listens and nothing can cancel.
  EXPECT_FALSE(cancela(ProgressCallback()));
  EXPECT_FALSE(cancela(nullptr));
}

TEST(ProgressCallback, FracaoChegaLimitadaEMensagemIntacta) {
  std::vector<std::pair<std::string, double>> recebidos;
  ProgressCallback hook = [&](const std::string& m, double f) { recebidos.emplace_back(m, f); };
  reportar_progresso(hook, "Empacotando chapas...", -0.5);
  reportar_progresso(hook, "b", 1.7);
  reportar_progresso(hook, "c", 0.25);
  // NaN compares false with every number, so a plain min/max clamp can let it through; it has to
  // arrive as 0.
  reportar_progresso(hook, "d", std::numeric_limits<double>::quiet_NaN());
  ASSERT_EQ(recebidos.size(), 4u);
  EXPECT_EQ(recebidos[0].first, "Empacotando chapas...");
  EXPECT_EQ(recebidos[0].second, 0.0);
  EXPECT_EQ(recebidos[1].second, 1.0);
  EXPECT_EQ(recebidos[2].second, 0.25);
  EXPECT_EQ(recebidos[3].second, 0.0);
}

TEST(Cronometro, LeZeroAteIniciarEUsaORelogioInjetado) {
  double agora = 0.0;  // a clock that starts at 0 must still count once started
  Cronometro c([&] { return agora; });
  agora = 5.0;
  EXPECT_FALSE(c.iniciado());
  EXPECT_EQ(c.decorrido_s(), 0.0);
  agora = 0.0;
  c.iniciar();
  agora = 2.5;
  EXPECT_TRUE(c.iniciado());
  EXPECT_DOUBLE_EQ(c.decorrido_s(), 2.5);
}

TEST(Cronometro, RelogioMonotonicoNaoVoltaAtras) {
  Relogio r = relogio_monotonico();
  const double a = r();
  const double b = r();
  // Two quick reads may return the same value, so equality is allowed.
  EXPECT_LE(a, b);
}

}  // namespace
}  // namespace ravelin
