#pragma once
// Figures of the contour editor's readouts: fixed decimals with a decimal comma, whatever
// the system language.
#include <algorithm>
#include <string>

#include "core/numeros.h"

namespace ravelin {

inline std::string texto_com_virgula(double v, int casas) {
  std::string texto = texto_fixo(v, casas);
  std::replace(texto.begin(), texto.end(), '.', ',');
  return texto;
}

}  // namespace ravelin
