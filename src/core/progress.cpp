/*
 * Clamps the progress fraction, passes it to the hook and turns a refusal into an exception that
 * ends the run; also supplies the steady clock.
 */
#include "core/progress.h"

#include <chrono>
#include <cmath>

#include "core/exceptions.h"

namespace ravelin {

double fracao_limitada(double fracao) {
  // NaN needs its own test: both comparisons are false for it, so it would be returned unchanged.
  if (std::isnan(fracao) || fracao < 0.0) return 0.0;
  if (fracao > 1.0) return 1.0;
  return fracao;
}

void reportar_progresso(const ProgressCallback& hook, const std::string& mensagem, double fracao) {
  if (!hook) return;
  if (!hook(mensagem, fracao_limitada(fracao))) throw NestingCancelledError(MENSAGEM_CANCELAMENTO);
}

Relogio relogio_monotonico() {
  return [] {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  };
}

}  // namespace ravelin
