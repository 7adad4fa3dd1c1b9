#pragma once
// GRBL and the boards that run the same programs: a reduced RS-274 with ";" comments, no
// tool-radius compensation, the laser on with M4 (power follows the real speed) or M3.
#include "exporters/gcode/base_post_processor.h"

namespace ravelin {

class GRBLPostProcessor : public BasePostProcessor {
 public:
  GRBLPostProcessor();
  std::string comentario(std::string_view texto) const override;
  Linhas cabecalho(const ToolPath& caminho, const Machine& machine) const override;
  Linhas rodape(const ToolPath& caminho, const Machine& machine) const override;
  Linhas iniciar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                       std::optional<double> z, int indice_passe) const override;
  Linhas finalizar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                         bool ultimo_passe) const override;
  Linhas interromper_para_aba(const CutContour& contorno, const ToolPath& caminho,
                              const Machine& machine) const override;
  Linhas retomar_apos_aba(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;
  // A router cuts at the job's feed, a laser at the contour's.
  double avanco_do_perfil(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;
  // A laser dwells the contour's own pierce delay (its cut-chart row first).
  Perfuracao perfuracao(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;
  // GRBL warns in its own words, beside its units.
  Linhas aviso_sem_compensacao(const ToolPath& caminho) const override;

 protected:
  // "M4" or "M3": the word that switches the laser on.
  virtual std::string liga_laser(const Machine& machine) const;
};

class GrblHALPostProcessor : public GRBLPostProcessor {
 public:
  GrblHALPostProcessor();
};

class FluidNCPostProcessor : public GRBLPostProcessor {
 public:
  FluidNCPostProcessor();
};

class GrblESP32PostProcessor : public GRBLPostProcessor {
 public:
  GrblESP32PostProcessor();
};

// A laser fitted to a GRBL router: constant power unless the machine asks for the dynamic
// mode, since the router's spindle output drives the laser there.
class JTechPostProcessor : public GRBLPostProcessor {
 public:
  JTechPostProcessor();

 protected:
  std::string liga_laser(const Machine& machine) const override;
};

// The spindle on and the safe height on a router, the beam made sure to be off elsewhere:
// how the GRBL and RepRap-family headers end.
Linhas preparacao_de_firmware(const BasePostProcessor& pp, const ToolPath& caminho, const Machine& machine);

}  // namespace ravelin
