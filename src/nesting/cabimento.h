#pragma once
// Fit questions asked before nesting: does a part, inflated, fit a usable area, why not,
// and which part fits no sheet in stock at all (also asked by project validation).
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/enums.h"

namespace ravelin {

class Part;
class Sheet;
class NestingConfig;

// Whether the inflated part's box fits largura × altura unturned or, unless `rotacao` is
// "nenhuma", turned a quarter. `rotacao` is the policy in force for the run (the forced
// rotation when the configuration sets one); absent means the part's own.
bool peca_cabe(const Part& part, double largura_mm, double altura_mm, const NestingConfig& config,
               std::optional<RotationPolicy> rotacao = std::nullopt);

// "<w> x <h> mm com kerf, maior que a área útil disponível (<W> x <H> mm)", whole millimetres.
std::string motivo_nao_cabe(const Part& part, double largura_mm, double altura_mm,
                            const NestingConfig& config);

// PartTooLargeError with the part's name and motivo_nao_cabe when the part does not fit.
void validar_peca_cabe(const Part& part, double largura_mm, double altura_mm,
                       const NestingConfig& config,
                       std::optional<RotationPolicy> rotacao = std::nullopt);

// The first part of quantity above 0 whose inflated box fits the usable area of no sheet
// with stock, turned or not whatever its policy, with the reason measured against the sheet
// of largest usable area; absent when every part fits somewhere or no sheet has stock.
std::optional<std::pair<std::shared_ptr<Part>, std::string>> primeira_peca_grande_demais(
    const std::vector<std::shared_ptr<Part>>& parts, const std::vector<std::shared_ptr<Sheet>>& sheets,
    const NestingConfig& config);

}  // namespace ravelin
