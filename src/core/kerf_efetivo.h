#pragma once
// The kerf a sheet is cut with. The tool path and the job's warnings both take it from
// here, so what is warned about before export is what the program cuts.
#include <optional>

#include "core/cut_chart.h"

namespace ravelin {

struct Machine;
class NestingConfig;
class MachiningConfig;
class Sheet;

// The cut chart's row for the sheet as a whole (no area); absent without a chart, with an
// empty one or for a sheet without a material.
std::optional<ResultadoDaConsulta> consulta_da_chapa(const Sheet& sheet, const std::optional<TabelaDeCorte>& tabela,
                                                     std::optional<QualidadeDeCorte> qualidade);

// A kerf typed into the job wins over the chart and the machine; a router tool wins over all.
double kerf_efetivo(const Machine* machine, const NestingConfig& config,
                    const std::optional<ResultadoDaConsulta>& consulta, const MachiningConfig* usinagem);

}  // namespace ravelin
