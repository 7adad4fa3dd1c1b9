/*
 * Wraps SQLite connections, prepared statements and transactions in objects that release them on
 * destruction, and turns failing result codes into Erro. A connection from `abrir` prepares
 * commands, which are bound, stepped and then read column by column while a row is current.
 * Transacao keeps a reference to its connection, which must outlive it. Connections are opened
 * without SQLite's own mutexes, so one connection and its commands must not be used by two threads
 * at once.
 */
#include "persistence/sqlite/conexao.h"

#include <sqlite3.h>

namespace ravelin::sqlite {

namespace {

[[noreturn]] void falhar(sqlite3* banco, int codigo) {
  std::string mensagem = banco ? sqlite3_errmsg(banco) : sqlite3_errstr(codigo);
  int estendido = banco ? sqlite3_extended_errcode(banco) : codigo;
  // An extended code holds the primary one in its low byte: a UNIQUE refusal, 2067, gives 2067 &
  // 0xff = 19, SQLITE_CONSTRAINT, which is what `restricao` tests.
  throw Erro(mensagem, codigo & 0xff, estendido, banco ? sqlite3_system_errno(banco) : 0);
}

void conferir(sqlite3* banco, int codigo) {
  if (codigo != SQLITE_OK) falhar(banco, codigo);
}

}  // namespace

bool Erro::restricao() const { return codigo_ == SQLITE_CONSTRAINT; }

Comando::Comando(sqlite3* banco, std::string_view sql) : banco_(banco) {
  // Only the first statement of `sql` is compiled; the null tail pointer drops the rest. On
  // failure SQLite leaves the statement null, so throwing here leaks nothing although the
  // destructor will not run.
  conferir(banco_, sqlite3_prepare_v2(banco_, sql.data(), static_cast<int>(sql.size()), &comando_, nullptr));
  // Blank text or a lone comment compiles without error but yields no statement.
  if (comando_ == nullptr) throw Erro("comando SQL vazio", SQLITE_MISUSE, SQLITE_MISUSE);
}

Comando::~Comando() { sqlite3_finalize(comando_); }

Comando::Comando(Comando&& outro) noexcept : banco_(outro.banco_), comando_(outro.comando_) {
  // Leaves the source with a null handle, which sqlite3_finalize ignores; otherwise the statement
  // would be finalized twice.
  outro.comando_ = nullptr;
}

Comando& Comando::ligar(int indice, const Valor& valor) {
  int r = SQLITE_OK;
  if (std::holds_alternative<std::monostate>(valor)) {
    r = sqlite3_bind_null(comando_, indice);
  } else if (auto i = std::get_if<std::int64_t>(&valor)) {
    r = sqlite3_bind_int64(comando_, indice, *i);
  } else if (auto d = std::get_if<double>(&valor)) {
    r = sqlite3_bind_double(comando_, indice, *d);
  } else if (auto t = std::get_if<std::string>(&valor)) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes. The text overloads of `ligar` pass a temporary
    // Valor that is gone before `passo` runs.
    r = sqlite3_bind_text64(comando_, indice, t->data(), t->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } else {
    const auto& b = std::get<Blob>(valor);
    r = sqlite3_bind_blob64(comando_, indice, b.data(), b.size(), SQLITE_TRANSIENT);
  }
  conferir(banco_, r);
  return *this;
}

bool Comando::passo() {
  int r = sqlite3_step(comando_);
  if (r == SQLITE_ROW) return true;
  if (r == SQLITE_DONE) return false;
  // Ends the failed run so the command can be used again; `r` already holds the code to report.
  sqlite3_reset(comando_);
  falhar(banco_, r);
}

void Comando::executar() {
  while (passo()) {
  }
}

void Comando::reiniciar() {
  sqlite3_reset(comando_);
  // A reset alone keeps the old bindings. Clearing sets them to NULL, so every parameter has to be
  // bound again.
  sqlite3_clear_bindings(comando_);
}

int Comando::colunas() const { return sqlite3_column_count(comando_); }
std::string Comando::nome_da_coluna(int coluna) const { return sqlite3_column_name(comando_, coluna); }
bool Comando::nulo(int coluna) const { return sqlite3_column_type(comando_, coluna) == SQLITE_NULL; }
std::int64_t Comando::inteiro(int coluna) const { return sqlite3_column_int64(comando_, coluna); }
double Comando::real(int coluna) const { return sqlite3_column_double(comando_, coluna); }

std::string Comando::texto(int coluna) const {
  // The text is fetched before its length, because the fetch may convert the value and change the
  // byte count. Using the length keeps embedded NULs; an SQL NULL becomes an empty string.
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(comando_, coluna));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(comando_, coluna))) : std::string();
}

Blob Comando::blob(int coluna) const {
  auto p = static_cast<const std::uint8_t*>(sqlite3_column_blob(comando_, coluna));
  return p ? Blob(p, p + sqlite3_column_bytes(comando_, coluna)) : Blob();
}

Valor Comando::valor(int coluna) const {
  // The type is asked before any value is read, since a converting read would make it unreliable.
  switch (sqlite3_column_type(comando_, coluna)) {
    case SQLITE_INTEGER: return inteiro(coluna);
    case SQLITE_FLOAT: return real(coluna);
    case SQLITE_TEXT: return texto(coluna);
    case SQLITE_BLOB: return blob(coluna);
    default: return std::monostate{};
  }
}

std::unique_ptr<Conexao> Conexao::abrir(const std::string& nome, const Abertura& abertura) {
  sqlite3* banco = nullptr;
  const bool gravar = abertura.acesso != Acesso::LER;
  int flags = SQLITE_OPEN_NOMUTEX | (abertura.uri ? SQLITE_OPEN_URI : 0);
  flags |= gravar ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
  // Only CRIAR may create a file; with GRAVAR or LER a missing one is an error.
  if (abertura.acesso == Acesso::CRIAR) flags |= SQLITE_OPEN_CREATE;
  int r = sqlite3_open_v2(nome.c_str(), &banco, flags, nullptr);
  if (r != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails: the message and system error
    // are read from it first, then it is closed.
    std::string mensagem = banco ? sqlite3_errmsg(banco) : sqlite3_errstr(r);
    const int sistema = banco ? sqlite3_system_errno(banco) : 0;
    sqlite3_close_v2(banco);
    throw Erro(mensagem + ": " + nome, r & 0xff, r, sistema);
  }
  // SQLite falls back to reading silently when the file or its disk refuses writing.
  if (gravar && sqlite3_db_readonly(banco, "main") == 1) {
    sqlite3_close_v2(banco);
    throw Erro("attempt to write a readonly database: " + nome, SQLITE_READONLY, SQLITE_READONLY);
  }
  sqlite3_extended_result_codes(banco, 1);
  sqlite3_busy_timeout(banco, 5000);  // another program may be reading the file
  return std::unique_ptr<Conexao>(new Conexao(banco));
}

// The v2 close tolerates commands that are still alive: the connection is really freed once the
// last of them is finalized.
Conexao::~Conexao() { sqlite3_close_v2(banco_); }

std::optional<std::string> Conexao::arquivo() const {
  sqlite3_vfs* vfs = nullptr;
  // A memdb database can have a name, so the file name alone would not show that it lives in
  // memory.
  if (sqlite3_file_control(banco_, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) == SQLITE_OK && vfs && vfs->zName &&
      std::string_view(vfs->zName) == "memdb")
    return std::nullopt;
  const char* nome = sqlite3_db_filename(banco_, "main");
  if (!nome || !*nome) return std::nullopt;
  return std::string(nome);
}

void Conexao::copiar_para(Conexao& destino) {
  sqlite3_backup* copia = sqlite3_backup_init(destino.banco_, "main", banco_, "main");
  if (!copia) falhar(destino.banco_, sqlite3_errcode(destino.banco_));
  // -1 copies all pages in a single step, which gives one consistent snapshot.
  const int passo = sqlite3_backup_step(copia, -1);
  // Called before either result is checked, so the backup object is released even when the copy
  // failed.
  const int fim = sqlite3_backup_finish(copia);
  if (passo != SQLITE_DONE) falhar(destino.banco_, passo);
  conferir(destino.banco_, fim);
}

void Conexao::executar(std::string_view sql) {
  // sqlite3_exec needs a terminating NUL, which a string_view does not guarantee.
  std::string texto(sql);
  char* erro = nullptr;
  int r = sqlite3_exec(banco_, texto.c_str(), nullptr, nullptr, &erro);
  if (r != SQLITE_OK) {
    std::string mensagem = erro ? erro : sqlite3_errstr(r);
    sqlite3_free(erro);
    throw Erro(mensagem, r & 0xff, sqlite3_extended_errcode(banco_), sqlite3_system_errno(banco_));
  }
}

Comando Conexao::preparar(std::string_view sql) { return Comando(banco_, sql); }

Valor Conexao::consultar_valor(std::string_view sql) {
  Comando c = preparar(sql);
  return c.passo() ? c.valor(0) : Valor{};
}

std::int64_t Conexao::ultimo_id() const { return sqlite3_last_insert_rowid(banco_); }
int Conexao::alteracoes() const { return sqlite3_changes(banco_); }
bool Conexao::em_transacao() const { return sqlite3_get_autocommit(banco_) == 0; }

bool Conexao::tabela_existe(std::string_view nome) {
  // The match is exact, including case, and leaves out views and temporary tables.
  Comando c = preparar("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  c.ligar(1, nome);
  return c.passo();
}

void Conexao::rastrear(std::function<void(std::string_view)> observador) {
  if (!observador) {
    // Tracing stops before the observer is destroyed, so SQLite never holds a pointer to a dead
    // one.
    sqlite3_trace_v2(banco_, 0, nullptr, nullptr);
    observador_.reset();
    return;
  }
  // Kept on the heap because SQLite stores its address as the callback's context, which must stay
  // valid while tracing is on.
  observador_ = std::make_unique<std::function<void(std::string_view)>>(std::move(observador));
  sqlite3_trace_v2(
      banco_, SQLITE_TRACE_STMT,
      [](unsigned, void* contexto, void* p, void*) -> int {
        auto& obs = *static_cast<std::function<void(std::string_view)>*>(contexto);
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
        // Expansion can return null, for example when memory runs out; the text with its unfilled
        // parameters is reported instead.
        obs(sql ? sql : sqlite3_sql(static_cast<sqlite3_stmt*>(p)));
        sqlite3_free(sql);
        return 0;
      },
      observador_.get());
}

Transacao::Transacao(Conexao& conexao, Inicio inicio) : conexao_(conexao) {
  conexao_.executar(inicio == IMEDIATA ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transacao::~Transacao() {
  if (!aberta_) return;
  try {
    // SQLite rolls back by itself after some errors, and a ROLLBACK would then fail. Whatever
    // still goes wrong is swallowed, since a destructor must not throw.
    if (conexao_.em_transacao()) conexao_.executar("ROLLBACK");
  } catch (...) {
  }
}

void Transacao::confirmar() {
  conexao_.executar("COMMIT");
  // Reached only if COMMIT succeeded; after a failed one the flag stays true and the destructor
  // rolls back.
  aberta_ = false;
}

}  // namespace ravelin::sqlite
