#pragma once
// The area a ring that crosses itself encloses, read by its winding as a drawing program
// fills it, instead of the repair's largest piece: no lobe of what a person drew is lost.
#include <vector>

#include "core/geometry.h"

namespace ravelin {

// The rings of the area that `anel` winds around (nonzero winding; even-odd with
// `par_impar`), rebuilt by Clipper's union and split at every point where one touches
// itself, so that each is simple and they meet at most at points: the filled ones
// counter-clockwise, the gaps inside them clockwise, none with its closing point. Refused
// with ExcessoDeCruzamentos when its crossings cost the union more than LIMITE_CRUZAMENTOS
// (custo_da_uniao); GeometryError for a point beyond the kernel's range.
std::vector<Contour> aneis_do_preenchimento(const Contour& anel, bool par_impar = false);

}  // namespace ravelin
