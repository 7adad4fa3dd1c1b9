/*
 * Turns the declared tables and columns into SQL text for SQLite. definicao_da_coluna gives the
 * part that CREATE TABLE and ADD COLUMN have in common; criar_tabela adds keys and checks as table
 * clauses, while clausula_de_adicao writes references inline and takes from literal_sql a default
 * for the existing rows.
 */
#include "persistence/ddl.h"

#include "core/numeros.h"
#include "core/texto.h"

namespace ravelin::esquema {

namespace {

std::string texto_entre_aspas(const std::string& texto) {
  std::string r = "'";
  for (char c : texto) {
    // A quote inside the text is doubled, as SQL asks: jato d'agua becomes 'jato d''agua'.
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

}  // namespace

std::string definicao_da_coluna(const Coluna& c) {
  std::string sql = c.nome + " " + c.tipo;
  if (c.padrao_banco) sql += " DEFAULT " + *c.padrao_banco;
  if (!c.nula) sql += " NOT NULL";
  return sql;
}

// The lines follow a fixed order: columns, primary key, unique columns, foreign keys, checks.
// Several key columns share one PRIMARY KEY clause.
std::string criar_tabela(const Tabela& t) {
  std::vector<std::string> linhas;
  std::vector<std::string> chave;
  for (const auto& c : t.colunas) {
    linhas.push_back(definicao_da_coluna(c));
    if (c.chave_primaria) chave.push_back(c.nome);
  }
  if (!chave.empty()) linhas.push_back("PRIMARY KEY (" + juntar(chave, ", ") + ")");
  for (const auto& c : t.colunas)
    if (c.unica) linhas.push_back("UNIQUE (" + c.nome + ")");
  for (const auto& c : t.colunas)
    for (const auto& r : c.referencias) {
      std::string fk = "FOREIGN KEY(" + c.nome + ") REFERENCES " + r.tabela + " (" + r.coluna + ")";
      if (r.ao_apagar) fk += " ON DELETE " + *r.ao_apagar;
      linhas.push_back(fk);
    }
  for (const auto& k : t.checagens) linhas.push_back("CONSTRAINT " + k.nome + " CHECK (" + k.expressao + ")");
  return "CREATE TABLE " + t.nome + " (\n\t" + juntar(linhas, ",\n\t") + "\n)";
}

std::vector<std::string> criar_indices(const Tabela& t) {
  std::vector<std::string> sql;
  for (const auto& i : t.indices)
    sql.push_back("CREATE INDEX " + i.nome + " ON " + t.nome + " (" + juntar(i.colunas, ", ") + ")");
  return sql;
}

std::optional<std::string> literal_sql(const PadraoInsercao& padrao) {
  if (auto b = std::get_if<bool>(&padrao)) return *b ? "1" : "0";
  if (auto i = std::get_if<std::int64_t>(&padrao)) return texto_plano(*i);
  if (auto d = std::get_if<double>(&padrao)) return texto_plano(*d);
  if (auto s = std::get_if<std::string>(&padrao)) return texto_entre_aspas(*s);
  // Reached with no default and with Agora, which is not a constant and so cannot fill existing
  // rows.
  return std::nullopt;
}

std::optional<std::string> clausula_de_adicao(const Coluna& c) {
  if (c.chave_primaria || c.unica) return std::nullopt;
  std::string clausula = definicao_da_coluna(c);
  for (const auto& r : c.referencias) {
    clausula += " REFERENCES " + r.tabela + "(" + r.coluna + ")";
    if (r.ao_apagar) clausula += " ON DELETE " + *r.ao_apagar;
  }
  // The definition already holds this DEFAULT; going on would add a second one.
  if (c.padrao_banco) return clausula;
  // A required INTEGER `numero` with insert default 1 gives: numero INTEGER NOT NULL DEFAULT 1.
  if (auto literal = literal_sql(c.padrao_insercao)) return clausula + " DEFAULT " + *literal;
  if (c.nula) return clausula;
  return std::nullopt;
}

}  // namespace ravelin::esquema
