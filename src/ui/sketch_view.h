#pragma once
// Drawing parts by hand: the sketch dialog makes standard shapes from typed measures and
// sends each part at once; the contour editor gives an existing part a new outline or
// treats its corners.
#include "ui/sketch_view/comum.h"
#include "ui/sketch_view/contorno.h"
#include "ui/sketch_view/desenho.h"
