/*
 * Prepares the input of the nesting engine and puts its answers back into projects and results. A
 * project run collects blocking problems, builds the stock with remnants first, raises the kerf to
 * what the cut will need and only then calls the engine. A single sheet can be nested again from
 * an existing result, using copies of its parts whose placements are afterwards pointed back at
 * the originals. Every run uses the clock held by the service.
 */
#include "services/nesting_service.h"

#include <algorithm>
#include <set>

#include "core/exceptions.h"
#include "core/kerf_efetivo.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "nesting/inicializacao.h"
#include "nesting/sobras.h"

namespace ravelin {

namespace {

// The caller's configuration comes first, then the one the result was made with, then the
// defaults. Taking the result's own keeps the kerf that `otimizar_projeto` raised.
NestingConfig config_de(const std::optional<NestingConfig>& dada, const NestingResult& resultado) {
  if (dada) return *dada;
  if (resultado.config) return *resultado.config;
  return NestingConfig();
}

}  // namespace

double kerf_de_nesting(const NestingConfig& config, const Machine* machine, const std::vector<SheetPtr>& sheets,
                       const CorteDoJob& corte) {
  double kerf = std::max(config.kerf_mm, 0.0);
  const MachiningConfig* usinagem = corte.usinagem ? &*corte.usinagem : nullptr;
  for (const SheetPtr& s : sheets)
    if (s)
      kerf = std::max(kerf,
                      kerf_efetivo(machine, config, consulta_da_chapa(*s, corte.tabela, corte.qualidade), usinagem));
  return kerf;
}

NestingService::NestingService(NestingEngine engine, Relogio relogio)
    : engine_(std::move(engine)), relogio_(std::move(relogio)) {
  // Validation then knows which part fits no sheet in stock.
  iniciar_nesting();
}

NestingResult NestingService::otimizar(const std::vector<PartPtr>& parts, const std::vector<SheetPtr>& sheets,
                                       const std::optional<NestingConfig>& config, ProgressCallback progress) const {
  return engine_.nest(parts, sheets, config, std::move(progress), relogio_);
}

// Every check and the engine run come before the first write to the project, so an exception on
// the way leaves its result unchanged.
NestingResult NestingService::otimizar_projeto(Project& projeto, ProgressCallback progress,
                                               const std::vector<SheetPtr>& sobras_disponiveis,
                                               const CorteDoJob& corte) const {
  std::vector<std::string> bloqueios;
  for (const auto& p : projeto.validar())
    if (p.bloqueia) bloqueios.push_back(p.texto);
  if (!bloqueios.empty()) throw ValidationError(juntar(bloqueios, " "));

  std::vector<SheetPtr> estoque;
  if (!sobras_disponiveis.empty() && projeto.config.preferir_sobras)
    estoque = filtrar_sobras_compativeis(sobras_disponiveis, projeto);
  estoque.insert(estoque.end(), projeto.sheets.begin(), projeto.sheets.end());

  // The kerf is raised on a copy. Written back to the project, it would become the typed value of
  // the next run, and since the kerf is a maximum it could never come down after a change of tool
  // or machine.
  NestingConfig config = projeto.config;
  config.kerf_mm = kerf_de_nesting(projeto.config, projeto.machine.get(), estoque, corte);
  NestingResult resultado = engine_.nest(projeto.parts_incluidas(), estoque, config, std::move(progress), relogio_);
  projeto.result = resultado;
  projeto.touch();
  return resultado;
}

// A project without sheets gives nothing to compare with, so every remnant passes.
std::vector<SheetPtr> NestingService::filtrar_sobras_compativeis(const std::vector<SheetPtr>& sobras,
                                                                 const Project& projeto) {
  if (projeto.sheets.empty()) return sobras;
  std::set<double> espessuras;
  std::set<std::string> materiais;
  for (const auto& s : projeto.sheets) {
    // Rounding makes the exact lookup in the set usable: a 3.0004 mm remnant matches a 3 mm sheet,
    // a 3.2 mm one does not.
    espessuras.insert(arredondar(s->espessura_mm, 3));
    if (s->material) materiais.insert(s->material->nome);
  }
  std::vector<SheetPtr> compativeis;
  for (const auto& sobra : sobras) {
    if (!espessuras.count(arredondar(sobra->espessura_mm, 3))) continue;
    if (materiais.empty() || !sobra->material || materiais.count(sobra->material->nome))
      compativeis.push_back(sobra);
  }
  return compativeis;
}

std::vector<SheetPtr> NestingService::sobras_do_resultado(const NestingResult& resultado,
                                                          const std::optional<NestingConfig>& config) const {
  const NestingConfig c = config_de(config, resultado);
  std::vector<SheetPtr> sobras;
  for (const auto& layout : resultado.layouts) {
    auto desta = extrair_sobras(layout, c);
    sobras.insert(sobras.end(), desta.begin(), desta.end());
  }
  return sobras;
}

// Changes `resultado` in place and returns the same reference. The other layouts are not touched.
NestingResult& NestingService::reotimizar_chapa(NestingResult& resultado, int numero_chapa,
                                                const std::optional<NestingConfig>& config) const {
  auto alvo = std::find_if(resultado.layouts.begin(), resultado.layouts.end(),
                           [&](const Layout& l) { return l.numero == numero_chapa; });
  if (alvo == resultado.layouts.end())
    throw ValidationError("Chapa " + std::to_string(numero_chapa) + " não existe neste resultado.");
  const NestingConfig c = config_de(config, resultado);

  // One copy per distinct part object, carrying how many times the sheet holds it.
  std::vector<std::pair<PartPtr, int>> contagem;
  // Parts are told apart by pointer, not by content: two equal parts held as separate objects are
  // counted separately.
  for (const auto& p : alvo->placements) {
    auto it = std::find_if(contagem.begin(), contagem.end(), [&](const auto& par) { return par.first == p.part; });
    if (it == contagem.end())
      contagem.emplace_back(p.part, 1);
    else
      ++it->second;
  }
  // Each copy's quantity is the count on this sheet, not the job's: of 10 ordered with 4 placed
  // here, 4 are nested. `copias` keeps the order of `contagem`, and mapping the placements back
  // relies on the shared index.
  std::vector<PartPtr> copias;
  for (const auto& [peca, n] : contagem) copias.push_back(peca->copy([n = n](PartCampos& f) { f.quantidade = n; }));
  // One sheet in stock confines the run to the sheet being redone.
  const SheetPtr chapa = alvo->sheet->copy([](SheetCampos& f) { f.quantidade = 1; });

  NestingResult novo = engine_.nest(copias, {chapa}, c, {}, relogio_);
  // Without a new layout the old one stays in place.
  if (novo.layouts.empty()) return resultado;
  Layout layout = std::move(novo.layouts.front());
  // The placements go back to the job's own parts: the copies only carried the counts, and
  // parts are shared by identity in the store, the project file and the views.
  for (auto& p : layout.placements)
    for (std::size_t i = 0; i < copias.size(); ++i)
      if (p.part == copias[i]) p.part = contagem[i].first;
  // The new layout takes over the old number, so the sheet can still be found by it; this must
  // happen before `*alvo` is overwritten.
  layout.numero = alvo->numero;
  *alvo = std::move(layout);
  return resultado;
}

}  // namespace ravelin
