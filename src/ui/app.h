#pragma once
// The graphical program's entry: the process prepared, the log, the Qt application with the
// user's text size, theme and Qt's own translation, the main window, a project file named on
// the command line, the start-up update check, the event loop.
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "services/update_service.h"
#include "ui/background.h"

class QApplication;
class QLocale;
class QMessageBox;
class QPushButton;
class QTranslator;
class QWidget;

namespace ravelin {

class MainWindow;

namespace app {

// The process exit code: the event loop's result.
int main(int argc, char** argv);

// Everything of main after the application object exists and is named: identity, the
// fields' wheel rule, preferences, text size and theme, translation, the window and what
// follows it. Returns once every background thread kept past its window has finished. A
// store the window cannot open (PersistenceError) is shown in one box and logged, and 1 is
// returned with no window.
int executar(QApplication& aplicacao);

// Log file "ravelin.log" in the user data folder (appended) and standard error, level INFO.
// Returns the file's path. A data folder that cannot be used raises BancoInutilizavel after
// standard error has been set up.
std::filesystem::path configurar_log();

// Each layer's registrations and the hooks the lower layers call upwards: the fit check of
// the nesting layer, the part readers, the PDF report among the exporters, the exporters,
// the dialects with the manufacturing warnings' lookup. Safe to call more than once.
void iniciar_camadas();

// Qt's own translation for the system language, parented to and installed in the
// application; none when Qt ships none for it (Qt's buttons then stay in English).
QTranslator* traduzir_o_qt(QApplication& aplicacao);
QTranslator* traduzir_o_qt(QApplication& aplicacao, const QLocale& idioma, const QString& pasta);

// The first argument after the program name that names an existing regular file whose name
// ends in the project-file extension (any case) with something before it.
std::optional<std::filesystem::path> arquivo_do_argv(const QStringList& argumentos);
// Opens that file in the window; any other argument is ignored without a word.
void abrir_arquivo_do_argv(MainWindow& janela);

// Waits, handling events, until no thread kept by background::manter_viva is left, then
// deletes those that were detached: the logger and the registries they use go with main.
void esperar_tarefas_mantidas();

// The start-up update check's thread: checks, downloads when the user allows automatic
// downloads, and signals once what there is to offer.
class Procura : public QThread, public background::Cancelavel {
  Q_OBJECT
 public:
  Procura(std::shared_ptr<UpdateService> servico, QObject* pai);
  void cancelar() override { cancelado_.store(true); }

 signals:
  // The release found (none for a package that was waiting), its version, and the
  // downloaded package's path or an empty text.
  void concluida(std::optional<ravelin::Lancamento> lancamento, QString versao, QString caminho);

 protected:
  void run() override;

 private:
  std::shared_ptr<UpdateService> servico_;
  std::atomic<bool> cancelado_{false};
};

// Builds the service the check uses (tests replace it); an empty function puts the
// default back. Returns the one it replaced.
using FabricaDeServico = std::function<std::shared_ptr<UpdateService>()>;
FabricaDeServico definir_fabrica_de_servico(FabricaDeServico fabrica);

// "May the program close now?", asked after the user chose to install and before the
// installer starts: by default the window's unsaved-work question (tests answer it).
using PerguntaDeSaida = std::function<bool(MainWindow& janela, const QString& titulo)>;
PerguntaDeSaida definir_pergunta_de_saida(PerguntaDeSaida pergunta);

// Starts the check when one is due or a downloaded update waits; returns the started
// thread (kept until it ends, ended when the application quits) or none. Returns at once.
Procura* conferir_atualizacoes(MainWindow& janela);

// The offer's box over the window, built and not shown, with its install button (none when
// there is nothing to install here) and its details button.
struct CaixaDaOferta {
  std::unique_ptr<QMessageBox> caixa;
  QPushButton* instalar = nullptr;
  QPushButton* detalhes = nullptr;
};
CaixaDaOferta montar_oferta(QWidget& janela, const UpdateService& servico, const std::optional<Lancamento>& lancamento,
                            const QString& versao, const QString& caminho);

// The offer of what the check found, over the window while it is visible.
void oferecer(MainWindow& janela, UpdateService& servico, const std::optional<Lancamento>& lancamento,
              const QString& versao, const QString& caminho);

}  // namespace app
}  // namespace ravelin

Q_DECLARE_METATYPE(std::optional<ravelin::Lancamento>)
