/*
 * Exercises the program's start-up through to its exit: the project file taken from the arguments,
 * the log file, Qt's own translation, the registered layers, and the update check with the offer
 * it shows. The update tests share a fixture that swaps the app's hooks and collects their calls
 * in one list, so the order between question, installer and failure can be asserted. A test sets
 * its options, publishes a signed list on the test server and then turns the event loop while the
 * check runs on its thread. The last tests run the program's own loop under a probe timer and a
 * deadline. A QApplication must already exist.
 */
#include "ui/app.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <chrono>
#include <csignal>
#include <fstream>
#include <regex>

#include "../updates/apoio.h"
#include "../updates/lancamento_servido.h"
#include "../updates/servidor_teste.h"
#include "apoio.h"
#include "core/log.h"
#include "core/avisos_de_processo.h"
#include "core/project.h"
#include "exporters/exporter_registry.h"
#include "exporters/gcode/gcode.h"
#include "importers/base_importer.h"
#include "ui/guarda.h"
#include "ui/main_window.h"
#include "ui/qtexto.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using teste::Json;

// Waits by turning the event loop in 10 ms steps, so queued signals and timers are served
// meanwhile. `ms` adds up the nominal steps rather than clock time, so slow events can stretch the
// wait. The condition is evaluated once more at the end: it must be repeatable, and one that turns
// true during the last step still counts.
bool esperar(const std::function<bool()>& pronto, int ms = 8000) {
  for (int t = 0; t < ms && !pronto(); t += 10) QTest::qWait(10);
  return pronto();
}

// ---------------------------------------------------------------------------------------

TEST(AppArgumentos, OPrimeiroArquivoDeProjetoExistenteAbre) {
  teste::PastaTemporaria pasta;
  // All these files hold the same two bytes, so only the name can decide between them.
  for (const char* nome : {"a.ravelin", "b.ravelin", "A.RAVELIN", "a.ravelin.bak", ".ravelin", "x.Ravelin"})
    teste::gravar_arquivo(pasta / nome, "PK");
  // It has the right extension and exists, but is a folder, which an existence check alone would
  // let through.
  fs::create_directory(pasta / "d.ravelin");
  // The case for this link expects the link's own path back, not that of the file it points to.
  fs::create_symlink(pasta / "a.ravelin", pasta / "atalho.ravelin");
  auto p = [&](const char* nome) { return QString::fromStdString((pasta / nome).string()); };

  struct Caso {
    const char* nome;
    QStringList argumentos;
    // Empty when no argument qualifies and there is nothing to open.
    std::optional<fs::path> esperado;
  };
  // The first element is the program's name and is skipped even if it names a project. In the long
  // mixed case, the candidates drop out in turn: `.bak` extension, folder, absent file, a name
  // that is all extension, an option. The last argument, a.ravelin, is then taken.
  const std::vector<Caso> casos{
      {"dois arquivos: o primeiro", {"ravelin", p("b.ravelin"), p("a.ravelin")}, pasta / "b.ravelin"},
      {"extensão em maiúsculas", {"ravelin", p("A.RAVELIN")}, pasta / "A.RAVELIN"},
      {"extensão mista", {"ravelin", p("x.Ravelin")}, pasta / "x.Ravelin"},
      {"atalho para um arquivo", {"ravelin", p("atalho.ravelin")}, pasta / "atalho.ravelin"},
      {"ignorados antes do válido",
       {"ravelin", p("a.ravelin.bak"), p("d.ravelin"), p("falta.ravelin"), p(".ravelin"), "--opcao", p("a.ravelin")},
       pasta / "a.ravelin"},
      {"só ignorados", {"ravelin", p("a.ravelin.bak"), p("d.ravelin"), p("falta.ravelin"), p(".ravelin")}, std::nullopt},
      {"o nome do programa não conta", {p("a.ravelin")}, std::nullopt},
      {"nenhum argumento", {}, std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(app::arquivo_do_argv(c.argumentos), c.esperado) << c.nome;
}

// ---------------------------------------------------------------------------------------

TEST(AppLog, ArquivoNaPastaDeDadosAcrescentadoComOLayoutDaLinha) {
  // Must come before the log is configured: the path expected below lies inside this isolated
  // folder.
  teste::DadosIsolados dados;
  const fs::path arquivo = app::configurar_log();
  EXPECT_EQ(arquivo, dados.dados() / "ravelin.log");
  obter_logger("ravelin").info("primeira execução");
  // Below the level the file accepts; the count of two lines further down is what proves it was
  // dropped.
  obter_logger("ravelin").debug("não entra");
  // A second start appends to the same file.
  EXPECT_EQ(app::configurar_log(), arquivo);
  // This name is longer than the logger column, to show that it is written whole and not cut to
  // fit.
  obter_logger("ravelin.atualizacao.nome.comprido").warning("segunda execução");

  // Nothing closes the log before this read, so each line must already have reached the file when
  // its logging call returned.
  std::ifstream f(arquivo);
  std::vector<std::string> linhas;
  for (std::string l; std::getline(f, l);) linhas.push_back(l);
  // Stops here on a wrong count, since the lines are indexed next.
  ASSERT_EQ(linhas.size(), 2u);
  const std::regex inicio(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3} )");
  EXPECT_TRUE(std::regex_search(linhas[0], inicio)) << linhas[0];
  // The date and time take 24 characters: 10 for the date, a space, 8 for the time, a comma, 3 for
  // the milliseconds and a space. What follows is the level padded to the width of WARNING, then
  // the logger padded to its column, then the message.
  EXPECT_EQ(linhas[0].substr(24), "INFO    ravelin                primeira execução");
  EXPECT_EQ(linhas[1].substr(24), "WARNING ravelin.atualizacao.nome.comprido segunda execução");
}

// ---------------------------------------------------------------------------------------

TEST(AppTraducao, QtBaseDoIdiomaQuandoExiste) {
  auto& aplicacao = *qobject_cast<QApplication*>(QCoreApplication::instance());
  const QString pasta_do_qt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // The Qt translations are an optional part of an installation; without them the &Sim case could
  // not pass, so the test is skipped.
  if (!fs::exists(fs::path(pasta_do_qt.toStdString()) / "qtbase_pt_BR.qm")) GTEST_SKIP() << "sem as traduções do Qt";
  teste::PastaTemporaria vazia;
  struct Caso {
    const char* nome;
    QLocale idioma;
    QString pasta;
    QString sim;
  };
  const std::vector<Caso> casos{
      {"pt_BR", QLocale(QLocale::Portuguese, QLocale::Brazil), pasta_do_qt, "&Sim"},
      {"sem tradução do idioma", QLocale::c(), pasta_do_qt, "&Yes"},
      {"instalação sem traduções", QLocale(QLocale::Portuguese, QLocale::Brazil),
       QString::fromStdString(vazia.caminho().string()), "&Yes"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    QPointer<QTranslator> t = app::traduzir_o_qt(aplicacao, c.idioma, c.pasta);
    // A translator comes back exactly when the text changes; with no file for the language, or an
    // empty folder, the result is null.
    EXPECT_EQ(t.isNull(), c.sim == "&Yes");
    // translate() returns the source text itself when no installed translator knows it, hence &Yes
    // in the cases without one.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), c.sim);
    if (t) {
      EXPECT_EQ(t->parent(), &aplicacao);
      // The application owns the translator, so it would stay installed beyond this case, and the
      // next ones, which expect &Yes, would still get &Sim.
      QCoreApplication::removeTranslator(t);
      delete t.data();
    }
  }
}

// ---------------------------------------------------------------------------------------

TEST(AppCamadas, CadaCamadaRegistradaComOsGanchos) {
  // Started twice to check that registering again over layers already in place does no harm.
  app::iniciar_camadas();
  app::iniciar_camadas();
  std::vector<std::string> formatos;
  for (const auto& [nome, rotulo] : available_exporters()) formatos.push_back(nome);
  // A superset check: a format added later does not break the test, one that goes missing does.
  EXPECT_THAT(formatos, testing::IsSupersetOf({"dmpl", "dxf_aama", "dxf", "gcode", "gpgl", "hpgl", "pdf", "svg"}));
  std::vector<std::string> extensoes;
  for (const auto& [rotulo, lista] : available_importers()) extensoes.insert(extensoes.end(), lista.begin(), lista.end());
  EXPECT_THAT(extensoes, testing::IsSupersetOf({".csv", ".dxf", ".svg"}));
  // Fatal on purpose: calling an empty std::function in the next line would throw.
  ASSERT_TRUE(static_cast<bool>(consulta_de_dialeto()));
  EXPECT_EQ(consulta_de_dialeto()("GRBL").rotulo, get_post_processor(std::string_view("GRBL"))->rotulo);
  EXPECT_TRUE(static_cast<bool>(verificador_de_encaixe()));
}

// ---------------------------------------------------------------------------------------

// The update service a test builds over the test server: the platform, the clock and the
// installer's starter replaced.
class AppAtualizacaoTeste : public ::testing::Test {
 protected:
  // `windows` answers both platform questions of the service, supported and installed from the
  // package. Without a `url` the service reads the list from the test server.
  struct Opcoes {
    bool windows = false;
    std::optional<std::string> url{};
  };

  // The client may drop a connection while the server is still writing to it; by default that
  // write would raise SIGPIPE and end the whole test process.
  AppAtualizacaoTeste() { std::signal(SIGPIPE, SIG_IGN); }
  void SetUp() override {
    // The factory reads `opcoes` when it is called, not here, so a test may still change the
    // options up to the start of the check. Each setter returns the previous hook, which is kept
    // for TearDown.
    fabrica_antes = app::definir_fabrica_de_servico([this] { return servico(opcoes); });
    falha_antes = definir_mostrar_falha([this](QWidget*, const std::string& titulo, const std::string& texto) {
      eventos.push_back("falha " + titulo + ": " + texto);
    });
    saida_antes = app::definir_pergunta_de_saida([this](MainWindow&, const QString& titulo) {
      eventos.push_back("pergunta " + texto_utf8(titulo));
      return pode_sair;
    });
  }
  // The replaced hooks capture this fixture; left in place, they would point to a destroyed object
  // in the next test.
  void TearDown() override {
    app::definir_fabrica_de_servico(fabrica_antes);
    definir_mostrar_falha(falha_antes);
    app::definir_pergunta_de_saida(saida_antes);
  }

  std::shared_ptr<UpdateService> servico(Opcoes o) {
    UpdateClient cliente(o.url ? *o.url : servidor.url(std::string(CAMINHO_MANIFESTO)), TIMEOUT_S,
                         {.arquivo_ca = teste::certificados().ca, .chave = teste::chave_do_fornecedor(),
                          .timeout_download = 5});
    // The clock is read through the fixture on each call, while the platform flag is copied, so a
    // service keeps the one it was built with. The installer's start only records its first
    // argument and no process runs; the signature check gives a fixed valid answer.
    AjustesDoServico ajustes{
        .relogio = [this] { return agora; },
        .suportado = [w = o.windows] { return w; },
        .instalado_do_pacote = [w = o.windows] { return w; },
        .instalador = {.iniciar = [this](const std::vector<std::string>& a,
                                         const fs::path&) { eventos.push_back("instalador " + a.at(0)); },
                       .conferir_assinatura = [](const fs::path&) { return ConferenciaDeAssinatura{"valida", "CN=T"}; }}};
    return std::make_shared<UpdateService>(std::move(cliente), std::nullopt, "0.3.0", std::move(ajustes));
  }

  void publicar(const std::string& versao, bool obrigatoria = false, teste::Resposta pacote = {},
                teste::Resposta lista = {}) {
    // `lista` arrives with whatever status or stalls the caller chose; only its body is replaced.
    // The entry gets its notes and mandatory flag before the list is signed, because the signature
    // has to cover them.
    Json l = teste::lancamento_servido(servidor, versao, "", std::move(pacote));
    l["notas"] = "Corte mais rápido.";
    l["obrigatoria"] = obrigatoria;
    lista.corpo = teste::lista_assinada(Json::array({l}));
    servidor.rota(std::string(CAMINHO_MANIFESTO), lista);
  }
  // A download done earlier, so that it now waits for installation and no check is due.
  fs::path baixado_antes(const std::string& versao) {
    // Publishing comes first because the result of the check below is dereferenced
    // unconditionally. The service is built from `opcoes`, which must therefore be set before this
    // call.
    publicar(versao);
    auto s = servico(opcoes);
    return s->baixar(*s->verificar().disponivel);
  }

  // Runs the check over a shown window; the offer, when one opens, is read and answered.
  struct Oferta {
    // `iniciou` tells whether a check was started at all, `mostrada` whether it led to a box. A
    // check can run and offer nothing, so the two are asserted apart.
    bool iniciou = false;
    bool mostrada = false;
    QString titulo, texto, detalhes;
    std::vector<std::string> botoes;
  };
  Oferta conferir(const QString& resposta = "Depois", bool fechar_antes = false) {
    Oferta o;
    MainWindow janela;
    janela.show();
    // Set up before the check starts, because the box opens while the event loop is being turned
    // further down. An ASSERT in this callback leaves only the callback, not the test.
    teste::RespostaDeCaixa caixa(resposta, [&](QWidget& w) {
      auto* caixa = qobject_cast<QMessageBox*>(&w);
      ASSERT_NE(caixa, nullptr);
      QMessageBox& mb = *caixa;
      o.mostrada = true;
      o.titulo = mb.windowTitle();
      o.texto = mb.text();
      o.detalhes = mb.detailedText();
      EXPECT_EQ(mb.icon(), QMessageBox::Information);
      EXPECT_EQ(mb.parentWidget(), &janela);
      for (auto* b : mb.buttons()) {
        // The box's own toggle of its details area is not one of the offer's choices.
        if (mb.buttonRole(b) == QMessageBox::ActionRole && b->text().contains("Details")) continue;
        // Text and role number together, as in "Depois/1", so a button with the right label but
        // the wrong role also fails.
        o.botoes.push_back(texto_utf8(b->text()) + "/" + std::to_string(mb.buttonRole(b)));
      }
    });
    QPointer<app::Procura> procura = app::conferir_atualizacoes(janela);
    o.iniciou = procura != nullptr;
    // No event has been processed since the check started, so its offer cannot have been delivered
    // yet and will find the window closed.
    if (fechar_antes) janela.close();
    if (procura) {
      // The thread must be in the kept set even with the window already closed, so that it can
      // finish on its own.
      EXPECT_TRUE(background::mantida(procura));
      EXPECT_TRUE(esperar([&] { return procura->isFinished(); }));
      // The offer was queued before the thread ended; the box it opens is answered here.
      QCoreApplication::processEvents();
    }
    return o;
  }

  std::size_t pedidos() const { return servidor.pedidos().size(); }

  teste::DadosIsolados dados;
  teste::ServidorDeTeste servidor;
  DataHora agora = *ler_data_iso("2026-12-15T12:00:00");
  Opcoes opcoes;
  // The answer that the replaced exit question gives.
  bool pode_sair = true;
  std::vector<std::string> eventos;
  app::FabricaDeServico fabrica_antes;
  MostrarFalha falha_antes;
  app::PerguntaDeSaida saida_antes;
};

// The same text/role form that `conferir` builds, so the two can be compared directly.
const std::string INSTALAR = "Instalar e fechar/" + std::to_string(QMessageBox::AcceptRole);
const std::string DETALHES = "Ver detalhes.../" + std::to_string(QMessageBox::ActionRole);
const std::string DEPOIS = "Depois/" + std::to_string(QMessageBox::RejectRole);
const QString LINUX = QStringLiteral(
    "A instalação automática existe apenas no Windows. Baixe e instale a versão nova manualmente.");
const QString OBRIGATORIA = QStringLiteral("Esta atualização corrige uma falha importante.");

TEST_F(AppAtualizacaoTeste, OfereceSoQuandoHaOQueInstalarOuBaixar) {
  struct Caso {
    // The defaults describe a check that runs and shows an offer with notes; each row names only
    // what differs. Designated initialisers have to follow the order of these fields.
    const char* nome;
    bool sem_endereco = false;
    bool windows = false;
    bool baixado_antes = false;
    bool obrigatoria = false;
    bool baixar_automaticamente = true;
    bool pular = false;
    bool download_falha = false;
    bool fechar_antes = false;
    bool iniciou = true;
    bool mostrada = true;
    QString texto{};
    QString detalhes = QStringLiteral("Corte mais rápido.");
    std::vector<std::string> botoes{};
  };
  const QString BAIXADA = QStringLiteral("A versão 0.4.0 do Ravelin está já baixada e conferida.");
  const std::vector<Caso> casos{
      {.nome = "sem endereço nem pacote", .sem_endereco = true, .iniciou = false, .mostrada = false},
      // Only the waiting package started the check: nothing is fetched, no notes.
      {.nome = "pacote esperando, sem verificação devida",
       .windows = true,
       .baixado_antes = true,
       .texto = BAIXADA,
       .detalhes = QString(),
       .botoes = {INSTALAR, DETALHES, DEPOIS}},
      {.nome = "baixada agora no Windows", .windows = true, .texto = BAIXADA, .botoes = {INSTALAR, DETALHES, DEPOIS}},
      {.nome = "obrigatória no Linux",
       .obrigatoria = true,
       .texto = BAIXADA + "\n\n" + OBRIGATORIA + "\n\n" + LINUX,
       .botoes = {DETALHES, DEPOIS}},
      {.nome = "download automático desligado",
       .windows = true,
       .baixar_automaticamente = false,
       .texto = "A versão 0.4.0 do Ravelin está disponível para download.",
       .botoes = {DETALHES, DEPOIS}},
      {.nome = "download falha", .windows = true, .download_falha = true, .mostrada = false},
      {.nome = "versão pulada", .windows = true, .pular = true, .mostrada = false},
      {.nome = "janela fechada antes", .windows = true, .fechar_antes = true, .mostrada = false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Fresh data for each case: a waiting package or a skipped version from the previous row would
    // change what this one offers.
    teste::DadosIsolados outros_dados;
    opcoes = {.windows = c.windows, .url = c.sem_endereco ? std::optional<std::string>("") : std::nullopt};
    // This publishes a good package and downloads it; the list is then published again below with
    // the response of the case itself.
    if (c.baixado_antes) baixado_antes("0.4.0");
    teste::Resposta pacote;
    if (c.download_falha) pacote.status = 404;
    publicar("0.4.0", c.obrigatoria, pacote);
    // Set through a service of its own, while the check builds another one, so the choice has to
    // travel through the stored data. The check stays on and only the download is turned off.
    if (!c.baixar_automaticamente) servico(opcoes)->definir_automatico(true, false);
    if (c.pular) servico(opcoes)->ignorar("0.4.0");
    // Counted after the preparation, since an earlier download has already made requests of its
    // own.
    const std::size_t pedidos_antes = pedidos();
    CapturaDeLog log;
    const Oferta o = conferir("Depois", c.fechar_antes);
    EXPECT_EQ(o.iniciou, c.iniciou);
    EXPECT_EQ(o.mostrada, c.mostrada);
    if (c.mostrada) {
      EXPECT_EQ(o.titulo, "Atualização disponível");
      EXPECT_EQ(o.texto, c.texto);
      EXPECT_EQ(o.detalhes, c.detalhes);
      EXPECT_THAT(o.botoes, testing::UnorderedElementsAreArray(c.botoes));
    }
    // An equality of two conditions: the server must stay untouched in the two cases named here
    // and must be asked in all the others.
    EXPECT_EQ(pedidos() == pedidos_antes, c.sem_endereco || c.baixado_antes);
    // Only a failed download leaves this line; a skipped version or a closed window ends without
    // it.
    bool linha = false;
    for (const auto& r : log.registros())
      if (r.mensagem.starts_with("Verificação automática de atualização não concluída: ")) {
        linha = true;
        EXPECT_EQ(r.logger, "ravelin.atualizacao");
        EXPECT_EQ(r.nivel, NivelLog::INFO);
      }
    EXPECT_EQ(linha, c.download_falha);
    // The offer was answered with "Depois", so nothing may be asked, installed or reported as a
    // failure.
    EXPECT_TRUE(eventos.empty());
  }
}

TEST_F(AppAtualizacaoTeste, ServicoQueFalhaNaPartidaSoDeixaALinhaNoLog) {
  // Replaces the fixture's factory for this test only; TearDown puts back the one saved before
  // SetUp, so nothing needs restoring here.
  app::definir_fabrica_de_servico([]() -> std::shared_ptr<UpdateService> {
    throw PersistenceError("Falha ao gravar no banco de dados: disco cheio");
  });
  CapturaDeLog log;
  const Oferta o = conferir();
  EXPECT_FALSE(o.iniciou);
  EXPECT_FALSE(o.mostrada);
  // The window's own start (the store it opens) logs too; only the check's lines count here.
  std::vector<std::string> da_verificacao;
  for (const auto& r : log.registros())
    if (r.logger == "ravelin.atualizacao") da_verificacao.push_back(r.mensagem);
  // Compares the whole list, so the failure must appear exactly once, with the exception's text
  // after the prefix.
  EXPECT_EQ(da_verificacao, std::vector<std::string>{"Verificação automática de atualização não concluída: Falha ao "
                                                     "gravar no banco de dados: disco cheio"});
}

TEST_F(AppAtualizacaoTeste, InstalarEFecharPerguntaAntesDeIniciar) {
  opcoes.windows = true;
  struct Caso {
    const char* nome;
    bool pode_sair;
    bool pacote_trocado;
    // {pacote} stands for the path known only at run time; {erro} marks a message that is checked
    // by its beginning.
    std::vector<std::string> eventos;
    bool janela_fica;
  };
  const std::vector<Caso> casos{
      {"sair", true, false, {"pergunta Sair do Ravelin", "instalador {pacote}"}, false},
      {"cancelar na pergunta", false, false, {"pergunta Sair do Ravelin"}, true},
      {"instalador recusado", true, true, {"pergunta Sair do Ravelin", "falha Atualização: {erro}"}, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    teste::DadosIsolados outros_dados;
    eventos.clear();
    pode_sair = c.pode_sair;
    const fs::path pacote = baixado_antes("0.4.0");
    // Changes the file after it was downloaded and checked, so the refusal has to come from a new
    // check at installation time, after the user has agreed to leave.
    if (c.pacote_trocado) teste::gravar_arquivo(pacote, "MZ trocado");

    MainWindow janela;
    janela.show();
    teste::RespostaDeCaixa caixa(QStringLiteral("Instalar e fechar"));
    QPointer<app::Procura> procura = app::conferir_atualizacoes(janela);
    ASSERT_TRUE(procura);
    // The answer alone is not enough: the box must also have closed before the events are
    // compared.
    ASSERT_TRUE(esperar([&] { return caixa.atendida() && !QApplication::activeModalWidget(); }));
    std::vector<std::string> esperados;
    for (std::string e : c.eventos) {
      // 8 is the length of "{pacote}".
      if (auto i = e.find("{pacote}"); i != std::string::npos) e.replace(i, 8, pacote.string());
      esperados.push_back(e);
    }
    if (c.pacote_trocado) {
      // Guards the index below. Once its beginning has been checked, the real message is replaced
      // by the expected entry, so that the comparison of the whole list still covers the count and
      // the order.
      ASSERT_EQ(eventos.size(), 2u);
      EXPECT_TRUE(eventos[1].starts_with("falha Atualização: O instalador guardado não corresponde")) << eventos[1];
      eventos[1] = esperados[1];
    }
    EXPECT_EQ(eventos, esperados);
    // The window goes only when the installer was started; a cancelled question or a refused
    // package leaves the user where they were.
    EXPECT_EQ(janela.isVisible(), c.janela_fica);
  }
}

// ---------------------------------------------------------------------------------------

// Runs the program's event loop and calls `quando_pronta` once its main window is shown and
// active (a shortcut reaches only the active window). Fails, and ends the loop, when the
// window never gets there or the loop has not ended by the deadline, so the test cannot hang.
int executar_vigiado(const std::function<void(MainWindow&)>& quando_pronta, std::chrono::milliseconds prazo = 60s) {
  bool chamada = false;
  bool estourou = false;
  QTimer sonda;
  sonda.setInterval(10);
  QObject::connect(&sonda, &QTimer::timeout, [&] {
    // Windows left hidden by earlier tests are passed over, so only the one this run shows is
    // taken.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* janela = qobject_cast<MainWindow*>(w);
      if (!janela || !janela->isVisible()) continue;
      if (!janela->isActiveWindow()) {
        janela->activateWindow();  // activation arrives from the platform on a later turn
        return;
      }
      // Stopped before the callback, which may turn the event loop itself; otherwise the probe
      // could fire again and call it twice.
      sonda.stop();
      chamada = true;
      quando_pronta(*janela);
      return;
    }
  });
  QTimer limite;
  limite.setSingleShot(true);
  QObject::connect(&limite, &QTimer::timeout, [&] {
    // The flag tells a timeout from an ordinary exit; the status -1 also fails callers that expect
    // 0.
    estourou = true;
    QCoreApplication::exit(-1);
  });
  // Both timers start before `executar`, which blocks until the loop ends. They fire from inside
  // that loop, and the deadline also counts the time the start takes.
  sonda.start();
  limite.start(prazo);
  auto& aplicacao = *qobject_cast<QApplication*>(QCoreApplication::instance());
  const int resultado = app::executar(aplicacao);
  EXPECT_TRUE(chamada) << "a janela principal não apareceu ativa";
  EXPECT_FALSE(estourou) << "o laço de eventos não terminou no prazo";
  return resultado;
}

// The whole start after the application exists: the window opens, the update check starts,
// and quitting while it still waits on the server ends only after it has finished.
TEST_F(AppAtualizacaoTeste, ProcuraAindaRodandoAoSairTerminaAntesDoFim) {
  // A window still visible from an earlier test could be mistaken for the new one, or keep Qt from
  // quitting when the last window closes.
  for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
  teste::Resposta lista;
  // Holds the list back for two seconds, so that the request is still unanswered when the window
  // closes.
  lista.parar_apos = 0;
  lista.parada_s = 2.0;
  lista.retomar = true;
  publicar("0.4.0", false, {}, lista);

  auto consultou = [this] {
    for (const auto& p : servidor.pedidos())
      if (p.linha.find(CAMINHO_MANIFESTO) != std::string::npos) return true;
    return false;
  };
  // Declared outside the callback so that it can show, after the program has ended, whether the
  // thread object was deleted.
  QPointer<app::Procura> procura;
  EXPECT_EQ(executar_vigiado([&](MainWindow& janela) {
              procura = janela.findChild<app::Procura*>();
              // Closed once the server holds the request (or at the deadline, which fails below).
              auto* sonda = new QTimer(&janela);
              // The callback runs inside the event loop and must not block it, so it leaves a
              // timer polling for the request. The timer belongs to the window and goes with it;
              // the 10 s count from this connection.
              QObject::connect(sonda, &QTimer::timeout, &janela,
                               [&janela, &consultou, sonda, prazo = QDeadlineTimer(10s)] {
                                 if (!consultou() && !prazo.hasExpired()) return;
                                 // Stopped first, so that closing the window cannot be repeated by
                                 // another tick.
                                 sonda->stop();
                                 janela.close();
                               });
              sonda->start(10);
            }),
            0);
  // Asked to stop when the window closed, it ended and was deleted.
  EXPECT_TRUE(procura.isNull());
  // An empty set right after the loop returns shows that the program did not leave with the thread
  // still running.
  EXPECT_EQ(background::quantas_mantidas(), 0u);
  // Tells a close made with the request pending from one made only because the 10 s ran out.
  EXPECT_TRUE(consultou()) << "o servidor não recebeu a consulta em 10 s";
}

// The program opens on a new project and Ctrl+Q ends the event loop with status 0.
TEST_F(AppAtualizacaoTeste, AbreNoProjetoNovoECtrlQSaiComZero) {
  for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
  QString titulo;
  EXPECT_EQ(executar_vigiado([&](MainWindow& janela) {
              // Copied before the key press, because the window may no longer exist once the loop
              // has ended.
              titulo = janela.windowTitle();
              QTest::keyClick(&janela, Qt::Key_Q, Qt::ControlModifier);
            }),
            0);
  EXPECT_EQ(titulo, QString::fromUtf8("Novo projeto — Ravelin 0.3.0"));
}

}  // namespace
}  // namespace ravelin
