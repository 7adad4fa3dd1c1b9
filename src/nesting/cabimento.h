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
class Polygon;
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

// An inflated outline against the stock: whether the usable area of some sheet holds its box
// (unturned or, with `girar`, turned a quarter), and otherwise the sheet it overshoots least
// at its better turn, the first in `fila` on a tie. `fila` is the stock in supply order.
struct CabimentoNoEstoque {
  bool cabe = false;
  std::shared_ptr<Sheet> mais_proxima;  // when it fits none; null for an empty stock
};
CabimentoNoEstoque cabimento_no_estoque(const Polygon& inflado, const std::vector<std::shared_ptr<Sheet>>& fila,
                                        bool girar);

// motivo_nao_cabe of an outline already inflated, against the closest sheet of a stock
// that holds it nowhere (0 x 0 mm without a sheet).
std::string motivo_no_estoque(const Polygon& inflado, const CabimentoNoEstoque& cabimento);

// The first part of quantity above 0 whose inflated box fits the usable area of no sheet
// with stock, turned or not whatever its policy, with the reason measured against the sheet
// it overshoots least; absent when every part fits somewhere or no sheet has stock.
std::optional<std::pair<std::shared_ptr<Part>, std::string>> primeira_peca_grande_demais(
    const std::vector<std::shared_ptr<Part>>& parts, const std::vector<std::shared_ptr<Sheet>>& sheets,
    const NestingConfig& config);

}  // namespace ravelin
