#pragma once
// The nested sheets as a DXF in the layer profile of the garment, leather and upholstery
// trade (AAMA, ASTM D6673): each distinct part a block, each placement an INSERT turned by
// the nesting angle, numbered layers saying what a line means.
#include <string>
#include <vector>

#include "exporters/base_exporter.h"

namespace ravelin {

inline constexpr double FRACAO_LINHA_DE_FIO = 0.6;
inline constexpr std::size_t LIMITE_NOME_BLOCO = 28;

class DXFAAMAExporter : public BaseExporter {
 public:
  DXFAAMAExporter();
  std::vector<ArquivoExportado> gerar(const std::vector<Layout>& layouts, const ExportContext& contexto) override;

  // The marker annotation: profile, counts, the angles used and the grain warning.
  static std::vector<std::string> resumo_do_risco(const std::vector<Layout>& layouts, const ExportContext& contexto);
};

}  // namespace ravelin
