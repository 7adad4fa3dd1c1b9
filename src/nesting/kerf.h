#pragma once
// The kerf as a geometric offset: the collision outline grown by half the kerf plus half
// the gap before nesting, and the tool-path outline grown by half the kerf at export.
#include <vector>

#include "core/offset_de_corte.h"
#include "core/enums.h"
#include "core/geometry.h"

namespace ravelin {

class Part;
class NestingConfig;

// The part's collision outline. It always contains the nominal outline grown by
// (kerf + gap) / 2: where simplification cut a corner or replaced a curve by chords, the
// outline grows further by the deviation it introduced, so two neighbours never come closer
// than kerf + gap. A rectangle keeps its exact size (100 × 50 at kerf 0.2 gives 100.2 × 50.2).
// DegenerateGeometryError "Falha ao aplicar kerf na peça '<nome>': <causa>" when nothing is left.
Polygon inflar_para_nesting(const Part& part, const NestingConfig& config);

// Tool-path outlines: grown by half the kerf with round joins in "software" mode (holes
// shrink), else the outline alone; a degenerate offset cuts the nominal outline.
std::vector<Polygon> compensar_contorno_para_corte(
    const Polygon& poly, double kerf_mm, KerfCompensationMode modo = KerfCompensationMode::SOFTWARE);

// The polygon simplified by `tolerancia_mm` together with how far the original outline
// lies outside it at most (0 when nothing changed); the original with 0 when the
// simplification cannot be traced back to the original's vertices.
struct SimplificacaoMedida {
  Polygon polygon;
  double desvio_mm = 0.0;
};
SimplificacaoMedida simplificar_medindo(const Polygon& polygon, double tolerancia_mm);

}  // namespace ravelin
