#pragma once
// The clock and the cancel request looked at inside one attempt or evaluation, not only
// between them: one large attempt can take far longer than the second a user waits.
#include <atomic>
#include <string>

#include "nesting/equipe.h"
#include "nesting/request.h"

namespace ravelin {

class VigiaDeTentativa {
 public:
  // Looks every `passo` steps of one attempt. The attempts of a small job never reach that
  // many, so its clock readings and reports stay those of the attempts alone.
  explicit VigiaDeTentativa(const NestingRequest& request, int passo = 256) : request_(request), passo_(passo) {}
  // The watch of a worker thread: it never reads the clock nor reports, it reads the flags
  // the calling thread sets (a cancel, the window or the limit used up).
  VigiaDeTentativa(const NestingRequest& request, const Sinais& sinais, int passo)
      : request_(request), sinais_(&sinais), passo_(passo) {}

  // A new attempt: the report it repeats while it runs, and whether a complete plan exists
  // already (only then may the time limit drop the attempt). It is dropped once the search
  // window closes, or, with ate_o_limite, once the time limit itself is reached (the work
  // done after the search, such as compression).
  void iniciar(std::string texto, double fracao, bool ha_plano, bool ate_o_limite = false) {
    texto_ = std::move(texto);
    fracao_ = fracao;
    ha_plano_ = ha_plano;
    ate_o_limite_ = ate_o_limite;
    passos_ = 0;
  }

  // A worker's task that its first step would drop is not begun: the window (or the limit)
  // had closed, or a cancel came, before the task started.
  bool nao_comecar() const {
    if (!sinais_) return false;
    if (dispensada()) return true;
    return ha_plano_ && (ate_o_limite_ ? sinais_->limite_atingido.load() : sinais_->janela_fechada.load());
  }

  // A cancel came, or the task's result is no longer wanted (the run's or this task's own
  // flag, given with dispensar_com).
  bool dispensada() const {
    if (!sinais_) return false;
    return sinais_->cancelar.load() || sinais_->abandonar.load() || (dispensa_ && dispensa_->load());
  }
  void dispensar_com(const std::atomic<bool>* dispensa) { dispensa_ = dispensa; }

  // One step of the attempt. True when the search window closed and a plan exists: the
  // attempt is dropped. A cancel raises NestingCancelledError from the repeated report.
  bool parar() {
    if (++passos_ < passo_) return false;
    passos_ = 0;
    return olhar();
  }

 private:
  // Reports at most this often, so a slow hook does not slow the attempt down.
  static constexpr double INTERVALO_S = 0.25;

  bool olhar() {
    if (sinais_) return nao_comecar();
    const double agora = request_.decorrido_s();
    if (agora - ultimo_relato_ >= INTERVALO_S) {
      ultimo_relato_ = agora;
      request_.reportar(texto_, fracao_);
    }
    return ha_plano_ &&
           agora >= request_.config.tempo_limite_s * (ate_o_limite_ ? 1.0 : request_.fracao_tempo_busca());
  }

  const NestingRequest& request_;
  const Sinais* sinais_ = nullptr;
  const std::atomic<bool>* dispensa_ = nullptr;
  const int passo_;
  int passos_ = 0;
  double ultimo_relato_ = 0.0;
  std::string texto_;
  double fracao_ = 0.0;
  bool ha_plano_ = false;
  bool ate_o_limite_ = false;
};

// The flags from the clock, read by the calling thread alone.
inline void ler_relogio(const NestingRequest& request, Sinais& sinais) {
  if (request.tempo_de_busca_esgotado()) sinais.janela_fechada = true;
  if (request.tempo_esgotado()) sinais.limite_atingido = true;
}

// The calling thread's look while workers run: the flags from the clock, then the last
// report repeated; a cancel raised by the hook is first passed on to the workers.
inline void vigiar_pela_equipe(const NestingRequest& request, Sinais& sinais, const std::string& texto,
                               double fracao) {
  ler_relogio(request, sinais);
  try {
    request.reportar(texto, fracao);
  } catch (...) {
    sinais.cancelar = true;
    throw;
  }
}

}  // namespace ravelin
