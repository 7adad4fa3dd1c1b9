/*
 * Measures the physical piece and words its size for display, both depending on whether an outline
 * was grown.
 */
#include "nesting/sobra.h"

#include <cmath>

#include "core/numeros.h"

namespace ravelin {

double Sobra::area_bruta_mm2() const {
  if (contorno.empty()) return area_mm2();
  // The sign follows the winding direction; only magnitude matters.
  return std::fabs(signed_area(contorno));
}

std::string Sobra::descricao() const {
  std::string texto = texto_fixo(largura_mm, 0) + " × " + texto_fixo(altura_mm, 0) + " mm";
  if (eh_irregular()) texto += " em L";
  return texto;
}

}  // namespace ravelin
