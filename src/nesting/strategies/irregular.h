#pragma once
// Parts of any outline: a genetic search over insertion order, one angle per instance and the
// placement rule, each individual decoded by the no-fit-polygon fill; the winner is then
// compressed sheet by sheet.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "nesting/base_strategy.h"
#include "nesting/nfp_cache.h"
#include "nesting/posicionamento_irregular.h"

namespace ravelin {

class IrregularNFPStrategy : public BaseNestingStrategy {
 public:
  static constexpr std::string_view NOME = "irregular";
  static constexpr std::string_view ROTULO = "Irregular (No-Fit Polygon + genético)";
  static constexpr int PASSES_COMPRESSAO = 4;
  // Instances placed between two looks at the clock inside one evaluation: each costs far more
  // than a packer's insert, and a small job never gets that far.
  static constexpr int PASSOS_DA_VIGIA = 8;
  static constexpr double DEGRAU_ULTIMA_CHAPA_MM2 = 50000.0;

  using Fitness = std::array<double, 6>;

  std::string_view nome() const override { return NOME; }
  std::string_view rotulo() const override { return ROTULO; }
  NestingResult nest(NestingRequest& request) override;

  // The six-term fitness of an outcome, smaller better.
  static Fitness notar(const std::vector<Layout>& layouts, std::size_t sobrando,
                       const NestingConfig& config);

  // The compact, alternated and standing angle sets of the seeds, per instance number.
  static std::array<std::vector<double>, 3> angulos_semente(const std::vector<PartInstance>& instancias,
                                                            const NestingConfig& config);

  const NFPCache& memo() const { return memo_; }

 private:
  NFPCache memo_;
};

}  // namespace ravelin
