#pragma once
// Advice that compares a finished sheet job with what its cutting process demands and
// with the machine's controller dialect. Appended to every sheet-job report; no warning
// stops a cut or an export.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/cut_chart.h"
#include "core/enums.h"

namespace ravelin {

struct Layout;
struct Machine;
class NestingConfig;
class MachiningConfig;

// What the warnings read of a dialect.
struct DialetoDeclarado {
  std::string rotulo;
  std::vector<ProcessType> processos;  // empty: every process
  // Whether a job's holding tabs stay on the sheet on that machine (a thermal cut keeps
  // them only where the dialect switches the beam off over a tab); absent: not known.
  std::function<bool(const Machine&)> mantem_micro_juncoes{};
  // The dialect writes the controller's radius compensation words (G41/G42).
  bool compensacao_pelo_controlador = false;
};

// The dialect registry's lookup, which lives in the exporter layer: UnknownDialectError for
// a key it does not know.
using ConsultaDeDialeto = std::function<DialetoDeclarado(const std::string& dialeto)>;

// Set once by the exporter layer's start-up (the core does not link it); a second call is
// a std::logic_error. Without it the dialect check is left out.
void definir_consulta_de_dialeto(ConsultaDeDialeto consulta);
ConsultaDeDialeto consulta_de_dialeto();

// False only when the lookup knows the machine's dialect and that dialect cuts the holding
// tabs through on this machine, so the parts come loose: the program header, the report and
// the warnings say the same. True whenever it cannot tell (no lookup, an unknown dialect, a
// dialect that fails on the machine's parameters, which the export reports itself).
bool micro_juncoes_mantidas(const Machine& machine, const ConsultaDeDialeto& consulta);

// Controller compensation asked of a dialect that writes no compensation words: the
// contour runs on the drawing's line. The job's warnings and the program header say so.
std::string aviso_de_compensacao_ausente(const std::string& rotulo, double kerf_mm);
// Holding tabs of a thermal job on a dialect that cannot switch the beam off over them: the
// cut runs through them and the parts come loose.
std::string aviso_de_micro_juncoes_cortadas(const std::string& rotulo);

// The warnings of a job, in the order of the checks; none without a machine. `tabela` and
// `qualidade` are the cut chart and quality the tool paths read: the controller's
// compensation is judged with each sheet's kerf as its tool path takes it. What the tool
// cannot reach is no warning of these: each sheet's tool path names it (ToolPath::avisos).
std::vector<std::string> avisos_de_processo(const std::vector<Layout>& layouts, const Machine* machine,
                                            const NestingConfig* config, const MachiningConfig* usinagem,
                                            const std::optional<TabelaDeCorte>& tabela = std::nullopt,
                                            std::optional<QualidadeDeCorte> qualidade = std::nullopt);
std::vector<std::string> avisos_de_processo(const std::vector<Layout>& layouts, const Machine* machine,
                                            const NestingConfig* config, const MachiningConfig* usinagem,
                                            const ConsultaDeDialeto& consulta,
                                            const std::optional<TabelaDeCorte>& tabela = std::nullopt,
                                            std::optional<QualidadeDeCorte> qualidade = std::nullopt);

}  // namespace ravelin
