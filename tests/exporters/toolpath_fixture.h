#pragma once
// Small sheets, parts and machines for the tool-path tests.
#include <memory>
#include <string>
#include <vector>

#include "core/layout.h"
#include "core/machine.h"
#include "core/material.h"
#include "core/nesting_config.h"
#include "core/part.h"
#include "core/sheet.h"

namespace ravelin::teste {

inline SheetPtr chapa(double largura = 1000, double altura = 1000, std::string material = "",
                      double espessura = 3.0) {
  SheetCampos c{.largura_mm = largura, .altura_mm = altura, .espessura_mm = espessura};
  if (!material.empty()) c.material = std::make_shared<Material>(Material{.nome = material});
  return Sheet::criar(c);
}

inline PartPtr retangulo(std::string nome, double w, double h) { return Part::retangular(std::move(nome), w, h); }

inline PartPtr com_furo(std::string nome, double w, double h, double furo_x, double furo_y, double furo_w,
                        double furo_h) {
  const Contour furo{{furo_x, furo_y}, {furo_x + furo_w, furo_y}, {furo_x + furo_w, furo_y + furo_h},
                     {furo_x, furo_y + furo_h}};
  return Part::criar({.nome = std::move(nome), .geometry = make_polygon({{0, 0}, {w, 0}, {w, h}, {0, h}}, {furo})});
}

inline Machine maquina(ProcessType tipo, double kerf = 0.2, Parametros p = {}) {
  Machine m;
  m.nome = "Mesa 1";
  m.tipo_processo = tipo;
  m.kerf_padrao_mm = kerf;
  m.parametros = std::move(p);
  return m;
}

// Kerf from the machine, outlines left nominal: the leads sit on the drawn corners.
inline NestingConfig sem_compensacao() {
  return NestingConfig({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::NENHUMA});
}

inline Layout layout(SheetPtr s, std::vector<Placement> pl, int numero = 1) {
  Layout l{.sheet = std::move(s), .placements = std::move(pl)};
  l.numero = numero;
  return l;
}

// Squares of 130 in a 3 x 3 grid on an 18 mm sheet, a kerf apart as the engine spaces them for
// the cut: every inner edge is a groove two parts share, and the middle square has no other.
inline Layout grade_de_quadrados(double kerf) {
  std::vector<Placement> pl;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      pl.emplace_back(retangulo("Q" + std::to_string(1 + i + 3 * j), 130, 130), 50 + i * (130 + kerf),
                      50 + j * (130 + kerf));
  return layout(chapa(700, 700, "", 18.0), std::move(pl));
}

// A frame whose 200 x 200 hole carries a part whose hole carries a smaller one, and a door
// with a hole and an engraving on it, the layout listing the outer parts first.
inline Layout pecas_aninhadas(bool com_gravacao = true) {
  std::vector<Placement> pl{Placement(com_furo("Moldura", 400, 400, 100, 100, 200, 200), 10, 10),
                            Placement(com_furo("Porta", 300, 200, 200, 120, 50, 50), 450, 10),
                            Placement(com_furo("Miolo", 150, 150, 45, 45, 60, 60), 135, 135),
                            Placement(retangulo("Pino", 30, 30), 195, 195)};
  if (com_gravacao)
    pl.emplace_back(Part::retangular("Logo", 60, 20, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1.0}), 470, 40);
  return layout(chapa(1000, 600), std::move(pl));
}

// The order `pecas_aninhadas` is cut in: innermost first, each part before the hole that
// frees it, the engraving before the door's hole and outer contour.
inline std::vector<std::string> ordem_das_aninhadas(bool com_gravacao = true) {
  std::vector<std::string> o{"Pino externo",  "Miolo furo",     "Miolo externo", "Moldura furo",
                             "Moldura externo", "Logo marcacao", "Porta furo",    "Porta externo"};
  if (!com_gravacao) o.erase(o.begin() + 5);
  return o;
}

}  // namespace ravelin::teste
