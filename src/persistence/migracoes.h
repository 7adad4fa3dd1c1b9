#pragma once
// Our own migration runner: the scripts are SQL files named "<revision>_<what>.sql" in one
// folder, applied in revision order, all of one opening in one transaction with their stamp, so
// that a store is either at its old revision or at the newest; the revision a database is at
// lives in a one-row table. The newest script describes exactly the declared schema. Scripts
// run inside a transaction, where PRAGMA foreign_keys cannot change: a script that rebuilds a
// table must use PRAGMA defer_foreign_keys instead.
#include <cstdint>
#include <filesystem>
#include <functional>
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
// Runs every script after the database's revision under one write lock and in one
// transaction with the new stamp. Before the first, a store file at a revision is copied beside
// itself through SQLite's backup API under a temporary name, synced, and published under the
// name of that revision ("ravelin-revisao-0002.db", or "-2" and on when that one is taken)
// without ever replacing a file; the log says where. When the copy cannot be made no script
// runs, and when a script fails the copy of this opening goes again with the rollback.
// A copy without room is BancoInutilizavel DISCO_CHEIO naming the folder and the room it
// needs; a failed script or a revision the scripts lack is the failure as it came.
void atualizar(sqlite::Conexao& conexao, const std::filesystem::path& pasta);

// The room the copy of `arquivo` needs (the store's pages); BancoInutilizavel DISCO_CHEIO when
// its folder has less free room. Reads only.
void exigir_espaco_para_copia(sqlite::Conexao& conexao, const std::filesystem::path& arquivo);

// Removes what a copy that was interrupted left beside `arquivo`: the temporary files of our
// own pattern (".ravelin-revisao-<...>.parcial" and their journals), and an empty file under a
// copy's name (the name a file system without links had reserved). Only safe while the store's
// write lock is held, as `atualizar` and the opening do.
void remover_copias_interrompidas(const std::filesystem::path& arquivo);
bool ha_copias_interrompidas(const std::filesystem::path& arquivo);

// For tests: the free room of a folder (absent: unknown), a point the copy passes at each of
// its steps ("temporaria", "copiada", "sincronizada", "reservada" where the name had to be
// reserved, "publicada"), and the errors the no-replace rename and the hard link of the
// publication fail with, as a file system without them answers (0: the real call).
using SondaDeEspaco = std::function<std::optional<std::uintmax_t>(const std::filesystem::path& pasta)>;
void definir_sonda_de_espaco(SondaDeEspaco sonda);  // empty: the file system's own
void definir_passo_da_copia(std::function<void(std::string_view passo)> passo);
struct FalhasDaPublicacao {
  int renomear_sem_substituir = 0;
  int vincular = 0;
};
void definir_falhas_da_publicacao(FalhasDaPublicacao falhas);

}  // namespace migracoes
}  // namespace ravelin
