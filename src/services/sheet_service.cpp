/*
 * Keeps the sheet stock in the store and feeds it with the remnants that layouts leave. Plain
 * reads run in leitura and changes in transacao, each through a SheetRepository made for that
 * session. Job confirmation first derives the consumed sheets and the remnants from the layouts in
 * memory, then hands both lists to estoque::baixar_e_registrar, which is also used for lowering
 * alone and for registering alone. Seeding compares rounded measures with those already stored and
 * inserts the missing ones with zero stock.
 */
#include "services/sheet_service.h"

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "core/numeros.h"
#include "core/sheet_standards.h"
#include "nesting/sobras.h"
#include "persistence/database.h"
#include "persistence/repositorios.h"
#include "services/estoque_apoio.h"

namespace ravelin {

namespace {

// One entry per layout, with no merging: two layouts cut from the same sheet yield it twice, and
// the stock lowering relies on that to take two units.
std::vector<SheetPtr> chapas_dos_layouts(const std::vector<Layout>& layouts) {
  std::vector<SheetPtr> chapas;
  for (const auto& l : layouts) chapas.push_back(l.sheet);
  return chapas;
}

// The remnants follow layout order. Without a configuration the NestingConfig defaults decide what
// is extracted, so a caller whose job used other settings has to pass them.
std::vector<SheetPtr> sobras_dos_layouts(const std::vector<Layout>& layouts,
                                         const std::optional<NestingConfig>& config) {
  const NestingConfig cfg = config.value_or(NestingConfig());
  std::vector<SheetPtr> sobras;
  for (const auto& l : layouts)
    for (auto& s : extrair_sobras(l, cfg)) sobras.push_back(std::move(s));
  return sobras;
}

// Passed as the callback of estoque::baixar_e_registrar, which supplies the session; the remnant
// is therefore written in the session of that call and not in one of its own.
SheetPtr registrar_uma(Sessao& sessao, const Sheet& sobra) { return SheetRepository(sessao).registrar_sobra(sobra); }

void registrar_no_log(const std::vector<SheetPtr>& guardadas) {
  estoque::log_catalogo().info("Registradas " + std::to_string(guardadas.size()) + " sobra(s) reaproveitavel(is).");
}

// Width, height and thickness to one decimal: the identity of a standard size in stock.
using ChaveDeMedida = std::tuple<double, double, double>;

ChaveDeMedida chave_de_medida(double largura, double altura, double espessura) {
  return {arredondar(largura, 1), arredondar(altura, 1), arredondar(espessura, 1)};
}

}  // namespace

SheetService::SheetService(std::shared_ptr<Database> db) : db_(db ? std::move(db) : obter_database()) {}

SheetPtr SheetService::salvar(const SheetPtr& chapa) {
  return db_->transacao([&](Sessao& s) { return SheetRepository(s).salvar(chapa); });
}

std::vector<SheetPtr> SheetService::listar(bool apenas_disponiveis) {
  return db_->leitura(
      [&](Sessao& s) { return SheetRepository(s).listar({.apenas_disponiveis = apenas_disponiveis}); });
}

std::vector<SheetPtr> SheetService::listar_sobras(double area_minima_mm2) {
  return db_->leitura([&](Sessao& s) { return SheetRepository(s).listar_sobras(area_minima_mm2); });
}

void SheetService::excluir(std::int64_t id_chapa) {
  db_->transacao([&](Sessao& s) { SheetRepository(s).excluir(id_chapa); });
}

estoque::Baixa<SheetPtr> SheetService::baixar_estoque(const std::vector<SheetPtr>& chapas) {
  estoque::Baixa<SheetPtr> baixa;
  // The empty remnant list makes this a pure stock lowering, so the returned list of registered
  // remnants is dropped and the outcome comes back through baixa.
  estoque::baixar_e_registrar<SheetRepository>(*db_, chapas, {}, registrar_uma, &baixa);
  return baixa;
}

std::vector<Sobra> SheetService::identificar_sobras(const std::vector<Layout>& layouts,
                                                    const std::optional<NestingConfig>& config) const {
  return identificar_sobras_do_job(layouts, config.value_or(NestingConfig()));
}

std::vector<SheetPtr> SheetService::registrar_sobras_selecionadas(const std::vector<SheetPtr>& sobras) {
  if (sobras.empty()) return {};
  // The empty first list means no stock is lowered here; only the remnants are registered.
  auto guardadas = estoque::baixar_e_registrar<SheetRepository>(*db_, {}, sobras, registrar_uma);
  registrar_no_log(guardadas);
  return guardadas;
}

std::vector<SheetPtr> SheetService::registrar_sobras(const std::vector<Layout>& layouts,
                                                     const std::optional<NestingConfig>& config) {
  return registrar_sobras_selecionadas(sobras_dos_layouts(layouts, config));
}

std::vector<SheetPtr> SheetService::confirmar_job(const std::vector<Layout>& layouts,
                                                  const std::optional<NestingConfig>& config,
                                                  estoque::Baixa<SheetPtr>* baixa) {
  // Both lists are built before the call starts, so an exception while extracting remnants happens
  // before the store is touched. Splitting this into two calls would allow lowered stock without
  // its remnants.
  auto guardadas = estoque::baixar_e_registrar<SheetRepository>(
      *db_, chapas_dos_layouts(layouts), sobras_dos_layouts(layouts, config), registrar_uma, baixa);
  if (!guardadas.empty()) registrar_no_log(guardadas);
  return guardadas;
}

std::vector<SheetPtr> SheetService::semear_padroes(const std::vector<MaterialPtr>& materiais) {
  std::map<std::string, MaterialPtr> por_familia;  // the first given material of each family
  // Null materials and names without a recognised family are skipped. emplace does not overwrite,
  // which is what keeps the first material of a family.
  for (const auto& m : materiais)
    if (const auto familia = m ? familia_do_material(m->nome) : std::nullopt) por_familia.emplace(*familia, m);
  auto material_de = [&](const std::string& familia) -> MaterialPtr {
    const auto it = por_familia.find(familia);
    return it == por_familia.end() ? nullptr : it->second;
  };

  // The stored measures are read in the same transaction that inserts, so the comparison and the
  // new rows belong to one unit of work.
  return db_->transacao([&](Sessao& s) {
    SheetRepository chapas(s);
    std::set<ChaveDeMedida> presentes;
    for (const auto& c : chapas.listar())
      presentes.insert(chave_de_medida(c->largura_mm, c->altura_mm, c->espessura_mm));
    std::vector<SheetPtr> inseridas;
    for (const auto& p : CHAPAS_PADRAO()) {
      // The middle thickness, the upper of the two middle ones for an even count.
      const double espessura = p.espessuras_mm[p.espessuras_mm.size() / 2];
      // A single insert both tests and records the key, so a second standard entry with the same
      // three measures is skipped too, even when its family differs. With thicknesses 6, 9, 15 and
      // 18 the index is 4 / 2 = 2 and 15 is used; an entry needs at least one thickness.
      if (!presentes.insert(chave_de_medida(p.largura_mm, p.altura_mm, espessura)).second) continue;
      inseridas.push_back(chapas.salvar(Sheet::criar({.largura_mm = p.largura_mm,
                                                      .altura_mm = p.altura_mm,
                                                      .espessura_mm = espessura,
                                                      .material = material_de(p.familia),
                                                      .quantidade = 0,
                                                      .nome = p.apelido})));
    }
    return inseridas;
  });
}

}  // namespace ravelin
