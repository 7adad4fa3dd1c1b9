#pragma once
// Best pattern per bar: each bar is filled with the best combination of the pending pieces
// found by an exact search; the construction is repeated from random seed pieces within
// the budget and time limit, and the best plan by score is kept, first fit included.
#include <optional>
#include <string>

#include "linear/base_strategy.h"

namespace ravelin {

class GeradorAleatorio;

inline constexpr const char* AVISO_PADRAO_TRUNCADO =
    "A lista tem comprimentos distintos demais para provar o padrão ótimo de cada barra no tempo "
    "disponível; o plano gerado é válido, mas pode existir um melhor.";

class BestPatternStrategy : public BaseLinearStrategy {
 public:
  static constexpr const char* NOME = "melhor_padrao";
  static constexpr const char* ROTULO = "Melhor padrão por barra (busca exata, multipartida)";
  std::string nome() const override { return NOME; }
  std::string rotulo() const override { return ROTULO; }
  Solucao otimizar(const LinearRequest& request) override;

  // One plan bar by bar; without a generator the construction is deterministic.
  static Solucao construir(const LinearRequest& request, GeradorAleatorio* gerador);
};

}  // namespace ravelin
