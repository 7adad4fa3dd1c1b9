#pragma once
// Holding tabs on the contours of a tool path: where the operator placed them by hand on
// an outer contour, else spread evenly, never over the pierce point.
#include <vector>

#include "exporters/toolpath.h"

namespace ravelin {

struct Layout;

// Tabs at the given starts, each taken floored modulo P, all min(length, P) wide.
std::vector<Aba> abas_em(double perimetro_mm, const std::vector<double>& inicios_mm, double comprimento_mm);
// `quantidade` tabs centred in equal intervals of the profile.
std::vector<Aba> distribuir_abas(double perimetro_mm, int quantidade, double comprimento_mm);
// In place; the layout only supplies the hand-placed starts of outer contours.
void aplicar_abas(ToolPath& caminho, const MachiningConfig& usinagem, const Layout* layout = nullptr);

}  // namespace ravelin
