#pragma once
// The catalogue of materials that sheets and profiles are made of, with its factory seed.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/material.h"

namespace ravelin {

class Database;

class MaterialService {
 public:
  // Without a database, the process-wide one.
  explicit MaterialService(std::shared_ptr<Database> db = nullptr);

  // ValidationError "Informe o nome do material." for a blank name, before the store is
  // touched; inserts a material without identifier, updates one with it.
  MaterialPtr salvar(const MaterialPtr& material);
  std::vector<MaterialPtr> listar();  // by name
  MaterialPtr obter(std::int64_t id_material);
  // Refused while a stored sheet (or, by the store, a bar profile) uses the material.
  void excluir(std::int64_t id_material);
  // The factory materials whose exact name is not stored yet, inserted in table order.
  std::vector<MaterialPtr> semear_padroes();

 private:
  std::shared_ptr<Database> db_;
};

}  // namespace ravelin
