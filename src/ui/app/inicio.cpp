// The start-up sequence of the graphical program.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <string>

#include "core/concatenar.h"
#include "core/log.h"
#include "core/pacote.h"
#include "exporters/exporters.h"
#include "exporters/gcode/gcode.h"
#include "importers/importers.h"
#include "nesting/inicializacao.h"
#include "persistence/banco_inutilizavel.h"
#include "persistence/dados.h"
#include "persistence/project_file.h"
#include "reporting/pdf_exporter.h"
#include "security/blindagem.h"
#include "ui/app.h"
#include "ui/branding.h"
#include "ui/guarda.h"
#include "ui/main_window.h"
#include "ui/preferences.h"
#include "ui/qtexto.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin::app {

namespace fs = std::filesystem;

fs::path configurar_log() {
  // Standard error first: it is all there is when the data folder cannot be used.
  definir_nivel_log(NivelLog::INFO);
  definir_saida_padrao(true);
  const fs::path arquivo = diretorio_dados() / "ravelin.log";
  configurar_arquivo_de_log(arquivo);
  return arquivo;
}

namespace {

std::string o_que_fazer(const PersistenceError& erro) {
  const auto* inutilizavel = dynamic_cast<const BancoInutilizavel*>(&erro);
  switch (inutilizavel ? inutilizavel->problema() : ProblemaDoBanco::OUTRO) {
    case ProblemaDoBanco::PASTA_INVALIDA:
      return "Renomeie ou mova o arquivo que ocupa o lugar da pasta e abra o Ravelin de novo.";
    case ProblemaDoBanco::SOMENTE_LEITURA:
      return "Monte o disco com permissão de gravação e abra o Ravelin de novo.";
    case ProblemaDoBanco::SEM_PERMISSAO:
      return "Dê ao seu usuário permissão de gravação nessa pasta e abra o Ravelin de novo.";
    case ProblemaDoBanco::DISCO_CHEIO:
      return "Libere espaço no disco e abra o Ravelin de novo.";
    case ProblemaDoBanco::DANIFICADO:
      return "Mova o arquivo para outra pasta (guarde-o: os dados dele ainda podem ser recuperados) e abra o Ravelin "
             "de novo, que começará com um banco de dados vazio.";
    case ProblemaDoBanco::EM_USO:
      return "Feche o outro programa que está usando o banco de dados (ou a outra janela do Ravelin) e abra o Ravelin "
             "de novo.";
    case ProblemaDoBanco::VERSAO_MAIS_NOVA:
      return "Abra estes dados com a versão mais nova do Ravelin, que pode ser instalada neste computador.";
    case ProblemaDoBanco::MIGRACAO_FALHOU:
      return "Abra o Ravelin de novo; se o erro se repetir, guarde uma cópia do arquivo e abra-o com a versão do "
             "Ravelin que o gravou por último.";
    case ProblemaDoBanco::OUTRO:
      break;
  }
  return "Confira a pasta e o arquivo indicados e abra o Ravelin de novo.";
}

// The window opens the store; one it cannot use ends the start with one box and one log
// line, and the program ends without a window.
MainWindow* abrir_janela() {
  try {
    return new MainWindow;
  } catch (const PersistenceError& e) {
    obter_logger("ravelin").error(std::string("O Ravelin não pôde iniciar: ") + e.what());
    detalhe_guarda::mostrar(nullptr, "O Ravelin não pôde abrir os seus dados",
                            std::string(e.what()) + "\n\n" + o_que_fazer(e) + "\n\nNada foi alterado no disco.");
    return nullptr;
  }
}

// The log names the window on the screen once the first event loop turns (the program's, or
// the box of a start that failed): the start got that far.
void anunciar_janela_aberta() {
  QWidget* janela = QApplication::activeModalWidget();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!janela && qobject_cast<MainWindow*>(w) && w->isVisible()) janela = w;
  if (janela) obter_logger("ravelin").info(concatenar("Janela aberta: ", texto_utf8(janela->windowTitle())));
}

}  // namespace

void iniciar_camadas() {
  iniciar_nesting();
  registrar_importadores();
  // Handed over before the exporters load, so "pdf" takes its place among them.
  iniciar_relatorios();
  registrar_exportadores();
  registrar_dialetos();
}

QTranslator* traduzir_o_qt(QApplication& aplicacao, const QLocale& idioma, const QString& pasta) {
  auto* tradutor = new QTranslator(&aplicacao);
  if (!tradutor->load(idioma, QStringLiteral("qtbase"), QStringLiteral("_"), pasta)) {
    delete tradutor;
    return nullptr;
  }
  QCoreApplication::installTranslator(tradutor);
  return tradutor;
}

QTranslator* traduzir_o_qt(QApplication& aplicacao) {
  return traduzir_o_qt(aplicacao, QLocale::system(), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

std::optional<fs::path> arquivo_do_argv(const QStringList& argumentos) {
  const QString extensao = qtexto(arquivo_projeto::EXTENSAO);
  for (qsizetype i = 1; i < argumentos.size(); ++i) {
    const fs::path caminho = fs::path(argumentos[i].toStdU16String());
    const QString nome = qcaminho(caminho.filename());
    if (nome.size() <= extensao.size() || !nome.endsWith(extensao, Qt::CaseInsensitive)) continue;
    std::error_code ec;
    if (fs::is_regular_file(caminho, ec)) return caminho;
  }
  return std::nullopt;
}

void abrir_arquivo_do_argv(MainWindow& janela) {
  // The window reports a file that does not open; start-up goes on either way.
  if (auto arquivo = arquivo_do_argv(QCoreApplication::arguments())) janela.abrir_arquivo_de_projeto(*arquivo);
}

void esperar_tarefas_mantidas() {
  // A kept thread leaves the set through a queued call on this thread, so events must run.
  while (background::quantas_mantidas() > 0) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    QThread::msleep(5);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int executar(QApplication& aplicacao) {
  branding::aplicar_identidade(aplicacao);
  widgets::roda_so_com_foco(aplicacao);
  widgets::janelas_na_tela(aplicacao);
  widgets::titulos_inteiros(aplicacao);
  const Preferencias preferencias = Preferencias::carregar();
  tema::aplicar_escala_de_fonte(preferencias.escala_de_fonte);
  tema::aplicar_tema(aplicacao, preferencias.tema);
  traduzir_o_qt(aplicacao);

  QObject durante_a_execucao;
  QTimer::singleShot(0, &durante_a_execucao, anunciar_janela_aberta);
  QPointer<MainWindow> janela = abrir_janela();
  if (!janela) return 1;
  janela->show();
  abrir_arquivo_do_argv(*janela);
  conferir_atualizacoes(*janela);
  const int resultado = QApplication::exec();

  // Threads that did not stop when asked were detached and still run: they must end before
  // the window, the application and the process's static objects go.
  esperar_tarefas_mantidas();
  delete janela.data();
  return resultado;
}

int main(int argc, char** argv) {
  blindar_processo();
  // Without a usable data folder the lines go to standard error alone; the window's start
  // then reports the folder.
  std::string destino;
  try {
    destino = "log em " + configurar_log().string();
  } catch (const PersistenceError& e) {
    destino = std::string("sem arquivo de log: ") + e.what();
  }
  obter_logger("ravelin").info(std::string(app_name) + " " + std::string(version) + " iniciando — " + destino);
  iniciar_camadas();

  QApplication aplicacao(argc, argv);
  QApplication::setApplicationName(qtexto(app_name));
  QApplication::setApplicationVersion(qtexto(version));
  QApplication::setOrganizationName(qtexto(organizacao));
  return executar(aplicacao);
}

}  // namespace ravelin::app
