#pragma once
// Lead-in and lead-out of one contour: a corner and a direction into the scrap where the
// lead stays on the sheet and out of every part, tried from the sharpest corner down.
#include <numbers>
#include <optional>
#include <vector>

#include "core/process_profiles.h"
#include "exporters/toolpath.h"

namespace ravelin {

class Vizinhanca;

namespace lead {
inline constexpr double TOLERANCIA_ARCO_MM = 0.005;
inline constexpr double PASSO_ARCO_MIN_GRAUS = 5.0;
inline constexpr double PASSO_ARCO_MAX_GRAUS = 45.0;
inline constexpr double VARREDURA_ARCO_RAD = std::numbers::pi / 2;
}  // namespace lead

struct ParametrosLead {
  double lead_in_mm = 0.0;
  double lead_out_mm = 0.0;
  FormaLead forma = FormaLead::ARCO;
  // Under the controller's compensation, the kerf it runs each lead aside by half of; the
  // part's own outlines grown by that half are then in the neighbourhood as its own.
  double kerf_do_controlador_mm = 0.0;
};

// The sheet rectangle from (0, 0); leads may reach its edge.
struct LimitesChapa {
  double largura_mm = 0.0;
  double altura_mm = 0.0;
  bool contem(Ponto p) const { return p.x >= 0.0 && p.y >= 0.0 && p.x <= largura_mm && p.y <= altura_mm; }
};

// The lead points without the vertex: arriving ones come before it in travel order,
// leaving ones after. A quarter arc when `arco` and the tangent allow, else one point.
std::vector<Ponto> pontos_do_lead(Ponto vertice, Ponto direcao, double comprimento_mm, std::optional<Ponto> tangente,
                                  bool arco, bool chegando);

// The contour's points hold its closed, oriented ring; on success they become lead-in,
// ring started at the chosen corner, lead-out. Without room the contour is left as it is.
// `vizinhanca` may be null: an empty sheet, nothing to cross. The outlines it holds for the
// placement `dono` are passed over (see Vizinhanca).
void aplicar_leads(CutContour& contorno, const ParametrosLead& parametros, const Vizinhanca* vizinhanca,
                   const LimitesChapa& chapa, int dono = -1);

}  // namespace ravelin
