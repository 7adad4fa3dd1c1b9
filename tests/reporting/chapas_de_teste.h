#pragma once
// Sheet layouts placed by hand for the sheet report's tests, and a job of three sheets.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/layout.h"
#include "core/machine.h"
#include "core/material.h"
#include "core/nesting_result.h"
#include "core/part.h"
#include "core/sheet.h"
#include "nesting/sobra.h"

namespace ravelin::teste {

// 1 kg/m² per mm of thickness at 1000 kg/m³; priced when `custo` is given.
inline MaterialPtr material(const std::string& nome, std::optional<double> custo_por_m2 = std::nullopt,
                            std::optional<double> densidade = 1000.0) {
  return std::make_shared<Material>(Material{.nome = nome, .densidade_kg_m3 = densidade, .custo_por_m2 = custo_por_m2});
}

inline SheetPtr chapa(double largura, double altura, MaterialPtr m = nullptr, double espessura = 6.0) {
  return Sheet::criar({.largura_mm = largura, .altura_mm = altura, .espessura_mm = espessura, .material = std::move(m)});
}

inline PartPtr retangulo(const std::string& nome, double w, double h) { return Part::retangular(nome, w, h); }

// A remnant's safe rectangle on its sheet, with its L outline when given.
inline Sobra sobra(double x, double y, double largura, double altura, Contour contorno = {}) {
  Sobra s;
  s.x_mm = x, s.y_mm = y, s.largura_mm = largura, s.altura_mm = altura;
  s.contorno = std::move(contorno);
  return s;
}

inline Layout layout(SheetPtr s, std::vector<Placement> pl, int numero = 1) {
  Layout l{.sheet = std::move(s), .placements = std::move(pl)};
  l.numero = numero;
  return l;
}

inline Machine laser() {
  Machine m;
  m.nome = "Laser 1";
  m.tipo_processo = ProcessType::LASER;
  return m;
}

// Three 1000 × 500 sheets of priced MDF: sheet 1 holds "Porta" and "Lateral", sheet 2
// "Lateral" twice, sheet 3 "Prateleira" first met there and "Porta" again.
inline NestingResult job_de_tres_chapas() {
  const auto mdf = material("MDF", 50.0);
  const auto porta = retangulo("Porta", 400, 300), lateral = retangulo("Lateral", 300, 200),
             prateleira = retangulo("Prateleira", 600, 100);
  NestingResult r;
  r.layouts = {layout(chapa(1000, 500, mdf), {Placement(porta, 0, 0), Placement(lateral, 450, 0)}, 1),
               layout(chapa(1000, 500, mdf), {Placement(lateral, 0, 0), Placement(lateral, 0, 250, 0, 1)}, 2),
               layout(chapa(1000, 500, mdf), {Placement(prateleira, 0, 0), Placement(porta, 0, 150, 0, 1)}, 3)};
  r.estrategia = "retangular";
  r.tempo_s = 1.25;
  return r;
}

}  // namespace ravelin::teste
