/*
 * Checks where the database file lives, how it is opened and how one instance is shared through
 * the process. The fixture saves the environment variables that choose the data folder, and its
 * tests then point them at a temporary folder, so obter_database() without an address resolves
 * there. The platform table needs no fixture, as it passes its own lookup function instead of
 * touching the environment. The remaining tests build Database objects directly in memory, to look
 * at session sharing, command echo and schema removal apart from the shared instance.
 */
#include "persistence/database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "apoio.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "persistence/banco_inutilizavel.h"
#include "persistence/dados.h"
#include "persistence/esquema.h"
#include "persistence/migracoes.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::modo;
using teste::PastaTemporaria;

// Points the user's environment at a fresh folder for the length of a test.
class AmbienteDoUsuario : public ::testing::Test {
 protected:
  // Both variables are saved before a test can change them, and the shared database is dropped so
  // that none opened by an earlier test answers for this one.
  void SetUp() override {
    guardar("XDG_DATA_HOME");
    guardar("HOME");
    resetar_database();
  }
  // A variable that was absent has to be unset again: restoring it as an empty string would leave
  // the environment different from how the test found it.
  void TearDown() override {
    resetar_database();
    for (const auto& [nome, valor] : guardados) {
      if (valor)
        ::setenv(nome.c_str(), valor->c_str(), 1);
      else
        ::unsetenv(nome.c_str());
    }
  }
  // The value is copied into a string because a later setenv may invalidate the pointer getenv
  // returned; nullopt keeps "absent" apart from "empty".
  void guardar(const char* nome) {
    const char* v = std::getenv(nome);
    guardados.emplace_back(nome, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> guardados;
  PastaTemporaria pasta;
};

TEST_F(AmbienteDoUsuario, PrimeiraAberturaCriaPastaRestritaEBancoMarcado) {
  ::setenv("XDG_DATA_HOME", (pasta / "dados").c_str(), 1);
  // The capture starts before the opening, since the revision mark is logged while the database is
  // being opened.
  CapturaDeLog log;
  auto banco = obter_database();
  const fs::path ravelin = pasta / "dados" / "Ravelin";
  EXPECT_EQ(modo(ravelin), 0700u);
  EXPECT_EQ(banco->url(), "sqlite:///" + (ravelin / "ravelin.db").generic_string());
  EXPECT_TRUE(fs::is_regular_file(ravelin / "ravelin.db"));
  EXPECT_TRUE(log.contem("Banco marcado na revisao " + migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES()) + "."));

  // Two handles open at once: each connection runs with the settings.
  Sessao a = banco->sessao();
  Sessao b = banco->sessao();
  for (Sessao* s : {&a, &b}) {
    auto& c = s->conexao_livre();
    EXPECT_EQ(std::get<std::int64_t>(c.consultar_valor("PRAGMA foreign_keys")), 1);
    // 1 is NORMAL in SQLite's numbering of this setting.
    EXPECT_EQ(std::get<std::int64_t>(c.consultar_valor("PRAGMA synchronous")), 1);
    EXPECT_EQ(std::get<std::string>(c.consultar_valor("PRAGMA journal_mode")), "wal");
  }
  // Distinct connections prove that the loop checked the settings twice, not one connection
  // reused.
  EXPECT_NE(&a.conexao_livre(), &b.conexao_livre());
  auto externa = sqlite::Conexao::abrir((ravelin / "ravelin.db").string());
  EXPECT_EQ(std::get<std::string>(externa->consultar_valor("PRAGMA journal_mode")), "wal");  // kept in the file
  std::vector<std::string> nomes;
  for (const auto& t : esquema::tabelas())
    if (externa->tabela_existe(t.nome)) nomes.push_back(t.nome);
  EXPECT_EQ(nomes.size(), esquema::tabelas().size());
}

// The restricted mode applies only to a folder the program creates: one that already stands at
// 0755 keeps that mode.
TEST_F(AmbienteDoUsuario, PastaExistenteVoltaComoEstava) {
  ::setenv("XDG_DATA_HOME", pasta.caminho().c_str(), 1);
  fs::create_directories(pasta / "Ravelin");
  fs::permissions(pasta / "Ravelin", fs::perms(0755));
  EXPECT_EQ(diretorio_dados(), pasta / "Ravelin");
  EXPECT_EQ(modo(pasta / "Ravelin"), 0755u);
  EXPECT_EQ(caminho_banco_padrao(), pasta / "Ravelin" / "ravelin.db");
}

TEST_F(AmbienteDoUsuario, ArquivoNoCaminhoDaPastaDeDadosEhRecusadoSemCriarNada) {
  struct Caso {
    const char* nome;
    fs::path raiz;     // XDG_DATA_HOME
    fs::path arquivo;  // the file that stands in the way
  };
  // In the first case the file takes the name of the data folder itself; in the second it takes
  // the parent's, so the folder below it cannot be created.
  const std::vector<Caso> casos{{"no lugar da pasta", pasta.caminho(), pasta / "Ravelin"},
                                {"no lugar da raiz", pasta / "dados", pasta / "dados"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    std::ofstream(c.arquivo) << "x";
    // The error names the data folder in both cases, even when the obstacle is the folder above
    // it.
    const fs::path dados = c.raiz / "Ravelin";
    ::setenv("XDG_DATA_HOME", c.raiz.c_str(), 1);
    try {
      obter_database();
      ADD_FAILURE() << "abriu";
    } catch (const BancoInutilizavel& e) {
      EXPECT_EQ(e.problema(), ProblemaDoBanco::PASTA_INVALIDA);
      EXPECT_EQ(e.caminho(), dados);
      EXPECT_EQ(std::string(e.what()), "Não foi possível usar a pasta de dados '" + dados.string() +
                                           "': há um arquivo no lugar dela ou de uma pasta acima dela.");
    }
    EXPECT_TRUE(fs::is_regular_file(c.arquivo));
    // With the obstacle gone, an empty folder shows that the refused opening left nothing behind,
    // and the next case starts clean.
    fs::remove(c.arquivo);
    EXPECT_TRUE(fs::is_empty(pasta.caminho()));
  }
}

TEST_F(AmbienteDoUsuario, VariavelVaziaContaComoAusente) {
  ::setenv("XDG_DATA_HOME", "", 1);
  ::setenv("HOME", pasta.caminho().c_str(), 1);
  EXPECT_EQ(diretorio_dados(), pasta / ".local" / "share" / "Ravelin");
  EXPECT_EQ(modo(pasta / ".local" / "share" / "Ravelin"), 0700u);
}

// The lookup function and the home folder are parameters, so the rules of each platform can be
// checked on any machine. XDG_DATA_HOME counts only in the Outra rows; Windows and MacOS ignore
// it.
TEST(RaizDosDados, PorPlataforma) {
  struct Caso {
    Plataforma plataforma;
    std::vector<std::pair<std::string, std::string>> ambiente;
    fs::path esperado;
  };
  const fs::path casa = "/home/ana";
  const std::vector<Caso> casos{
      {Plataforma::Outra, {{"XDG_DATA_HOME", "/dados"}}, "/dados"},
      {Plataforma::Outra, {{"XDG_DATA_HOME", ""}}, casa / ".local" / "share"},
      {Plataforma::Outra, {}, casa / ".local" / "share"},
      {Plataforma::Windows, {{"APPDATA", "/perfil/roaming"}}, "/perfil/roaming"},
      {Plataforma::Windows, {{"APPDATA", ""}}, casa / "AppData" / "Roaming"},
      {Plataforma::Windows, {{"XDG_DATA_HOME", "/dados"}}, casa / "AppData" / "Roaming"},
      {Plataforma::MacOS, {{"XDG_DATA_HOME", "/dados"}}, casa / "Library" / "Application Support"},
  };
  for (const auto& c : casos) {
    // Answers as getenv does: nullptr for an absent name, an empty string for an empty value. The
    // pointer stays valid because it points into the case itself.
    auto ler = [&](const char* nome) -> const char* {
      for (const auto& [n, v] : c.ambiente)
        if (n == nome) return v.c_str();
      return nullptr;
    };
    EXPECT_EQ(raiz_dos_dados(c.plataforma, ler, casa), c.esperado);
  }
}

TEST(Database, EnderecoETextoDoObjeto) {
  EXPECT_EQ(url_sqlite(":memory:"), "sqlite:///:memory:");
  // Four slashes: three from the prefix and one that begins the absolute path.
  EXPECT_EQ(url_sqlite(fs::path("/tmp/x/r.db")), "sqlite:////tmp/x/r.db");
  Database banco(url_sqlite(":memory:"));
  EXPECT_EQ(banco.texto(), "Database('sqlite:///:memory:')");
  EXPECT_THROW(Database("postgres://x"), PersistenceError);
}

TEST(Database, CadaBancoEmMemoriaComecaVazioEEhVistoPorTodasAsSuasSessoes) {
  Database primeiro(url_sqlite(":memory:"));
  primeiro.criar_schema();
  primeiro.transacao([](Sessao& s) {
    s.conexao().executar("INSERT INTO material (nome) VALUES ('Aco')");
  });
  // SQLite gives every plain ":memory:" connection a database of its own, so this session sees the
  // row only if it reaches the same one as the transaction.
  Sessao outra = primeiro.sessao();
  EXPECT_EQ(teste::contar(outra.conexao(), "material"), 1);
  outra.fechar();

  Database segundo(url_sqlite(":memory:"));
  Sessao s = segundo.sessao();
  EXPECT_TRUE(teste::tabelas_do_usuario(s.conexao()).empty());
}

TEST(Database, EcoRegistraCadaComando) {
  CapturaDeLog log;
  Database banco(url_sqlite(":memory:"), true);
  // The test never issues the foreign_keys command itself; its presence in the log shows that the
  // connection's own settings are echoed too.
  banco.transacao([](Sessao& s) { s.conexao().executar("CREATE TABLE t (x)"); });
  EXPECT_TRUE(log.contem("PRAGMA foreign_keys = ON"));
  EXPECT_TRUE(log.contem("CREATE TABLE t (x)"));
}

TEST(Database, ApagarSchemaRemoveAsTabelasMesmoComReferenciasCruzadas) {
  Database banco(url_sqlite(":memory:"));
  banco.criar_schema();
  banco.transacao([](Sessao& s) {
    // The rows refer to each other by id 1, which SQLite gives the first row of each new table.
    // The UPDATE comes last, when the chapa row exists.
    s.conexao().executar(
        "INSERT INTO projeto (nome, criado_em, atualizado_em) VALUES ('P', 'x', 'x');"
        "INSERT INTO chapa (largura_mm, altura_mm, espessura_mm, margem_mm, quantidade_estoque, eh_sobra, criado_em) "
        "VALUES (100, 100, 1, 0, 1, 0, 'x');"
        "INSERT INTO layout (id_projeto, id_chapa, numero, gerado_em) VALUES (1, 1, 1, 'x');"
        "UPDATE chapa SET id_sobra_origem = 1;");
  });
  banco.apagar_schema();
  Sessao s = banco.sessao();
  EXPECT_EQ(teste::tabelas_do_usuario(s.conexao()), std::vector<std::string>{"revisao_schema"});
  // Enforcement of foreign keys must still be on for sessions opened after the removal.
  EXPECT_EQ(std::get<std::int64_t>(s.conexao().consultar_valor("PRAGMA foreign_keys")), 1);
}

// Without an address, the call returns the instance opened last: a at first, then b. The replaced
// a still accepts a transaction, and after a reset the same address yields a new object.
TEST_F(AmbienteDoUsuario, BancoCompartilhadoUmPorEndereco) {
  auto a = obter_database(url_sqlite(pasta / "a.db"));
  EXPECT_EQ(obter_database(), a);
  EXPECT_EQ(obter_database(a->url()), a);
  auto b = obter_database(url_sqlite(pasta / "b.db"));
  EXPECT_NE(b, a);
  EXPECT_EQ(obter_database(), b);
  a->transacao([](Sessao& s) { s.conexao().executar("INSERT INTO material (nome) VALUES ('Aco')"); });
  resetar_database();
  auto c = obter_database(url_sqlite(pasta / "b.db"));
  EXPECT_NE(c, b);
  EXPECT_TRUE(fs::is_regular_file(pasta / "a.db"));
}

}  // namespace
}  // namespace ravelin
