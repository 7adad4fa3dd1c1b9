/*
 * Chooses the kerf printed on drawings: the configured value, else the machine's, else zero,
 * passed through the machining settings when there are some.
 */
#include "exporters/export_context.h"

namespace ravelin {

double ExportContext::kerf_mm() const {
  const double maquina = machine ? machine->kerf_padrao_mm : 0.0;
  if (usinagem) {
    const double reserva = config.kerf_mm != 0.0 ? config.kerf_mm : maquina;
    return usinagem->kerf_efetivo(std::optional(reserva)).value_or(0.0);
  }
  if (config.kerf_mm > 0.0) return config.kerf_mm;
  return maquina;
}

}  // namespace ravelin
