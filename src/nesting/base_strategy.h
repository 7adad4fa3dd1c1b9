#pragma once
// What every sheet-nesting strategy shares: one request in, one result out, and the steps
// run before anything is placed. Strategies differ only in how instances are placed.
#include <string_view>
#include <utility>
#include <vector>

#include "core/nesting_result.h"
#include "core/part_instance.h"
#include "nesting/request.h"

namespace ravelin {

class Equipe;

class BaseNestingStrategy {
 public:
  static constexpr std::string_view NOME = "base";
  static constexpr std::string_view ROTULO = "Estrategia base";

  virtual ~BaseNestingStrategy() = default;

  virtual std::string_view nome() const { return NOME; }
  virtual std::string_view rotulo() const { return ROTULO; }
  // One layout per sheet used. Starts the request's clock; may raise NestingCancelledError.
  virtual NestingResult nest(NestingRequest& request) = 0;
  virtual bool suporta(const NestingRequest& request) const;

  // One instance per unit of every effective part, by part then index; the parts are the
  // caller's own objects. Each part is inflated once and its instances share that outline;
  // with a team, the parts are inflated side by side.
  static std::vector<PartInstance> expandir_instancias(const NestingRequest& request, Equipe* equipe = nullptr);

  // Instances whose part, inflated, fits the usable area of some sheet of the stock with
  // quantity (turned a quarter unless the effective policy is "nenhuma"), and one UnplacedPart
  // per part for the others, its reason measured against the sheet it overshoots least.
  static std::pair<std::vector<PartInstance>, std::vector<UnplacedPart>> separar_grandes_demais(
      const std::vector<PartInstance>& instancias, const std::vector<SheetPtr>& sheets, const NestingConfig& config);

  // Higher priority, larger area, longer side first; then part name and index.
  static std::vector<PartInstance> ordenar_por_dificuldade(std::vector<PartInstance> instancias);

  // The angles to try under the effective policy.
  static std::vector<double> angulos_de(const PartInstance& instancia, const NestingConfig& config);
};

}  // namespace ravelin
