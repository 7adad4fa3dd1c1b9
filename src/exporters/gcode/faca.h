#pragma once
// Flat-bed knife tables on a CNC gantry: no spindle, the blade's own depth in one or more
// descents, and a turn height between cutting and travel where a tangential blade is
// lifted to turn. The corner turns and lifts are already in the tool path.
#include "exporters/gcode/base_post_processor.h"

namespace ravelin {

class FacaGCodePostProcessor : public BasePostProcessor {
 public:
  FacaGCodePostProcessor();

  // Records the machine's turn height, then the base generation.
  std::string generate(const Layout& layout, const Machine& machine, const NestingConfig* config = nullptr,
                       const OpcoesToolpath& opcoes = {}) override;

  std::string comentario(std::string_view texto) const override;
  Linhas cabecalho(const ToolPath& caminho, const Machine& machine) const override;
  Linhas rodape(const ToolPath& caminho, const Machine& machine) const override;
  Linhas iniciar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                       std::optional<double> z, int indice_passe) const override;
  Linhas finalizar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                         bool ultimo_passe) const override;
  // Every contour at the job's feed.
  double avanco_do_perfil(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;
  std::vector<std::optional<double>> profundidades(const Machine& machine, const ToolPath& caminho) const override;
  // The blade plunges, never dwells; it travels at the safe height.
  Perfuracao perfuracao(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;
  std::optional<double> altura_de_deslocamento(const ToolPath& caminho, const Machine& machine) const override;
  std::vector<MovimentoDoPasse> movimentos_do_passe(const CutContour& contorno, std::optional<double> z,
                                                     const ToolPath& caminho) const override;

  // The final blade depth in mm; `caminho` absent: a sheet of thickness 0.
  double profundidade_lamina(const Machine& machine, const ToolPath* caminho) const;
  int passes(const Machine& machine) const;
  double z_giro(const Machine& machine) const;

 private:
  double z_giro_ = 2.0;  // of the machine being generated
};

}  // namespace ravelin
