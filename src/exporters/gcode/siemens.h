#pragma once
// Siemens SINUMERIK 840D/828D: ";" comments, a program name from the project and the
// sheet, operator messages with MSG.
#include "exporters/gcode/base_post_processor.h"

namespace ravelin {

class SiemensPostProcessor : public BasePostProcessor {
 public:
  SiemensPostProcessor();
  std::string comentario(std::string_view texto) const override;
  std::string mensagem(std::string_view texto) const;
  Linhas cabecalho(const ToolPath& caminho, const Machine& machine) const override;
  Linhas rodape(const ToolPath& caminho, const Machine& machine) const override;
  Linhas iniciar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                       std::optional<double> z, int indice_passe) const override;
  Linhas finalizar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                         bool ultimo_passe) const override;
  // Every contour at the job's feed.
  double avanco_do_perfil(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;
};

// "SUPORTE_2_5MM_01" for the project "Suporte 2.5mm", sheet 1; "RAVELIN_01" without a name.
std::string nome_de_programa_siemens(std::string_view nome_projeto, int numero_chapa);

}  // namespace ravelin
