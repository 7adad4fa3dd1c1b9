#pragma once
// The bar profiles (tube, angle, flat bar sections); two names with one normalised key are
// one profile.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/linear_models.h"

namespace ravelin {

class Database;

class ProfileService {
 public:
  // Without a database, the process-wide one.
  explicit ProfileService(std::shared_ptr<Database> db = nullptr);

  // ValidationError "Informe o nome do perfil." for a blank name, before the store is touched.
  ProfilePtr salvar(const ProfilePtr& perfil);
  std::vector<ProfilePtr> listar();  // by name
  ProfilePtr obter(std::int64_t id_perfil);
  // The first stored profile (by name) with the key of the trimmed name, else a new one
  // stored under it; null for a blank name, without touching the store.
  ProfilePtr obter_ou_criar(std::string_view nome);
  // Refused by the store while a stored bar uses the profile.
  void excluir(std::int64_t id_perfil);

 private:
  std::shared_ptr<Database> db_;
};

}  // namespace ravelin
