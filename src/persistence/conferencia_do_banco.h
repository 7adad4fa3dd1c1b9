#pragma once
// What is checked of an existing store file before any connection that writes opens it, and
// what a failed opening takes back.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace ravelin {

// An existing, non-empty file must start with SQLite's header, its schema must read, its
// revision must be one of the scripts' chain, and a store the scripts will migrate must find
// room beside it for its copy. Nothing here writes: a damaged file, one held
// by another program or one saved by a newer version is left exactly as it was, a log that a
// crash left pending beside it too (closing a connection that writes would fold it into the
// file). Raises BancoInutilizavel (for the revision and the header) or sqlite::Erro.
void conferir_antes_de_gravar(const std::filesystem::path& arquivo, const std::filesystem::path& pasta_migracoes);

// What an opening of the file makes on disk, taken back when the opening fails. A database file
// that is absent is created here, exclusively, so that the opening knows it for its own; it goes
// again only while no other connection has it and it stores no table, so that a second program
// that gives up never removes the store that the first one is making. Beside a file that stays,
// the journals that the opening made and that hold nothing go: an empty log, a shared-memory file
// short of its first 32 KiB region, the index that a connection which only read left beside an
// empty log; none while another connection has the file.
class RastroDaAbertura {
 public:
  explicit RastroDaAbertura(const std::filesystem::path& arquivo);
  // Once every connection of the failed opening is closed.
  void desfazer() const;

 private:
  struct Novo {
    std::filesystem::path caminho;
    std::uintmax_t vazio_abaixo_de;
  };
  struct Identidade {
    std::uint64_t dispositivo;
    std::uint64_t inode;
  };
  bool novo(const std::filesystem::path& caminho) const;
  bool remover_banco_criado() const;
  void remover_diarios_vazios() const;

  std::filesystem::path arquivo_;
  std::optional<Identidade> criado_;  // the database file this opening created
  std::vector<Novo> novos_;           // journals absent before it
};

}  // namespace ravelin
