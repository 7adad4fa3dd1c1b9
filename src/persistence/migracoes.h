#pragma once
// Our own migration runner: the scripts are SQL files named "<revision>_<what>.sql" in one
// folder, applied in revision order, each in its own transaction; the revision a database
// is at lives in a one-row table. The newest script describes exactly the declared schema.
// A script runs inside a transaction, where PRAGMA foreign_keys cannot change: a script that
// rebuilds a table must use PRAGMA defer_foreign_keys instead.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

namespace sqlite {
class Conexao;
}

// The scripts folder: "migrations" beside the executable, in ../share/ravelin, or in the
// source tree of a development build; tests may set another.
std::filesystem::path DIRETORIO_MIGRACOES();
void definir_diretorio_migracoes(std::optional<std::filesystem::path> pasta);

namespace migracoes {

inline constexpr std::string_view TABELA_REVISAO = "revisao_schema";

struct Script {
  std::string revisao;
  std::filesystem::path arquivo;
};

// The scripts of the folder in the order of their chain.
std::vector<Script> scripts(const std::filesystem::path& pasta);
// The head of the chain; fails when the folder holds no script.
std::string revisao_mais_nova(const std::filesystem::path& pasta);

// The revision the database is at; absent when it is not versioned (or holds no row).
std::optional<std::string> revisao_do_banco(sqlite::Conexao& conexao);
// Records `revisao` without running any script, in one transaction.
void marcar(sqlite::Conexao& conexao, std::string_view revisao);
// Runs every script after the database's revision, each with its stamp in one transaction.
// Before the first, a store file at a revision is copied beside itself through SQLite's backup
// API, named with that revision ("ravelin-revisao-0002.db"), and the log says where; when the
// copy fails, no script runs.
void atualizar(sqlite::Conexao& conexao, const std::filesystem::path& pasta);

}  // namespace migracoes
}  // namespace ravelin
