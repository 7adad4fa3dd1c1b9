#include "persistence/banco_inutilizavel.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "core/erro_do_sistema.h"
#include "persistence/sqlite/conexao.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

struct Causa {
  ProblemaDoBanco problema;
  std::string texto;
};

std::optional<Causa> causa_do_sistema(int erro) {
  if (erro == ENOTDIR || erro == EEXIST)
    return Causa{ProblemaDoBanco::PASTA_INVALIDA, "há um arquivo no lugar dela ou de uma pasta acima dela"};
  const auto motivo = recusa_de_gravacao(erro);
  if (!motivo) return std::nullopt;
  switch (motivo->recusa) {
    case RecusaDeGravacao::SOMENTE_LEITURA: return Causa{ProblemaDoBanco::SOMENTE_LEITURA, std::string(motivo->texto)};
    case RecusaDeGravacao::SEM_PERMISSAO: return Causa{ProblemaDoBanco::SEM_PERMISSAO, std::string(motivo->texto)};
    case RecusaDeGravacao::DISCO_CHEIO: break;
  }
  return Causa{ProblemaDoBanco::DISCO_CHEIO, std::string(motivo->texto)};
}

std::string entre_aspas(const fs::path& p) {
  std::string texto(1, '\'');
  texto += p.string();
  texto += '\'';
  return texto;
}

// Why a file could not be opened or written when SQLite does not say: what the system
// answers to writing there (the file, or its folder when it does not exist yet).
std::optional<Causa> causa_da_escrita(const fs::path& arquivo, int errno_do_sqlite) {
  if (auto c = causa_do_sistema(errno_do_sqlite)) return c;
  std::error_code ec;
  const fs::path alvo = fs::exists(arquivo, ec) ? arquivo : arquivo.parent_path();
  if (::access(alvo.c_str(), W_OK) != 0) return causa_do_sistema(errno);
  return std::nullopt;
}

// What SQLite's refusal means, when it says: the same for the opening and for every unit of
// work. The file, when known, lets a refusal SQLite does not explain be asked of the system.
std::optional<Causa> causa_do_banco(const sqlite::Erro& erro, const fs::path* arquivo) {
  switch (erro.codigo()) {
    case SQLITE_NOTADB: return Causa{ProblemaDoBanco::DANIFICADO, "o arquivo não é um banco de dados"};
    case SQLITE_CORRUPT: return Causa{ProblemaDoBanco::DANIFICADO, "o arquivo está danificado"};
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Causa{ProblemaDoBanco::EM_USO, "outro programa está com ele aberto e não o liberou"};
    case SQLITE_FULL: return causa_do_sistema(ENOSPC);
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
      if (arquivo) return causa_da_escrita(*arquivo, erro.errno_do_sistema());
      return causa_do_sistema(erro.errno_do_sistema());
    default: return std::nullopt;
  }
}

}  // namespace

BancoInutilizavel pasta_de_dados_inutilizavel(const fs::path& pasta, const std::error_code& erro) {
  Causa c = causa_do_sistema(erro.value())
                .value_or(Causa{ProblemaDoBanco::OUTRO, "o sistema recusou (" + erro.message() + ")"});
  return BancoInutilizavel(c.problema, pasta, "Não foi possível usar a pasta de dados " + entre_aspas(pasta) + ": " +
                                                  c.texto + ".");
}

BancoInutilizavel banco_inutilizavel(const fs::path& arquivo, const sqlite::Erro& erro) {
  const Causa c = causa_do_banco(erro, &arquivo).value_or(
      Causa{ProblemaDoBanco::OUTRO, "o banco de dados recusou (" + std::string(erro.what()) + ")"});
  return BancoInutilizavel(c.problema, arquivo, "Não foi possível abrir o banco de dados " + entre_aspas(arquivo) +
                                                    ": " + c.texto + ".");
}

std::string texto_da_falha(const sqlite::Erro& erro, const std::optional<fs::path>& arquivo) {
  const auto c = causa_do_banco(erro, arquivo ? &*arquivo : nullptr);
  return c ? c->texto : erro.what();
}

}  // namespace ravelin
