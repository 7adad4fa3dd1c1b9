#pragma once
// The area a ring that crosses itself encloses, read by its winding as a drawing program
// fills it, instead of the repair's largest piece: no lobe of what a person drew is lost.
#include <vector>

#include "core/geometry.h"

namespace ravelin {

// The pieces of the area that `anel` winds around (nonzero winding; even-odd with
// `par_impar`), rebuilt by Clipper's union: each piece a valid polygon, the gaps inside it as
// its holes, pieces meeting at most at points (a gap that touches its piece's outline at two
// points cuts the piece in two). The drawn points stay as drawn. Refused with
// ExcessoDeCruzamentos when its crossings cost the union more than LIMITE_CRUZAMENTOS
// (custo_da_uniao); GeometryError for a point beyond the kernel's range.
std::vector<Polygon> pedacos_do_preenchimento(const Contour& anel, bool par_impar = false);

}  // namespace ravelin
