#pragma once
// Holding tabs on the contours of a tool path: where the operator placed them by hand on
// an outer contour, else spread evenly, never over the pierce point. A tab in the tool path is
// the span the tool skips; what holds the part is the neck of material between the tool's disc
// where it rises and its disc where it comes down, measured on the path the tool centre runs.
#include <vector>

#include "exporters/toolpath.h"

namespace ravelin {

struct Layout;

// Tabs at the given starts, each taken floored modulo P, all min(length, P) wide.
std::vector<Aba> abas_em(double perimetro_mm, const std::vector<double>& inicios_mm, double comprimento_mm);
// `quantidade` tabs centred in equal intervals of the profile.
std::vector<Aba> distribuir_abas(double perimetro_mm, int quantidade, double comprimento_mm);
// The bridge a tab's tool-up span stands for along its profile: the span less half a kerf at
// each end, its start taken modulo the profile (where a hand-placed bridge starts).
Aba ponte_da_aba(const std::vector<Ponto>& perfil, const Aba& vao, double kerf_mm);
// In place; each tab is the tool-up span that leaves a neck of the settings' tab length: the
// straight distance between where the tool centre rises and where it comes down is at least
// the bridge plus the kerf, and no other stretch of the full-depth path nearby comes closer.
// An automatic span slides within a quarter of its interval to where that holds, else grows;
// the count is held to what fits at a bridge plus a kerf in each half interval, and a tab that
// holds nowhere is left out, with a warning in `avisos`. A hand-placed bridge (the layout's,
// by placement) keeps its start. Under controller compensation the neck is measured on the
// path the controller runs, unless `controlador_compensa` says the program leaves the
// controller's compensation out (a dialect without its words): then the tool runs the profile.
// A bridge is the material every pass of the sheet leaves: a stretch within a kerf of another
// through-cut contour's centre (or a lead's), or within half a kerf of the sheet's edge, holds
// nothing, so a span there slides or grows off it, else goes to the nearest stretch that does,
// and a hand-placed one is measured on what is left of it. A hole whose slug holds another
// part is tabbed whatever `em_furos` says. The parts no bridge joins to the sheet's frame are
// named in `avisos`.
void aplicar_abas(ToolPath& caminho, const MachiningConfig& usinagem, const Layout* layout = nullptr,
                  bool controlador_compensa = true);

}  // namespace ravelin
