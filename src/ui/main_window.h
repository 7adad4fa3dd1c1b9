#pragma once
// The hub of the sheet-cutting job: the open project, its parts and sheets, the cutting
// panel, the result tabs and the menus that reach every other window.
#include <QMainWindow>
#include <QString>
#include <filesystem>

namespace ravelin {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* pai = nullptr);
  ~MainWindow() override;

  // Opens a project file named on the command line; false when it did not open (reported
  // by the window itself).
  bool abrir_arquivo_de_projeto(const std::filesystem::path& caminho);
  // Opens the updates dialog modally.
  void abrir_atualizacoes();
  // False means: give up the operation (the user cancelled, or the save failed).
  bool _confirmar_descarte(const QString& titulo);
};

}  // namespace ravelin
