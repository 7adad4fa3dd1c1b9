#pragma once
// Boards whose firmware came from 3D printing: ";" comments, M3 with the power rescaled to
// the board's own full scale, no dwell and no beam interruption over tabs.
#include "exporters/gcode/base_post_processor.h"

namespace ravelin {

// Shared base of the three; not registered.
class RepRapBase : public BasePostProcessor {
 public:
  double escala_potencia_padrao = 255.0;  // full-scale S of the board
  double escala_de_origem = 1000.0;       // full scale of the machine's power figure (GRBL's)

  std::string comentario(std::string_view texto) const override;
  Linhas cabecalho(const ToolPath& caminho, const Machine& machine) const override;
  Linhas rodape(const ToolPath& caminho, const Machine& machine) const override;
  Linhas iniciar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                       std::optional<double> z, int indice_passe) const override;
  Linhas finalizar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                         bool ultimo_passe) const override;
  // Every contour at the job's feed: the boards get no cut-chart values per contour.
  double avanco_do_perfil(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;
  // The boards' programs never dwell.
  Perfuracao perfuracao(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;

  // The machine's `escala_potencia` when it reads as a number above 0, else the default.
  double escala_potencia(const Machine& machine) const;
  // The machine power on the board's scale, clamped to 0..full scale.
  double potencia_na_escala(const Machine& machine) const;
  // The lines that end the header.
  virtual Linhas preparacao(const ToolPath& caminho, const Machine& machine) const;
};

class SmoothiewarePostProcessor : public RepRapBase {
 public:
  SmoothiewarePostProcessor();
  std::string comentario(std::string_view texto) const override;
};

class MarlinLaserPostProcessor : public RepRapBase {
 public:
  MarlinLaserPostProcessor();
  Linhas preparacao(const ToolPath& caminho, const Machine& machine) const override;
  Linhas rodape(const ToolPath& caminho, const Machine& machine) const override;
};

class RepRapFirmwarePostProcessor : public RepRapBase {
 public:
  RepRapFirmwarePostProcessor();
  Linhas preparacao(const ToolPath& caminho, const Machine& machine) const override;
};

}  // namespace ravelin
