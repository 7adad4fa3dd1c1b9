/*
 * Runs a linear optimisation on its own thread and reports by signals. The constructor moves the
 * inputs into members, which run hands to the optimiser together with a progress callback. run
 * ends by emitting concluido with the result or falhou with a message, and the callback's return
 * value carries a cancel request back to the optimiser.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "core/exceptions.h"
#include "core/log.h"
#include "services/linear_service.h"
#include "ui/linear_window.h"
#include "ui/qtexto.h"

namespace ravelin {

namespace {

LinearResult pelo_servico(const std::vector<LinearPartPtr>& pecas, const std::vector<BarPtr>& barras,
                          const LinearConfig& config, ProgressCallback progresso, const std::vector<BarPtr>& sobras) {
  return LinearService().otimizar(pecas, barras, config, std::move(progresso), sobras);
}

// What the log can say of where a failure came from: C++ keeps no trace of a thrown
// exception, so its dynamic type stands in for one.
std::string tipo_de(const std::exception& e) {
  int estado = 0;
  // The demangled name is allocated with malloc, hence std::free as the deleter. On a non-zero
  // status the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &estado),
                                              std::free);
  return estado == 0 && nome ? std::string(nome.get()) : std::string(typeid(e).name());
}

// Logging may itself throw. The exception is swallowed here so that run still goes on to emit
// falhou.
void registrar_inesperada(const std::string& detalhe) noexcept {
  try {
    obter_logger("ravelin.ui.linear").error("Falha inesperada na otimizacao linear\n" + detalhe);
  } catch (...) {
  }
}

}  // namespace

// An empty otimizacao selects pelo_servico.
LinearWorker::LinearWorker(std::vector<LinearPartPtr> pecas, std::vector<BarPtr> barras, LinearConfig config,
                           QObject* parent, std::vector<BarPtr> sobras, Otimizacao otimizacao)
    : QThread(parent),
      pecas_(std::move(pecas)),
      barras_(std::move(barras)),
      config_(std::move(config)),
      sobras_(std::move(sobras)),
      otimizacao_(otimizacao ? std::move(otimizacao) : Otimizacao(pelo_servico)) {
  // Registered once, on the first worker built: a queued signal between threads can carry a
  // LinearResult only as a registered type.
  static const bool registrado = [] {
    qRegisterMetaType<LinearResult>();
    return true;
  }();
  (void)registrado;
}

bool LinearWorker::_relatar(const std::string& mensagem, double fracao) {
  emit progresso(qtexto(mensagem), fracao);
  // False once cancelled, so a request is noticed at the next progress report.
  return !cancelado_.load();
}

void LinearWorker::run() {
  // Nothing leaves the thread body: an exception here would end the process.
  try {
    LinearResult r = otimizacao_(pecas_, barras_, config_,
                                 [this](const std::string& m, double f) { return _relatar(m, f); }, sobras_);
    emit concluido(r);
  } catch (const RavelinError& e) {
    // These messages reach the user as they are and are not logged, unlike the unexpected failures
    // below.
    emit falhou(qtexto(e.what()));
  } catch (const std::exception& e) {
    registrar_inesperada(tipo_de(e) + ": " + e.what());
    emit falhou(QStringLiteral("Falha inesperada: ") + qtexto(e.what()));
  } catch (...) {
    registrar_inesperada("exceção desconhecida");
    emit falhou(QStringLiteral("Falha inesperada: exceção desconhecida"));
  }
}

}  // namespace ravelin
