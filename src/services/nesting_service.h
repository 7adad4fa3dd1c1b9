#pragma once
// The entry point of sheet optimisation for the interface: validates the job, puts the
// compatible stock remnants first and runs the engine. Holds no store; writes only into the
// project it is given (the worker's own copy).
#include <optional>
#include <vector>

#include "core/cut_chart.h"
#include "core/machining.h"
#include "core/nesting_result.h"
#include "core/progress.h"
#include "core/project.h"
#include "nesting/engine.h"

namespace ravelin {

// What the job's paths will cut with besides the typed kerf: the tool, the cut chart (with
// the quality asked of it) and the project's machine.
struct CorteDoJob {
  std::optional<MachiningConfig> usinagem{};
  std::optional<TabelaDeCorte> tabela{};
  std::optional<QualidadeDeCorte> qualidade{};
};

// The kerf the parts are spaced by: the larger of the typed kerf and the effective kerf of
// each sheet (tool, chart, machine), so no path cuts wider than the plan left room for.
double kerf_de_nesting(const NestingConfig& config, const Machine* machine, const std::vector<SheetPtr>& sheets,
                       const CorteDoJob& corte = {});

class NestingService {
 public:
  // Without an engine, one that chooses the strategy by itself. `relogio` times every run;
  // tests inject one so that no time limit depends on the machine's speed.
  explicit NestingService(NestingEngine engine = NestingEngine(), Relogio relogio = relogio_monotonico());

  // The engine's run with exactly these arguments, on the service's clock.
  NestingResult otimizar(const std::vector<PartPtr>& parts, const std::vector<SheetPtr>& sheets,
                         const std::optional<NestingConfig>& config = std::nullopt,
                         ProgressCallback progress = {}) const;

  // ValidationError with the blocking problems joined by a blank; engine failures unchanged.
  // The engine spaces the parts by `kerf_de_nesting` over the stock it is given, and the
  // plan's configuration keeps that kerf; the project's own configuration is left as typed.
  // On success the result becomes the project's and the project is marked updated; on any
  // failure the project keeps what it had.
  NestingResult otimizar_projeto(Project& projeto, ProgressCallback progress = {},
                                 const std::vector<SheetPtr>& sobras_disponiveis = {},
                                 const CorteDoJob& corte = {}) const;

  // The reusable remnants of every layout, in layout order; nothing is stored.
  std::vector<SheetPtr> sobras_do_resultado(const NestingResult& resultado,
                                            const std::optional<NestingConfig>& config = std::nullopt) const;

  // Nests again the parts of one sheet on that sheet alone and puts the new layout in its
  // place; ValidationError "Chapa {n} não existe neste resultado." when no layout has it.
  NestingResult& reotimizar_chapa(NestingResult& resultado, int numero_chapa,
                                  const std::optional<NestingConfig>& config = std::nullopt) const;

  // The remnants of the thickness of one of the project's sheets (three decimals) and, when
  // those sheets name materials, without material or of one of those; order kept.
  static std::vector<SheetPtr> filtrar_sobras_compativeis(const std::vector<SheetPtr>& sobras,
                                                          const Project& projeto);

 private:
  NestingEngine engine_;
  Relogio relogio_;
};

}  // namespace ravelin
