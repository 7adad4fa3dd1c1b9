#pragma once
// Stand-alone router controllers fed from a USB stick: the smallest RS-274 subset, a block
// estimate for their program-size limit, optional vacuum-table codes and pauses.
#include "exporters/gcode/base_post_processor.h"

namespace ravelin {

class NcStudioPostProcessor : public BasePostProcessor {
 public:
  NcStudioPostProcessor();
  Linhas cabecalho(const ToolPath& caminho, const Machine& machine) const override;
  Linhas rodape(const ToolPath& caminho, const Machine& machine) const override;
  Linhas iniciar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                       std::optional<double> z, int indice_passe) const override;
  Linhas finalizar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                         bool ultimo_passe) const override;
  // Every contour at the job's feed.
  double avanco_do_perfil(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;
  // A router program, whatever the process: no dwell.
  Perfuracao perfuracao(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;

  // Motion blocks of the program: points × passes plus four blocks per contour and pass.
  long long contar_blocos(const ToolPath& caminho, const Machine& machine) const;
  // A code parameter trimmed; empty when absent.
  std::string _codigo(const Machine& machine, std::string_view chave) const;
};

class WeihongPostProcessor : public NcStudioPostProcessor {
 public:
  WeihongPostProcessor();
};

}  // namespace ravelin
