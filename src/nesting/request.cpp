/*
 * Gathers the input of a run, taking over its arguments by move, and derives the parts to place
 * with the rotation each may use.
 */
#include "nesting/request.h"

namespace ravelin {

RotationPolicy rotacao_efetiva(const Part& part, const NestingConfig& config) {
  return config.rotacao_forcada.value_or(part.rotacao_permitida);
}

NestingRequest::NestingRequest(std::vector<PartPtr> parts_, std::vector<SheetPtr> sheets_,
                               NestingConfig config_, ProgressCallback progress_, Relogio relogio)
    : parts(std::move(parts_)),
      sheets(std::move(sheets_)),
      config(std::move(config_)),
      progress(std::move(progress_)),
      cronometro_(std::move(relogio)) {}

// Null parts and those of quantity 0 are skipped here but stay in `parts`.
std::vector<PecaEfetiva> NestingRequest::pecas_efetivas() const {
  std::vector<PecaEfetiva> saida;
  for (const PartPtr& p : parts)
    if (p && p->quantidade > 0) saida.push_back({p, rotacao_efetiva(*p, config)});
  return saida;
}

}  // namespace ravelin
