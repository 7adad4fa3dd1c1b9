#pragma once
// The stock bars and the bar remnant library, measured by length and matched by profile:
// listed, saved and deleted, lowered by the bars a job consumed and grown by the remnants
// it leaves.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/linear_models.h"
#include "linear/sobras.h"

namespace ravelin {

class Database;

class BarService {
 public:
  // Without a database, the process-wide one.
  explicit BarService(std::shared_ptr<Database> db = nullptr);

  BarPtr salvar(const BarPtr& barra);
  // Remnants first, then by length; with the flag only bars whose stock is not zero
  // (unlimited ones included).
  std::vector<BarPtr> listar(bool apenas_disponiveis = false);
  // Remnants in stock at least that long, shortest first; with a profile text whose key is
  // not empty, only remnants of that profile or of none.
  std::vector<BarPtr> listar_sobras(double comprimento_minimo_mm = 0.0,
                                    const std::optional<std::string>& perfil = std::nullopt);
  void excluir(std::int64_t id_barra);

  // One unit off each bar with a store identifier; unlimited bars are never lowered nor
  // short. A shortage leaves every stock as it was.
  void baixar_estoque(const std::vector<BarPtr>& barras);

  // The remnants of the result, with their place on the bar; nothing is stored.
  static std::vector<SobraLinear> identificar_sobras(const LinearResult& resultado,
                                                     const std::optional<LinearConfig>& config = std::nullopt);
  // Each remnant joins an equivalent stored one (its stock raised) or becomes a row of its
  // own; a profile not yet stored is first matched by key or stored. The given bars are not
  // changed. An empty list touches no store.
  std::vector<BarPtr> registrar_sobras_selecionadas(const std::vector<BarPtr>& sobras);
  // The remnants the result leaves, registered as above.
  std::vector<BarPtr> registrar_sobras(const LinearResult& resultado,
                                       const std::optional<LinearConfig>& config = std::nullopt);
  // Lowers the stock of every layout's bar and registers the remnants in one unit of work,
  // so that a failure never leaves the stock lowered for a retry to lower again.
  std::vector<BarPtr> confirmar_job(const LinearResult& resultado,
                                    const std::optional<LinearConfig>& config = std::nullopt);

 private:
  std::shared_ptr<Database> db_;
};

}  // namespace ravelin
