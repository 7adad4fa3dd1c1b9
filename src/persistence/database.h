#pragma once
// The store: the database object that owns the connections to the file, the store handle
// (one connection with its transaction) and the unit of work every service operation runs in.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace ravelin {

namespace sqlite {
class Conexao;
}

namespace detalhe {
struct Motor;
}

inline constexpr std::string_view PREFIXO_FALHA_BANCO = "Falha ao gravar no banco de dados: ";
inline constexpr std::string_view PREFIXO_FALHA_LEITURA = "Falha ao ler o banco de dados: ";

using Identificador = std::optional<std::int64_t>;

// One handle on the store: a connection of the pool with its own transaction, and the
// identifiers handed out through it. Closing it rolls back what was not committed.
class Sessao {
 public:
  explicit Sessao(std::shared_ptr<detalhe::Motor> motor);
  ~Sessao();
  Sessao(Sessao&& outra) noexcept;
  Sessao& operator=(Sessao&&) = delete;
  Sessao(const Sessao&) = delete;

  // The connection, inside this handle's transaction (both taken on first use).
  sqlite::Conexao& conexao();
  // The connection with no transaction begun, for work that runs its own.
  sqlite::Conexao& conexao_livre();
  void commit();
  void rollback();
  void fechar();

  // How to give an identifier written into a record back, should the unit of work fail.
  void registrar_devolucao(std::function<void()> devolver);
  // Walks the take-backs from the last to the first and forgets them.
  void devolver_ids();
  void esquecer_ids() { devolucoes_.clear(); }

 private:
  std::shared_ptr<detalhe::Motor> motor_;
  std::unique_ptr<sqlite::Conexao> conexao_;
  std::vector<std::function<void()>> devolucoes_;
};

// Writes `valor` as the record's identifier and records the previous one for the take-back.
void registrar_id(Sessao& sessao, Identificador anterior, std::function<void(Identificador)> escrever,
                  std::int64_t valor);

// The same for a record whose identifier is a public field.
template <class T>
void registrar_id(Sessao& sessao, const std::shared_ptr<T>& objeto, Identificador T::*campo, std::int64_t valor) {
  registrar_id(
      sessao, (*objeto).*campo, [objeto, campo](Identificador v) { (*objeto).*campo = v; }, valor);
}

class Database {
 public:
  // `url` as url_sqlite gives it (default: the user's database file). Opens no connection.
  explicit Database(std::optional<std::string> url = std::nullopt, bool echo = false);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& url() const { return url_; }

  // Creates or revises the schema. A store that cannot be used (folder, disk, damaged file,
  // lock, newer revision, a migration that failed or found no room for its copy) raises
  // BancoInutilizavel and is left as it was found.
  void criar_schema();
  // Drops every declared table.
  void apagar_schema();

  // A handle outside any unit of work; the caller commits and closes it.
  Sessao sessao();

  // One unit of work: commits when `corpo` returns; otherwise rolls back, takes back the
  // identifiers handed out and raises a PersistenceError (unchanged when it already was one,
  // else "Falha ao gravar no banco de dados: " + the cause, nested).
  template <class F>
  auto transacao(F&& corpo) -> std::invoke_result_t<F&, Sessao&> {
    return unidade(PREFIXO_FALHA_BANCO, corpo);
  }
  // The same for a unit that only reads: its failure says "Falha ao ler o banco de dados: ".
  template <class F>
  auto leitura(F&& corpo) -> std::invoke_result_t<F&, Sessao&> {
    return unidade(PREFIXO_FALHA_LEITURA, corpo);
  }

  // Closes every pooled connection.
  void fechar();

  // "Database('<address>')".
  std::string texto() const;

 private:
  template <class F>
  auto unidade(std::string_view prefixo, F& corpo) -> std::invoke_result_t<F&, Sessao&> {
    using R = std::invoke_result_t<F&, Sessao&>;
    if constexpr (std::is_void_v<R>) {
      executar_transacao([&](Sessao& s) { corpo(s); }, prefixo);
    } else {
      std::optional<R> resultado;
      executar_transacao([&](Sessao& s) { resultado.emplace(corpo(s)); }, prefixo);
      return std::move(*resultado);
    }
  }
  void executar_transacao(const std::function<void(Sessao&)>& corpo, std::string_view prefixo);

  std::string url_;
  std::shared_ptr<detalhe::Motor> motor_;
};

// The process-wide database: built (and its schema brought up to date) on the first call or
// when `url` names another address; a replaced object stays usable by those who hold it.
std::shared_ptr<Database> obter_database(const std::optional<std::string>& url = std::nullopt);
// Closes the shared object, if any, and forgets it.
void resetar_database();

}  // namespace ravelin
