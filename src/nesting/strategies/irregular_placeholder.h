#pragma once
// Stands under the name "irregular" until the no-fit-polygon strategy exists, so that a job
// with free outlines fails plainly instead of being packed as boxes behind the user's back.
#include <string_view>

#include "nesting/base_strategy.h"

namespace ravelin {

class IrregularIndisponivel : public BaseNestingStrategy {
 public:
  static constexpr std::string_view NOME = "irregular";
  static constexpr std::string_view ROTULO = "Irregular (No-Fit Polygon + genético)";
  static constexpr const char* MENSAGEM =
      "O encaixe de peças irregulares ainda não está disponível nesta versão. "
      "Use somente peças retangulares ou escolha a estratégia \"retangular\".";

  std::string_view nome() const override { return NOME; }
  std::string_view rotulo() const override { return ROTULO; }
  // NestingError with MENSAGEM, before anything is placed.
  NestingResult nest(NestingRequest& request) override;
};

}  // namespace ravelin
