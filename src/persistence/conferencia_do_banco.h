#pragma once
// What is checked of an existing store file before any connection that writes opens it.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace ravelin {

// An existing, non-empty file must start with SQLite's header, its schema must read, and its
// revision must be one of the scripts' chain. Nothing here writes: a damaged file, one held
// by another program or one saved by a newer version is left exactly as it was. Raises
// BancoInutilizavel (for the revision and the header) or sqlite::Erro.
void conferir_antes_de_gravar(const std::filesystem::path& arquivo, const std::filesystem::path& pasta_migracoes);

// What an opening of the file makes on disk, taken back when the opening fails: the database
// file it made, with its journals; beside a file that was there, the journals it made that
// hold nothing (an empty log, a shared-memory file short of its first 32 KiB region), which
// no other connection can be using.
class RastroDaAbertura {
 public:
  // Notes what is absent before the opening.
  explicit RastroDaAbertura(const std::filesystem::path& arquivo);
  // Once every connection of the failed opening is closed.
  void desfazer() const;

 private:
  struct Novo {
    std::filesystem::path caminho;
    std::uintmax_t vazio_abaixo_de;
  };
  std::vector<Novo> novos_;
  bool banco_novo_ = false;
};

}  // namespace ravelin
