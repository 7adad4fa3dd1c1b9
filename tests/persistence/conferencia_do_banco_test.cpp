#include "persistence/conferencia_do_banco.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "apoio.h"
#include "persistence/sqlite/conexao.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::PastaTemporaria;

// Two programs starting at once on an empty data folder: what the other one does with the
// database file, and whether this start, failing, takes the file back. The other program is a
// connection of its own; this start's connection does what every connection of the store does
// first, and never waits.
struct Caso {
  const char* nome;
  bool outro_antes;  // the other program created the file before this start looked
  std::function<std::unique_ptr<sqlite::Conexao>(const fs::path&)> outro;  // what it keeps open
  bool desiste;  // this start finds the file locked
  bool fica;
  std::vector<std::string> tabelas;  // in the file afterwards, once the other one wrote "depois"
};

std::unique_ptr<sqlite::Conexao> gravar_obra(const fs::path& arquivo) {
  auto c = sqlite::Conexao::abrir(arquivo.string());
  c->executar("PRAGMA journal_mode = WAL; CREATE TABLE obra (nome TEXT); INSERT INTO obra VALUES ('do outro')");
  return c;
}

TEST(RastroDaAbertura, AberturaQueFalhaSoRemoveOBancoQueCriouEQueNinguemUsa) {
  const std::vector<Caso> casos{
      {"o outro segura a trava além da espera", false,
       [](const fs::path& a) {
         auto c = sqlite::Conexao::abrir(a.string());
         c->executar("BEGIN EXCLUSIVE");
         return c;
       },
       true, true, {"depois"}},
      {"o outro gravou e continua conectado", false, gravar_obra, false, true, {"depois", "obra"}},
      {"o outro gravou e fechou", false, [](const fs::path& a) { return gravar_obra(a), nullptr; }, false, true,
       {"obra"}},
      {"o outro criou o arquivo antes", true,
       [](const fs::path& a) { return sqlite::Conexao::abrir(a.string()), nullptr; }, false, true, {}},
      {"ninguém mais", false, [](const fs::path&) { return nullptr; }, false, false, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    PastaTemporaria pasta;
    const fs::path arquivo = pasta / "ravelin.db";
    std::unique_ptr<sqlite::Conexao> outro;
    if (c.outro_antes) outro = c.outro(arquivo);
    RastroDaAbertura rastro(arquivo);
    ASSERT_TRUE(fs::exists(arquivo));
    if (!c.outro_antes) outro = c.outro(arquivo);
    {
      auto esta = sqlite::Conexao::abrir(arquivo.string());
      esta->executar("PRAGMA busy_timeout = 0");
      try {
        esta->executar("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
        EXPECT_FALSE(c.desiste);
      } catch (const sqlite::Erro& e) {
        EXPECT_TRUE(c.desiste) << e.what();
        EXPECT_EQ(e.codigo(), 5);  // SQLITE_BUSY
      }
    }
    rastro.desfazer();
    if (!c.fica) {
      EXPECT_TRUE(fs::is_empty(pasta.caminho()));
      continue;
    }
    // The other program's work lands in the file under that name, not in one removed from it.
    ASSERT_TRUE(fs::exists(arquivo));
    if (outro) {
      outro->executar("CREATE TABLE depois (x); INSERT INTO depois VALUES (1)");
      if (outro->em_transacao()) outro->executar("COMMIT");
    }
    auto leitor = sqlite::Conexao::abrir(arquivo.string());
    EXPECT_EQ(teste::tabelas_do_usuario(*leitor), c.tabelas);
  }
}

// Beside a store that stays, the journals that another connection opened meanwhile are that
// one's, even while they hold nothing yet.
TEST(RastroDaAbertura, DiariosVaziosDeOutraConexaoFicam) {
  PastaTemporaria pasta;
  const fs::path arquivo = pasta / "ravelin.db";
  const fs::path log = arquivo.string() + "-wal";
  sqlite::Conexao::abrir(arquivo.string())->executar("PRAGMA journal_mode = WAL; CREATE TABLE obra (nome TEXT)");
  ASSERT_FALSE(fs::exists(log));
  RastroDaAbertura rastro(arquivo);
  auto outro = sqlite::Conexao::abrir(arquivo.string());
  outro->consultar_valor("SELECT count(*) FROM obra");
  ASSERT_EQ(fs::file_size(log), 0u);
  rastro.desfazer();
  EXPECT_TRUE(fs::exists(log));
  EXPECT_TRUE(fs::exists(arquivo.string() + "-shm"));
  outro->executar("INSERT INTO obra VALUES ('do outro')");
  auto leitor = sqlite::Conexao::abrir(arquivo.string());
  EXPECT_EQ(teste::coluna_de_texto(*leitor, "SELECT nome FROM obra"), std::vector<std::string>{"do outro"});
}

}  // namespace
}  // namespace ravelin
