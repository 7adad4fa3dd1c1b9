#include "persistence/migracoes.h"

#include <gtest/gtest.h>

#include <fstream>

#include "apoio.h"
#include "core/assets.h"
#include "core/log.h"
#include "persistence/banco_inutilizavel.h"
#include "persistence/database.h"
#include "persistence/dados.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::PastaTemporaria;

// Everything a reader of the file can see of its structure.
std::vector<std::string> estrutura(sqlite::Conexao& c) {
  std::vector<std::string> r =
      teste::linhas(c, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
  for (const auto& t : teste::tabelas_do_usuario(c)) {
    for (const char* pragma : {"table_info", "index_list", "foreign_key_list"})
      for (const auto& l : teste::linhas(c, "SELECT * FROM pragma_" + std::string(pragma) + "('" + t + "')"))
        r.push_back(t + " " + pragma + " " + l);
    for (const auto& i : teste::coluna_de_texto(c, "SELECT name FROM pragma_index_list('" + t + "')"))
      for (const auto& l : teste::linhas(c, "SELECT * FROM pragma_index_info('" + i + "')"))
        r.push_back(i + " index_info " + l);
  }
  return r;
}

TEST(Migracoes, ScriptsAcompanhamOExecutavelEPodemSerTrocados) {
  EXPECT_EQ(DIRETORIO_MIGRACOES(), (pasta_do_executavel() / "migrations").lexically_normal());
  definir_diretorio_migracoes(fs::path("/outro/lugar"));
  EXPECT_EQ(DIRETORIO_MIGRACOES(), fs::path("/outro/lugar"));
  definir_diretorio_migracoes(std::nullopt);
  EXPECT_EQ(migracoes::scripts(DIRETORIO_MIGRACOES()).front().revisao, "0001");
}

TEST(Migracoes, ScriptsDescrevemExatamenteAsDeclaracoes) {
  PastaTemporaria pasta;
  auto pelos_scripts = sqlite::Conexao::abrir((pasta / "scripts.db").string());
  migracoes::atualizar(*pelos_scripts, DIRETORIO_MIGRACOES());

  {
    Database banco(url_sqlite(pasta / "declaracoes.db"));
    banco.criar_schema();
  }
  auto pelas_declaracoes = sqlite::Conexao::abrir((pasta / "declaracoes.db").string());
  auto esperado = estrutura(*pelas_declaracoes);
  EXPECT_GT(esperado.size(), 100u);
  EXPECT_EQ(estrutura(*pelos_scripts), esperado);
  EXPECT_EQ(migracoes::revisao_do_banco(*pelos_scripts), migracoes::revisao_do_banco(*pelas_declaracoes));
}

// Scripts of a newer version: the real ones plus one more.
class MigracaoPendente : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(DIRETORIO_MIGRACOES(), pasta / "migrations");
    definir_diretorio_migracoes(pasta / "migrations");
    Database antigo(url_sqlite(pasta / "ravelin.db"));
    antigo.criar_schema();  // stamped at the old head
  }
  void TearDown() override { definir_diretorio_migracoes(std::nullopt); }
  void acrescentar(const std::string& nome, const std::string& sql) {
    std::ofstream(pasta / "migrations" / nome) << sql;
  }
  std::vector<std::string> abrir() {
    CapturaDeLog log;
    Database banco(url_sqlite(pasta / "ravelin.db"));
    banco.criar_schema();
    return teste::linhas_do_banco(log);
  }
  std::unique_ptr<sqlite::Conexao> conexao() { return sqlite::Conexao::abrir((pasta / "ravelin.db").string()); }
  PastaTemporaria pasta;
};

TEST_F(MigracaoPendente, RevisaoMaisNovaEhAplicadaNaAbertura) {
  const std::string antiga = migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES());
  acrescentar("9000_anotacao.sql", "CREATE TABLE anotacao (id INTEGER NOT NULL, PRIMARY KEY (id));");
  EXPECT_EQ(abrir(), std::vector<std::string>{"INFO Migrando o banco da revisao " + antiga + " para 9000."});
  auto c = conexao();
  EXPECT_EQ(migracoes::revisao_do_banco(*c), "9000");
  EXPECT_TRUE(c->tabela_existe("anotacao"));
  EXPECT_TRUE(abrir().empty());
}

// Before a script changes the store, a copy at its old revision is made beside it, with every
// record, and the log says where; an older copy of that name is never overwritten.
TEST_F(MigracaoPendente, CopiaNaRevisaoAntigaAntesDeMigrar) {
  const std::string antiga = migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES());
  conexao()->executar("INSERT INTO material (nome) VALUES ('Aço'), ('MDF')");
  const fs::path ocupada = pasta / ("ravelin-revisao-" + antiga + ".db");
  std::ofstream(ocupada) << "de antes";
  acrescentar("9000_sem_materiais.sql", "DELETE FROM material;");

  CapturaDeLog log;
  abrir();
  const fs::path copia = pasta / ("ravelin-revisao-" + antiga + "-2.db");
  EXPECT_TRUE(log.contem("Copia do banco na revisao " + antiga + " gravada em " + copia.string() +
                         " antes da migracao."));
  EXPECT_EQ(teste::ler(ocupada), "de antes");
  EXPECT_EQ(fs::status(copia).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  {
    auto velha = sqlite::Conexao::abrir(copia.string(), {.acesso = sqlite::Acesso::LER});
    EXPECT_EQ(migracoes::revisao_do_banco(*velha), antiga);
    EXPECT_EQ(teste::coluna_de_texto(*velha, "SELECT nome FROM material ORDER BY nome"),
              (std::vector<std::string>{"Aço", "MDF"}));
  }
  auto c = conexao();
  EXPECT_EQ(migracoes::revisao_do_banco(*c), "9000");
  EXPECT_TRUE(teste::coluna_de_texto(*c, "SELECT nome FROM material").empty());

  // Each later migration copies the revision it starts from; an opening with nothing to apply copies nothing.
  abrir();
  acrescentar("9001_nada.sql", "SELECT 1;");
  abrir();
  EXPECT_TRUE(fs::exists(pasta / "ravelin-revisao-9000.db"));
  std::size_t copias = 0;
  for (const auto& e : fs::directory_iterator(pasta.caminho())) copias += e.path().filename().string().starts_with("ravelin-revisao-");
  EXPECT_EQ(copias, 3u);
}

TEST_F(MigracaoPendente, FalhaDeMigracaoFicaNoLogEAAberturaContinua) {
  const std::string antiga = migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES());
  acrescentar("9000_quebrada.sql", "CREATE TABLE anotacao (id INTEGER); ALTER TABLE nao_existe ADD COLUMN x TEXT;");
  {
    auto c = conexao();
    c->executar("DROP TABLE barra");  // to be created again by the same opening
  }
  auto linhas = abrir();
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0], "INFO Migrando o banco da revisao " + antiga + " para 9000.");
  EXPECT_EQ(linhas[1], "ERROR Nao foi possivel migrar o banco: no such table: nao_existe");
  auto c = conexao();
  EXPECT_EQ(migracoes::revisao_do_banco(*c), antiga);
  EXPECT_FALSE(c->tabela_existe("anotacao"));  // the failed script left nothing behind
  EXPECT_TRUE(c->tabela_existe("barra"));
}

// A revision the scripts' chain lacks: a newer version's store, refused before anything is
// created, aligned or stamped in it.
TEST_F(MigracaoPendente, RevisaoDeVersaoMaisNovaEhRecusadaSemTocarNoArquivo) {
  {
    auto c = conexao();
    c->executar("CREATE TABLE etiqueta (id INTEGER PRIMARY KEY); ALTER TABLE peca ADD COLUMN id_etiqueta INTEGER;"
                "DROP TABLE barra");
    migracoes::marcar(*c, "0099");
  }
  const std::string antes = teste::ler(pasta / "ravelin.db");
  CapturaDeLog log;
  try {
    Database banco(url_sqlite(pasta / "ravelin.db"));
    banco.criar_schema();
    ADD_FAILURE() << "abriu";
  } catch (const BancoInutilizavel& e) {
    EXPECT_EQ(e.problema(), ProblemaDoBanco::VERSAO_MAIS_NOVA);
    EXPECT_EQ(e.caminho(), pasta / "ravelin.db");
    EXPECT_EQ(std::string(e.what()), "Não foi possível abrir o banco de dados '" + (pasta / "ravelin.db").string() +
                                         "': os dados foram gravados por uma versão mais nova do Ravelin (revisão "
                                         "0099 do esquema; esta versão conhece até a " +
                                         migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES()) + ").");
  }
  EXPECT_TRUE(teste::linhas_do_banco(log).empty());
  EXPECT_EQ(teste::ler(pasta / "ravelin.db"), antes);
  EXPECT_EQ(teste::arquivos_em(pasta.caminho()), (std::vector<std::string>{"migrations", "ravelin.db"}));
}

// A newer version's store that a crash left with its last transactions still in the log: the
// revision is read from the log, and the refusal folds nothing into the file.
TEST_F(MigracaoPendente, RevisaoMaisNovaNoLogPendenteFicaComoEstava) {
  fs::create_directory(pasta / "queda");
  const fs::path banco = pasta / "queda" / "ravelin.db";
  const fs::path log = banco.string() + "-wal";
  {
    auto c = conexao();
    c->executar("PRAGMA wal_autocheckpoint = 0; CREATE TABLE etiqueta (id INTEGER PRIMARY KEY)");
    migracoes::marcar(*c, "0099");
    teste::copiar_sem_fechar(pasta / "ravelin.db", banco);
  }
  const std::string bytes_do_banco = teste::ler(banco), bytes_do_log = teste::ler(log);
  ASSERT_FALSE(bytes_do_log.empty());
  try {
    Database loja(url_sqlite(banco));
    loja.criar_schema();
    ADD_FAILURE() << "abriu";
  } catch (const BancoInutilizavel& e) {
    EXPECT_EQ(e.problema(), ProblemaDoBanco::VERSAO_MAIS_NOVA);
    EXPECT_NE(std::string(e.what()).find("(revisão 0099 do esquema;"), std::string::npos) << e.what();
  }
  // Compared whole, reported by size: the bytes of a database are no reading.
  const std::string banco_depois = teste::ler(banco), log_depois = teste::ler(log);
  EXPECT_TRUE(banco_depois == bytes_do_banco) << bytes_do_banco.size() << " bytes antes, " << banco_depois.size();
  EXPECT_TRUE(log_depois == bytes_do_log) << bytes_do_log.size() << " bytes antes, " << log_depois.size();
  EXPECT_EQ(teste::arquivos_em(pasta / "queda"),
            (std::vector<std::string>{"ravelin.db", "ravelin.db-shm", "ravelin.db-wal"}));
}

}  // namespace
}  // namespace ravelin
