/*
 * Prepares a bar-cutting job for the engine and checks it beforehand. `otimizar` places compatible
 * offcuts ahead of the purchased bars and hands the combined stock over, while
 * `otimizar_validando` first runs `validar` and refuses the job if any problem blocks it. Profile
 * keys decide which material suits which part, and a bar without a key suits all of them. The only
 * state is the engine, so each call depends on its arguments alone.
 */
#include "services/linear_service.h"

#include <algorithm>
#include <set>
#include <string>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/texto.h"

namespace ravelin {

namespace {

// An unlimited bar is available whatever its quantity says.
bool disponivel(const Bar& b) { return b.ilimitada() || b.quantidade > 0; }

}  // namespace

LinearService::LinearService(LinearEngine engine) : engine_(std::move(engine)) {}

std::vector<BarPtr> LinearService::sobras_compativeis(const std::vector<BarPtr>& sobras,
                                                      const std::vector<LinearPartPtr>& parts) {
  // Parts with no quantity are left out, so their profiles don't keep offcuts that nothing would
  // use.
  std::set<std::string> chaves;
  for (const auto& p : parts)
    if (p->quantidade > 0) chaves.insert(p->chave_perfil());
  // With no profile to match, because no part is active or none of them names one, every offcut is
  // kept.
  if (chaves.empty() || (chaves.size() == 1 && chaves.begin()->empty())) return sobras;
  std::vector<BarPtr> servem;
  for (const auto& s : sobras) {
    const std::string chave = s->chave_perfil();
    // If the parts need only profile A, offcuts marked A and those without a profile stay, and
    // those marked B go.
    if (chave.empty() || chaves.count(chave)) servem.push_back(s);
  }
  return servem;
}

LinearResult LinearService::otimizar(const std::vector<LinearPartPtr>& parts, const std::vector<BarPtr>& bars,
                                     const std::optional<LinearConfig>& config, ProgressCallback progress,
                                     const std::vector<BarPtr>& sobras_disponiveis) const {
  const LinearConfig cfg = config ? *config : LinearConfig();
  std::vector<BarPtr> estoque;
  // With `priorizar_sobras` off, the offcuts are left out entirely, not just placed later.
  if (!sobras_disponiveis.empty() && cfg.priorizar_sobras) estoque = sobras_compativeis(sobras_disponiveis, parts);
  estoque.insert(estoque.end(), bars.begin(), bars.end());
  return engine_.otimizar(parts, estoque, cfg, progress);
}

// Reports every problem found instead of stopping at the first. Entries given `false` are
// warnings; the others block `otimizar_validando`. Only `bars` is examined, so offcuts don't make
// up for an empty bar list.
std::vector<Problema> LinearService::validar(const std::vector<LinearPartPtr>& parts, const std::vector<BarPtr>& bars,
                                             const std::optional<LinearConfig>&) {
  std::vector<Problema> problemas;
  if (parts.empty())
    problemas.push_back({"A lista de corte está vazia."});
  else if (std::none_of(parts.begin(), parts.end(), [](const LinearPartPtr& p) { return p->quantidade > 0; }))
    problemas.push_back({"Todas as peças estão com quantidade zero."});

  if (bars.empty())
    problemas.push_back({"Nenhuma barra de matéria-prima informada."});
  else if (std::none_of(bars.begin(), bars.end(), [](const BarPtr& b) { return disponivel(*b); }))
    problemas.push_back({"Todas as barras estão com estoque zero."});

  for (const auto& b : bars)
    if (b->comprimento_util_mm() <= 0.0)
      problemas.push_back(
          {"O refile de ponta consome toda a barra de " + texto_curto(b->comprimento_mm) + " mm.", false});

  for (const auto& p : parts) {
    if (p->quantidade <= 0) continue;
    const std::string chave = p->chave_perfil();
    const bool cabe = std::any_of(bars.begin(), bars.end(), [&](const BarPtr& b) {
      const std::string da_barra = b->chave_perfil();
      // `TOL_MM` lets a part exactly as long as the usable length pass despite rounding. A bar
      // with a profile takes only parts with the same key, so a part without one needs a bar
      // without one.
      return disponivel(*b) && b->comprimento_util_mm() + TOL_MM >= p->comprimento_mm &&
             (da_barra.empty() || da_barra == chave);
    });
    if (!cabe)
      problemas.push_back({"A peça '" + p->nome + "' (" + texto_curto(p->comprimento_mm) +
                               " mm) não cabe em nenhuma barra disponível.",
                           false});
  }
  return problemas;
}

LinearResult LinearService::otimizar_validando(const std::vector<LinearPartPtr>& parts,
                                               const std::vector<BarPtr>& bars,
                                               const std::optional<LinearConfig>& config, ProgressCallback progress,
                                               const std::vector<BarPtr>& sobras_disponiveis) const {
  std::vector<std::string> bloqueios;
  // Blocking messages are all joined into one exception, thrown before the engine runs. Warnings
  // are dropped here; a caller that wants to show them must call `validar` itself.
  for (const auto& p : validar(parts, bars, config))
    if (p.bloqueia) bloqueios.push_back(p.texto);
  if (!bloqueios.empty()) throw ValidationError(juntar(bloqueios, " "));
  return otimizar(parts, bars, config, std::move(progress), sobras_disponiveis);
}

std::vector<BarPtr> LinearService::sobras_do_resultado(const LinearResult& resultado,
                                                       const std::optional<LinearConfig>& config) {
  return sobras_como_barras(resultado, config);
}

std::vector<BarPtr> LinearService::barras(double comprimento_mm, int quantidade, ProfilePtr perfil,
                                          double refile_mm) {
  // Gives one stock entry carrying the quantity, not one entry per bar. The same trim applies at
  // both ends, so a value of 10 takes 20 mm from each bar.
  return {Bar::criar({.comprimento_mm = comprimento_mm,
                      .perfil = std::move(perfil),
                      .quantidade = quantidade,
                      .refile_inicial_mm = refile_mm,
                      .refile_final_mm = refile_mm})};
}

}  // namespace ravelin
