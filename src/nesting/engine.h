#pragma once
// The single entry of sheet nesting: stamps the job's edge set-back, refuses input that
// cannot give a plan, picks a strategy from the registry, runs it, and takes out whatever
// placement still overlaps another or leaves its sheet.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/nesting_config.h"
#include "core/nesting_result.h"
#include "core/progress.h"
#include "nesting/base_strategy.h"

namespace ravelin {

using FabricaDeEstrategia = std::function<std::shared_ptr<BaseNestingStrategy>()>;

// Registering a name again replaces its factory. The built-ins ("retangular", then
// "irregular") are registered before the first use of the registry.
void register_strategy(const std::string& nome, FabricaDeEstrategia fabrica);
// A new strategy; ValidationError naming the registered strategies for an unknown name.
std::shared_ptr<BaseNestingStrategy> get_strategy(const std::string& nome);
// Name to label of every registered strategy, in name order.
std::vector<std::pair<std::string, std::string>> available_strategies();

class NestingEngine {
 public:
  NestingEngine() = default;
  // A name is resolved at once, so an unregistered name fails here.
  explicit NestingEngine(const std::string& estrategia);
  explicit NestingEngine(const char* estrategia) : NestingEngine(std::string(estrategia)) {}
  explicit NestingEngine(std::shared_ptr<BaseNestingStrategy> estrategia) : fixa_(std::move(estrategia)) {}

  // The fixed strategy, else the configuration's, else rectangular when it supports the
  // job, else irregular.
  std::shared_ptr<BaseNestingStrategy> escolher_estrategia(const NestingRequest& request) const;

  // Threads of the search: by default the CPUs the process may run on less one, at least one.
  int threads() const { return threads_; }
  void definir_threads(int n) { threads_ = n < 1 ? 1 : n; }

  // `relogio` times the strategy's search; tests inject one so time limits cost no time.
  NestingResult nest(const std::vector<PartPtr>& parts, const std::vector<SheetPtr>& sheets,
                     const std::optional<NestingConfig>& config = std::nullopt,
                     ProgressCallback progress = {}, Relogio relogio = relogio_monotonico()) const;

  // A request already validated, its sheets stamped: the strategy, the edge-distance warning,
  // the last check and the final report. The check is timed in tempo_s and watched like the
  // search (its last report repeated, a cancel obeyed); with the request's threads it runs on
  // a team the engine makes for it, the strategy's own having ended with its search.
  NestingResult rodar(NestingRequest& request) const;

 private:
  std::shared_ptr<BaseNestingStrategy> fixa_;
  int threads_ = threads_padrao();
};

// Input checks of a run, in order; the first failure raises (ValidationError or
// PartTooLargeError). The sheets are those already stamped with the edge set-back.
void validar_entrada(const std::vector<PartPtr>& parts, const std::vector<SheetPtr>& sheets,
                     const NestingConfig& config);

// Removes, one at a time and the most conflicting first, every placement that overlaps
// another or leaves its sheet; the removed become unplaced parts and one warning counts them.
// With `executar`, each layout's overlap sweep is cut into runs of a few hundred placements, at
// most `trechos`, given to it (Layout::sobreposicoes): that never changes the answer. The
// number of placements removed.
int sanear_resultado(NestingResult& resultado, std::size_t trechos = 1, const ExecutorDeTrechos& executar = {});

}  // namespace ravelin
