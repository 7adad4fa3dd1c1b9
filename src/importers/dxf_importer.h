#pragma once
// The DXF part reader: the drawing unit from the header, model space walked with block
// references expanded one level deep, the wanted layers' geometry flattened within the
// curve tolerance and rebuilt into parts.
#include <filesystem>
#include <string>
#include <vector>

#include "importers/base_importer.h"
#include "importers/limites.h"

namespace ravelin {

class DXFImporter : public BaseImporter {
 public:
  std::string nome() const override { return "dxf"; }
  std::string rotulo() const override { return "AutoCAD DXF"; }
  std::vector<std::string> extensoes() const override { return {".dxf"}; }

  using BaseImporter::importar;
  ImportResult importar(const std::filesystem::path& caminho, const ImportOptions& opcoes) override;

  LimitesDeLeitura limites;
};

ImportResult importar_dxf(const std::filesystem::path& caminho, const ImportOptions& opcoes = {});

}  // namespace ravelin
