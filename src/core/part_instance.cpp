#include "core/part_instance.h"

namespace ravelin {

std::pair<double, double> PartInstance::offset_para_nominal(double angulo_graus) const {
  Bounds nominal = part->rotated_bounds(angulo_graus);
  Bounds inflado = bounds(rotated(angulo_graus));
  return {(inflado.width() - nominal.width()) / 2, (inflado.height() - nominal.height()) / 2};
}

}  // namespace ravelin
