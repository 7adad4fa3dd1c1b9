/*
 * Lends SQLite connections from a pool to Sessao handles and runs units of work on them. A
 * Database builds one Motor from its URL; its handles share that Motor, borrow a connection on
 * first use and hand it back when closed. executar_transacao gives the caller's body a handle,
 * commits when it returns and otherwise rolls back, restores the identifiers and rethrows as
 * PersistenceError. The tables exist only after criar_schema, which obter_database runs before it
 * publishes the shared object.
 */
#include "persistence/database.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>

#include "core/exceptions.h"
#include "core/log.h"
#include "persistence/banco_inutilizavel.h"
#include "persistence/conferencia_do_banco.h"
#include "persistence/criacao_do_schema.h"
#include "persistence/dados.h"
#include "persistence/esquema.h"
#include "persistence/migracoes.h"
#include "persistence/sqlite/conexao.h"

namespace ravelin {

namespace detalhe {

// The pool of connections to one database. Shared with the handles, so a handle can give
// its connection back even after the Database is gone.
struct Motor {
  std::string nome;  // file path, or the URI of a database in memory
  std::optional<std::filesystem::path> arquivo;  // none in memory
  bool uri = false;
  bool echo = false;
  // Guards `livres` alone: motor_para sets the other fields before the Motor is shared, and from
  // then on they are only read.
  std::mutex trava;
  std::vector<std::unique_ptr<sqlite::Conexao>> livres;

  // Reuses the connection returned last, or opens one when none is free, so the pool has no upper
  // limit. The lock ends before the opening, and other threads can borrow and return meanwhile.
  std::unique_ptr<sqlite::Conexao> emprestar() {
    {
      std::lock_guard lock(trava);
      if (!livres.empty()) {
        auto c = std::move(livres.back());
        livres.pop_back();
        return c;
      }
    }
    auto c = sqlite::Conexao::abrir(nome, {.uri = uri});
    if (echo) c->rastrear([](std::string_view sql) { obter_logger("ravelin.banco").info(sql); });
    // Before any other statement: the keys and cascades hold only with foreign_keys on.
    c->executar("PRAGMA foreign_keys = ON");
    c->executar("PRAGMA journal_mode = WAL");
    // In WAL mode NORMAL syncs at checkpoints rather than at each commit: a power cut may lose the
    // last commits but does not damage the file.
    c->executar("PRAGMA synchronous = NORMAL");
    return c;
  }

  // An open transaction is rolled back first, so that the next borrower does not start inside it.
  void devolver(std::unique_ptr<sqlite::Conexao> c) {
    if (!c) return;
    try {
      if (c->em_transacao()) c->executar("ROLLBACK");
    } catch (...) {
      return;  // a connection in an unknown state is not reused
    }
    std::lock_guard lock(trava);
    livres.push_back(std::move(c));
  }
};

}  // namespace detalhe

namespace {

constexpr std::string_view ESQUEMA_URL = "sqlite:///";

// A database in memory that all connections of one Database share, and no other sees.
std::string nome_em_memoria() {
  static std::atomic<unsigned long> contador{0};
  // The leading slash makes memdb share the database among the connections of the process. In
  // process 4242 the first name is file:/ravelin-memoria-4242-1?vfs=memdb.
  return "file:/ravelin-memoria-" + std::to_string(::getpid()) + "-" + std::to_string(++contador) + "?vfs=memdb";
}

std::shared_ptr<detalhe::Motor> motor_para(const std::string& url, bool echo) {
  if (url.compare(0, ESQUEMA_URL.size(), ESQUEMA_URL) != 0 || url.size() == ESQUEMA_URL.size())
    throw PersistenceError("Endereco de banco de dados invalido: '" + url + "'.");
  auto motor = std::make_shared<detalhe::Motor>();
  std::string resto = url.substr(ESQUEMA_URL.size());
  if (resto == ":memory:") {
    motor->nome = nome_em_memoria();
    motor->uri = true;
  } else {
    motor->nome = resto;
    motor->arquivo = std::filesystem::path(resto);
  }
  motor->echo = echo;
  return motor;
}

}  // namespace

Sessao::Sessao(std::shared_ptr<detalhe::Motor> motor) : motor_(std::move(motor)) {}

// The source keeps neither Motor nor connection: its destructor returns nothing, and using it
// raises as on a closed handle.
Sessao::Sessao(Sessao&& outra) noexcept
    : motor_(std::move(outra.motor_)), conexao_(std::move(outra.conexao_)), devolucoes_(std::move(outra.devolucoes_)) {}

Sessao::~Sessao() { fechar(); }

sqlite::Conexao& Sessao::conexao_livre() {
  if (!motor_) throw PersistenceError("Sessao do banco de dados ja fechada.");
  if (!conexao_) conexao_ = motor_->emprestar();
  return *conexao_;
}

sqlite::Conexao& Sessao::conexao() {
  sqlite::Conexao& c = conexao_livre();
  // A plain BEGIN is deferred: SQLite takes its locks at the first read or write. After a commit,
  // the next call here begins a new transaction.
  if (!c.em_transacao()) c.executar("BEGIN");
  return c;
}

// Does nothing when no transaction is open, so a unit that never touched the store borrows no
// connection.
void Sessao::commit() {
  if (conexao_ && conexao_->em_transacao()) conexao_->executar("COMMIT");
}

void Sessao::rollback() {
  if (conexao_ && conexao_->em_transacao()) conexao_->executar("ROLLBACK");
}

void Sessao::fechar() {
  // The take-backs are dropped without being run: a caller that wants the old identifiers calls
  // devolver_ids before closing.
  devolucoes_.clear();
  if (motor_ && conexao_) motor_->devolver(std::move(conexao_));
  conexao_.reset();
  motor_.reset();
}

void Sessao::registrar_devolucao(std::function<void()> devolver) { devolucoes_.push_back(std::move(devolver)); }

void Sessao::devolver_ids() {
  auto lista = std::move(devolucoes_);
  devolucoes_.clear();
  // Backwards, for a record written twice: from none to 5 and then to 7, the first step restores 5
  // and the second restores none.
  for (auto it = lista.rbegin(); it != lista.rend(); ++it) (*it)();
}

void registrar_id(Sessao& sessao, Identificador anterior, std::function<void(Identificador)> escrever,
                  std::int64_t valor) {
  // Recorded before the write, so that the old value can be restored even if `escrever` throws
  // halfway.
  sessao.registrar_devolucao([escrever, anterior] { escrever(anterior); });
  escrever(valor);
}

Database::Database(std::optional<std::string> url, bool echo)
    : url_(url ? *url : url_sqlite()), motor_(motor_para(url_, echo)) {}

Database::~Database() = default;

Sessao Database::sessao() { return Sessao(motor_); }

void Database::criar_schema() {
  // A store that cannot be opened leaves the disk as it found it.
  std::optional<RastroDaAbertura> rastro;
  if (motor_->arquivo) rastro.emplace(*motor_->arquivo);
  // By the time a handler runs, unwinding has destroyed `s` and its connection is back in the
  // pool. fechar then closes it, before the disk is put back under it.
  auto desfazer = [&] {
    fechar();
    if (rastro) rastro->desfazer();
  };
  try {
    // Comes before the first connection, because emprestar switches the file to WAL and that can
    // already write to it.
    if (motor_->arquivo) conferir_antes_de_gravar(*motor_->arquivo, DIRETORIO_MIGRACOES());
    Sessao s = sessao();
    criar_ou_revisar_schema(s.conexao_livre(), DIRETORIO_MIGRACOES());
  } catch (const sqlite::Erro& e) {
    desfazer();
    std::throw_with_nested(banco_inutilizavel(motor_->arquivo.value_or(motor_->nome), e));
  } catch (...) {
    desfazer();
    throw;
  }
}

void Database::apagar_schema() {
  Sessao s = sessao();
  sqlite::Conexao& c = s.conexao_livre();
  // chapa and layout refer to each other: no order of drops satisfies the keys.
  c.executar("PRAGMA foreign_keys = OFF");
  try {
    sqlite::Transacao t(c);
    const auto& tabelas = esquema::tabelas();
    for (auto it = tabelas.rbegin(); it != tabelas.rend(); ++it) c.executar("DROP TABLE IF EXISTS " + it->nome);
    t.confirmar();
  } catch (...) {
    c.executar("PRAGMA foreign_keys = ON");
    throw;
  }
  c.executar("PRAGMA foreign_keys = ON");
}

void Database::executar_transacao(const std::function<void(Sessao&)>& corpo, std::string_view prefixo) {
  Sessao s = sessao();
  try {
    corpo(s);
    // Inside the try, so a COMMIT that fails is handled like a failure of the body.
    s.commit();
  } catch (...) {
    try {
      s.rollback();
    } catch (...) {
      // the connection is given up below; the body's error is what the caller must see
    }
    // Must precede fechar, which empties the list.
    s.devolver_ids();
    s.fechar();
    // Rethrows the body's exception to sort it by type. A PersistenceError passes unchanged, so a
    // unit run inside another does not get the prefix twice.
    try {
      throw;
    } catch (const PersistenceError&) {
      throw;
    } catch (const sqlite::Erro& e) {
      std::throw_with_nested(PersistenceError(std::string(prefixo) + texto_da_falha(e, motor_->arquivo)));
    } catch (const std::exception& e) {
      std::throw_with_nested(PersistenceError(std::string(prefixo) + e.what()));
    } catch (...) {
      throw PersistenceError(std::string(prefixo) + "erro desconhecido");
    }
  }
}

// Reaches only idle connections. Those on loan go back to the pool when their handles close, and a
// later borrow opens new ones.
void Database::fechar() {
  std::lock_guard lock(motor_->trava);
  motor_->livres.clear();
}

std::string Database::texto() const { return "Database('" + url_ + "')"; }

namespace {

std::mutex trava_compartilhado;
std::shared_ptr<Database> compartilhado;

}  // namespace

std::shared_ptr<Database> obter_database(const std::optional<std::string>& url) {
  // Held through the schema work too, so that two first callers do not both create it.
  std::lock_guard lock(trava_compartilhado);
  if (!compartilhado || (url && *url != compartilhado->url())) {
    auto novo = std::make_shared<Database>(url);
    novo->criar_schema();
    // Replaced only once the schema is ready: if criar_schema throws, the earlier object stays in
    // place.
    compartilhado = std::move(novo);
  }
  return compartilhado;
}

void resetar_database() {
  std::lock_guard lock(trava_compartilhado);
  if (compartilhado) compartilhado->fechar();
  compartilhado.reset();
}

}  // namespace ravelin
