/*
 * Turns rows of the declared tables into SQL statements and query results back into rows. Table
 * and column names come from the schema declaration, values are bound as parameters. A column's
 * index in the declaration serves also as its index in the row and in a SELECT's result, which
 * ties reading and writing together. gravar inserts or updates by whether the row is marked as
 * stored, so a row read by selecionar is updated when saved again. No transaction is begun or
 * committed here.
 */
#include "persistence/consultas.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "persistence/esquema.h"
#include "persistence/padroes.h"

namespace ravelin {

namespace {

std::size_t chave_primaria(const esquema::Tabela& t) {
  for (std::size_t i = 0; i < t.colunas.size(); ++i)
    if (t.colunas[i].chave_primaria) return i;
  // The statements by identifier and the default ordering need a key column, so a declaration
  // without one is a programming error.
  throw std::logic_error("tabela sem chave primaria: " + t.nome);
}

// Keeps declaration order, on which selecionar relies when it reads result column i into row
// column i.
std::string lista_de_colunas(const esquema::Tabela& t) {
  std::string out;
  for (const auto& c : t.colunas) out += (out.empty() ? "" : ", ") + c.nome;
  return out;
}

void ligar_valores(sqlite::Comando& cmd, const std::vector<sqlite::Valor>& valores) {
  // SQLite numbers its parameters from 1, not 0.
  int i = 1;
  for (const auto& v : valores) cmd.ligar(i++, v);
}

std::int64_t inserir(sqlite::Conexao& c, LinhaDoBanco& linha) {
  const esquema::Tabela& t = linha.tabela();
  std::string colunas, marcas;
  std::vector<sqlite::Valor> valores;
  // One instant for the whole row: a row just made was created and last updated at once.
  const auto agora = std::chrono::system_clock::now();
  for (std::size_t i = 0; i < t.colunas.size(); ++i) {
    const esquema::Coluna& col = t.colunas[i];
    // A key set beforehand is not sent: SQLite assigns the identifier, and the row receives it
    // after the insertion.
    if (col.chave_primaria) continue;
    if (!linha.definida_em(i)) {
      auto padrao = esquema::valor_de_insercao(col, agora);
      // With neither a value nor an insert default, the column stays out of the statement and the
      // database applies its own rule for it.
      if (!padrao) continue;
      // The default goes into the row too, so that the row in memory holds what was stored without
      // being read again.
      linha.definir_em(i, *padrao);
    }
    // Names and marks grow in step with the values: columns a and b give "a, b" and "?, ?", with
    // two values in that order.
    colunas += (colunas.empty() ? "" : ", ") + col.nome;
    marcas += marcas.empty() ? "?" : ", ?";
    valores.push_back(linha.valor_em(i));
  }
  // SQLite does not accept an empty column list, so a row with nothing to send needs the DEFAULT
  // VALUES form.
  std::string sql = colunas.empty() ? "INSERT INTO " + t.nome + " DEFAULT VALUES"
                                    : "INSERT INTO " + t.nome + " (" + colunas + ") VALUES (" + marcas + ")";
  auto cmd = c.preparar(sql);
  ligar_valores(cmd, valores);
  cmd.executar();
  // Must be read before another insertion on this connection, which would replace it.
  std::int64_t id = c.ultimo_id();
  linha.definir_em(chave_primaria(t), id);
  return id;
}

void atualizar(sqlite::Conexao& c, LinhaDoBanco& linha) {
  const esquema::Tabela& t = linha.tabela();
  const std::size_t pk = chave_primaria(t);
  std::vector<std::size_t> alteradas;
  for (std::size_t i : linha.colunas_alteradas())
    if (i != pk) alteradas.push_back(i);
  // Comes before the time of last update is touched: saving an unchanged row sends nothing and
  // leaves that time as it was.
  if (alteradas.empty()) return;
  // A time of update that the caller changed is already among the changed columns and is kept.
  for (std::size_t i = 0; i < t.colunas.size(); ++i)
    if (t.colunas[i].agora_ao_atualizar && std::find(alteradas.begin(), alteradas.end(), i) == alteradas.end()) {
      linha.definir_em(i, esquema::texto_de_data_hora(std::chrono::system_clock::now()));
      alteradas.push_back(i);
    }
  std::string sql = "UPDATE " + t.nome + " SET ";
  std::vector<sqlite::Valor> valores;
  // Changed columns a and b give "SET a = ?, b = ?" and two values; the key's value follows as the
  // third, matching the mark in WHERE.
  for (std::size_t k = 0; k < alteradas.size(); ++k) {
    sql += (k ? ", " : "") + t.colunas[alteradas[k]].nome + " = ?";
    valores.push_back(linha.valor_em(alteradas[k]));
  }
  sql += " WHERE " + t.colunas[pk].nome + " = ?";
  valores.push_back(linha.valor_em(pk));
  auto cmd = c.preparar(sql);
  ligar_valores(cmd, valores);
  cmd.executar();
}

}  // namespace

std::vector<LinhaDoBanco> selecionar(Sessao& sessao, std::string_view tabela, std::string_view condicao,
                                     const std::vector<sqlite::Valor>& valores, std::string_view ordem) {
  const esquema::Tabela& t = esquema::tabela(tabela);
  std::string sql = "SELECT " + lista_de_colunas(t) + " FROM " + t.nome;
  if (!condicao.empty()) sql += " WHERE " + std::string(condicao);
  // Without an ordering SQLite promises none, so the key gives a repeatable one.
  sql += " ORDER BY " + (ordem.empty() ? t.colunas[chave_primaria(t)].nome : std::string(ordem));
  auto cmd = sessao.conexao().preparar(sql);
  ligar_valores(cmd, valores);
  std::vector<LinhaDoBanco> out;
  while (cmd.passo()) {
    LinhaDoBanco linha(tabela);
    for (std::size_t i = 0; i < t.colunas.size(); ++i) linha.definir_em(i, cmd.valor(static_cast<int>(i)));
    // From here on gravar updates this row instead of inserting a second one.
    linha.marcar_armazenada();
    out.push_back(std::move(linha));
  }
  return out;
}

std::optional<LinhaDoBanco> carregar(Sessao& sessao, std::string_view tabela, std::int64_t id) {
  const esquema::Tabela& t = esquema::tabela(tabela);
  auto linhas = selecionar(sessao, tabela, t.colunas[chave_primaria(t)].nome + " = ?", {sqlite::Valor(id)});
  if (linhas.empty()) return std::nullopt;
  return std::move(linhas.front());
}

std::int64_t gravar(Sessao& sessao, LinhaDoBanco& linha) {
  sqlite::Conexao& c = sessao.conexao();
  if (linha.armazenada())
    atualizar(c, linha);
  else
    inserir(c, linha);
  // Reached only when the statement succeeded: after an exception a new row is still unmarked, and
  // saving it again tries the insertion again.
  linha.marcar_armazenada();
  return *linha.id();
}

// Unlike in selecionar, an empty condition does not mean all rows: nothing would follow WHERE, and
// SQLite refuses such a statement.
int apagar(Sessao& sessao, std::string_view tabela, std::string_view condicao,
           const std::vector<sqlite::Valor>& valores) {
  const esquema::Tabela& t = esquema::tabela(tabela);
  sqlite::Conexao& c = sessao.conexao();
  auto cmd = c.preparar("DELETE FROM " + t.nome + " WHERE " + std::string(condicao));
  ligar_valores(cmd, valores);
  cmd.executar();
  return c.alteracoes();
}

void apagar(Sessao& sessao, std::string_view tabela, std::int64_t id) {
  const esquema::Tabela& t = esquema::tabela(tabela);
  apagar(sessao, tabela, t.colunas[chave_primaria(t)].nome + " = ?", {sqlite::Valor(id)});
}

}  // namespace ravelin
