#include "persistence/migracoes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A failed script stops the opening before any table is created or aligned: the store stays at
// its revision, and the copy made for it goes with the rollback.
TEST_F(MigracaoPendente, FalhaDeMigracaoRecusaAAberturaSemCriarNada) {
  const std::string antiga = migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES());
  acrescentar("9000_quebrada.sql", "CREATE TABLE anotacao (id INTEGER); ALTER TABLE nao_existe ADD COLUMN x TEXT;");
  conexao()->executar("DROP TABLE barra");  // the opening would create it again
  const std::string antes = teste::ler(pasta / "ravelin.db");
  CapturaDeLog log;
  try {
    Database banco(url_sqlite(pasta / "ravelin.db"));
    banco.criar_schema();
    ADD_FAILURE() << "abriu";
  } catch (const BancoInutilizavel& e) {
    EXPECT_EQ(e.problema(), ProblemaDoBanco::MIGRACAO_FALHOU);
    EXPECT_EQ(std::string(e.what()), "Não foi possível atualizar o banco de dados '" +
                                         (pasta / "ravelin.db").string() + "' da revisão " + antiga +
                                         " para a 9000: no such table: nao_existe.");
  }
  EXPECT_EQ(teste::linhas_do_banco(log),
            (std::vector<std::string>{"INFO Migrando o banco da revisao " + antiga + " para 9000.",
                                      "ERROR Nao foi possivel migrar o banco: no such table: nao_existe"}));
  EXPECT_TRUE(teste::ler(pasta / "ravelin.db") == antes);
  EXPECT_EQ(teste::arquivos_em(pasta.caminho()), (std::vector<std::string>{"migrations", "ravelin.db"}));
  auto c = conexao();
  EXPECT_EQ(migracoes::revisao_do_banco(*c), antiga);
  EXPECT_FALSE(c->tabela_existe("anotacao"));
  EXPECT_FALSE(c->tabela_existe("barra"));
}

// Scripts that all apply run as one: a later one that fails takes the earlier ones back.
TEST_F(MigracaoPendente, CadeiaQueFalhaNoMeioNaoDeixaRevisaoIntermediaria) {
  const std::string antiga = migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES());
  acrescentar("9000_anotacao.sql", "CREATE TABLE anotacao (id INTEGER NOT NULL, PRIMARY KEY (id));");
  acrescentar("9001_quebrada.sql", "INSERT INTO nao_existe VALUES (1);");
  EXPECT_THROW(abrir(), BancoInutilizavel);
  auto c = conexao();
  EXPECT_EQ(migracoes::revisao_do_banco(*c), antiga);
  EXPECT_FALSE(c->tabela_existe("anotacao"));
}

// The room the copy needs, as a probe of the disk reports it: with less than the store's size
// free the store is left unread and byte for byte as it was, no journal beside it, and the
// message names the folder and both figures; with enough, it is migrated with a whole copy.
TEST_F(MigracaoPendente, CopiaSemEspacoRecusaSemTocarNoArquivo) {
  const std::string antiga = migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES());
  conexao()->executar("INSERT INTO material (nome) VALUES ('Aço')");
  acrescentar("9000_anotacao.sql", "CREATE TABLE anotacao (id INTEGER NOT NULL, PRIMARY KEY (id));");
  const std::uintmax_t tamanho = fs::file_size(pasta / "ravelin.db");
  ASSERT_GT(tamanho, 100000u);
  struct Caso {
    std::uintmax_t livre;
    bool abre;
  };
  const Caso casos[] = {{0, false}, {tamanho - 4096, false}, {tamanho + 4096, true}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.livre);
    std::vector<fs::path> sondadas;
    migracoes::definir_sonda_de_espaco([&](const fs::path& p) {
      sondadas.push_back(p);
      return std::optional<std::uintmax_t>(caso.livre);
    });
    const std::string antes = teste::ler(pasta / "ravelin.db");
    try {
      abrir();
      EXPECT_TRUE(caso.abre);
    } catch (const BancoInutilizavel& e) {
      EXPECT_FALSE(caso.abre);
      EXPECT_EQ(e.problema(), ProblemaDoBanco::DISCO_CHEIO);
      EXPECT_EQ(e.caminho(), pasta.caminho());
      const std::string mensagem = e.what();
      EXPECT_TRUE(mensagem.starts_with("Não foi possível atualizar o banco de dados '" +
                                       (pasta / "ravelin.db").string() +
                                       "' para esta versão do Ravelin: antes de atualizá-lo, o Ravelin grava uma "
                                       "cópia dele na pasta '" +
                                       pasta.caminho().string() + "', e a cópia precisa de "))
          << mensagem;
      EXPECT_NE(mensagem.find(caso.livre == 0 ? ", mas só há 0 KB livres no disco." : " KB livres no disco."),
                std::string::npos)
          << mensagem;
      EXPECT_TRUE(teste::ler(pasta / "ravelin.db") == antes);
      EXPECT_EQ(teste::arquivos_em(pasta.caminho()), (std::vector<std::string>{"migrations", "ravelin.db"}));
    }
    migracoes::definir_sonda_de_espaco({});
    EXPECT_FALSE(sondadas.empty());
    for (const auto& p : sondadas) EXPECT_EQ(p, pasta.caminho());
  }
  auto c = conexao();
  EXPECT_EQ(migracoes::revisao_do_banco(*c), "9000");
  auto copia = sqlite::Conexao::abrir((pasta / ("ravelin-revisao-" + antiga + ".db")).string(),
                                      {.acesso = sqlite::Acesso::LER});
  EXPECT_EQ(migracoes::revisao_do_banco(*copia), antiga);
  EXPECT_EQ(teste::coluna_de_texto(*copia, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_EQ(teste::coluna_de_texto(*copia, "SELECT nome FROM material"), std::vector<std::string>{"Aço"});
}

// A program killed at any step of the copy (a child process that ends there without a word)
// never leaves a broken file under a copy's name nor touches an older copy; the next opening
// takes the leftovers away and migrates with a whole copy.
TEST_F(MigracaoPendente, MortoDuranteACopiaNuncaDeixaCopiaQuebrada) {
  const std::string antiga = migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES());
  acrescentar("9000_anotacao.sql", "CREATE TABLE anotacao (id INTEGER NOT NULL, PRIMARY KEY (id));");
  const fs::path velha = pasta / ("ravelin-revisao-" + antiga + ".db");
  std::ofstream(velha) << "de antes";
  const fs::path copia = pasta / ("ravelin-revisao-" + antiga + "-2.db");
  for (const char* passo : {"temporaria", "copiada", "sincronizada", "publicada"}) {
    SCOPED_TRACE(passo);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      migracoes::definir_passo_da_copia([&](std::string_view p) {
        if (p == passo) ::_exit(0);
      });
      try {
        Database(url_sqlite(pasta / "ravelin.db")).criar_schema();
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(3);  // the copy never passed that step
    }
    int status = 0;
    ASSERT_EQ(::waitpid(filho, &status, 0), filho);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(teste::ler(velha), "de antes");
    if (fs::exists(copia)) {
      auto c = sqlite::Conexao::abrir(copia.string(), {.acesso = sqlite::Acesso::LER});
      EXPECT_EQ(teste::coluna_de_texto(*c, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
      EXPECT_EQ(migracoes::revisao_do_banco(*c), antiga);
      c.reset();
      fs::remove(copia);
    }
    EXPECT_EQ(migracoes::revisao_do_banco(*conexao()), antiga);
    // Before publishing, the temporary file stays for the next opening to take away.
    std::size_t restos = 0;
    for (const auto& e : fs::directory_iterator(pasta.caminho()))
      restos += e.path().filename().string().starts_with(".ravelin-revisao-" + antiga + ".db.");
    EXPECT_EQ(restos > 0, std::string_view(passo) != "publicada");
  }

  abrir();
  EXPECT_EQ(teste::arquivos_em(pasta.caminho()),
            (std::vector<std::string>{"migrations", "ravelin-revisao-" + antiga + "-2.db",
                                      "ravelin-revisao-" + antiga + ".db", "ravelin.db"}));
  EXPECT_EQ(teste::ler(velha), "de antes");
  EXPECT_EQ(migracoes::revisao_do_banco(*conexao()), "9000");
}

// A file system with neither a no-replace rename nor hard links (some FUSE and network mounts):
// an empty file reserves the copy's name and the copy is renamed onto it. The store opens with a
// whole copy, a copy already under the first name is never replaced, and nothing is left
// beside; a link that fails for another reason still refuses the migration.
TEST_F(MigracaoPendente, SemRenomeacaoExclusivaNemLinksACopiaTomaUmNomeReservado) {
  struct Caso {
    int vincular;
    bool publica;
  };
  const Caso casos[] = {{EPERM, true}, {ENOTSUP, true}, {EOPNOTSUPP, true}, {ENOSYS, true}, {EACCES, false}};
  std::string antiga = migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES());
  int proxima = 9000;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.vincular);
    migracoes::definir_falhas_da_publicacao({.renomear_sem_substituir = EINVAL, .vincular = caso.vincular});
    const fs::path ocupada = pasta / ("ravelin-revisao-" + antiga + ".db");
    std::ofstream(ocupada) << "de antes";
    const std::string nova = std::to_string(proxima);
    acrescentar(nova + "_passo.sql", "CREATE TABLE t" + nova + " (id INTEGER);");
    const std::string antes = teste::ler(pasta / "ravelin.db");
    bool abriu = true;
    try {
      abrir();
    } catch (const BancoInutilizavel& e) {
      abriu = false;
      EXPECT_EQ(e.problema(), ProblemaDoBanco::MIGRACAO_FALHOU);
    }
    migracoes::definir_falhas_da_publicacao({});
    EXPECT_EQ(abriu, caso.publica);
    EXPECT_EQ(teste::ler(ocupada), "de antes");
    const fs::path copia = pasta / ("ravelin-revisao-" + antiga + "-2.db");
    std::vector<std::string> esperados{"migrations", ocupada.filename().string(), "ravelin.db"};
    if (caso.publica) {
      auto c = sqlite::Conexao::abrir(copia.string(), {.acesso = sqlite::Acesso::LER});
      EXPECT_EQ(teste::coluna_de_texto(*c, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
      EXPECT_EQ(migracoes::revisao_do_banco(*c), antiga);
      EXPECT_EQ(migracoes::revisao_do_banco(*conexao()), nova);
      esperados.insert(esperados.begin() + 1, copia.filename().string());
    } else {
      EXPECT_TRUE(teste::ler(pasta / "ravelin.db") == antes);
    }
    EXPECT_EQ(teste::arquivos_em(pasta.caminho()), esperados);
    for (const auto& e : esperados)
      if (e != "migrations" && e != "ravelin.db") fs::remove(pasta / e);
    if (caso.publica) antiga = nova;
    ++proxima;
  }
}

// Killed with the name reserved and the copy not yet renamed onto it: the empty reservation
// and the temporary go at the next opening, which publishes a whole copy; an empty file of
// another name stays.
TEST_F(MigracaoPendente, ReservaVaziaDeixadaSaiNaProximaAbertura) {
  const std::string antiga = migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES());
  acrescentar("9000_anotacao.sql", "CREATE TABLE anotacao (id INTEGER NOT NULL, PRIMARY KEY (id));");
  std::ofstream(pasta / "ravelin-outro.db");
  const pid_t filho = ::fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    migracoes::definir_falhas_da_publicacao({.renomear_sem_substituir = ENOSYS, .vincular = EPERM});
    migracoes::definir_passo_da_copia([](std::string_view p) {
      if (p == "reservada") ::_exit(0);
    });
    try {
      Database(url_sqlite(pasta / "ravelin.db")).criar_schema();
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(filho, &status, 0), filho);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const fs::path copia = pasta / ("ravelin-revisao-" + antiga + ".db");
  ASSERT_TRUE(fs::exists(copia));
  EXPECT_EQ(fs::file_size(copia), 0u);
  std::size_t temporarias = 0;
  for (const auto& e : fs::directory_iterator(pasta.caminho()))
    temporarias += e.path().filename().string().starts_with(".ravelin-revisao-" + antiga + ".db.");
  EXPECT_EQ(temporarias, 1u);

  abrir();
  EXPECT_EQ(teste::arquivos_em(pasta.caminho()),
            (std::vector<std::string>{"migrations", "ravelin-outro.db", copia.filename().string(), "ravelin.db"}));
  auto c = sqlite::Conexao::abrir(copia.string(), {.acesso = sqlite::Acesso::LER});
  EXPECT_EQ(migracoes::revisao_do_banco(*c), antiga);
  EXPECT_EQ(migracoes::revisao_do_banco(*conexao()), "9000");
}

// A temporary copy left by a killed opening goes at the next opening even when nothing is to be
// migrated; a file of another pattern stays.
TEST_F(MigracaoPendente, TemporariaDeixadaSaiNaProximaAbertura) {
  const std::string antiga = migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES());
  const std::string resto = ".ravelin-revisao-" + antiga + ".db.0123456789abcdef.parcial";
  for (const std::string& nome : {resto, resto + "-journal", std::string(".ravelin-outra.parcial")})
    std::ofstream(pasta / nome) << "pela metade";
  abrir();
  EXPECT_EQ(teste::arquivos_em(pasta.caminho()),
            (std::vector<std::string>{".ravelin-outra.parcial", "migrations", "ravelin.db"}));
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
