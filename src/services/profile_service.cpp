/*
 * Runs each profile operation in a unit of work of its own: reads go through `leitura`, writes
 * through `transacao`, and a repository is built on the session each one hands over.
 */
#include "services/profile_service.h"

#include <string>

#include "core/exceptions.h"
#include "core/texto.h"
#include "persistence/database.h"
#include "persistence/repositorios.h"

namespace ravelin {

ProfileService::ProfileService(std::shared_ptr<Database> db) : db_(db ? std::move(db) : obter_database()) {}

ProfilePtr ProfileService::salvar(const ProfilePtr& perfil) {
  // Only the check trims: the profile goes to the repository with its name as given.
  if (aparar(perfil->nome).empty()) throw ValidationError("Informe o nome do perfil.");
  return db_->transacao([&](Sessao& s) { return ProfileRepository(s).salvar(perfil); });
}

std::vector<ProfilePtr> ProfileService::listar() {
  return db_->leitura([](Sessao& s) { return ProfileRepository(s).listar(); });
}

ProfilePtr ProfileService::obter(std::int64_t id_perfil) {
  return db_->leitura([&](Sessao& s) { return ProfileRepository(s).obter(id_perfil); });
}

ProfilePtr ProfileService::obter_ou_criar(std::string_view nome) {
  const std::string aparado(aparar(nome));
  if (aparado.empty()) return nullptr;
  // Built from the trimmed name, so " Tubo 50 " goes in as "Tubo 50".
  const ProfilePtr novo = Profile::criar({.nome = aparado});
  return db_->transacao([&](Sessao& s) { return ProfileRepository(s).obter_ou_criar(novo); });
}

void ProfileService::excluir(std::int64_t id_perfil) {
  db_->transacao([&](Sessao& s) { ProfileRepository(s).excluir(id_perfil); });
}

}  // namespace ravelin
