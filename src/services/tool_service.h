#pragma once
// The router tool library over the store, with its factory seed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tooling.h"

namespace ravelin {

class Database;

class ToolService {
 public:
  // Without a database, the process-wide one.
  explicit ToolService(std::shared_ptr<Database> db = nullptr);

  // ValidationError "Informe o nome da ferramenta." for a blank name, before the store is
  // touched; the identifier is written into the given tool, which is returned.
  Tool& salvar(Tool& ferramenta);
  std::vector<Tool> listar();  // by type, then diameter, then name
  ToolLibrary biblioteca();
  Tool obter(std::int64_t id_ferramenta);
  std::optional<Tool> buscar_por_nome(std::string_view nome);  // exactly that name
  void excluir(std::int64_t id_ferramenta);
  // A stored copy named "<nome> <sufixo>" (trimmed), never a catalogue tool; the given tool
  // is not changed.
  Tool duplicar(const Tool& ferramenta, const std::string& sufixo = "(cópia)");
  // The catalogue tools whose exact name is not stored yet, inserted in catalogue order.
  std::vector<Tool> semear_padroes();

 private:
  std::shared_ptr<Database> db_;
};

}  // namespace ravelin
