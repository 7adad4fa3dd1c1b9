#pragma once
// The complete input of one sheet-nesting run, with its stopwatch and its progress hook.
#include <optional>
#include <string>
#include <vector>

#include "core/nesting_config.h"
#include "core/part.h"
#include "core/progress.h"

namespace ravelin {

// A part of the run with the rotation policy in force for it: the configuration's forced
// rotation when set, else the part's own. The part is the caller's own object, never a
// copy, so the placements and unplaced parts of the result refer to the project's records.
struct PecaEfetiva {
  PartPtr part;
  RotationPolicy rotacao = RotationPolicy::QUARTER;
};

// The forced rotation of the configuration when set, else the part's own policy.
RotationPolicy rotacao_efetiva(const Part& part, const NestingConfig& config);

// The default thread count of the engine: the CPUs the process may run on less one, at least one.
int threads_padrao();

class NestingRequest {
 public:
  NestingRequest(std::vector<PartPtr> parts, std::vector<SheetPtr> sheets,
                 NestingConfig config = NestingConfig(), ProgressCallback progress = {},
                 Relogio relogio = relogio_monotonico());

  std::vector<PartPtr> parts;    // as passed in, quantity 0 included
  std::vector<SheetPtr> sheets;  // each already carrying the job's edge set-back
  NestingConfig config;
  ProgressCallback progress;     // empty: nobody listens and nothing can cancel
  // Replaces the configuration's search share (tests of the two phases).
  std::optional<double> fracao_busca;
  // Replaces the quality's attempt budget (tests and benchmarks that want a few attempts).
  std::optional<int> orcamento;
  // Threads the search may use besides the calling thread's watch; 1 runs it on the calling
  // thread alone. Every count gives the same plan while no time limit ends the search.
  int threads = 1;

  // What the search did, for the benchmarks: the attempts or children handed out (those
  // dropped unfinished included) and those committed, the most handed out and not yet
  // committed at once, and the placements of the committed plans and of the compression that
  // were found past the first candidates tested for overlap; and the placements the engine's
  // last check took out.
  struct Rodadas {
    int em_voo_max = 0;
    int avaliados = 0;
    int comprometidas = 0;
    int alem_das_verificacoes = 0;
    int retiradas = 0;
  } rodadas;

  void iniciar_cronometro() { cronometro_.iniciar(); }
  double decorrido_s() const { return cronometro_.decorrido_s(); }
  double fracao_tempo_busca() const { return fracao_busca.value_or(config.fracao_tempo_busca()); }
  int orcamento_iteracoes() const { return orcamento.value_or(config.orcamento_iteracoes()); }
  bool tempo_esgotado() const { return decorrido_s() >= config.tempo_limite_s; }
  // The search window never ends after the time limit; with a share of 0 it is over at once.
  bool tempo_de_busca_esgotado() const {
    return decorrido_s() >= config.tempo_limite_s * fracao_tempo_busca();
  }

  // Report point: may raise NestingCancelledError (see reportar_progresso). Called by the
  // calling thread alone.
  void reportar(const std::string& mensagem, double fracao) const {
    ultimo_texto_ = mensagem;
    ultima_fracao_ = fracao_limitada(fracao);
    reportar_progresso(progress, mensagem, fracao);
  }
  // The last report made (its fraction clamped): a watch repeats it while work without report
  // points of its own runs, such as the last check of the engine.
  const std::string& ultimo_texto() const { return ultimo_texto_; }
  double ultima_fracao() const { return ultima_fracao_; }

  // The parts of quantity above 0, in the given order, each with its effective policy.
  std::vector<PecaEfetiva> pecas_efetivas() const;

 private:
  Cronometro cronometro_;
  mutable std::string ultimo_texto_;
  mutable double ultima_fracao_ = 0.0;
};

}  // namespace ravelin
