/*
 * Works out the kerf for a cut from the configuration, the machine, a cutting table row and the
 * machining settings.
 */
#include "core/kerf_efetivo.h"

#include <string>

#include "core/machine.h"
#include "core/machining.h"
#include "core/nesting_config.h"
#include "core/sheet.h"

namespace ravelin {

// Gives no result when the table is absent or empty or when the sheet has no material name, so the
// table is searched only with a usable key.
std::optional<ResultadoDaConsulta> consulta_da_chapa(const Sheet& sheet, const std::optional<TabelaDeCorte>& tabela,
                                                     std::optional<QualidadeDeCorte> qualidade) {
  const std::string material = sheet.material ? sheet.material->nome : std::string();
  if (!tabela || tabela->vazia() || material.empty()) return std::nullopt;
  return tabela->consultar(material, sheet.espessura_mm, qualidade);
}

double kerf_efetivo(const Machine* machine, const NestingConfig& config,
                    const std::optional<ResultadoDaConsulta>& consulta, const MachiningConfig* usinagem) {
  // A positive configured kerf wins. Otherwise the table row's kerf replaces the machine's
  // default: with config 0, machine 1.5 and row 1.8 the result is 1.8, and with config 2.0 it
  // stays 2.0.
  double kerf = (machine && config.kerf_mm <= 0.0) ? machine->kerf_padrao_mm : config.kerf_mm;
  if (config.kerf_mm <= 0.0 && consulta && consulta->linha && consulta->linha->kerf_mm())
    kerf = *consulta->linha->kerf_mm();
  // The machining settings come last, so they adjust whichever kerf was chosen above.
  if (usinagem) kerf = usinagem->kerf_efetivo(kerf);
  return kerf;
}

}  // namespace ravelin
