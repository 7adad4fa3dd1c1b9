// Placeholder frame until the window's own construction lands.
#include "ui/main_window.h"

namespace ravelin {

MainWindow::MainWindow(QWidget* pai) : QMainWindow(pai) { setWindowTitle(QStringLiteral("Novo projeto — Ravelin 0.3.0")); }
MainWindow::~MainWindow() = default;

bool MainWindow::abrir_arquivo_de_projeto(const std::filesystem::path&) { return false; }
void MainWindow::abrir_atualizacoes() {}
bool MainWindow::_confirmar_descarte(const QString&) { return true; }

}  // namespace ravelin
