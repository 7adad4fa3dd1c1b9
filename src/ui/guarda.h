#pragma once
// The one boundary of every slot, event handler and thread body: nothing escapes into the
// event loop, where an exception ends the process.
//
//   connect(botao, &QPushButton::clicked, this, [this] {
//     guardar(this, "Salvar chapa", [&] { servico_.salvar(chapa()); });
//   });
//
// A RavelinError shows its own text; anything else is logged on "ravelin.ui" and shown as
// "Falha inesperada: " followed by its text. A thread body, which must not touch widgets,
// takes the text from capturar_falha and sends it in its failure signal.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/exceptions.h"

class QWidget;

namespace ravelin {

namespace detalhe_guarda {
std::string falha_inesperada(std::string_view texto) noexcept;
void mostrar(QWidget* janela, std::string_view titulo, const std::string& texto) noexcept;
std::string titulo_de(QWidget* janela);
}  // namespace detalhe_guarda

// Runs corpo. Absent when it ended normally, else the text to show.
template <class F>
std::optional<std::string> capturar_falha(F&& corpo) noexcept {
  try {
    std::forward<F>(corpo)();
    return std::nullopt;
  } catch (const RavelinError& e) {
    return std::string(e.what());
  } catch (const std::exception& e) {
    return detalhe_guarda::falha_inesperada(e.what());
  } catch (...) {
    return detalhe_guarda::falha_inesperada("exceção desconhecida");
  }
}

// Runs corpo; a failure is shown over janela (which may be null) in a box with that title.
// True when corpo ended normally.
template <class F>
bool guardar(QWidget* janela, std::string_view titulo, F&& corpo) noexcept {
  auto falha = capturar_falha(std::forward<F>(corpo));
  if (falha) detalhe_guarda::mostrar(janela, titulo, *falha);
  return !falha;
}

// The same, the box titled after janela's window, or the application name without one.
template <class F>
bool guardar(QWidget* janela, F&& corpo) noexcept {
  auto falha = capturar_falha(std::forward<F>(corpo));
  if (falha) detalhe_guarda::mostrar(janela, detalhe_guarda::titulo_de(janela), *falha);
  return !falha;
}

// The box step: parent window, title, text. The default is a warning box.
using MostrarFalha = std::function<void(QWidget* janela, const std::string& titulo, const std::string& texto)>;
// Replaces the box step (tests answer it); an empty function puts the warning box back.
// Returns the step it replaced.
MostrarFalha definir_mostrar_falha(MostrarFalha passo);

}  // namespace ravelin
