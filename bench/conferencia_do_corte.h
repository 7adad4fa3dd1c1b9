#pragma once
// A job nested through the nesting service and written in every dialect that serves its
// process, laid out in a folder for the check that knows nothing of the program's own
// (scripts/conferir_programas.py): the placed nominal outlines of each sheet, the kerf and
// gap they were nested with, the kerf and compensation they are cut with, and one program per
// dialect and sheet. Shared by the bench runner and the suite's small case.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/enums.h"
#include "core/machine.h"
#include "core/machining.h"
#include "core/numeros.h"
#include "core/project.h"
#include "exporters/exporters.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/registro.h"
#include "services/export_service.h"
#include "services/nesting_service.h"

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

// The job nested through the service for that cut: the typed kerf is the cut's, the service
// spaces the parts by what the paths will cut with.
inline NestingResult aninhar(Project& projeto, const Corte& corte, ProgressCallback progresso = {}) {
  projeto.machine = maquina_de(dialetos_do_processo(corte.processo).front(), corte);
  projeto.config.kerf_mm = corte.kerf_mm;
  projeto.config.compensacao_kerf = corte.compensacao;
  return NestingService().otimizar_projeto(projeto, std::move(progresso), {}, CorteDoJob{.usinagem = corte.usinagem()});
}

inline nlohmann::ordered_json anel_em_json(const Contour& anel) {
  nlohmann::ordered_json pontos = nlohmann::ordered_json::array();
  for (const Point& p : anel) pontos.push_back({p.x, p.y});
  return pontos;
}

// What one program's writing came to.
struct Escrita {
  std::string dialeto;
  std::string recusa;  // empty: written
};

// Every sheet of the plan in every dialect of the process, under pasta/DIALETO/, and caso.json
// beside them; a dialect whose export is refused is reported and has no program.
inline std::vector<Escrita> escrever_caso(const std::filesystem::path& pasta, const std::string& nome,
                                          const Project& projeto, const Corte& corte) {
  namespace fs = std::filesystem;
  fs::create_directories(pasta);
  nlohmann::ordered_json caso;
  caso["nome"] = nome;
  caso["processo"] = std::string(valor(corte.processo));
  caso["kerf_mm"] = corte.kerf_mm;
  caso["compensacao"] = std::string(valor(corte.compensacao));
  const NestingConfig& do_plano = *projeto.result->config;
  caso["kerf_nesting_mm"] = do_plano.kerf_mm;
  caso["separacao_mm"] = do_plano.separacao_mm;
  nlohmann::ordered_json chapas = nlohmann::ordered_json::array();
  for (const Layout& l : projeto.result->layouts) {
    nlohmann::ordered_json pecas = nlohmann::ordered_json::array();
    for (const Placement& p : l.placements) {
      const Polygon g = p.geometry();
      nlohmann::ordered_json furos = nlohmann::ordered_json::array();
      for (const Contour& f : g.holes()) furos.push_back(anel_em_json(f));
      pecas.push_back({{"nome", p.nome()}, {"exterior", anel_em_json(g.exterior())}, {"furos", furos}});
    }
    chapas.push_back({{"numero", l.numero}, {"pecas", pecas}});
  }
  caso["chapas"] = chapas;

  std::vector<Escrita> escritas;
  nlohmann::ordered_json programas = nlohmann::ordered_json::array();
  const ExportService servico(corte.usinagem(), std::nullopt, projeto.config);
  for (const std::string& dialeto : dialetos_do_processo(corte.processo)) {
    Project com_a_maquina = projeto;
    com_a_maquina.machine = maquina_de(dialeto, corte);
    const bool compensa = get_post_processor(std::string_view(dialeto))->compensacao_pelo_controlador &&
                          corte.compensacao == KerfCompensationMode::MAQUINA;
    Escrita e{dialeto, {}};
    try {
      const auto escritos = servico.exportar_projeto(com_a_maquina, "gcode", pasta / dialeto / "plano");
      for (std::size_t k = 0; k < escritos.size(); ++k)
        programas.push_back({{"dialeto", dialeto},
                             {"arquivo", fs::relative(escritos[k], pasta).string()},
                             {"chapa", projeto.result->layouts[k].numero},
                             {"compensa_controlador", compensa}});
    } catch (const RavelinError& erro) {
      e.recusa = erro.what();
    }
    escritas.push_back(std::move(e));
  }
  caso["programas"] = programas;
  std::ofstream(pasta / "caso.json") << caso.dump(1) << '\n';
  return escritas;
}

}  // namespace ravelin::bench
