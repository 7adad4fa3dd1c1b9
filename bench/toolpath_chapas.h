#pragma once
// The sheets and machines the tool-path benchmark times; the identity test of the tool
// path writes the same ones at a smaller count, so both look at one workload.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/layout.h"
#include "core/machine.h"
#include "core/machining.h"
#include "core/nesting_config.h"
#include "core/part.h"
#include "core/sheet.h"
#include "exporters/toolpath_geracao.h"

namespace ravelin::bancada {

// Plates of 40 x 30 mm with a round hole and a square one, 2 mm apart, in rows of 20.
inline Layout chapa_de_placas(int pecas) {
  Contour redondo, quadrado{{26, 10}, {34, 10}, {34, 18}, {26, 18}};
  for (int k = 0; k < 24; ++k) {
    const double a = k * std::numbers::pi / 12;
    redondo.push_back({12 + 6 * std::cos(a), 15 + 6 * std::sin(a)});
  }
  const PartPtr p =
      Part::criar({.nome = "Flange", .geometry = make_polygon({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, {redondo, quadrado})});
  Layout l{.sheet = Sheet::criar({.largura_mm = 20 * 42.0, .altura_mm = std::ceil(pecas / 20.0) * 32.0})};
  for (int i = 0; i < pecas; ++i) l.placements.emplace_back(p, (i % 20) * 42.0, (i / 20) * 32.0, 0.0, i);
  return l;
}

// One way of cutting the sheet: the machine (none: the defaults), the job and its options.
struct Corte {
  std::string nome;
  bool com_maquina = false;
  Machine maquina{};
  NestingConfig config{};
  OpcoesToolpath opcoes{};

  const Machine* machine() const { return com_maquina ? &maquina : nullptr; }
};

inline std::vector<Corte> cortes() {
  std::vector<Corte> c(3);
  c[0].nome = "plasma";
  c[0].com_maquina = true;
  c[0].maquina.nome = "Plasma";
  c[0].maquina.tipo_processo = ProcessType::PLASMA;
  c[0].maquina.kerf_padrao_mm = 1.5;
  c[0].maquina.parametros.definir("lead_forma", std::string("arco"));
  c[0].config = NestingConfig({.kerf_mm = 0.0});

  c[1].nome = "router";
  c[1].com_maquina = true;
  c[1].maquina.nome = "Router";
  c[1].maquina.tipo_processo = ProcessType::ROUTER_CNC;
  c[1].maquina.kerf_padrao_mm = 1.5;
  c[1].maquina.parametros.definir("lead_in_mm", 5.0);
  c[1].maquina.parametros.definir("lead_out_mm", 5.0);
  c[1].config = NestingConfig({.kerf_mm = 0.0});
  MachiningConfigCampos u;
  u.tool = Tool(ToolCampos{.nome = "Fresa 1.5", .diametro_mm = 1.5});
  u.abas = TabConfig(TabConfigCampos{.ativas = true, .comprimento_mm = 4.0, .perimetro_minimo_mm = 20.0,
                                     .em_furos = true});
  c[1].opcoes.usinagem = MachiningConfig(u);

  c[2].nome = "sem_maquina";
  return c;
}

}  // namespace ravelin::bancada
