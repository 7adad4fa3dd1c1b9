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

#include "core/numeros.h"
#include "core/project.h"
#include "cortes_de_conferencia.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/registro.h"
#include "services/export_service.h"
#include "services/nesting_service.h"

namespace ravelin::bench {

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
