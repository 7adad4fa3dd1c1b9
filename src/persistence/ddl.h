#pragma once
// SQL text of the declared tables: their creation and the clause that adds a missing column
// to a table made by an older version.
#include <optional>
#include <string>
#include <vector>

#include "persistence/esquema.h"

namespace ravelin::esquema {

// Name, type, DEFAULT and the database default when declared, NOT NULL when not nullable.
std::string definicao_da_coluna(const Coluna& coluna);

// The CREATE TABLE statement (no final semicolon), as the migration scripts hold it too.
std::string criar_tabela(const Tabela& tabela);
std::vector<std::string> criar_indices(const Tabela& tabela);

// The insert default as an SQL literal: a truth value as 1 or 0, a number in its shortest
// form (a float keeps its point), a text quoted; none for the current time or no default.
std::optional<std::string> literal_sql(const PadraoInsercao& padrao);

// What follows ADD COLUMN; none when SQLite cannot add the column to existing rows
// (a key, a unique column, or NOT NULL without any constant default).
std::optional<std::string> clausula_de_adicao(const Coluna& coluna);

}  // namespace ravelin::esquema
