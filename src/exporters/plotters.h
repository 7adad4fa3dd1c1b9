#pragma once
// The cutting programs of vinyl, fabric and cardboard cutters and of pen plotters: HPGL
// (the universal subset), GP-GL and DMPL. Each reads the same tool path, in which a knife
// machine's contours already carry their corner turns, overcut and lifts, and adds only
// what its format needs: units, tool, speed, force, passes and the tangential lifts.
#include <optional>
#include <string>
#include <vector>

#include "exporters/base_exporter.h"

namespace ravelin {

struct Machine;
struct ToolPath;

inline constexpr int CANETA_PADRAO = 1;
inline constexpr char ETX = '\x03';

// One program per sheet, or, without one file per sheet, all of them one after the other
// in a single file, each complete with its own preamble and end.
class PlotterExporter : public BaseExporter {
 public:
  PlotterExporter() { programa_de_maquina = true; }
  std::vector<ArquivoExportado> gerar(const std::vector<Layout>& layouts, const ExportContext& contexto) override;
  virtual std::string programa(const ToolPath& caminho, const Machine* machine) const = 0;
};

class HPGLExporter : public PlotterExporter {
 public:
  HPGLExporter();
  std::string programa(const ToolPath& caminho, const Machine* machine) const override;
};

class GPGLExporter : public PlotterExporter {
 public:
  static constexpr double UNIDADE_PADRAO_MM = 0.05;
  GPGLExporter();
  std::string programa(const ToolPath& caminho, const Machine* machine) const override;
};

class DMPLExporter : public PlotterExporter {
 public:
  static constexpr double UNIDADE_PADRAO_MM = 0.0254;
  DMPLExporter();
  std::string programa(const ToolPath& caminho, const Machine* machine) const override;
};

// The blade speed in cm/s: the knife setting, else the machine's cut speed / 600, rounded
// half to even and clamped to 1..maximo; absent without a machine or a cut speed.
std::optional<int> velocidade_de_plotter(const Machine* machine, std::optional<double> velocidade_cm_s, int maximo);

}  // namespace ravelin
