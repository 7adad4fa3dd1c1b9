/*
 * Carries the input of one strategy run together with its clock, and counts what a solution left
 * uncut.
 */
#include "linear/linear_request.h"

#include <utility>

namespace ravelin {

LinearRequest::LinearRequest(std::vector<LinearPartPtr> parts,
                             std::vector<BarPtr> bars, LinearConfig config,
                             ProgressCallback progress, std::string grupo, Relogio relogio)
    : parts_(std::move(parts)),
      bars_(std::move(bars)),
      config_(std::move(config)),
      progress_(std::move(progress)),
      grupo_(std::move(grupo)),
      cronometro_(std::move(relogio)) {}

// Elapsed time equal to the limit already counts as spent.
bool LinearRequest::tempo_esgotado() const { return decorrido_s() >= config_.tempo_limite_s; }

void LinearRequest::reportar(const std::string& texto, double fracao) const {
  reportar_progresso(progress_, texto, fracao);
}

// Builds a new list on each call, while parts() still shows the pieces with quantity zero.
std::vector<LinearPartPtr> LinearRequest::pecas_efetivas() const {
  std::vector<LinearPartPtr> efetivas;
  for (const auto& p : parts_)
    if (p->quantidade > 0) efetivas.push_back(p);
  return efetivas;
}

// Adds units, not records: entries of 3 and 2 give 5.
int Solucao::pendentes() const {
  int n = 0;
  for (const auto& u : nao_posicionadas) n += u.quantidade;
  return n;
}

}  // namespace ravelin
