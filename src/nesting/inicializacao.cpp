/*
 * Registers a forwarding lambda as the core's fit check, behind a once_flag that makes concurrent
 * callers wait until the registration has finished.
 */
#include "nesting/inicializacao.h"

#include <mutex>

#include "core/project.h"
#include "nesting/cabimento.h"

namespace ravelin {

void iniciar_nesting() {
  static std::once_flag feito;
  std::call_once(feito, [] {
    definir_verificador_de_encaixe(
        [](const std::vector<PartPtr>& parts, const std::vector<SheetPtr>& sheets, const NestingConfig& config) {
          return primeira_peca_grande_demais(parts, sheets, config);
        });
  });
}

}  // namespace ravelin
