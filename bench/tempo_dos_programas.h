#pragma once
// A workshop sheet written in every dialect of its process, laid out in a folder for the check
// of the time (scripts/conferir_tempos.py): each program and, beside it, the unrounded time the
// tool path promises for it (the figure the header, the report and the simulation show). Shared
// by the bench runner, which writes every dialect, and the suite's few cases.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/layout.h"
#include "core/nesting_config.h"
#include "core/part.h"
#include "core/sheet.h"
#include "cortes_de_conferencia.h"
#include "exporters/toolpath_geracao.h"
#include "pecas_com_abas.h"

namespace ravelin::bench {

// One way of cutting the sheet: the cut, whether the parts are held by tabs (a router's
// bridges, a beam's micro-joints), and machine parameters of its own, named by `sufixo`.
struct CasoDeTempo {
  Corte corte;
  bool abas = false;
  Parametros parametros{};
  std::string sufixo{};

  std::string nome() const { return corte.nome() + (abas ? "_abas" : "") + sufixo; }
};

inline double espessura_de(ProcessType processo) {
  switch (processo) {
    case ProcessType::ROUTER_CNC: return 18.0;
    case ProcessType::PLASMA: return 6.0;
    case ProcessType::WATERJET: return 10.0;
    default: return 3.0;
  }
}

// Cabinet panels, a door, drawer fronts and small blocks, a frame with a square window and a
// round hole, an L with a concave corner and a disc, 40 mm apart on a 2440 x 1220 sheet.
inline Layout chapa_de_tempo(ProcessType processo) {
  Layout l{.sheet = Sheet::criar({.largura_mm = 2440, .altura_mm = 1220, .espessura_mm = espessura_de(processo)})};
  const PartPtr disco = Part::criar({.nome = "Disco", .geometry = make_polygon(bancada::poligono_redondo(120, 120, 120))});
  const auto por = [&](PartPtr p, double x, double y, int instancia = 0) { l.placements.emplace_back(p, x, y, 0.0, instancia); };
  const PartPtr lateral = Part::retangular("Lateral", 720, 560), gaveta = Part::retangular("Gaveta", 500, 150);
  por(lateral, 40, 40);
  por(lateral, 800, 40, 1);
  por(Part::retangular("Porta", 700, 396), 1560, 40);
  por(bancada::moldura(), 40, 660);
  por(bancada::esquadro(), 380, 660);
  por(disco, 680, 660);
  por(gaveta, 1000, 660);
  por(gaveta, 1000, 850, 1);
  for (int i = 0; i < 4; ++i) por(bancada::taco(), 1560 + i * 80.0, 660, i);
  return l;
}

// The dialect's machine for the case, with speeds of its process and, on a beam, a pierce
// delay that the programs dwell.
inline Machine maquina_de_tempo(const std::string& dialeto, const CasoDeTempo& caso) {
  Machine m = *maquina_de(dialeto, caso.corte);
  switch (caso.corte.processo) {
    case ProcessType::ROUTER_CNC: m.velocidade_deslocamento_mm_min = 10000; break;
    case ProcessType::PLASMA:
      m.velocidade_corte_mm_min = 2500;
      m.velocidade_deslocamento_mm_min = 12000;
      break;
    case ProcessType::WATERJET:
      m.velocidade_corte_mm_min = 600;
      m.velocidade_deslocamento_mm_min = 8000;
      break;
    default:
      m.velocidade_corte_mm_min = 4000;
      m.velocidade_deslocamento_mm_min = 20000;
      break;
  }
  if (!caso.corte.fresa()) m.parametros.definir("pierce_delay_s", 0.8);
  for (const auto& [chave, valor] : caso.parametros) m.parametros.definir(chave, valor);
  return m;
}

inline OpcoesToolpath opcoes_de_tempo(const CasoDeTempo& caso) {
  OpcoesToolpath o{.nome_projeto = caso.nome()};
  const TabConfig abas(TabConfigCampos{.ativas = caso.abas, .em_furos = true});
  if (caso.corte.fresa())
    o.usinagem = caso.corte.usinagem()->copy([&](MachiningConfigCampos& u) { u.abas = abas; });
  else if (caso.abas)
    o.usinagem = MachiningConfig(MachiningConfigCampos{.abas = abas, .apenas_abas = true});
  return o;
}

inline NestingConfig config_de_tempo(const CasoDeTempo& caso) {
  return NestingConfig({.kerf_mm = caso.corte.kerf_mm, .compensacao_kerf = caso.corte.compensacao});
}

// The template dialect writes the lines of its machine file, which the estimate cannot know.
inline bool escreve_outros_movimentos(const std::string& dialeto) { return dialeto == "NC_TEMPLATE"; }

struct ProgramaDeTempo {
  std::string dialeto;
  double estimativa_s = 0.0;
  std::string recusa;  // empty: written
};

// The sheet in every dialect given, under pasta/DIALETO.nc, and tempos.json beside them.
inline std::vector<ProgramaDeTempo> escrever_tempos(const std::filesystem::path& pasta, const std::string& nome,
                                                    const CasoDeTempo& caso, const std::vector<std::string>& dialetos) {
  std::filesystem::create_directories(pasta);
  const Layout layout = chapa_de_tempo(caso.corte.processo);
  const NestingConfig config = config_de_tempo(caso);
  const OpcoesToolpath opcoes = opcoes_de_tempo(caso);
  nlohmann::ordered_json programas = nlohmann::ordered_json::array();
  std::vector<ProgramaDeTempo> escritos;
  for (const std::string& dialeto : dialetos) {
    const Machine m = maquina_de_tempo(dialeto, caso);
    ProgramaDeTempo p{dialeto, 0.0, {}};
    try {
      const std::string programa = get_post_processor(std::string_view(dialeto))->generate(layout, m, &config, opcoes);
      p.estimativa_s = gerar_toolpath(layout, &m, &config, opcoes).tempo_estimado_s(m);
      std::ofstream(pasta / (dialeto + ".nc"), std::ios::binary) << programa;
      programas.push_back({{"arquivo", dialeto + ".nc"},
                           {"dialeto", dialeto},
                           {"deslocamento_mm_min", m.velocidade_deslocamento_mm_min},
                           {"diametro_mm", caso.corte.kerf_mm},
                           {"estimativa_s", p.estimativa_s},
                           {"outros_movimentos", escreve_outros_movimentos(dialeto)}});
    } catch (const std::exception& e) {
      p.recusa = e.what();
    }
    escritos.push_back(std::move(p));
  }
  nlohmann::ordered_json caso_json{{"nome", nome}, {"programas", programas}};
  std::ofstream(pasta / "tempos.json") << caso_json.dump(1) << '\n';
  return escritos;
}

}  // namespace ravelin::bench
