#pragma once
// A three-sheet job planned by the real engine on a small budget: two wide tops take a sheet
// each, and the third sheet holds one door alone, so its remnant is an L.
#include <string>

#include "core/geometry.h"
#include "core/nesting_config.h"
#include "core/part.h"
#include "core/project.h"
#include "core/sheet.h"
#include "services/nesting_service.h"

namespace ravelin::teste {

inline Project projeto_do_motor(const std::string& nome) {
  Project p;
  p.nome = nome;
  p.config = NestingConfig({.qualidade = NestingQuality::RAPIDA, .tempo_limite_s = 2, .sobras_irregulares = true});
  p.result = NestingService().otimizar(
      {Part::criar({.nome = "Tampo", .geometry = rectangle(900, 450), .quantidade = 2}),
       Part::criar({.nome = "Porta", .geometry = rectangle(600, 300), .quantidade = 1})},
      {Sheet::criar({.largura_mm = 1000, .altura_mm = 500, .espessura_mm = 15, .quantidade = 3})}, p.config);
  return p;
}

}  // namespace ravelin::teste
