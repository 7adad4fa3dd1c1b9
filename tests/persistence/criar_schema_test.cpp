#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "apoio.h"
#include "persistence/banco_inutilizavel.h"
#include "core/log.h"
#include "persistence/criacao_do_schema.h"
#include "persistence/database.h"
#include "persistence/dados.h"
#include "persistence/esquema.h"
#include "persistence/migracoes.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::linhas_do_banco;
using teste::PastaTemporaria;

// A database file left by an older version, built with plain SQL.
class BancoAntigo : public ::testing::Test {
 protected:
  fs::path arquivo() const { return pasta / "ravelin.db"; }
  std::unique_ptr<sqlite::Conexao> abrir() { return sqlite::Conexao::abrir(arquivo().string()); }
  // Opens it as the program does at start-up and returns what ravelin.banco logged.
  std::vector<std::string> abrir_como_o_programa() {
    CapturaDeLog log;
    Database banco(url_sqlite(arquivo()));
    banco.criar_schema();
    return linhas_do_banco(log);
  }
  std::optional<std::string> revisao() {
    auto c = abrir();
    return migracoes::revisao_do_banco(*c);
  }
  PastaTemporaria pasta;
  const std::string cabeca = migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES());
};

TEST_F(BancoAntigo, BancoNovoRecebeTodasAsTabelasEEhMarcado) {
  EXPECT_EQ(abrir_como_o_programa(), std::vector<std::string>{"INFO Banco marcado na revisao " + cabeca + "."});
  auto c = abrir();
  auto nomes = teste::tabelas_do_usuario(*c);
  for (const auto& t : esquema::tabelas()) EXPECT_NE(std::find(nomes.begin(), nomes.end(), t.nome), nomes.end());
  EXPECT_EQ(nomes.size(), esquema::tabelas().size() + 1);  // and the revision table
  EXPECT_EQ(revisao(), cabeca);
  // Versioned at the newest revision: the next opening has nothing to say.
  EXPECT_TRUE(abrir_como_o_programa().empty());
}

TEST_F(BancoAntigo, ColunasComPadraoSaoCriadasEPecasExistentesContinuamIncluidas) {
  {
    auto c = abrir();
    c->executar(
        "CREATE TABLE projeto (id_projeto INTEGER NOT NULL, nome VARCHAR(160) NOT NULL, id_maquina INTEGER, "
        "configuracao_json TEXT, observacoes TEXT, criado_em DATETIME NOT NULL, atualizado_em DATETIME NOT NULL, "
        "PRIMARY KEY (id_projeto));"
        "CREATE TABLE peca (id_peca INTEGER NOT NULL, id_projeto INTEGER NOT NULL, nome VARCHAR(160) NOT NULL, "
        "tipo_geometria VARCHAR(20) NOT NULL, largura_mm FLOAT, altura_mm FLOAT, geometria_wkb BLOB, "
        "geometria_dxf_svg BLOB, quantidade INTEGER NOT NULL, rotacao_permitida VARCHAR(16) NOT NULL, "
        "prioridade INTEGER NOT NULL, origem VARCHAR(255), observacoes TEXT, PRIMARY KEY (id_peca), "
        "FOREIGN KEY(id_projeto) REFERENCES projeto (id_projeto) ON DELETE CASCADE);"
        "INSERT INTO projeto VALUES (1, 'P', NULL, NULL, NULL, 'x', 'x');"
        "INSERT INTO peca (id_projeto, nome, tipo_geometria, quantidade, rotacao_permitida, prioridade) "
        "VALUES (1, 'A', 'retangular', 1, 'livre', 0);");
  }
  EXPECT_EQ(abrir_como_o_programa(),
            (std::vector<std::string>{
                "WARNING Banco desatualizado: coluna peca.incluida criada agora (incluida BOOLEAN NOT NULL DEFAULT 1).",
                "WARNING Banco desatualizado: coluna peca.tipo criada agora (tipo VARCHAR(16) DEFAULT 'corte' NOT NULL).",
                "WARNING Banco desatualizado: coluna peca.profundidade_mm criada agora (profundidade_mm FLOAT DEFAULT "
                "'0' NOT NULL).",
                "INFO Banco marcado na revisao " + cabeca + "."}));
  auto c = abrir();
  EXPECT_EQ(teste::linhas(*c, "SELECT incluida, tipo, profundidade_mm FROM peca"),
            std::vector<std::string>{"1|corte|0.0"});
  EXPECT_EQ(revisao(), cabeca);
}

TEST_F(BancoAntigo, ColunaQueNaoPodeSerCriadaDeixaOBancoForaDeVersaoACadaAbertura) {
  {
    auto c = abrir();
    criar_tabelas_ausentes(*c);
    c->executar("ALTER TABLE layout DROP COLUMN gerado_em");
  }
  const std::vector<std::string> esperadas{
      "ERROR Banco desatualizado: falta a coluna layout.gerado_em e ela nao pode ser criada por aqui (chave, "
      "unicidade ou sem valor padrao).",
      "ERROR Banco fora do controle de versao de schema: layout.gerado_em continua(m) divergente(s). Corrigir exige "
      "migracao escrita a mao neste banco."};
  EXPECT_EQ(abrir_como_o_programa(), esperadas);
  EXPECT_EQ(revisao(), std::nullopt);
  EXPECT_EQ(abrir_como_o_programa(), esperadas);
}

TEST_F(BancoAntigo, SemPastaDeScriptsOBancoFuncionaSemVersao) {
  const fs::path ausente = pasta / "nao-ha-migracoes";
  definir_diretorio_migracoes(ausente);
  auto linhas = abrir_como_o_programa();
  definir_diretorio_migracoes(std::nullopt);
  EXPECT_EQ(linhas, std::vector<std::string>{"ERROR Scripts de migracao nao encontrados em " + ausente.string() +
                                             ": o banco fica fora do controle de versao de schema."});
  EXPECT_EQ(revisao(), std::nullopt);
  auto c = abrir();
  EXPECT_EQ(teste::tabelas_do_usuario(*c).size(), esquema::tabelas().size());
}

// Read before the connection settings touch it: a file that is no usable database is refused
// and stays byte for byte as it was, with no journal beside it.
TEST_F(BancoAntigo, ArquivoInutilizavelFicaIntactoESemDiarioAoLado) {
  auto esquema_ilegivel = [this] {
    {
      // The rollback journal of other tools: switching it to the write-ahead log writes into it.
      auto c = abrir();
      c->executar("CREATE TABLE material (id INTEGER PRIMARY KEY, nome TEXT)");
    }
    std::string bytes = teste::ler(arquivo());
    std::fill(bytes.begin() + 100, bytes.begin() + 140, '\xff');  // the schema's page header
    return bytes;
  };
  std::string aleatorios(8192, '\0');
  std::mt19937_64 gerador(20260807);
  for (auto& b : aleatorios) b = static_cast<char>(gerador() & 0xff);
  struct Caso {
    const char* nome;
    std::string conteudo;
    std::string causa;
  };
  const std::vector<Caso> casos{
      {"bytes aleatórios", aleatorios, "o arquivo não é um banco de dados"},
      {"texto curto", "ravelin", "o arquivo não é um banco de dados"},
      {"esquema ilegível", esquema_ilegivel(), "o arquivo está danificado"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    std::ofstream(arquivo(), std::ios::binary | std::ios::trunc) << c.conteudo;
    try {
      Database banco(url_sqlite(arquivo()));
      banco.criar_schema();
      ADD_FAILURE() << "abriu";
    } catch (const BancoInutilizavel& e) {
      EXPECT_EQ(e.problema(), ProblemaDoBanco::DANIFICADO);
      EXPECT_EQ(std::string(e.what()),
                "Não foi possível abrir o banco de dados '" + arquivo().string() + "': " + c.causa + ".");
    }
    EXPECT_EQ(teste::ler(arquivo()), c.conteudo);
    EXPECT_EQ(teste::arquivos_em(pasta.caminho()), std::vector<std::string>{"ravelin.db"});
  }
}

// A store that this very opening created and could not complete goes again; what stood
// beside it before stays.
TEST_F(BancoAntigo, BancoQueAAberturaCriouENaoCompletouEhRemovido) {
  // A folder where the write-ahead log should go: the file opens, its first write fails.
  std::filesystem::create_directory(pasta / "ravelin.db-wal");
  try {
    Database banco(url_sqlite(arquivo()));
    banco.criar_schema();
    ADD_FAILURE() << "abriu";
  } catch (const BancoInutilizavel& e) {
    EXPECT_EQ(e.caminho(), arquivo());
    EXPECT_TRUE(std::string(e.what()).starts_with("Não foi possível abrir o banco de dados '" + arquivo().string() +
                                                  "': "))
        << e.what();
  }
  EXPECT_EQ(teste::arquivos_em(pasta.caminho()), std::vector<std::string>{"ravelin.db-wal"});
}

// A transaction of the rollback journal that a crash interrupted, with pages already spilled
// into the file: the opening takes it back, as any opening of SQLite does, and the store opens.
TEST_F(BancoAntigo, TransacaoInterrompidaNoDiarioDeReversaoEhDesfeitaEALojaAbre) {
  const fs::path origem = pasta / "origem.db";
  {
    Database loja(url_sqlite(origem));
    loja.criar_schema();
  }
  {
    auto c = sqlite::Conexao::abrir(origem.string());
    c->executar("PRAGMA journal_mode = DELETE; INSERT INTO material (nome) VALUES ('Aço')");
    c->executar("PRAGMA cache_size = 1; BEGIN");
    for (int i = 0; i < 200; ++i)
      c->executar("INSERT INTO material (nome, observacoes) VALUES ('Interrompido', hex(randomblob(2000)))");
    teste::copiar_sem_fechar(origem, arquivo());
  }
  ASSERT_GT(std::filesystem::file_size(arquivo().string() + "-journal"), 0u);
  EXPECT_TRUE(abrir_como_o_programa().empty());
  auto c = abrir();
  EXPECT_EQ(teste::coluna_de_texto(*c, "SELECT nome FROM material"), std::vector<std::string>{"Aço"});
  EXPECT_EQ(revisao(), cabeca);
}

}  // namespace
}  // namespace ravelin
