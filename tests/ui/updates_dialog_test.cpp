/*
 * Drives the update dialog against a local test server, from the check through the download to the
 * start of the installer. The fixture publishes signed release lists, builds services with a fixed
 * clock and a chosen platform, and records installer launches instead of running them. Network
 * work runs in a task outside the interface thread, so the tests click, keep the event loop
 * turning until the dialog is idle again, and then read its labels and buttons. Services of one
 * test share the same isolated data folder, which is how a package downloaded by one is found by
 * another.
 */
#include "ui/updates_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>

#include "../updates/apoio.h"
#include "../updates/lancamento_servido.h"
#include "../updates/servidor_teste.h"
#include "core/log.h"
#include "ui/guarda.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::Json;

// The dialog's MB figures use this unit: 12345678 / 1048576 is shown as 11.8 MB.
constexpr std::size_t MIB = 1048576;
const QString LINUX = QStringLiteral(
    "A instalação automática existe apenas no Windows. Baixe e instale a versão nova manualmente.");

// Runs the event loop until pronto holds or the time is up.
bool esperar(const std::function<bool()>& pronto, int ms = 5000) {
  // The limit counts nominal 10 ms waits, so on a slow machine the real time can be longer. The
  // condition is evaluated once more at the end, which gives a change made during the last wait
  // its chance.
  for (int t = 0; t < ms && !pronto(); t += 10) QTest::qWait(10);
  return pronto();
}

// A folder that does not exist holds no partial file and passes. Only the folder itself is
// searched, not its subfolders.
bool sem_parcial(const fs::path& pasta) {
  if (!fs::exists(pasta)) return true;
  for (const auto& e : fs::directory_iterator(pasta))
    if (e.path().extension() == ".parcial") return false;
  return true;
}

// The platform and the faults a service is built with.
struct Opcoes {
  bool windows = false;
  // Left unset, the service uses the address of the fixture's own server.
  std::optional<std::string> url{};
  bool relogio_falha = false;
};

// The services capture this for the clock and for the recorded launches, so they must not be used
// after the fixture is gone. Tests keep the dialogs as locals, which end before the fixture does.
class AtualizacaoDialogTeste : public ::testing::Test {
 protected:
  // The server's TLS writes to a client that cancelled would otherwise end the process.
  AtualizacaoDialogTeste() { std::signal(SIGPIPE, SIG_IGN); }

  std::shared_ptr<UpdateService> servico(Opcoes o = {}) {
    // The client is given the test certificate authority and the test supplier's key, the
    // counterparts of what the local server and its signed lists use.
    UpdateClient cliente(o.url ? *o.url : servidor.url(std::string(CAMINHO_MANIFESTO)), TIMEOUT_S,
                         {.arquivo_ca = teste::certificados().ca, .chave = teste::chave_do_fornecedor(),
                          .timeout_download = 5});
    AjustesDoServico ajustes{
        .relogio = [this, falha = o.relogio_falha] {
          // Thrown from inside the task, this stands for an unexpected error as opposed to a
          // network failure.
          if (falha) throw std::runtime_error("relógio parado");
          // Read at each call, so a test that changes agora also affects services already built.
          return agora;
        },
        .suportado = [w = o.windows] { return w; },
        .instalado_do_pacote = [w = o.windows] { return w; },
        .instalador = {.iniciar = [this](const std::vector<std::string>& a, const fs::path&) { iniciados.push_back(a); },
                       .conferir_assinatura = [](const fs::path&) { return ConferenciaDeAssinatura{"valida", "CN=T"}; }}};
    // 0.3.0 is the installed version the lists are compared with: 0.4.0 is newer, and a minimum of
    // 0.3.5 is not met.
    return std::make_shared<UpdateService>(std::move(cliente), std::nullopt, "0.3.0", std::move(ajustes));
  }

  // A release of `tamanho` bytes served under /pacotes/ as `resposta` says.
  Json lancamento(const std::string& versao, std::size_t tamanho = 20, teste::Resposta resposta = {},
                  bool obrigatoria = false, const std::string& minima = "") {
    std::string corpo = "MZ pacote " + versao;
    // The body never shrinks below its header text: for 0.4.0 the header has 15 bytes and the
    // default size pads it to 20. The version inside it makes the packages of different releases
    // differ.
    corpo.resize(std::max(tamanho, corpo.size()), 'x');
    Json l = teste::lancamento_servido(servidor, versao, minima, std::move(resposta), corpo);
    l["notas"] = "Corte mais rápido.";
    l["obrigatoria"] = obrigatoria;
    return l;
  }
  // The response comes by value, so the caller's pauses and pacing are kept and just the body is
  // replaced by the signed list. Tests publish again on the same path to change what the next
  // check sees.
  void publicar(const Json& lancamentos, teste::Resposta r = {}) {
    r.corpo = teste::lista_assinada(lancamentos);
    servidor.rota(std::string(CAMINHO_MANIFESTO), r);
  }
  QString status(const AtualizacaoDialog& d) const { return d.rotulo_situacao->text(); }
  // Both conditions are needed. During a download the action button is enabled as Cancelar while
  // the task still runs, so the button alone would not mean idle.
  bool livre(const AtualizacaoDialog& d) const { return d.tarefa() == nullptr && d.botao_acao->isEnabled(); }
  // The one action button changes its meaning with the state, so its text is confirmed before the
  // click. A failed assertion here leaves this helper and not the calling test.
  void verificar(AtualizacaoDialog& d) {
    ASSERT_EQ(d.botao_acao->text(), "Verificar agora");
    d.botao_acao->click();
    ASSERT_TRUE(esperar([&] { return livre(d); }));
  }

  teste::DadosIsolados dados;
  teste::ServidorDeTeste servidor;
  DataHora agora = *ler_data_iso("2026-12-15T12:00:00");
  std::vector<std::vector<std::string>> iniciados;
};

TEST_F(AtualizacaoDialogTeste, SemEnderecoDesligaAcaoECaixaEFechaAinda) {
  // The dialog must say why updates are unavailable and switch off both controls, yet still close
  // normally.
  AtualizacaoDialog d(nullptr, servico({.url = ""}));
  EXPECT_EQ(d.windowTitle(), "Atualizar o Ravelin");
  EXPECT_EQ(d.minimumWidth(), 480);
  EXPECT_EQ(d.rotulo_versao->text(), "<b>Ravelin 0.3.0</b> está instalado.");
  EXPECT_EQ(status(d), "A atualização automática não está configurada nesta versão do programa. Peça o instalador "
                       "mais novo ao fornecedor.");
  EXPECT_FALSE(d.botao_acao->isEnabled());
  EXPECT_FALSE(d.caixa_automatico->isEnabled());
  EXPECT_TRUE(d.notas->isHidden());
  EXPECT_TRUE(d.barra->isHidden());
  EXPECT_TRUE(d.botao_pular->isHidden());
  d.show();
  d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(AtualizacaoDialogTeste, ConsultaForaDaThreadDaInterface) {
  // The size shown is the manifest's, not the served body's.
  Json l = lancamento("0.4.0");
  l["tamanho"] = 12345678;
  // The server holds the list until the test lets it go, however long the machine takes to
  // get there: the interface keeps running its timers while the query waits.
  publicar(Json::array({l}), {.parar_apos = 0, .parada_s = 600, .retomar = true});
  AtualizacaoDialog d(nullptr, servico());
  // The ticks show that the interface is alive. A query running on its thread would stop this
  // timer.
  int batidas = 0;
  QTimer relogio;
  QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
  relogio.start(20);
  d.botao_acao->click();
  // Read right after the click, before the event loop runs again: the handler itself has to set
  // the text and disable the buttons, or a second click could get in.
  EXPECT_EQ(status(d), "Consultando o servidor de atualizações...");
  EXPECT_FALSE(d.botao_acao->isEnabled());
  EXPECT_FALSE(d.botao_pular->isEnabled());
  // Waits for the request to reach the server and for more than 20 ticks of 20 ms, roughly 400 ms
  // of a responsive interface. The server still holds its answer, so the dialog must remain busy.
  ASSERT_TRUE(esperar([&] { return !servidor.pedidos().empty() && batidas > 20; }));
  EXPECT_FALSE(livre(d));
  EXPECT_EQ(status(d), "Consultando o servidor de atualizações...");
  // The pause is set to 600 s, far beyond the 5 s limit of the wait below, so the query can finish
  // in time just because of this call.
  servidor.soltar_paradas();
  ASSERT_TRUE(esperar([&] { return livre(d); }));
  EXPECT_EQ(status(d), "A versão <b>0.4.0</b> está disponível (11.8 MB).");
  EXPECT_FALSE(d.notas->isHidden());
  EXPECT_EQ(d.notas->toPlainText(), "Corte mais rápido.");
  EXPECT_FALSE(d.botao_pular->isHidden());
  EXPECT_TRUE(d.botao_pular->isEnabled());
  EXPECT_EQ(d.botao_acao->text(), "Baixar");
}

TEST_F(AtualizacaoDialogTeste, LancamentoSemNotasNaoMostraACaixaDeNotas) {
  Json l = lancamento("0.4.0");
  // The size reads 0.0 MB because the default package has 20 bytes.
  l["notas"] = "";
  publicar(Json::array({l}));
  AtualizacaoDialog d(nullptr, servico());
  d.show();
  verificar(d);
  EXPECT_EQ(status(d), "A versão <b>0.4.0</b> está disponível (0.0 MB).");
  EXPECT_EQ(d.botao_acao->text(), "Baixar");
  EXPECT_TRUE(d.notas->isHidden());
}

// GCC 12 at -O3 takes the optional URL of the cases for uninitialised when they are
// destroyed (-Wmaybe-uninitialized); it is set or empty in every case.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TEST_F(AtualizacaoDialogTeste, ResultadosDaConsulta) {
  const QString FALHA =
      QStringLiteral("Não foi possível consultar as atualizações agora. Verifique a conexão e tente de novo.");
  struct Caso {
    const char* nome;
    Opcoes opcoes;
    bool obrigatoria;
    QString esperado;
    bool pular_visivel;
    QString botao;
  };
  // The temporary server is destroyed when the lambda returns, which leaves a well-formed address
  // with nobody listening on it.
  const std::string fechado = [] {
    teste::ServidorDeTeste parado;
    return parado.url(std::string(CAMINHO_MANIFESTO));
  }();
  const std::vector<Caso> casos = {
      {"obrigatória", {}, true,
       "A versão <b>0.4.0</b> está disponível (0.0 MB).<br><b>Esta atualização corrige uma falha importante.</b>",
       false, "Baixar"},
      {"servidor parado", {.url = fechado}, false, "Sem conexão com o servidor de atualizações.", false,
       "Verificar agora"},
      {"tarefa que falha", {.relogio_falha = true}, false, FALHA, false, "Verificar agora"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Published for each row, including those that fail, so the failure comes from the row's
    // options and not from a missing list.
    publicar(Json::array({lancamento("0.4.0", 20, {}, c.obrigatoria)}));
    // Capturing starts before the dialog exists so that the error logged by the task is not
    // missed.
    CapturaDeLog log;
    AtualizacaoDialog d(nullptr, servico(c.opcoes));
    verificar(d);
    EXPECT_EQ(status(d), c.esperado);
    // A mandatory release hides the skip button, and the two failures have no release to skip.
    EXPECT_EQ(d.botao_pular->isHidden(), !c.pular_visivel);
    EXPECT_EQ(d.botao_acao->text(), c.botao);
    // The user gets the general message while the cause goes to the log, so the log has to be
    // checked as well.
    if (c.opcoes.relogio_falha) {
      EXPECT_TRUE(log.contem("Tarefa de atualização terminou com erro: "));
    }
  }
}
#pragma GCC diagnostic pop

TEST_F(AtualizacaoDialogTeste, DownloadMostraProgressoEProntoSemInstalarAqui) {
  // The body has 3 MiB and stops after the first, so the bar stands still at 1048576 of 3145728
  // bytes, which is 33%.
  publicar(Json::array({lancamento("0.4.0", 3 * MIB, {.parar_apos = MIB, .parada_s = 600, .retomar = true})}));
  AtualizacaoDialog d(nullptr, servico());
  verificar(d);
  d.botao_acao->click();
  EXPECT_EQ(status(d), "Baixando a versão 0.4.0...");
  EXPECT_EQ(d.botao_acao->text(), "Cancelar");
  EXPECT_TRUE(d.botao_acao->isEnabled());
  EXPECT_FALSE(d.barra->isHidden());
  // The server pauses after the first MB until the test lets it go: the bar shows it until
  // the rest comes.
  EXPECT_TRUE(esperar([&] { return d.barra->text() == "33%  (1 de 3 MB)"; })) << d.barra->text().toStdString();
  servidor.soltar_paradas();
  ASSERT_TRUE(esperar([&] { return livre(d); }));
  EXPECT_TRUE(d.barra->isHidden());
  // This service was built with windows false: the package is kept and reported by pacote(), but
  // the button returns to checking instead of offering an install.
  EXPECT_EQ(status(d), "Versão <b>0.4.0</b> baixada e conferida.<br><br>" + LINUX);
  EXPECT_EQ(d.botao_acao->text(), "Verificar agora");
  ASSERT_TRUE(d.pacote());
  EXPECT_TRUE(fs::exists(*d.pacote()));
}

// The pause lasts until the server stops, so the cancel lands in it on any machine.
TEST_F(AtualizacaoDialogTeste, CancelarDuranteAParadaNaoDeixaParcial) {
  publicar(Json::array({lancamento("0.4.0", 3 * MIB, {.parar_apos = MIB, .parada_s = 600, .retomar = true})}));
  AtualizacaoDialog d(nullptr, servico());
  verificar(d);
  d.botao_acao->click();
  // Cancelling before data arrived could pass without a partial file ever being at stake, so the
  // test waits for the bar to move first.
  ASSERT_TRUE(esperar([&] { return d.barra->value() > 0; }));
  // The same button now means cancel. It is disabled until the task ends, because cancelling is a
  // request that the task still has to notice.
  d.botao_acao->click();
  EXPECT_EQ(status(d), "Cancelando o download...");
  EXPECT_FALSE(d.botao_acao->isEnabled());
  ASSERT_TRUE(esperar([&] { return livre(d); }, 8000));
  EXPECT_EQ(status(d), "Download cancelado.");
  // The release is still known after a cancel, so the button offers the download again without a
  // new check.
  EXPECT_EQ(d.botao_acao->text(), "Baixar");
  EXPECT_FALSE(d.pacote());
  EXPECT_TRUE(sem_parcial(dados.pacotes()));
}

TEST_F(AtualizacaoDialogTeste, FecharDuranteODownloadEncerraATarefa) {
  // The three ways out of the dialog must end the task alike: the Close button, the Escape key and
  // the window's own close.
  const std::vector<std::pair<const char*, std::function<void(AtualizacaoDialog&)>>> saidas = {
      {"Fechar", [](AtualizacaoDialog& d) {
         d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
       }},
      {"Esc", [](AtualizacaoDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"caixa de fechar", [](AtualizacaoDialog& d) { d.close(); }},
  };
  for (const auto& [nome, sair] : saidas) {
    SCOPED_TRACE(nome);
    publicar(Json::array({lancamento("0.4.0", 3 * MIB, {.parar_apos = MIB, .parada_s = 600, .retomar = true})}));
    auto d = std::make_unique<AtualizacaoDialog>(nullptr, servico());
    d->show();
    verificar(*d);
    d->botao_acao->click();
    ASSERT_TRUE(esperar([&] { return d->barra->value() > 0; }));
    // The dialog gives up its task on closing, so the test keeps its own pointer. QPointer becomes
    // null when the thread object is destroyed, which makes its end observable.
    QPointer<QThread> tarefa = d->tarefa();
    sair(*d);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->tarefa(), nullptr);
    // The dialog is destroyed before the wait, so the task has to finish and be deleted without
    // it.
    d.reset();
    ASSERT_TRUE(esperar([&] { return tarefa.isNull(); }, 8000));
    // Neither the final package nor a partial file may remain, since the next pass downloads the
    // same version into the same folder.
    EXPECT_FALSE(fs::exists(dados.pacotes() / "Ravelin-0.4.0.exe"));
    EXPECT_TRUE(sem_parcial(dados.pacotes()));
  }
}

// A list that trickles in would hold the check for many seconds: closing the dialog cancels
// it at once, and nothing is left running.
TEST_F(AtualizacaoDialogTeste, FecharDuranteAConsultaEncerraATarefa) {
  teste::Resposta gotejando;
  gotejando.gota = 2;
  gotejando.intervalo_da_gota_s = 0.05;
  publicar(Json::array({lancamento("0.4.0")}), gotejando);
  auto d = std::make_unique<AtualizacaoDialog>(nullptr, servico());
  d->show();
  d->botao_acao->click();
  // Waits until the server has seen the request, so the close lands on a query in progress and not
  // on a thread that is still starting.
  ASSERT_TRUE(esperar([&] { return !servidor.pedidos().empty(); }));
  QPointer<QThread> tarefa = d->tarefa();
  ASSERT_TRUE(tarefa);
  d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
  EXPECT_FALSE(d->isVisible());
  // Checked without another wait: by the time the click returns the thread must already have
  // ended. The null test comes first because the object may be deleted by then.
  EXPECT_TRUE(tarefa.isNull() || tarefa->isFinished());
  d.reset();
  EXPECT_TRUE(esperar([&] { return tarefa.isNull(); }));
}

TEST_F(AtualizacaoDialogTeste, PularGuardaAVersaoEVoltaAVerificar) {
  publicar(Json::array({lancamento("0.4.0")}));
  AtualizacaoDialog d(nullptr, servico());
  verificar(d);
  d.botao_pular->click();
  EXPECT_EQ(status(d), "A versão 0.4.0 não será mais anunciada. A próxima versão volta a avisar.");
  EXPECT_TRUE(d.notas->isHidden());
  EXPECT_TRUE(d.botao_pular->isHidden());
  // Skipping drops the release the dialog was holding, so the button goes back to checking.
  EXPECT_FALSE(d.lancamento());
  EXPECT_EQ(d.botao_acao->text(), "Verificar agora");
  // Loaded again from storage, which proves that the skipped version was saved and not merely
  // remembered by the dialog.
  EXPECT_EQ(Estado::carregar().versao_ignorada, "0.4.0");
  // Still shown by a check, and skipping it once downloaded does not offer the install.
  verificar(d);
  EXPECT_EQ(d.botao_acao->text(), "Baixar");
  d.botao_acao->click();
  ASSERT_TRUE(esperar([&] { return livre(d); }));
  // The package is already downloaded here, and skipping still has to win over it.
  d.botao_pular->click();
  EXPECT_EQ(d.botao_acao->text(), "Verificar agora");
}

TEST_F(AtualizacaoDialogTeste, ConsultaSemNovidadeComPacoteEsperando) {
  // Opened before any package exists, so the dialog can learn of the download only through the
  // check made later.
  AtualizacaoDialog d(nullptr, servico({.windows = true}));
  // Downloaded meanwhile by another service, then listed with a minimum this installation does not meet.
  publicar(Json::array({lancamento("0.4.0")}));
  // A second service of the same fixture writes to the same data folder, so its download is
  // visible to the dialog's service.
  auto outro = servico({.windows = true});
  outro->baixar(*outro->verificar().disponivel);
  // The minimum 0.3.5 is above the installed 0.3.0, so the check offers no release. The waiting
  // package must still be announced and installable.
  publicar(Json::array({lancamento("0.4.0", 20, {}, false, "0.3.5")}));
  verificar(d);
  EXPECT_FALSE(d.lancamento());
  EXPECT_EQ(status(d), "Versão 0.4.0 baixada, esperando instalação.");
  EXPECT_EQ(d.botao_acao->text(), "Instalar agora");
}

TEST_F(AtualizacaoDialogTeste, AberturaNaoEscreveECaixaGravaAsDuasOpcoes) {
  {
    AtualizacaoDialog d(nullptr, servico());
    EXPECT_EQ(status(d), "Nenhuma consulta feita ainda neste computador.");
    EXPECT_TRUE(d.caixa_automatico->isChecked());
    EXPECT_FALSE(d.caixa_automatico->toolTip().isEmpty());
  }
  // Opening and closing the dialog must not create the state file.
  EXPECT_FALSE(fs::exists(dados.estado()));
  publicar(Json::array({lancamento("0.4.0")}));
  servico()->verificar();
  // The file is compared by content before and after the dialog opens, so even rewriting it with a
  // changed value would be noticed.
  const std::string antes = teste::ler_arquivo(dados.estado());
  AtualizacaoDialog d(nullptr, servico());
  EXPECT_EQ(status(d), "Última consulta ao servidor: 2026-12-15T12:00:00.");
  EXPECT_EQ(teste::ler_arquivo(dados.estado()), antes);
  // One checkbox controls two stored options. The first click turns both off and the second turns
  // both on, and the state is loaded again after each because the earlier copy does not follow the
  // file.
  d.caixa_automatico->click();
  Estado e = Estado::carregar();
  EXPECT_FALSE(e.verificar_automaticamente);
  EXPECT_FALSE(e.baixar_automaticamente);
  d.caixa_automatico->click();
  e = Estado::carregar();
  EXPECT_TRUE(e.verificar_automaticamente);
  EXPECT_TRUE(e.baixar_automaticamente);
}

// Starts each test with 0.4.0 already downloaded, so a new dialog opens ready to install. The
// question and the failure box are replaced by recorders, and resposta decides what the user
// answers.
class InstalacaoTeste : public AtualizacaoDialogTeste {
 protected:
  void SetUp() override {
    publicar(Json::array({lancamento("0.4.0")}));
    // This service is used just for the download. The dialogs build their own and find the package
    // through the shared data folder.
    auto s = servico({.windows = true});
    pacote = s->baixar(*s->verificar().disponivel);
    antes = AtualizacaoDialog::definir_pergunta([this](QWidget*, const QString& titulo, const QString& texto,
                                                       const QString& sim, const QString& nao) {
      perguntas.push_back({titulo, texto, sim, nao});
      // Read when the question is asked, so a test can change the answer after SetUp.
      return resposta;
    });
    falha_antes = definir_mostrar_falha([this](QWidget*, const std::string& titulo, const std::string& texto) {
      falhas.push_back(titulo + ": " + texto);
    });
  }
  // Both hooks outlive a single dialog and capture this, so they have to be put back before the
  // fixture is destroyed.
  void TearDown() override {
    AtualizacaoDialog::definir_pergunta(antes);
    definir_mostrar_falha(falha_antes);
  }

  fs::path pacote;
  bool resposta = true;
  std::vector<std::array<QString, 4>> perguntas;
  std::vector<std::string> falhas;
  AtualizacaoDialog::Pergunta antes;
  MostrarFalha falha_antes;
};

TEST_F(InstalacaoTeste, PerguntaExataEIniciaUmaVez) {
  AtualizacaoDialog d(nullptr, servico({.windows = true}));
  // No check was made by this dialog; the waiting package is recognised on opening.
  EXPECT_EQ(status(d), "A versão <b>0.4.0</b> já foi baixada e conferida, esperando para ser instalada.");
  ASSERT_EQ(d.botao_acao->text(), "Instalar agora");
  d.show();
  d.botao_acao->click();
  ASSERT_EQ(perguntas.size(), 1u);
  EXPECT_EQ(perguntas[0][0], "Instalar a atualização");
  EXPECT_EQ(perguntas[0][1], "O Ravelin será fechado para instalar a atualização.\n\nSalve o que estiver aberto antes "
                             "de continuar. O Windows vai pedir permissão de administrador.");
  EXPECT_EQ(perguntas[0][2], "Instalar e fechar");
  EXPECT_EQ(perguntas[0][3], "Agora não");
  // Exactly one launch, with the downloaded package as the first element of the command.
  ASSERT_EQ(iniciados.size(), 1u);
  EXPECT_EQ(iniciados[0].at(0), pacote.string());
  EXPECT_TRUE(d.instalando());
  // Accepted together with instalando() sets this outcome apart from an ordinary close, which ends
  // as Rejected.
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.isVisible());
}

TEST_F(InstalacaoTeste, RecusaDoUsuarioOuDoProgramaNaoIniciaNada) {
  struct Caso {
    const char* nome;
    bool resposta;
    bool pode_fechar;
  };
  // The first case has the user decline, the second has the user agree and the program refuse to
  // close.
  for (const Caso& c : {Caso{"Agora não", false, true}, Caso{"projeto por salvar", true, false}}) {
    SCOPED_TRACE(c.nome);
    resposta = c.resposta;
    // Declared before the dialog because its callback holds a reference to this counter.
    int perguntas_ao_programa = 0;
    AtualizacaoDialog d(nullptr, servico({.windows = true}), [&] {
      ++perguntas_ao_programa;
      return c.pode_fechar;
    });
    d.show();
    d.botao_acao->click();
    // The user is asked first and the program only after a yes, so the count is 0 in the first
    // case and 1 in the second.
    EXPECT_EQ(perguntas_ao_programa, c.resposta ? 1 : 0);
    EXPECT_TRUE(iniciados.empty());
    EXPECT_FALSE(d.instalando());
    // After either refusal the dialog stays open with the package and the install button, so the
    // user can try again.
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.botao_acao->text(), "Instalar agora");
    EXPECT_TRUE(d.pacote());
  }
}

TEST_F(InstalacaoTeste, RecusaDoAplicarMostraAvisoEFica) {
  // Replaces the package after SetUp downloaded it, so its content no longer matches what was
  // recorded. The dialog still offers the install, and the refusal comes when the file is checked
  // after the click.
  teste::gravar_arquivo(pacote, "MZ trocado");
  AtualizacaoDialog d(nullptr, servico({.windows = true}));
  d.show();
  d.botao_acao->click();
  ASSERT_EQ(falhas.size(), 1u);
  EXPECT_TRUE(falhas[0].starts_with("Atualização: O instalador guardado não corresponde")) << falhas[0];
  // The refusal must come before the launch, and the dialog remains open so the user is not left
  // with a closed program.
  EXPECT_TRUE(iniciados.empty());
  EXPECT_FALSE(d.instalando());
  EXPECT_TRUE(d.isVisible());
}

}  // namespace
}  // namespace ravelin
