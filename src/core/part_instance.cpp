#include "core/part_instance.h"

#include <cmath>

namespace ravelin {

namespace {

// Along one axis: `exato` the collision box's growth before the nominal part, `total` its whole
// growth. A box grown alike on both sides keeps the centred offset it always had, to the bit.
double desvio_no_eixo(double exato, double total) {
  return std::abs(2 * exato - total) <= TOL ? total / 2 : exato;
}

}  // namespace

std::pair<double, double> PartInstance::offset_para_nominal(double angulo_graus) const {
  const Point nominal = part->canto_girado(angulo_graus);
  const Point inflado = memo_->canto_girado(geometria_, angulo_graus);
  const Bounds caixa_nominal = part->rotated_bounds(angulo_graus);
  const Bounds caixa_inflada = bounds(rotated(angulo_graus));
  return {desvio_no_eixo(nominal.x - inflado.x, caixa_inflada.width() - caixa_nominal.width()),
          desvio_no_eixo(nominal.y - inflado.y, caixa_inflada.height() - caixa_nominal.height())};
}

}  // namespace ravelin
