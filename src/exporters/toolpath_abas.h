#pragma once
// Holding tabs on the contours of a tool path: where the operator placed them by hand on
// an outer contour, else spread evenly, never over the pierce point. A tab in the tool path is
// the span the tool skips; the bridge it leaves is that span less one kerf.
#include <vector>

#include "exporters/toolpath.h"

namespace ravelin {

struct Layout;

// Tabs at the given starts, each taken floored modulo P, all min(length, P) wide.
std::vector<Aba> abas_em(double perimetro_mm, const std::vector<double>& inicios_mm, double comprimento_mm);
// `quantidade` tabs centred in equal intervals of the profile.
std::vector<Aba> distribuir_abas(double perimetro_mm, int quantidade, double comprimento_mm);
// The bridge of material that a tab's tool-up span leaves under the given kerf: the span less
// half the kerf at each end (never below 0), its start taken floored modulo P when P > 0.
Aba ponte_da_aba(const Aba& vao, double kerf_mm, double perimetro_mm);
// In place; each tab is the tool-up span of a bridge of the settings' tab length, so it is one
// kerf longer than the bridge and starts half a kerf before it. The layout only supplies the
// hand-placed bridge starts of outer contours.
void aplicar_abas(ToolPath& caminho, const MachiningConfig& usinagem, const Layout* layout = nullptr);

}  // namespace ravelin
