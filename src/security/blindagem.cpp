#include "security/blindagem.h"

#include <mutex>
#include <optional>

#include "core/log.h"
#include "core/texto.h"

namespace ravelin {

namespace {

std::mutex trava;
std::optional<std::vector<std::string>> memo;

// The measures that took effect, in their fixed order. The Windows library-search and
// image-load measures and the packaged-build limits join here with the start-up.
std::vector<std::string> aplicar_medidas() { return {}; }

}  // namespace

std::vector<std::string> blindar_processo() {
  std::lock_guard lock(trava);
  if (!memo) {
    try {
      memo = aplicar_medidas();
    } catch (...) {
      memo.emplace();
    }
    if (!memo->empty())
      obter_logger("ravelin.seguranca").info("Blindagem do processo: " + juntar(*memo, "; ") + ".");
  }
  return *memo;
}

namespace detalhe {
void redefinir_blindagem() {
  std::lock_guard lock(trava);
  memo.reset();
}
}  // namespace detalhe

}  // namespace ravelin
