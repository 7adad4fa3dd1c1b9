#include "persistence/conferencia_do_banco.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "persistence/banco_inutilizavel.h"
#include "persistence/migracoes.h"
#include "persistence/sqlite/conexao.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

constexpr char CABECALHO_SQLITE[] = "SQLite format 3";  // its terminating zero is the 16th byte

// Read by hand: handed to SQLite, a foreign file would get a journal beside it first.
bool tem_cabecalho_sqlite(const fs::path& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  if (!f) return true;  // unreadable: SQLite's own open says why
  std::array<char, sizeof CABECALHO_SQLITE> lido{};
  f.read(lido.data(), lido.size());
  return f.gcount() == static_cast<std::streamsize>(lido.size()) &&
         std::memcmp(lido.data(), CABECALHO_SQLITE, lido.size()) == 0;
}

// The database's revision when the scripts' chain lacks it. Without a readable chain there
// is nothing to compare with; the opening logs that itself.
std::optional<std::string> revisao_desconhecida(sqlite::Conexao& conexao, const fs::path& pasta) {
  auto revisao = migracoes::revisao_do_banco(conexao);
  std::error_code ec;
  if (!revisao || !fs::is_directory(pasta, ec)) return std::nullopt;
  std::vector<migracoes::Script> cadeia;
  try {
    cadeia = migracoes::scripts(pasta);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (cadeia.empty()) return std::nullopt;
  const bool conhecida =
      std::any_of(cadeia.begin(), cadeia.end(), [&](const migracoes::Script& s) { return s.revisao == *revisao; });
  if (conhecida) return std::nullopt;
  return *revisao + " do esquema; esta versão conhece até a " + cadeia.back().revisao;
}

bool migracao_pendente(sqlite::Conexao& conexao, const fs::path& pasta) {
  auto revisao = migracoes::revisao_do_banco(conexao);
  std::error_code ec;
  if (!revisao || !fs::is_directory(pasta, ec)) return false;
  try {
    return migracoes::revisao_mais_nova(pasta) != *revisao;
  } catch (const std::exception&) {
    return false;  // the opening reports a chain it cannot read
  }
}

// Reads only, so that closing it folds no pending log into the file. A transaction of the
// rollback journal that a crash interrupted must be taken back before anything can be read:
// that one file is checked by a connection that writes, which takes it back as any opening does.
std::unique_ptr<sqlite::Conexao> conexao_de_conferencia(const fs::path& arquivo) {
  const auto ler_esquema = [](sqlite::Conexao& c) { c.consultar_valor("SELECT count(*) FROM sqlite_master"); };
  try {
    auto conexao = sqlite::Conexao::abrir(arquivo.string(), {.acesso = sqlite::Acesso::LER});
    ler_esquema(*conexao);
    return conexao;
  } catch (const sqlite::Erro& e) {
    if (e.codigo_estendido() != SQLITE_READONLY_ROLLBACK) throw;
  }
  auto conexao = sqlite::Conexao::abrir(arquivo.string(), {.acesso = sqlite::Acesso::GRAVAR});
  ler_esquema(*conexao);
  return conexao;
}

fs::path ao_lado(const fs::path& arquivo, const char* sufixo) { return arquivo.string() + sufixo; }

std::uintmax_t tamanho(const fs::path& p) {
  std::error_code ec;
  const auto t = fs::file_size(p, ec);
  return ec ? 0 : t;
}

enum class Posse { SO_DESTA, DE_OUTRA, INDEFINIDA };

// Runs `corpo` with the database held by this connection alone, or gives up at once when
// another connection has it. Exclusive locking takes the file's own lock, which every connection
// to a write-ahead log keeps shared while it is open, and keeps the log's index in this
// connection's memory, so that `corpo` may remove the index. Closing the connection removes the
// log, empty here, as the last one to close.
Posse a_sos(const fs::path& arquivo, const std::function<void(sqlite::Conexao&)>& corpo) {
  std::unique_ptr<sqlite::Conexao> conexao;
  try {
    conexao = sqlite::Conexao::abrir(arquivo.string(), {.acesso = sqlite::Acesso::GRAVAR});
    conexao->executar("PRAGMA busy_timeout = 0; PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE");
  } catch (const sqlite::Erro& e) {
    return e.codigo() == SQLITE_BUSY || e.codigo() == SQLITE_LOCKED ? Posse::DE_OUTRA : Posse::INDEFINIDA;
  } catch (const std::exception&) {
    return Posse::INDEFINIDA;
  }
  Posse posse = Posse::SO_DESTA;
  try {
    corpo(*conexao);
  } catch (const std::exception&) {
    posse = Posse::INDEFINIDA;
  }
  try {
    conexao->executar("ROLLBACK");
  } catch (const std::exception&) {
    // nothing was written; closing ends it all the same
  }
  return posse;
}

}  // namespace

void conferir_antes_de_gravar(const fs::path& arquivo, const fs::path& pasta_migracoes) {
  std::error_code ec;
  if (!fs::is_regular_file(arquivo, ec) || fs::file_size(arquivo, ec) == 0) return;
  if (!tem_cabecalho_sqlite(arquivo))
    throw banco_inutilizavel(arquivo, sqlite::Erro("file is not a database", SQLITE_NOTADB, SQLITE_NOTADB));
  // Without the connection settings: journal mode is not switched on a file still unchecked.
  auto conexao = conexao_de_conferencia(arquivo);
  if (auto revisao = revisao_desconhecida(*conexao, pasta_migracoes))
    throw BancoInutilizavel(ProblemaDoBanco::VERSAO_MAIS_NOVA, arquivo,
                            "Não foi possível abrir o banco de dados '" + arquivo.string() +
                                "': os dados foram gravados por uma versão mais nova do Ravelin (revisão " + *revisao +
                                ").");
  // A migration is made only after its copy: a store whose copy would not fit is left unread.
  if (migracao_pendente(*conexao, pasta_migracoes)) migracoes::exigir_espaco_para_copia(*conexao, arquivo);
}

RastroDaAbertura::RastroDaAbertura(const fs::path& arquivo) : arquivo_(arquivo) {
  std::error_code ec;
  const std::pair<const char*, std::uintmax_t> diarios[] = {{"-wal", 1}, {"-journal", 1}, {"-shm", 32768}};
  for (const auto& [sufixo, vazio] : diarios)
    if (fs::path p = ao_lado(arquivo, sufixo); !fs::exists(fs::symlink_status(p, ec))) novos_.push_back({p, vazio});
  // Created here rather than by SQLite: of two programs starting at once, one alone creates it.
  // The mode is SQLite's own for a new database. Any refusal is left to SQLite's opening.
  const int fd = ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0)
    criado_ = Identidade{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  ::close(fd);
}

bool RastroDaAbertura::novo(const fs::path& caminho) const {
  return std::any_of(novos_.begin(), novos_.end(), [&](const Novo& n) { return n.caminho == caminho; });
}

void RastroDaAbertura::desfazer() const {
  if (!remover_banco_criado()) remover_diarios_vazios();
}

bool RastroDaAbertura::remover_banco_criado() const {
  struct stat st {};
  const bool o_criado = criado_ && ::lstat(arquivo_.c_str(), &st) == 0 &&
                        static_cast<std::uint64_t>(st.st_dev) == criado_->dispositivo &&
                        static_cast<std::uint64_t>(st.st_ino) == criado_->inode;
  if (!o_criado) return false;
  bool removido = false;
  const Posse posse = a_sos(arquivo_, [&](sqlite::Conexao& c) {
    if (std::get<std::int64_t>(c.consultar_valor("SELECT count(*) FROM sqlite_master")) != 0) return;
    if (const fs::path indice = ao_lado(arquivo_, "-shm"); novo(indice)) ::unlink(indice.c_str());
    removido = ::unlink(arquivo_.c_str()) == 0;
  });
  // Not even SQLite could take it (a folder where its log goes): an empty file holds no one's work.
  if (posse == Posse::INDEFINIDA && tamanho(arquivo_) == 0) removido = ::unlink(arquivo_.c_str()) == 0;
  if (!removido) return false;
  std::error_code ec;
  for (const auto& n : novos_)
    if (fs::is_regular_file(fs::symlink_status(n.caminho, ec))) fs::remove(n.caminho, ec);
  return true;
}

void RastroDaAbertura::remover_diarios_vazios() const {
  std::error_code ec;
  const auto existe = [&](const Novo& n) { return fs::is_regular_file(fs::symlink_status(n.caminho, ec)); };
  if (std::none_of(novos_.begin(), novos_.end(), existe)) return;
  const fs::path log = ao_lado(arquivo_, "-wal"), indice = ao_lado(arquivo_, "-shm");
  // A log that holds frames is not opened here: closing it would fold them into the file.
  if (tamanho(log) == 0) {
    // A connection that only read leaves the index it made beside the empty log. While another
    // connection has the file, every journal beside it may be that one's.
    const Posse posse = a_sos(arquivo_, [&](sqlite::Conexao&) {
      if (novo(indice)) ::unlink(indice.c_str());
    });
    if (posse == Posse::DE_OUTRA) return;
  }
  for (const auto& n : novos_) {
    if (!existe(n)) continue;
    const auto t = fs::file_size(n.caminho, ec);
    if (!ec && t < n.vazio_abaixo_de) fs::remove(n.caminho, ec);
  }
}

}  // namespace ravelin
