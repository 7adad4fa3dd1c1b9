#pragma once
// Minimal RS-274: only G0, G1, G4, M2, M3, M5, F and S, for a controller nobody knows.
#include "exporters/gcode/base_post_processor.h"

namespace ravelin {

class GCodeGenericoPostProcessor : public BasePostProcessor {
 public:
  GCodeGenericoPostProcessor();
  Linhas cabecalho(const ToolPath& caminho, const Machine& machine) const override;
  Linhas rodape(const ToolPath& caminho, const Machine& machine) const override;
  Linhas iniciar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                       std::optional<double> z, int indice_passe) const override;
  Linhas finalizar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                         bool ultimo_passe) const override;
  // Every contour at the job's feed.
  double avanco_do_perfil(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;
};

// The spindle speed as a whole number, the fraction cut off.
std::string texto_rpm(double rpm);

}  // namespace ravelin
