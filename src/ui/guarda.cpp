/*
 * Supplies what the guard templates call once something has failed: logging, a box title and the
 * box itself. mostrar() runs the replaceable step held by passo_atual(), and a failure of that
 * step is only logged.
 */
#include "ui/guarda.h"

#include <QMessageBox>
#include <QWidget>

#include "core/log.h"
#include "core/pacote.h"
#include "ui/passo_substituivel.h"
#include "ui/qtexto.h"

namespace ravelin {

namespace {

void caixa_de_aviso(QWidget* janela, const std::string& titulo, const std::string& texto) {
  QMessageBox::warning(janela, qtexto(titulo), qtexto(texto));
}

PassoSubstituivel<MostrarFalha>& passo_atual() {
  // Built on first use, so it does not depend on the initialisation order of other files' globals.
  static PassoSubstituivel<MostrarFalha> passo{MostrarFalha(caixa_de_aviso)};
  return passo;
}

}  // namespace

MostrarFalha definir_mostrar_falha(MostrarFalha passo) {
  return passo_atual().definir(std::move(passo));
}

namespace detalhe_guarda {

std::string falha_inesperada(std::string_view texto) noexcept {
  std::string mensagem = "Falha inesperada: " + std::string(texto);
  try {
    obter_logger("ravelin.ui").error(mensagem);
  } catch (...) {
  }
  return mensagem;
}

void mostrar(QWidget* janela, std::string_view titulo, const std::string& texto) noexcept {
  // The box must not let anything through either: a failing box leaves the failure logged.
  try {
    passo_atual().atual()(janela, std::string(titulo), texto);
  } catch (const std::exception& e) {
    falha_inesperada(std::string(e.what()) + " (ao mostrar: " + texto + ")");
  } catch (...) {
    falha_inesperada("exceção desconhecida (ao mostrar: " + texto + ")");
  }
}

std::string titulo_de(QWidget* janela) {
  // window() climbs to the top-level widget, so any child will do as janela.
  if (janela && !janela->window()->windowTitle().isEmpty()) return texto_utf8(janela->window()->windowTitle());
  return std::string(app_name);
}

}  // namespace detalhe_guarda
}  // namespace ravelin
