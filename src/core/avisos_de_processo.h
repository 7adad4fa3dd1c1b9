#pragma once
// Advice that compares a finished sheet job with what its cutting process demands and
// with the machine's controller dialect. Appended to every sheet-job report; no warning
// stops a cut or an export.
#include <functional>
#include <string>
#include <vector>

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
};

// The dialect registry's lookup, which lives in the exporter layer: UnknownDialectError for
// a key it does not know.
using ConsultaDeDialeto = std::function<DialetoDeclarado(const std::string& dialeto)>;

// Set once by the exporter layer's start-up (the core does not link it); a second call is
// a std::logic_error. Without it the dialect check is left out.
void definir_consulta_de_dialeto(ConsultaDeDialeto consulta);
ConsultaDeDialeto consulta_de_dialeto();

// The warnings of a job, in the order of the six checks; none without a machine.
std::vector<std::string> avisos_de_processo(const std::vector<Layout>& layouts, const Machine* machine,
                                            const NestingConfig* config, const MachiningConfig* usinagem);
std::vector<std::string> avisos_de_processo(const std::vector<Layout>& layouts, const Machine* machine,
                                            const NestingConfig* config, const MachiningConfig* usinagem,
                                            const ConsultaDeDialeto& consulta);

}  // namespace ravelin
