#pragma once
// What the cut really removes, checked against the placed parts before a machine program is
// written: a plan nested with a smaller kerf than the one the path cuts with would have the
// tool run into the neighbours, whatever the configurations say.
#include <optional>
#include <string>
#include <vector>

#include "core/enums.h"
#include "exporters/toolpath_geracao.h"

namespace ravelin {

struct Layout;
struct Machine;
class ToolpathsGuardados;
class NestingConfig;

// Where the tool's centre runs along one contour: the profile, or, when the controller
// compensates, the profile taken half the kerf to its left (outward on outer contours,
// inward on holes). A hole the controller cannot enter gives no path.
std::vector<std::vector<Point>> caminhos_do_centro(const CutContour& c, double kerf, bool pelo_controlador);

// The closest pair of parts of one sheet where the band a contour's path removes enters the
// other part by more than the chord tolerance of that sheet's kerf.
struct InvasaoDoCorte {
  int chapa = 0;
  std::string peca{};     // the part whose contour cuts into the other ("Nome#instância")
  std::string vizinha{};  // the part cut into
  double folga_mm = 0.0;  // between their outlines as placed
  double kerf_mm = 0.0;   // the sheet's effective kerf
  KerfCompensationMode compensacao = KerfCompensationMode::SOFTWARE;
  int outros_pares = 0;  // further pairs of the same sheet at fault
  // The two placements, their indices in the layout: names are for people and may repeat.
  int colocacao = -1;
  int colocacao_vizinha = -1;
  // Where each lies ("em X 10, Y 10"), when the two share a name; else empty.
  std::string onde{};
  std::string onde_vizinha{};
};

// The path of each through-cut contour as the controller runs it (the tool path's own
// profile; offset by half the kerf when the controller compensates, `controlador_compensa`
// and the mode "maquina"), grown by half the sheet's effective kerf, against every other
// part's outline as placed. A part is its placement: its own contours (`CutContour::colocacao`)
// are not checked against it, and engravings and leads are not checked; nothing is at kerf 0.
// `caminhos`: where the sheet's tool path is kept (the window's); absent: made anew.
std::optional<InvasaoDoCorte> invasao_do_corte(const Layout& layout, const Machine* machine,
                                               const NestingConfig* config, const OpcoesToolpath& opcoes,
                                               bool controlador_compensa, ToolpathsGuardados* caminhos = nullptr);

// One entry per sheet at fault, in layout order.
std::vector<InvasaoDoCorte> invasoes_do_corte(const std::vector<Layout>& layouts, const Machine* machine,
                                              const NestingConfig* config, const OpcoesToolpath& opcoes,
                                              bool controlador_compensa, ToolpathsGuardados* caminhos = nullptr);

}  // namespace ravelin
