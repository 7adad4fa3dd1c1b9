#pragma once
// Thin RAII layer over the SQLite C API: a connection, its prepared statements and a
// transaction guard. sqlite3.h stays inside the .cpp files.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ravelin::sqlite {

// The database's own failure. Outside the RavelinError family on purpose: a unit of work
// reports it as "Falha ao gravar no banco de dados: " followed by this text.
class Erro : public std::runtime_error {
 public:
  Erro(const std::string& mensagem, int codigo, int codigo_estendido, int errno_do_sistema = 0)
      : std::runtime_error(mensagem),
        codigo_(codigo),
        codigo_estendido_(codigo_estendido),
        errno_do_sistema_(errno_do_sistema) {}
  int codigo() const { return codigo_; }
  int codigo_estendido() const { return codigo_estendido_; }
  // The operating system's error behind a failed open, read or write; 0 when none.
  int errno_do_sistema() const { return errno_do_sistema_; }
  bool restricao() const;  // a CHECK, NOT NULL, UNIQUE or foreign-key refusal

 private:
  int codigo_;
  int codigo_estendido_;
  int errno_do_sistema_;
};

using Blob = std::vector<std::uint8_t>;
// NULL, INTEGER, REAL, TEXT, BLOB: the five storage classes.
using Valor = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

class Comando {
 public:
  Comando(sqlite3* banco, std::string_view sql);
  ~Comando();
  Comando(Comando&& outro) noexcept;
  Comando& operator=(Comando&&) = delete;
  Comando(const Comando&) = delete;

  // Parameters are numbered from 1.
  Comando& ligar(int indice, const Valor& valor);
  Comando& ligar(int indice, std::int64_t v) { return ligar(indice, Valor(v)); }
  Comando& ligar(int indice, int v) { return ligar(indice, Valor(static_cast<std::int64_t>(v))); }
  Comando& ligar(int indice, double v) { return ligar(indice, Valor(v)); }
  Comando& ligar(int indice, std::string_view v) { return ligar(indice, Valor(std::string(v))); }
  Comando& ligar(int indice, const char* v) { return ligar(indice, std::string_view(v)); }
  Comando& ligar(int indice, const std::string& v) { return ligar(indice, std::string_view(v)); }

  // One step: true while a row is available.
  bool passo();
  // Runs to the end, ignoring rows.
  void executar();
  void reiniciar();

  int colunas() const;
  std::string nome_da_coluna(int coluna) const;
  bool nulo(int coluna) const;
  std::int64_t inteiro(int coluna) const;
  double real(int coluna) const;
  std::string texto(int coluna) const;
  Blob blob(int coluna) const;
  Valor valor(int coluna) const;

 private:
  sqlite3* banco_;
  sqlite3_stmt* comando_ = nullptr;
};

enum class Acesso {
  CRIAR,   // reads and writes, creating a missing file
  GRAVAR,  // reads and writes a file that exists
  LER,     // reads only: SQLite writes neither the file nor its log (it may rebuild the log's index)
};

struct Abertura {
  bool uri = false;  // the name is an SQLite URI ("file:...?vfs=memdb")
  Acesso acesso = Acesso::CRIAR;
};

class Conexao {
 public:
  // A file that SQLite could open only for reading, asked for writing, is refused with
  // SQLITE_READONLY: the store is of no use unwritable.
  static std::unique_ptr<Conexao> abrir(const std::string& nome, const Abertura& abertura = {});
  ~Conexao();
  Conexao(const Conexao&) = delete;
  Conexao& operator=(const Conexao&) = delete;

  // One or more statements whose rows are not wanted.
  void executar(std::string_view sql);
  Comando preparar(std::string_view sql);
  // First column of the first row; NULL when there is none.
  Valor consultar_valor(std::string_view sql);

  std::int64_t ultimo_id() const;
  int alteracoes() const;
  bool em_transacao() const;
  bool tabela_existe(std::string_view nome);

  // The file of the main database; none for a database in memory.
  std::optional<std::string> arquivo() const;
  // The whole database, as one consistent snapshot, written into the database file `destino`
  // through SQLite's backup API.
  void copiar_para(Conexao& destino);

  // Every statement run, as the database expanded it (for echo).
  void rastrear(std::function<void(std::string_view)> observador);

 private:
  explicit Conexao(sqlite3* banco) : banco_(banco) {}
  sqlite3* banco_;
  std::unique_ptr<std::function<void(std::string_view)>> observador_;
};

// BEGIN at construction; rolled back when it ends without `confirmar`. IMEDIATA takes the
// write lock at once (BEGIN IMMEDIATE), waiting the busy time-out for another writer.
class Transacao {
 public:
  enum Inicio { ADIADA, IMEDIATA };
  explicit Transacao(Conexao& conexao, Inicio inicio = ADIADA);
  ~Transacao();
  Transacao(const Transacao&) = delete;
  Transacao& operator=(const Transacao&) = delete;
  void confirmar();

 private:
  Conexao& conexao_;
  bool aberta_ = true;
};

}  // namespace ravelin::sqlite
