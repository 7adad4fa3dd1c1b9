#pragma once
// First fit decreasing: quick, and the plan every best-pattern run must beat.
#include "linear/base_strategy.h"

namespace ravelin {

class FirstFitStrategy : public BaseLinearStrategy {
 public:
  static constexpr const char* NOME = "primeiro_ajuste";
  static constexpr const char* ROTULO = "Primeiro ajuste decrescente (rápido)";
  std::string nome() const override { return NOME; }
  std::string rotulo() const override { return ROTULO; }
  Solucao otimizar(const LinearRequest& request) override;
};

}  // namespace ravelin
