#pragma once
// What the checkers' jobs are cut with, and a machine of each dialect that serves that process:
// shared by the runners and tests that write a plan in every dialect.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/enums.h"
#include "core/machine.h"
#include "core/machining.h"
#include "core/numeros.h"
#include "exporters/exporters.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/registro.h"

extern char** environ;

namespace ravelin::bench {

// What a job is cut with: a router's cutter (its diameter is the kerf) or a beam's kerf.
struct Corte {
  ProcessType processo = ProcessType::LASER;
  double kerf_mm = 0.2;
  KerfCompensationMode compensacao = KerfCompensationMode::SOFTWARE;

  bool fresa() const { return processo == ProcessType::ROUTER_CNC; }
  std::optional<MachiningConfig> usinagem() const {
    if (!fresa()) return std::nullopt;
    return MachiningConfig(MachiningConfigCampos{.tool = Tool(ToolCampos{.nome = "Fresa", .diametro_mm = kerf_mm})});
  }
  std::string nome() const {
    return std::string(valor(processo)) + "_" + texto_plano(kerf_mm) + "_" + std::string(valor(compensacao));
  }
};

// The dialects that serve a process, by key.
inline std::vector<std::string> dialetos_do_processo(ProcessType processo) {
  registrar_exportadores();
  std::vector<std::string> out;
  for (const auto& [chave, rotulo] : available_post_processors()) {
    const auto dialeto = get_post_processor(std::string_view(chave));  // a new instance: kept while read
    const std::vector<ProcessType>& processos = dialeto->processos;
    if (processos.empty() || std::find(processos.begin(), processos.end(), processo) != processos.end())
      out.push_back(chave);
  }
  return out;
}

// A machine of that dialect and process cutting with the kerf; the template dialect gets the
// library's profile for the process.
inline MachinePtr maquina_de(const std::string& dialeto, const Corte& corte) {
  auto m = std::make_shared<Machine>();
  m->nome = "Conferência " + dialeto;
  m->dialeto_controlador = dialeto;
  m->tipo_processo = corte.processo;
  m->kerf_padrao_mm = corte.kerf_mm;
  if (dialeto == "NC_TEMPLATE")
    m->parametros.definir("arquivo_template", std::string(corte.fresa()                              ? "linuxcnc_router"
                                                          : corte.processo == ProcessType::PLASMA ? "plasma_basico"
                                                                                                   : "grbl_laser"));
  if (dialeto == "PLASMA_GENERICO") m->parametros.definir("usar_thc", false);
  return m;
}

// Runs a checker and waits for it: its exit status, or -1 when it cannot start or does not end by
// itself.
inline int rodar(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int estado = 0;
  if (waitpid(pid, &estado, 0) != pid || !WIFEXITED(estado)) return -1;
  return WEXITSTATUS(estado);
}

}  // namespace ravelin::bench
