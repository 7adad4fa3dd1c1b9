// The program's start over a data folder or store it cannot use: one box that names the
// folder or file, says what is wrong and what to do, one log line, status 1, no window, and
// the disk as it was.
#include <sched.h>
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <random>

#include "../persistence/apoio.h"
#include "../security/pasta_temporaria.h"
#include "core/log.h"
#include "persistence/dados.h"
#include "persistence/database.h"
#include "persistence/migracoes.h"
#include "persistence/sqlite/conexao.h"
#include "ui/app.h"
#include "ui/guarda.h"
#include "ui/main_window.h"
#include "ui/qtexto.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;

void gravar(const fs::path& p, const std::string& conteudo) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << conteudo;
}

std::string ler(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string bytes_aleatorios(std::size_t n) {
  std::mt19937_64 gerador(20260807);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gerador() & 0xff);
  return s;
}

// Every file and folder under the root, with each file's size and a digest of its bytes. The
// index of a log is SQLite's to rebuild, even by a connection that only reads: only its presence counts.
std::map<std::string, std::string> retrato(const fs::path& raiz) {
  std::map<std::string, std::string> r;
  for (const auto& e : fs::recursive_directory_iterator(raiz)) {
    std::string& v = r[e.path().lexically_relative(raiz).string()];
    if (!e.is_regular_file()) {
      v = "pasta";
      continue;
    }
    if (e.path().string().ends_with("-shm")) {
      v = "índice do log";
      continue;
    }
    const std::string bytes = ler(e.path());
    v = std::to_string(bytes.size()) + " bytes, " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return r;
}

// The data folder (XDG_DATA_HOME) in a fresh folder; the shared store opened afresh from it,
// and the start's box recorded instead of shown.
class AppLoja : public ::testing::Test {
 protected:
  void SetUp() override {
    dados_antes_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(raiz().string()));
    resetar_database();
    falha_antes_ = definir_mostrar_falha([this](QWidget* janela, const std::string& titulo, const std::string& texto) {
      caixas.push_back({janela, titulo, texto});
    });
    preparado_ = true;
  }
  void TearDown() override {
    if (!preparado_) return;
    definir_mostrar_falha(falha_antes_);
    resetar_database();
    qputenv("XDG_DATA_HOME", dados_antes_);
  }

  virtual fs::path raiz() const { return pasta.caminho(); }
  fs::path dados() const { return raiz() / "Ravelin"; }
  fs::path banco() const { return dados() / "ravelin.db"; }

  // A store as the program leaves it, closed.
  void loja_pronta() {
    fs::create_directories(dados());
    Database(url_sqlite(banco())).criar_schema();
  }

  struct Caixa {
    QWidget* janela;
    std::string titulo, texto;
  };
  struct Inicio {
    int status = 0;
    bool janela_aberta = false;
    std::vector<std::string> erros;  // ERROR lines of the start
  };
  // The program's start after the application exists; a window that opens after all is
  // closed at once, and a loop still running after a minute is ended, so the test fails
  // rather than waits.
  Inicio iniciar() {
    Inicio r;
    // A timer of this call, not a single shot: a start refused before its event loop ran
    // must not leave it armed for the next test's window.
    QTimer vigia;
    const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* janela = qobject_cast<MainWindow*>(w); janela && janela->isVisible()) {
          r.janela_aberta = true;
          janela->fechar_sem_perguntar();
        }
      if (std::chrono::steady_clock::now() > prazo) {
        ADD_FAILURE() << "o início não terminou em um minuto";
        QCoreApplication::exit(-1);
      }
    });
    vigia.start(10);
    CapturaDeLog log;
    r.status = app::executar(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    for (const auto& x : log.registros())
      if (x.nivel >= NivelLog::ERROR) r.erros.push_back(x.logger + ": " + x.mensagem);
    return r;
  }

  // One start refused with that problem and that advice; nothing under the root changed.
  void confere_recusa(const std::string& problema, const std::string& o_que_fazer) {
    const auto antes = retrato(raiz());
    const Inicio r = iniciar();
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.janela_aberta);
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].janela, nullptr);
    EXPECT_EQ(caixas[0].titulo, "O Ravelin não pôde abrir os seus dados");
    EXPECT_EQ(caixas[0].texto, problema + "\n\n" + o_que_fazer + "\n\nNada foi alterado no disco.");
    EXPECT_EQ(r.erros, std::vector<std::string>{"ravelin: O Ravelin não pôde iniciar: " + problema});
    EXPECT_EQ(retrato(raiz()), antes);
  }

  teste::PastaTemporaria pasta;
  std::vector<Caixa> caixas;

 private:
  bool preparado_ = false;
  QByteArray dados_antes_;
  MostrarFalha falha_antes_;
};

const std::string MOVER =
    "Mova o arquivo para outra pasta (guarde-o: os dados dele ainda podem ser recuperados) e abra o Ravelin de novo, "
    "que começará com um banco de dados vazio.";

TEST_F(AppLoja, ArquivoNoLugarDaPastaDeDados) {
  gravar(dados(), "não é uma pasta");
  confere_recusa("Não foi possível usar a pasta de dados '" + dados().string() +
                     "': há um arquivo no lugar dela ou de uma pasta acima dela.",
                 "Renomeie ou mova o arquivo que ocupa o lugar da pasta e abra o Ravelin de novo.");
}

TEST_F(AppLoja, BytesAleatoriosNoLugarDoBanco) {
  gravar(banco(), bytes_aleatorios(8192));
  confere_recusa("Não foi possível abrir o banco de dados '" + banco().string() + "': o arquivo não é um banco de dados.",
                 MOVER);
}

TEST_F(AppLoja, BancoDeUmaVersaoMaisNova) {
  loja_pronta();
  {
    auto c = sqlite::Conexao::abrir(banco().string());
    c->executar("CREATE TABLE etiqueta (id INTEGER PRIMARY KEY); ALTER TABLE peca ADD COLUMN etiqueta_id INTEGER");
    migracoes::marcar(*c, "0099");
  }
  confere_recusa("Não foi possível abrir o banco de dados '" + banco().string() +
                     "': os dados foram gravados por uma versão mais nova do Ravelin (revisão 0099 do esquema; esta "
                     "versão conhece até a " +
                     migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES()) + ").",
                 "Abra estes dados com a versão mais nova do Ravelin, que pode ser instalada neste computador.");
}

// The same store that a crash of the newer version left with its last transactions still in
// the log: refused as well, and the refusal folds nothing into the file.
TEST_F(AppLoja, BancoDeUmaVersaoMaisNovaComLogPendente) {
  teste::PastaTemporaria origem;
  Database(url_sqlite(origem / "ravelin.db")).criar_schema();
  fs::create_directories(dados());
  {
    auto c = sqlite::Conexao::abrir((origem / "ravelin.db").string());
    c->executar("PRAGMA wal_autocheckpoint = 0; CREATE TABLE etiqueta (id INTEGER PRIMARY KEY)");
    migracoes::marcar(*c, "0099");
    teste::copiar_sem_fechar(origem / "ravelin.db", banco());
  }
  ASSERT_TRUE(fs::exists(banco().string() + "-wal"));
  confere_recusa("Não foi possível abrir o banco de dados '" + banco().string() +
                     "': os dados foram gravados por uma versão mais nova do Ravelin (revisão 0099 do esquema; esta "
                     "versão conhece até a " +
                     migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES()) + ").",
                 "Abra estes dados com a versão mais nova do Ravelin, que pode ser instalada neste computador.");
}

// Another program (SQLite's own shell) holds the file in an exclusive transaction; the start
// waits the busy time-out, then gives up.
class AppLojaPresa : public AppLoja {
 protected:
  void TearDown() override {
    if (outro.state() != QProcess::NotRunning) {
      outro.closeWriteChannel();
      EXPECT_TRUE(outro.waitForFinished(5000));
    }
    AppLoja::TearDown();
  }
  // Holds the lock once the shell has answered after its BEGIN: polling for the lock
  // instead raced the shell, whose BEGIN failed on the probe's own brief lock, and caught
  // the journal before the shell had written its header.
  void prender() {
    outro.start(QStringLiteral("sqlite3"), {qcaminho(banco())});
    ASSERT_TRUE(outro.waitForStarted(5000));
    outro.write(".bail on\n.timeout 30000\nBEGIN EXCLUSIVE;\nSELECT 'preso';\n");
    QByteArray saida;
    const bool respondeu = QTest::qWaitFor(
        [&] {
          saida += outro.readAllStandardOutput();
          return saida.contains("preso") || outro.state() == QProcess::NotRunning;
        },
        30000);
    ASSERT_TRUE(respondeu && saida.contains("preso"))
        << "sqlite3 não prendeu o banco: " << outro.readAllStandardError().toStdString();
    auto c = sqlite::Conexao::abrir(banco().string());
    c->executar("PRAGMA busy_timeout = 0");
    EXPECT_THROW(c->executar("BEGIN IMMEDIATE; ROLLBACK"), sqlite::Erro);
  }
  void confere() {
    confere_recusa("Não foi possível abrir o banco de dados '" + banco().string() +
                       "': outro programa está com ele aberto e não o liberou.",
                   "Feche o outro programa que está usando o banco de dados (ou a outra janela do Ravelin) e abra o "
                   "Ravelin de novo.");
  }
  QProcess outro;
};

// In the rollback journal that other tools use, where a writer shuts readers out.
TEST_F(AppLojaPresa, LojaNoDiarioDeReversao) {
  loja_pronta();
  {
    auto c = sqlite::Conexao::abrir(banco().string());
    c->executar("PRAGMA journal_mode = DELETE");
  }
  ASSERT_NO_FATAL_FAILURE(prender());
  confere();
}

// The file the other program created, still empty, before the first start.
TEST_F(AppLojaPresa, ArquivoVazioCriadoPeloOutro) {
  fs::create_directories(dados());
  ASSERT_NO_FATAL_FAILURE(prender());
  ASSERT_TRUE(fs::exists(banco()));
  confere();
}

// A small disk of its own (tmpfs) under the test's folder, mounted in a mount namespace of
// this thread that nothing else shares. Needs the right to mount: root, or the user
// namespace that "unshare -rm" gives.
class DiscoProprio {
 public:
  DiscoProprio(const fs::path& ponto, const char* tamanho) : ponto_(ponto) {
    fs::create_directories(ponto_);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", ponto_.c_str(), "tmpfs", 0, (std::string("mode=0700,size=") + tamanho).c_str()) != 0) {
      erro_ = std::strerror(errno);
      return;
    }
    montado_ = true;
  }
  ~DiscoProprio() {
    if (montado_) ::umount2(ponto_.c_str(), MNT_DETACH);
  }
  DiscoProprio(const DiscoProprio&) = delete;
  DiscoProprio& operator=(const DiscoProprio&) = delete;

  bool montado() const { return montado_; }
  const std::string& erro() const { return erro_; }

  void somente_leitura() {
    ASSERT_EQ(::mount(nullptr, ponto_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
  }
  // Writes until the disk refuses for lack of space.
  void encher() {
    std::FILE* f = std::fopen((ponto_ / "enchimento").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string bloco(4096, 'x');
    while (std::fwrite(bloco.data(), 1, bloco.size(), f) == bloco.size() && std::fflush(f) == 0) {
    }
    const int erro = errno;
    std::fclose(f);
    ASSERT_EQ(erro, ENOSPC);
  }

 private:
  fs::path ponto_;
  bool montado_ = false;
  std::string erro_;
};

class AppLojaEmDisco : public AppLoja {
 protected:
  void SetUp() override {
    {
      DiscoProprio prova(pasta / "prova", "64k");
      if (!prova.montado()) GTEST_SKIP() << "sem permissão para montar um disco de teste: " << prova.erro();
    }
    AppLoja::SetUp();
  }
  fs::path raiz() const override { return pasta / "disco"; }

  // The states of the data folder before the disk changes.
  enum class Estado { SEM_PASTA, PASTA_VAZIA, LOJA_PRONTA };
  void preparar(Estado estado) {
    if (estado != Estado::SEM_PASTA) fs::create_directories(dados());
    if (estado == Estado::LOJA_PRONTA) loja_pronta();
  }
};

// A read-only or full disk under each state of the data folder: the box names what could not
// be used and what to do.
TEST_F(AppLojaEmDisco, DiscoSomenteLeituraOuCheio) {
  const std::string leitura = "': o disco está montado somente para leitura.";
  const std::string monte = "Monte o disco com permissão de gravação e abra o Ravelin de novo.";
  const std::string cheio = "': o disco está cheio.";
  const std::string libere = "Libere espaço no disco e abra o Ravelin de novo.";
  const std::string abrir = "Não foi possível abrir o banco de dados '";
  struct Caso {
    const char* nome;
    Estado estado;
    void (DiscoProprio::*falha)();
    std::string problema, conselho;
  };
  const std::vector<Caso> casos{
      {"somente leitura, loja pronta", Estado::LOJA_PRONTA, &DiscoProprio::somente_leitura,
       abrir + banco().string() + leitura, monte},
      {"somente leitura, pasta vazia", Estado::PASTA_VAZIA, &DiscoProprio::somente_leitura,
       abrir + banco().string() + leitura, monte},
      {"somente leitura, sem pasta", Estado::SEM_PASTA, &DiscoProprio::somente_leitura,
       "Não foi possível usar a pasta de dados '" + dados().string() + leitura, monte},
      {"cheio, loja pronta", Estado::LOJA_PRONTA, &DiscoProprio::encher, abrir + banco().string() + cheio, libere},
      {"cheio, pasta vazia", Estado::PASTA_VAZIA, &DiscoProprio::encher, abrir + banco().string() + cheio, libere},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    caixas.clear();
    DiscoProprio proprio(raiz(), "1m");
    ASSERT_TRUE(proprio.montado());
    preparar(c.estado);
    resetar_database();
    (proprio.*c.falha)();
    confere_recusa(c.problema, c.conselho);
  }
}

// A store of revision 0003, as that version left it (its log folded in), whose copy does not fit
// on the disk: the start is refused with the folder and the room the copy needs, and the disk is
// as it was, no journal beside the store. With room enough it starts, migrated, beside a whole
// copy at 0003.
TEST_F(AppLojaEmDisco, LojaAntigaSemEspacoParaACopia) {
  teste::PastaTemporaria scripts;
  for (const auto& s : migracoes::scripts(DIRETORIO_MIGRACOES()))
    if (s.revisao <= "0003") fs::copy_file(s.arquivo, scripts / s.arquivo.filename());
  DiscoProprio proprio(raiz(), "1m");
  ASSERT_TRUE(proprio.montado());
  fs::create_directories(dados());
  {
    auto c = sqlite::Conexao::abrir(banco().string());
    c->executar("PRAGMA journal_mode = WAL");
    migracoes::atualizar(*c, scripts.caminho());
    c->executar("INSERT INTO material (nome) VALUES ('Aço')");
  }
  const auto tamanho = fs::file_size(banco());
  ASSERT_GT(tamanho, 96u * 1024);
  proprio.encher();
  const fs::path enchimento = raiz() / "enchimento";
  fs::resize_file(enchimento, fs::file_size(enchimento) - 64 * 1024);  // room for the log's index, not the copy

  resetar_database();
  const auto antes = retrato(raiz());
  Inicio r = iniciar();
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.janela_aberta);
  ASSERT_EQ(caixas.size(), 1u);
  const std::string& texto = caixas[0].texto;
  const std::string problema =
      "Não foi possível atualizar o banco de dados '" + banco().string() +
      "' para esta versão do Ravelin: antes de atualizá-lo, o Ravelin grava uma cópia dele na pasta '" +
      dados().string() + "', e a cópia precisa de " + std::to_string((tamanho + 1023) / 1024) + " KB, mas só há ";
  EXPECT_TRUE(texto.starts_with(problema)) << texto;
  EXPECT_TRUE(texto.ends_with(" KB livres no disco.\n\nLibere espaço no disco e abra o Ravelin de novo.\n\nNada "
                              "foi alterado no disco."))
      << texto;
  EXPECT_EQ(retrato(raiz()), antes);
  for (const char* diario : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(banco().string() + diario)) << diario;

  fs::remove(enchimento);
  resetar_database();
  caixas.clear();
  r = iniciar();
  EXPECT_TRUE(r.janela_aberta);
  EXPECT_TRUE(caixas.empty());
  auto copia = sqlite::Conexao::abrir((dados() / "ravelin-revisao-0003.db").string(), {.acesso = sqlite::Acesso::LER});
  EXPECT_EQ(migracoes::revisao_do_banco(*copia), "0003");
  EXPECT_EQ(teste::coluna_de_texto(*copia, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_EQ(teste::coluna_de_texto(*copia, "SELECT nome FROM material"), std::vector<std::string>{"Aço"});
  resetar_database();
  auto migrado = sqlite::Conexao::abrir(banco().string(), {.acesso = sqlite::Acesso::LER});
  EXPECT_EQ(migracoes::revisao_do_banco(*migrado), migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES()));
}

}  // namespace
}  // namespace ravelin
