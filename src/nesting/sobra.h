#pragma once
// One reusable sheet remnant with its place on the source sheet.
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/sheet.h"

namespace ravelin {

struct Sobra {
  double x_mm = 0.0;  // lower-left corner of the safe rectangle, source-sheet coordinates
  double y_mm = 0.0;
  double largura_mm = 0.0;  // unrounded
  double altura_mm = 0.0;
  SheetPtr sheet;  // the remnant as a stock record, ready to store
  int numero_chapa = 1;
  // The grown (L, step or T) outline in sheet coordinates, rounded to three decimals, the
  // first vertex not repeated; empty for a plain rectangle.
  Contour contorno;

  bool eh_irregular() const { return !contorno.empty(); }
  // The safe rectangle, never the outline: totals never promise material that needs cutting.
  double area_mm2() const { return largura_mm * altura_mm; }
  // The physical piece the operator separates.
  double area_bruta_mm2() const;
  // "600 × 1000 mm", then " em L" for a grown remnant.
  std::string descricao() const;
};

}  // namespace ravelin
