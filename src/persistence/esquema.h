#pragma once
// The tables of ravelin.db, declared once: creation, column alignment and the check
// against the migration scripts are all driven by these declarations. The file is read
// by later versions and by any SQL tool, so every name, type and rule here is a format.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ravelin::esquema {

struct ChaveEstrangeira {
  std::string tabela;
  std::string coluna;
  // "CASCADE" (the referencing rows go too) or "SET NULL" (they stay, referring to nothing);
  // absent: the deletion is refused.
  std::optional<std::string> ao_apagar;
};

// The insert default is what the program writes when a row is inserted without the
// column; it is not part of the table definition. `Agora` is the local time at insertion.
struct Agora {
  bool friend operator==(Agora, Agora) = default;
};
using PadraoInsercao = std::variant<std::monostate, bool, std::int64_t, double, std::string, Agora>;

struct Coluna {
  std::string nome;
  std::string tipo;
  bool nula = true;
  bool chave_primaria = false;
  bool unica = false;
  PadraoInsercao padrao_insercao{};
  std::optional<std::string> padrao_banco{};  // declared in the table, as SQL ("'corte'")
  std::vector<ChaveEstrangeira> referencias{};
  bool agora_ao_atualizar = false;  // also set to the current time on every update of the row
};

struct Checagem {
  std::string nome;
  std::string expressao;
};

struct Indice {
  std::string nome;
  std::vector<std::string> colunas;
};

struct Tabela {
  std::string nome;
  std::vector<Coluna> colunas;
  std::vector<Checagem> checagens{};
  std::vector<Indice> indices{};

  const Coluna* coluna(std::string_view nome) const;
};

// The eleven tables in declaration order.
const std::vector<Tabela>& tabelas();
// The table of that name; std::out_of_range when there is none.
const Tabela& tabela(std::string_view nome);

}  // namespace ravelin::esquema
