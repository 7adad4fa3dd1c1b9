#pragma once
// The Mach3 family: Mach3, LinuxCNC and Mach4 write the same program; UCCNC and Centroid
// change only the header hint, the block numbers and the footer.
#include "exporters/gcode/base_post_processor.h"

namespace ravelin {

class Mach3LinuxCNCPostProcessor : public BasePostProcessor {
 public:
  Mach3LinuxCNCPostProcessor();
  Linhas cabecalho(const ToolPath& caminho, const Machine& machine) const override;
  Linhas rodape(const ToolPath& caminho, const Machine& machine) const override;
  Linhas iniciar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                       std::optional<double> z, int indice_passe) const override;
  Linhas finalizar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                         bool ultimo_passe) const override;
  // Every contour at the job's feed.
  double avanco_do_perfil(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;
};

class LinuxCNCPostProcessor : public Mach3LinuxCNCPostProcessor {
 public:
  LinuxCNCPostProcessor();
};

class Mach4PostProcessor : public Mach3LinuxCNCPostProcessor {
 public:
  Mach4PostProcessor();
};

class UCCNCPostProcessor : public Mach3LinuxCNCPostProcessor {
 public:
  UCCNCPostProcessor();
  Linhas cabecalho(const ToolPath& caminho, const Machine& machine) const override;
};

class CentroidPostProcessor : public Mach3LinuxCNCPostProcessor {
 public:
  CentroidPostProcessor();
  Linhas rodape(const ToolPath& caminho, const Machine& machine) const override;
};

}  // namespace ravelin
