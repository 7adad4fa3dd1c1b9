/*
 * Brings an open database's schema to the one the program declares. criar_ou_revisar_schema sets
 * the order: leftover copies go, a database with a revision table is migrated by the scripts, then
 * missing tables and columns are created from the declarations. A database without that table runs
 * no script and is stamped at the newest revision once no declared column is missing. A failed
 * migration stops the sequence by an exception, while a failed stamp or a missing scripts folder
 * is logged and lets it go on.
 */
#include "persistence/criacao_do_schema.h"

#include <sqlite3.h>

#include <cerrno>
#include <optional>
#include <set>

#include "core/concatenar.h"
#include "core/log.h"
#include "persistence/banco_inutilizavel.h"
#include "core/texto.h"
#include "persistence/ddl.h"
#include "persistence/esquema.h"
#include "persistence/migracoes.h"
#include "persistence/sqlite/conexao.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

const Logger& log_banco() { return obter_logger("ravelin.banco"); }

std::set<std::string> tabelas_do_banco(sqlite::Conexao& conexao) {
  std::set<std::string> nomes;
  // SQLite's internal tables may come along; this does no harm, as the callers look up declared
  // names only.
  auto c = conexao.preparar("SELECT name FROM sqlite_master WHERE type = 'table'");
  while (c.passo()) nomes.insert(c.texto(0));
  return nomes;
}

std::set<std::string> colunas_do_banco(sqlite::Conexao& conexao, const std::string& tabela) {
  std::set<std::string> nomes;
  auto c = conexao.preparar("SELECT name FROM pragma_table_info(?)");
  c.ligar(1, tabela);
  while (c.passo()) nomes.insert(c.texto(0));
  return nomes;
}

// The scripts folder when it exists; otherwise the error line, and the database stays out
// of revision control.
std::optional<fs::path> configuracao_de_migracao(const fs::path& pasta) {
  // With an error code the check does not throw: a folder that cannot be examined counts as
  // missing.
  std::error_code ec;
  if (fs::is_directory(pasta, ec)) return pasta;
  log_banco().error("Scripts de migracao nao encontrados em " + pasta.string() +
                    ": o banco fica fora do controle de versao de schema.");
  return std::nullopt;
}

std::string texto_de_arquivo(sqlite::Conexao& conexao) { return conexao.arquivo().value_or(":memory:"); }

// What stops the opening when the scripts cannot bring the store to this version: the store is
// left at its revision, and nothing below creates or aligns a table in it.
[[noreturn]] void migracao_recusada(sqlite::Conexao& conexao, const std::optional<std::string>& atual,
                                    const std::string& mais_nova) {
  const std::string arquivo = texto_de_arquivo(conexao);
  // With no revision recorded the text says "da revisão base".
  const std::string inicio = concatenar("Não foi possível atualizar o banco de dados '", arquivo, "' da revisão ",
                                        atual.value_or("base"), " para a ", mais_nova, ": ");
  try {
    // Rethrows the exception being handled, to sort it by type below. This function may therefore
    // be called only from inside a catch block; elsewhere the bare throw would end the program.
    throw;
  } catch (const BancoInutilizavel&) {
    // Already names its problem and path, so it passes on unwrapped.
    throw;
  } catch (const sqlite::Erro& e) {
    // A full disk may also surface under another SQLite code, with ENOSPC as the system's error.
    if (e.codigo() == SQLITE_FULL || e.errno_do_sistema() == ENOSPC) {
      const fs::path pasta = fs::path(arquivo).parent_path();
      // The original exception travels nested in the new one, so its details stay available to
      // whoever catches it.
      std::throw_with_nested(BancoInutilizavel(
          ProblemaDoBanco::DISCO_CHEIO, pasta,
          concatenar(inicio, "o disco ficou cheio durante a atualização, que pode precisar de tanto espaço livre na "
                             "pasta '",
                     pasta.string(), "' quanto o próprio banco ocupa.")));
    }
    std::throw_with_nested(BancoInutilizavel(ProblemaDoBanco::MIGRACAO_FALHOU, fs::path(arquivo),
                                             concatenar(inicio, e.what(), ".")));
  } catch (const std::exception& e) {
    std::throw_with_nested(BancoInutilizavel(ProblemaDoBanco::MIGRACAO_FALHOU, fs::path(arquivo),
                                             concatenar(inicio, e.what(), ".")));
  }
}

void aplicar_migracoes_pendentes(sqlite::Conexao& conexao, const fs::path& pasta) {
  auto configuracao = configuracao_de_migracao(pasta);
  if (!configuracao) return;
  // Both are declared outside the try so that the handler can say how far it got: "?" stands for
  // the newest revision when the scripts could not be read, and an empty current one is shown as
  // "base".
  std::optional<std::string> atual;
  std::string mais_nova = "?";
  try {
    mais_nova = migracoes::revisao_mais_nova(*configuracao);
    atual = migracoes::revisao_do_banco(conexao);
    // An empty optional equals no text, so a revision table that holds no revision counts as
    // behind and is migrated.
    if (atual == mais_nova) return;
    log_banco().info("Migrando o banco da revisao " + atual.value_or("base") + " para " + mais_nova + ".");
    migracoes::atualizar(conexao, *configuracao);
  } catch (const std::exception& e) {
    log_banco().error(std::string("Nao foi possivel migrar o banco: ") + e.what());
    migracao_recusada(conexao, atual, mais_nova);
  }
}

// A copy that a killed opening left half written goes, under the write lock, so that no copy
// another program is writing now can be taken for one.
void remover_copias_interrompidas(sqlite::Conexao& conexao) {
  const auto arquivo = conexao.arquivo();
  // Looked for before the transaction begins, so that an opening with nothing to remove does not
  // take the write lock.
  if (!arquivo || !migracoes::ha_copias_interrompidas(*arquivo)) return;
  sqlite::Transacao t(conexao, sqlite::Transacao::IMEDIATA);
  migracoes::remover_copias_interrompidas(*arquivo);
  t.confirmar();
}

// Records the newest revision without running a script, which holds only because the caller has
// just created the missing tables and columns.
void marcar_na_mais_nova(sqlite::Conexao& conexao, const fs::path& pasta) {
  auto configuracao = configuracao_de_migracao(pasta);
  if (!configuracao) return;
  try {
    std::string mais_nova = migracoes::revisao_mais_nova(*configuracao);
    migracoes::marcar(conexao, mais_nova);
    log_banco().info("Banco marcado na revisao " + mais_nova + ".");
  } catch (const std::exception& e) {
    log_banco().error(std::string("Nao foi possivel marcar a revisao do banco: ") + e.what());
  }
}

}  // namespace

void criar_tabelas_ausentes(sqlite::Conexao& conexao) {
  auto existentes = tabelas_do_banco(conexao);
  // A table and its indexes stand or fall together. Were a table kept without its indexes, the
  // next opening would find it, skip it and never create them.
  sqlite::Transacao t(conexao);
  for (const auto& tabela : esquema::tabelas()) {
    if (existentes.count(tabela.nome)) continue;
    conexao.executar(esquema::criar_tabela(tabela));
    for (const auto& indice : esquema::criar_indices(tabela)) conexao.executar(indice);
  }
  t.confirmar();
}

std::vector<std::string> alinhar_colunas(sqlite::Conexao& conexao) {
  std::vector<std::string> pendentes;
  auto existentes = tabelas_do_banco(conexao);
  sqlite::Transacao t(conexao);
  for (const auto& tabela : esquema::tabelas()) {
    // In the opening sequence the missing tables were created just before; called alone, this
    // function leaves them missing.
    if (!existentes.count(tabela.nome)) continue;
    auto colunas = colunas_do_banco(conexao, tabela.nome);
    for (const auto& coluna : tabela.colunas) {
      if (colunas.count(coluna.nome)) continue;
      // No clause comes back for a column that ALTER TABLE cannot add, such as a key, a unique
      // column or a required one without a default.
      auto clausula = esquema::clausula_de_adicao(coluna);
      if (!clausula) {
        log_banco().error("Banco desatualizado: falta a coluna " + tabela.nome + "." + coluna.nome +
                          " e ela nao pode ser criada por aqui (chave, unicidade ou sem valor padrao).");
        pendentes.push_back(tabela.nome + "." + coluna.nome);
        // The pass goes on, so that the other columns are still added and the caller gets the full
        // list of those that cannot be.
        continue;
      }
      conexao.executar("ALTER TABLE " + tabela.nome + " ADD COLUMN " + *clausula);
      log_banco().warning("Banco desatualizado: coluna " + tabela.nome + "." + coluna.nome + " criada agora (" +
                          *clausula + ").");
    }
  }
  t.confirmar();
  return pendentes;
}

void criar_ou_revisar_schema(sqlite::Conexao& conexao, const fs::path& pasta_migracoes) {
  remover_copias_interrompidas(conexao);
  // Decides the path for the whole opening. A new, empty database has no revision table: it is
  // built from the declarations and then stamped.
  const bool versionado = conexao.tabela_existe(migracoes::TABELA_REVISAO);
  // Before the tables are created: a revision that creates a table must find it absent, and a
  // failed one stops the opening before anything is created or aligned.
  if (versionado) aplicar_migracoes_pendentes(conexao, pasta_migracoes);
  criar_tabelas_ausentes(conexao);
  auto pendentes = alinhar_colunas(conexao);
  // Its revision was dealt with by the scripts; columns still missing were logged by
  // alinhar_colunas.
  if (versionado) return;
  // A stamp with columns missing would claim a revision the tables do not have, and later
  // migrations would start from that false point.
  if (pendentes.empty()) {
    marcar_na_mais_nova(conexao, pasta_migracoes);
    return;
  }
  log_banco().error("Banco fora do controle de versao de schema: " + juntar(pendentes, ", ") +
                    " continua(m) divergente(s). Corrigir exige migracao escrita a mao neste banco.");
}

}  // namespace ravelin
