#pragma once
// The single entry of bar cutting: one problem per profile, solved in turn over one stock
// that each solved group lowers, every plan checked before it is returned.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/linear_models.h"
#include "core/progress.h"
#include "linear/base_strategy.h"

namespace ravelin {

class LinearEngine {
 public:
  // Automatic choice of the strategy on every run.
  LinearEngine();
  // Looked up at once: an unregistered name fails here.
  explicit LinearEngine(const std::string& estrategia);
  explicit LinearEngine(std::shared_ptr<BaseLinearStrategy> estrategia);

  // The fixed strategy, else the configuration's, else by quality.
  std::shared_ptr<BaseLinearStrategy> escolher_estrategia(const LinearConfig& config) const;

  LinearResult otimizar(const std::vector<LinearPartPtr>& pecas,
                        const std::vector<BarPtr>& barras,
                        const std::optional<LinearConfig>& config = std::nullopt,
                        const ProgressCallback& progresso = {}) const;

  static std::string normalizar_perfil(std::string_view nome);

 private:
  std::shared_ptr<BaseLinearStrategy> estrategia_;
};

}  // namespace ravelin
