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
// The bridge of material that a tab's tool-up span leaves on its profile under the given kerf:
// the stretch of the span that the tool's disc at either end of it does not reach (half a kerf
// in from each end on a straight run), its start taken modulo the profile.
Aba ponte_da_aba(const std::vector<Ponto>& perfil, const Aba& vao, double kerf_mm);
// In place; each tab is the tool-up span of a bridge of the settings' tab length: one kerf
// longer than the bridge and centred on it, longer where the path turns near the bridge's
// ends. The layout only supplies the hand-placed bridge starts of outer contours.
void aplicar_abas(ToolPath& caminho, const MachiningConfig& usinagem, const Layout* layout = nullptr);

}  // namespace ravelin
