#pragma once
// Test utilities of the interface: answer the next modal box, read a pixel of a widget, turn
// the mouse wheel over one.
#include <QColor>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include <sys/stat.h>

class QWidget;

namespace ravelin::teste {

// A tool path made on the interface thread fails the test (main.cpp watches every one): the
// window would freeze for it. While one of these lives, the test itself may make one there,
// for the figures it expects.
class PercursoDoTeste {
 public:
  PercursoDoTeste();
  ~PercursoDoTeste();
  PercursoDoTeste(const PercursoDoTeste&) = delete;
  PercursoDoTeste& operator=(const PercursoDoTeste&) = delete;
  static bool permitido();
};

// Under the common user mask (022) while it lives: a file the person asked for is then as
// readable by others as an export (rw-r--r--), and one kept for the owner alone is not.
class MascaraComum {
 public:
  MascaraComum() : antes_(::umask(022)) {}
  ~MascaraComum() { ::umask(antes_); }
  MascaraComum(const MascaraComum&) = delete;
  MascaraComum& operator=(const MascaraComum&) = delete;

 private:
  mode_t antes_;
};

inline std::filesystem::perms modo_de(const std::filesystem::path& arquivo) {
  return std::filesystem::status(arquivo).permissions() & std::filesystem::perms::mask;
}
constexpr std::filesystem::perms MODO_DAS_SAIDAS = std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_write |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read;

// The tests write their expected texts in UTF-8.
inline QString u8(const char* t) { return QString::fromUtf8(t); }

// A file's bytes, as a program or a report wrote them.
inline std::string ler(const std::filesystem::path& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Answers the next modal box that opens while it lives: a zero-delay timer takes
// QApplication::activeModalWidget(), runs the checks, then clicks the button (a standard
// button, or the one with that text) or sends the key. A box that never opens is reported by
// atendida(); the timer stops with the object.
class RespostaDeCaixa {
 public:
  using Verificacao = std::function<void(QWidget& caixa)>;
  explicit RespostaDeCaixa(QMessageBox::StandardButton botao, Verificacao verificar = {});
  explicit RespostaDeCaixa(const QString& texto_do_botao, Verificacao verificar = {});
  explicit RespostaDeCaixa(Qt::Key tecla, Verificacao verificar = {});
  RespostaDeCaixa(const RespostaDeCaixa&) = delete;
  RespostaDeCaixa& operator=(const RespostaDeCaixa&) = delete;

  bool atendida() const { return atendida_; }
  // Title and text of the box answered (the text of a message box; empty for other dialogs).
  const QString& titulo() const { return titulo_; }
  const QString& texto() const { return texto_; }

 private:
  void armar();
  void responder(QWidget& caixa);

  std::optional<QMessageBox::StandardButton> botao_;
  QString texto_do_botao_;
  std::optional<Qt::Key> tecla_;
  Verificacao verificar_;
  QTimer timer_;
  bool atendida_ = false;
  QString titulo_;
  QString texto_;
};

// The colour of one pixel of the widget's grab().
QColor pixel_de(QWidget& widget, QPoint ponto);
// "#rrggbb" of that pixel, for comparison with the theme's colour texts.
std::string cor_em(QWidget& widget, QPoint ponto);

// Notches of the mouse wheel (negative: towards the user) with the pointer over the widget's
// middle, delivered to it through the application as the window would.
void rodar_sobre(QWidget& widget, int entalhes);

}  // namespace ravelin::teste
