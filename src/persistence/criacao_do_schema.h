#pragma once
// Creating the schema of a database and bringing it to the newest revision at opening.
#include <filesystem>
#include <string>
#include <vector>

namespace ravelin {

namespace sqlite {
class Conexao;
}

// Creates the declared tables that are missing, with their constraints and indexes;
// existing tables are not touched.
void criar_tabelas_ausentes(sqlite::Conexao& conexao);

// Adds to existing tables the declared columns they lack, in one transaction, and returns
// those that cannot be added ("tabela.coluna"). A failing ALTER undoes the pass and raises.
std::vector<std::string> alinhar_colunas(sqlite::Conexao& conexao);

// The whole opening sequence: pending migrations of a versioned database, missing tables,
// column alignment, then the stamp at the newest revision when nothing stays pending. A
// migration that fails, its copy included, is logged and raised as BancoInutilizavel before any
// table is created or aligned; a stamp that fails is logged only.
void criar_ou_revisar_schema(sqlite::Conexao& conexao, const std::filesystem::path& pasta_migracoes);

}  // namespace ravelin
