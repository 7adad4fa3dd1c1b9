#pragma once
// Small builders for the engine and strategy tests: kerf 0 unless changed, so boxes and
// sheets can be read in round millimetres.
#include <functional>
#include <string>

#include "core/nesting_config.h"
#include "core/part.h"
#include "core/part_instance.h"
#include "core/sheet.h"
#include "nesting/kerf.h"
#include "nesting/posicionamento_irregular.h"

namespace ravelin::teste {

inline NestingConfig config(std::function<void(NestingConfigCampos&)> mudar = {}) {
  NestingConfigCampos c;
  c.kerf_mm = 0;
  if (mudar) mudar(c);
  return NestingConfig(c);
}

inline PartPtr peca(const std::string& nome, double w, double h, int qtd = 1,
                    RotationPolicy r = RotationPolicy::QUARTER) {
  return Part::retangular(nome, w, h, {.quantidade = qtd, .rotacao_permitida = r});
}

inline SheetPtr chapa(double w, double h, int qtd = 1, double margem = 0.0, const std::string& nome = "") {
  return Sheet::criar({.largura_mm = w, .altura_mm = h, .quantidade = qtd, .margem_mm = margem, .nome = nome});
}

// An instance with its nesting outline, as the strategies build it.
inline PartInstance instancia(const PartPtr& p, const NestingConfig& c, int indice = 0) {
  return PartInstance(p, indice, inflar_para_nesting(*p, c));
}

// An instance fixed on a sheet at (x, y), turned by angulo.
inline Colocada colocar(const PartInstance& inst, double x, double y, double angulo = 0.0) {
  return Colocada{inst, angulo, x, y, translate(inst.rotated(angulo), x, y)};
}

}  // namespace ravelin::teste
