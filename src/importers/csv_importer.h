#pragma once
// The part-list spreadsheet reader: one rectangular part per row, headers in Portuguese or
// English (or none), identical rows merged.
#include <filesystem>
#include <string>
#include <vector>

#include "importers/base_importer.h"

namespace ravelin {

class CSVImporter : public BaseImporter {
 public:
  std::string nome() const override { return "csv"; }
  std::string rotulo() const override { return "Planilha de cortes (CSV/TSV)"; }
  std::vector<std::string> extensoes() const override { return {".csv", ".tsv", ".txt"}; }

  using BaseImporter::importar;
  ImportResult importar(const std::filesystem::path& caminho, const ImportOptions& opcoes) override;
};

ImportResult importar_csv(const std::filesystem::path& caminho, const ImportOptions& opcoes = {});

}  // namespace ravelin
