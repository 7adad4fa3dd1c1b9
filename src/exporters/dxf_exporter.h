#pragma once
// The nested sheets as a plain DXF drawing: closed polylines on separate layers for the
// sheet, outer profiles, holes, labels and the job summary, millimetres in the header.
#include "exporters/base_exporter.h"

namespace ravelin {

class DXFExporter : public BaseExporter {
 public:
  DXFExporter();
  std::vector<ArquivoExportado> gerar(const std::vector<Layout>& layouts, const ExportContext& contexto) override;
};

}  // namespace ravelin
