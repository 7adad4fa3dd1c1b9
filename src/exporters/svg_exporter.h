#pragma once
// The nested sheets as SVG in millimetres: the document has the sheets' physical size, and
// a flip on the root group keeps the layout's own coordinates (Y up) in the file.
#include "exporters/base_exporter.h"

namespace ravelin {

inline constexpr double TRACO_MM = 0.1;

class SVGExporter : public BaseExporter {
 public:
  SVGExporter();
  std::vector<ArquivoExportado> gerar(const std::vector<Layout>& layouts, const ExportContext& contexto) override;
};

}  // namespace ravelin
