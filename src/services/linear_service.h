#pragma once
// The entry point of bar cutting for the interface: checks a cut list against the bars,
// runs the engine with the stored remnants of the parts' profiles before the stock bars, and
// turns a result's remnants into stock bars. Holds no store: the window reads the remnants
// and hands them in.
#include <optional>
#include <vector>

#include "core/linear_models.h"
#include "core/progress.h"
#include "core/project.h"
#include "linear/linear_engine.h"

namespace ravelin {

class LinearService {
 public:
  // Without an engine, one that chooses the strategy from the configuration.
  explicit LinearService(LinearEngine engine = LinearEngine());

  // The engine's run on the bars, with the compatible remnants in front of them when the
  // configuration prefers remnants; the engine's failures unchanged.
  LinearResult otimizar(const std::vector<LinearPartPtr>& parts, const std::vector<BarPtr>& bars,
                        const std::optional<LinearConfig>& config = std::nullopt, ProgressCallback progress = {},
                        const std::vector<BarPtr>& sobras_disponiveis = {}) const;

  // The problems of the two lists, each saying whether it forbids a run (an empty list, no
  // part with a quantity, no bar, no bar in stock); never raises. The configuration changes
  // no check.
  static std::vector<Problema> validar(const std::vector<LinearPartPtr>& parts, const std::vector<BarPtr>& bars,
                                       const std::optional<LinearConfig>& config = std::nullopt);

  // ValidationError with the blocking problems joined by a blank; otherwise `otimizar`.
  LinearResult otimizar_validando(const std::vector<LinearPartPtr>& parts, const std::vector<BarPtr>& bars,
                                  const std::optional<LinearConfig>& config = std::nullopt,
                                  ProgressCallback progress = {},
                                  const std::vector<BarPtr>& sobras_disponiveis = {}) const;

  // The reusable end remnants as stock bars; nothing is stored.
  static std::vector<BarPtr> sobras_do_resultado(const LinearResult& resultado,
                                                 const std::optional<LinearConfig>& config = std::nullopt);

  // One bar of that length and profile; a negative quantity is unlimited stock, and the
  // trim goes on both ends.
  static std::vector<BarPtr> barras(double comprimento_mm, int quantidade = ILIMITADO, ProfilePtr perfil = nullptr,
                                    double refile_mm = 0.0);

  // The remnants without profile or of a profile the parts with a quantity name; all of
  // them when no such part names one. Order kept.
  static std::vector<BarPtr> sobras_compativeis(const std::vector<BarPtr>& sobras,
                                                const std::vector<LinearPartPtr>& parts);

 private:
  LinearEngine engine_;
};

}  // namespace ravelin
