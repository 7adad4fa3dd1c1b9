/*
 * Declares a dialect that overrides the comment form, the rapid and cutting moves, the header and
 * footer, and the entry and exit of a cut, with the rest left to BasePostProcessor.
 */
#pragma once
// Fanuc 0i/30i: numbered blocks, trailing zeros kept, upper-case comments, two-digit
// compensation registers.
#include "exporters/gcode/base_post_processor.h"

namespace ravelin {

// registrar_dialetos looks dialects up as shared const objects, so these overrides are const and
// whatever varies per job reaches them through their arguments.
class FanucPostProcessor : public BasePostProcessor {
 public:
  FanucPostProcessor();
  std::string comentario(std::string_view texto) const override;
  std::string mover_rapido(Ponto ponto) const override;
  std::string cortar(Ponto ponto) const override;
  Linhas cabecalho(const ToolPath& caminho, const Machine& machine) const override;
  Linhas rodape(const ToolPath& caminho, const Machine& machine) const override;
  Linhas iniciar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                       std::optional<double> z, int indice_passe) const override;
  Linhas finalizar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                         bool ultimo_passe) const override;
  // Every contour at the job's feed.
  double avanco_do_perfil(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;
};

}  // namespace ravelin
