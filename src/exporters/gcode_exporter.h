#pragma once
// G-code behind the common exporter interface: picks the machine's dialect, decides the
// file extension and asks the dialect for one program per sheet.
#include "exporters/base_exporter.h"

namespace ravelin {

class GCodeExporter : public BaseExporter {
 public:
  GCodeExporter();
  std::vector<ArquivoExportado> gerar(const std::vector<Layout>& layouts, const ExportContext& contexto) override;
};

}  // namespace ravelin
