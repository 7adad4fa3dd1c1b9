/*
 * Answers questions about a sheet job from its part list, stock and plan, and gathers what forbids
 * a run. Totals, the minimum sheet size and the outline checks work on parts_incluidas, so an
 * excluded part counts in none of them. The fit check comes from one process-wide slot behind a
 * mutex, filled at start-up and read by the validar without arguments. A plan holds its own part
 * pointers, which are matched to the list by identity first and by value second.
 */
#include "core/project.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <unordered_set>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/passos_do_contorno.h"

namespace ravelin {

namespace {

struct Gancho {
  std::mutex mutex;
  VerificadorDeEncaixe verificador;
};

Gancho& gancho() {
  // Built on the first call, so a registration made during another file's static initialisation
  // already finds it ready.
  static Gancho g;
  return g;
}

}  // namespace

void definir_verificador_de_encaixe(VerificadorDeEncaixe verificador) {
  auto& g = gancho();
  std::lock_guard lock(g.mutex);
  // An empty function counts as unset, so storing one leaves the slot open for a later call.
  if (g.verificador) throw std::logic_error("the fit check of project validation is already set");
  g.verificador = std::move(verificador);
}

VerificadorDeEncaixe verificador_de_encaixe() {
  auto& g = gancho();
  std::lock_guard lock(g.mutex);
  // The copy is taken under the lock and runs after it is released, so a long check blocks nobody
  // here.
  return g.verificador;
}

std::vector<PartPtr> Project::parts_incluidas() const {
  std::vector<PartPtr> out;
  for (const auto& p : parts)
    if (p->incluida) out.push_back(p);
  return out;
}

PartPtr Project::peca_da_lista(const PartPtr& do_plano) const {
  if (!do_plano) return nullptr;
  // Identity goes before equality: when the list holds two equal records, the plan's own one is
  // returned and not the first twin.
  if (auto mesma = std::find(parts.begin(), parts.end(), do_plano); mesma != parts.end()) return *mesma;
  auto igual = std::find_if(parts.begin(), parts.end(), [&](const PartPtr& p) { return p && *p == *do_plano; });
  return igual != parts.end() ? *igual : nullptr;
}

bool Project::plano_anterior_a_lista() const {
  if (!result) return false;
  // The list's own records need no comparison: most of a plan's are those.
  std::unordered_set<const Part*> conferidas;
  for (const PartPtr& p : parts) conferidas.insert(p.get());
  // The insert succeeds only at the first meeting with a record, so the list's own records and
  // repeats skip the linear search: a removed-and-equal part placed 50 times is compared once. A
  // null part counts as unchanged.
  const auto mudou = [&](const PartPtr& p) { return p && conferidas.insert(p.get()).second && !peca_da_lista(p); };
  for (const Layout& l : result->layouts)
    for (const Placement& pl : l.placements)
      if (mudou(pl.part)) return true;
  return std::any_of(result->nao_posicionadas.begin(), result->nao_posicionadas.end(),
                     [&](const UnplacedPart& n) { return mudou(n.part); });
}

int Project::total_pecas() const {
  int n = 0;
  for (const auto& p : parts_incluidas()) n += p->quantidade;
  return n;
}

double Project::area_total_pecas_mm2() const {
  double a = 0.0;
  for (const auto& p : parts_incluidas()) a += p->area_consumida_mm2() * p->quantidade;
  return a;
}

int Project::total_gravacoes() const {
  int n = 0;
  for (const auto& p : parts_incluidas())
    if (p->eh_gravacao()) n += p->quantidade;
  return n;
}

bool Project::tem_irregulares() const {
  auto incluidas = parts_incluidas();
  return std::any_of(incluidas.begin(), incluidas.end(),
                     [](const PartPtr& p) { return !p->eh_retangular(); });
}

// Returned by value: changing the vector does not change the plan in result.
std::vector<Layout> Project::layouts() const { return result ? result->layouts : std::vector<Layout>{}; }

PartPtr Project::add_part(PartPtr part) {
  parts.push_back(part);
  touch();
  return part;
}

SheetPtr Project::add_sheet(SheetPtr sheet) {
  sheets.push_back(sheet);
  touch();
  return sheet;
}

// Parts of 900 × 100 and 200 × 500 mm give {900, 500}, a size neither part has; with nothing
// included the answer is {0, 0}.
std::pair<double, double> Project::chapa_minima_necessaria() const {
  double w = 0.0, h = 0.0;
  for (const auto& p : parts_incluidas()) {
    w = std::max(w, p->largura_mm());
    h = std::max(h, p->altura_mm());
  }
  return {w, h};
}

std::vector<Problema> Project::validar() const { return validar(verificador_de_encaixe()); }

std::vector<Problema> Project::validar(const VerificadorDeEncaixe& verificador) const {
  std::vector<Problema> problemas;
  auto incluidas = parts_incluidas();
  if (parts.empty())
    problemas.push_back({"O projeto não tem nenhuma peça cadastrada."});
  else if (incluidas.empty())
    problemas.push_back(
        {"Não há nenhuma peça marcada para entrar no plano — marque pelo menos uma na lista."});
  // all_of is true for an empty range, so without the first test an empty selection would also be
  // reported as having zero quantity.
  if (!incluidas.empty() &&
      std::all_of(incluidas.begin(), incluidas.end(), [](const PartPtr& p) { return p->quantidade <= 0; }))
    problemas.push_back({"Todas as peças estão com quantidade zero."});
  if (sheets.empty())
    problemas.push_back({"O projeto não tem nenhuma chapa cadastrada."});
  else if (std::all_of(sheets.begin(), sheets.end(), [](const SheetPtr& s) { return s->quantidade <= 0; }))
    problemas.push_back({"Todas as chapas estão com estoque zero."});

  // A part kept as stored, whose outline the kernel refuses, is refused where it would be nested;
  // so is one that this run's simplification, finer than the one it was measured at when read,
  // would stall on. Either is left out of the fit check, which prepares every part.
  std::vector<PartPtr> aceitas;
  for (const auto& p : incluidas) {
    if (auto recusa = p->recusa()) {
      // A refused part with quantity 0 is dropped without a message, since it will not be cut and
      // must not block the run.
      if (p->quantidade > 0) problemas.push_back({*recusa});
      continue;
    }
    try {
      exigir_contorno_tratavel(p->geometry(), config.simplificacao_mm);
    } catch (const ContornoIntratavel& e) {
      if (p->quantidade > 0)
        problemas.push_back({e.mensagem("O contorno da peça '" + p->nome + "', simplificado a " +
                                        texto_curto(config.simplificacao_mm) + " mm,")});
      continue;
    }
    aceitas.push_back(p);
  }
  // Sheets without stock stay out, so a part that would fit only one of those is reported as not
  // fitting.
  std::vector<SheetPtr> em_estoque;
  for (const auto& s : sheets)
    if (s->quantidade > 0) em_estoque.push_back(config.com_recuo_de_borda(s));
  // Runs even when problems were found above, so one call can report several. The check names a
  // single part; another misfit shows up only after that one is corrected.
  if (verificador && !aceitas.empty() && !em_estoque.empty())
    if (auto grande = verificador(aceitas, em_estoque, config))
      problemas.push_back({"A peça '" + grande->first->nome + "' não cabe em nenhuma chapa disponível: " +
                           grande->second + ". Corrija a medida da peça ou cadastre uma chapa maior."});
  return problemas;
}

}  // namespace ravelin
