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

}  // namespace ravelin::teste
