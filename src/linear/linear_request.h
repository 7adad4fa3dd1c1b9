#pragma once
// What one bar strategy run receives (the pieces and bars of one profile group) and what
// it returns.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/linear_models.h"
#include "core/progress.h"

namespace ravelin {

// Decimals to which piece lengths are rounded when pieces are grouped by length.
inline constexpr int CASAS_AGRUPAMENTO = 4;

// One physical piece to cut: the cut-list item and which of its units this is.
struct InstanciaLinear {
  LinearPartPtr part;
  int instancia = 0;
};

class LinearRequest {
 public:
  LinearRequest(std::vector<LinearPartPtr> parts,
                std::vector<BarPtr> bars, LinearConfig config = LinearConfig{},
                ProgressCallback progress = {}, std::string grupo = "",
                Relogio relogio = relogio_monotonico());

  const std::vector<LinearPartPtr>& parts() const { return parts_; }
  const std::vector<BarPtr>& bars() const { return bars_; }
  const LinearConfig& config() const { return config_; }
  const ProgressCallback& progress() const { return progress_; }
  // Appended to every progress text: empty, or " — " and the profile's name.
  const std::string& grupo() const { return grupo_; }

  void iniciar_cronometro() { cronometro_.iniciar(); }
  double decorrido_s() const { return cronometro_.decorrido_s(); }
  bool tempo_esgotado() const;
  // The one report point of a run; an answer of exactly false raises NestingCancelledError.
  void reportar(const std::string& texto, double fracao) const;
  // The pieces with quantity above 0, in order.
  std::vector<LinearPartPtr> pecas_efetivas() const;

 private:
  std::vector<LinearPartPtr> parts_;
  std::vector<BarPtr> bars_;
  LinearConfig config_;
  ProgressCallback progress_;
  std::string grupo_;
  Cronometro cronometro_;
};

struct Solucao {
  std::vector<BarLayout> layouts;  // numbered from 1 within the run
  std::vector<UnplacedLinearPart> nao_posicionadas;
  std::vector<std::string> avisos;
  int iteracoes = 1;  // complete solutions tried

  int pendentes() const;
};

}  // namespace ravelin
