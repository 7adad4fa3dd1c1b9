#pragma once
// What one sheet optimisation returns. Running out of sheets is a degraded outcome, not an
// error: the parts left out are listed with the reason.
#include <optional>
#include <string>
#include <vector>

#include "core/data_hora.h"
#include "core/layout.h"
#include "core/nesting_config.h"
#include "core/part.h"

namespace ravelin {

struct UnplacedPart {
  PartPtr part;
  int quantidade = 0;  // units of it that found no place
  std::string motivo{};
};

struct NestingResult {
  std::vector<Layout> layouts{};  // one per sheet used, numbered from 1
  std::vector<UnplacedPart> nao_posicionadas{};
  std::string estrategia{};  // registered name of the strategy that produced it
  double tempo_s = 0.0;
  int iteracoes = 0;
  std::optional<NestingConfig> config{};
  std::vector<std::string> avisos{};
  // When the job was first confirmed (stock lowered, remnants stored); absent until then.
  std::optional<DataHora> confirmado_em{};

  int total_pecas_posicionadas() const;  // engravings included
  int total_pecas_cortadas() const;      // what leaves the sheet
  int total_gravacoes() const;
  int total_pecas_nao_posicionadas() const;
  int chapas_usadas() const { return static_cast<int>(layouts.size()); }
  double area_total_chapas_mm2() const;
  double area_total_pecas_mm2() const;  // engravings count 0
  double aproveitamento_global() const;
  bool completo() const { return nao_posicionadas.empty(); }

  // "<n> peca(s) em <s> chapa(s) — aproveitamento <p>% (<t>s, <estrategia>)", without
  // accents, and " — <u> peca(s) NAO posicionada(s)" when something was left out.
  std::string resumo() const;
};

}  // namespace ravelin
