#pragma once
// A store that cannot be used at all, found while it opens: its folder or file, what is
// wrong with it, and a message that names both.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "core/exceptions.h"

namespace ravelin {

namespace sqlite {
class Erro;
}

enum class ProblemaDoBanco {
  PASTA_INVALIDA,    // a file stands where the data folder or a folder above it should be
  SOMENTE_LEITURA,   // the disk is mounted read-only
  SEM_PERMISSAO,     // the user may not write there
  DISCO_CHEIO,
  DANIFICADO,        // not a database, or its structure cannot be read
  EM_USO,            // another program holds it locked
  VERSAO_MAIS_NOVA,  // saved by a version whose schema this one does not know
  MIGRACAO_FALHOU,   // its schema could not be brought to this version's; it was left as it was
  OUTRO,
};

class BancoInutilizavel : public PersistenceError {
 public:
  BancoInutilizavel(ProblemaDoBanco problema, std::filesystem::path caminho, const std::string& mensagem)
      : PersistenceError(mensagem), problema_(problema), caminho_(std::move(caminho)) {}
  ProblemaDoBanco problema() const { return problema_; }
  // The folder or file the message names.
  const std::filesystem::path& caminho() const { return caminho_; }

 private:
  ProblemaDoBanco problema_;
  std::filesystem::path caminho_;
};

// The data folder that could not be created or used.
BancoInutilizavel pasta_de_dados_inutilizavel(const std::filesystem::path& pasta, const std::error_code& erro);
// The database file that SQLite could not open, read or write.
BancoInutilizavel banco_inutilizavel(const std::filesystem::path& arquivo, const sqlite::Erro& erro);
// What a unit of work says of SQLite's refusal: the cause the opening would give ("o disco
// está cheio", ...), else SQLite's own text. `arquivo` is the database file (none in memory).
std::string texto_da_falha(const sqlite::Erro& erro, const std::optional<std::filesystem::path>& arquivo);

}  // namespace ravelin
