#include "persistence/banco_inutilizavel.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "persistence/sqlite/conexao.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

struct Causa {
  ProblemaDoBanco problema;
  std::string texto;
};

std::optional<Causa> causa_do_sistema(int erro) {
  switch (erro) {
    case ENOTDIR:
    case EEXIST:
      return Causa{ProblemaDoBanco::PASTA_INVALIDA, "há um arquivo no lugar dela ou de uma pasta acima dela"};
    case EROFS:
      return Causa{ProblemaDoBanco::SOMENTE_LEITURA, "o disco está montado somente para leitura"};
    case EACCES:
    case EPERM:
      return Causa{ProblemaDoBanco::SEM_PERMISSAO, "o seu usuário não tem permissão para gravar ali"};
    case ENOSPC:
    case EDQUOT:
      return Causa{ProblemaDoBanco::DISCO_CHEIO, "o disco está cheio"};
    default:
      return std::nullopt;
  }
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

}  // namespace

BancoInutilizavel pasta_de_dados_inutilizavel(const fs::path& pasta, const std::error_code& erro) {
  Causa c = causa_do_sistema(erro.value())
                .value_or(Causa{ProblemaDoBanco::OUTRO, "o sistema recusou (" + erro.message() + ")"});
  return BancoInutilizavel(c.problema, pasta, "Não foi possível usar a pasta de dados " + entre_aspas(pasta) + ": " +
                                                  c.texto + ".");
}

BancoInutilizavel banco_inutilizavel(const fs::path& arquivo, const sqlite::Erro& erro) {
  std::optional<Causa> c;
  switch (erro.codigo()) {
    case SQLITE_NOTADB:
      c = Causa{ProblemaDoBanco::DANIFICADO, "o arquivo não é um banco de dados"};
      break;
    case SQLITE_CORRUPT:
      c = Causa{ProblemaDoBanco::DANIFICADO, "o arquivo está danificado"};
      break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      c = Causa{ProblemaDoBanco::EM_USO, "outro programa está com ele aberto e não o liberou"};
      break;
    case SQLITE_FULL:
      c = Causa{ProblemaDoBanco::DISCO_CHEIO, "o disco está cheio"};
      break;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
      c = causa_da_escrita(arquivo, erro.errno_do_sistema());
      break;
    default:
      break;
  }
  if (!c) c = Causa{ProblemaDoBanco::OUTRO, "o banco de dados recusou (" + std::string(erro.what()) + ")"};
  return BancoInutilizavel(c->problema, arquivo, "Não foi possível abrir o banco de dados " + entre_aspas(arquivo) +
                                                     ": " + c->texto + ".");
}

}  // namespace ravelin
