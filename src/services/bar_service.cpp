/*
 * Runs each stock operation on bars as one unit of work on the shared database: reads go through
 * leitura, changes through transacao. Lowering stock, registering remnants and confirming a job
 * all take the same path, estoque::baixar_e_registrar, and differ only in which of its two lists
 * they fill. Remnants are worked out from the result before that unit of work starts.
 */
#include "services/bar_service.h"

#include <string>

#include "persistence/database.h"
#include "persistence/repositorios.h"
#include "services/estoque_apoio.h"

namespace ravelin {

namespace {

// A remnant whose profile is not stored takes the stored profile of the same key, or has
// its own profile stored first, so that the remnant row can refer to it.
BarPtr registrar_uma(Sessao& sessao, const Bar& sobra) {
  // A remnant with no profile, or with one already stored, skips this step and is registered as it
  // came.
  if (sobra.perfil && !sobra.perfil->id) {
    // The profile lookup uses the caller's session, so a profile created here is undone with the
    // rest if a later step fails. The pointers are compared to copy the remnant only when another
    // object came back.
    const ProfilePtr guardado = ProfileRepository(sessao).obter_ou_criar(sobra.perfil);
    if (guardado != sobra.perfil)
      return BarRepository(sessao).registrar_sobra(*sobra.copy([&](BarCampos& c) { c.perfil = guardado; }));
  }
  return BarRepository(sessao).registrar_sobra(sobra);
}

void registrar_no_log(const std::vector<BarPtr>& guardadas) {
  estoque::log_catalogo().info("Registrados " + std::to_string(guardadas.size()) + " retalho(s) linear(es).");
}

}  // namespace

BarService::BarService(std::shared_ptr<Database> db) : db_(db ? std::move(db) : obter_database()) {}

BarPtr BarService::salvar(const BarPtr& barra) {
  return db_->transacao([&](Sessao& s) { return BarRepository(s).salvar(barra); });
}

std::vector<BarPtr> BarService::listar(bool apenas_disponiveis) {
  return db_->leitura([&](Sessao& s) { return BarRepository(s).listar({.apenas_disponiveis = apenas_disponiveis}); });
}

std::vector<BarPtr> BarService::listar_sobras(double comprimento_minimo_mm, const std::optional<std::string>& perfil) {
  return db_->leitura([&](Sessao& s) { return BarRepository(s).listar_sobras(comprimento_minimo_mm, perfil); });
}

void BarService::excluir(std::int64_t id_barra) {
  db_->transacao([&](Sessao& s) { BarRepository(s).excluir(id_barra); });
}

// The remnant list is empty, so only the lowering half runs.
void BarService::baixar_estoque(const std::vector<BarPtr>& barras) {
  estoque::baixar_e_registrar<BarRepository>(*db_, barras, {}, registrar_uma);
}

std::vector<SobraLinear> BarService::identificar_sobras(const LinearResult& resultado,
                                                        const std::optional<LinearConfig>& config) {
  // The qualified name reaches the free function; unqualified, the call would find this member
  // again and recurse without end.
  return ravelin::identificar_sobras(resultado, config);
}

std::vector<BarPtr> BarService::registrar_sobras_selecionadas(const std::vector<BarPtr>& sobras) {
  if (sobras.empty()) return {};
  auto guardadas = estoque::baixar_e_registrar<BarRepository>(*db_, {}, sobras, registrar_uma);
  registrar_no_log(guardadas);
  return guardadas;
}

std::vector<BarPtr> BarService::registrar_sobras(const LinearResult& resultado,
                                                 const std::optional<LinearConfig>& config) {
  return registrar_sobras_selecionadas(extrair_sobras(resultado, config));
}

std::vector<BarPtr> BarService::confirmar_job(const LinearResult& resultado,
                                              const std::optional<LinearConfig>& config) {
  // One entry per layout, repeats kept: three layouts cut from the same stored bar take three
  // units off it. Null bars are skipped by the lowering.
  std::vector<BarPtr> barras;
  for (const auto& l : resultado.layouts) barras.push_back(l.bar);
  auto guardadas =
      estoque::baixar_e_registrar<BarRepository>(*db_, barras, extrair_sobras(resultado, config), registrar_uma);
  if (!guardadas.empty()) registrar_no_log(guardadas);
  return guardadas;
}

}  // namespace ravelin
