#pragma once
// The sheet-job report as an export format: one PDF for the whole job (the summary page
// and one page per sheet), the pages of the print preview.
#include <vector>

#include "exporters/base_exporter.h"

namespace ravelin {

class PDFExporter : public BaseExporter {
 public:
  PDFExporter() {
    nome = "pdf";
    rotulo = "PDF (relatório para impressão)";
    extensao = ".pdf";
    binario = true;
  }

  // One file with an empty suffix, whatever the per-sheet file option says; the summary
  // page is this format's header. Failures of the composer pass through.
  std::vector<ArquivoExportado> gerar(const std::vector<Layout>& layouts, const ExportContext& contexto) override;
};

// Start-up of the report layer: hands the PDF registration to the exporter package, which
// runs it in its place among the formats when it loads (at once when already loaded).
// Safe to call more than once.
void iniciar_relatorios();

}  // namespace ravelin
