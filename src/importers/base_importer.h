#pragma once
// The part readers and their ordered registry: the first reader that accepts a file's
// lower-cased extension reads it. Filled by explicit registration at start-up.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "importers/resultado_importacao.h"

namespace ravelin {

class Polygon;

class BaseImporter {
 public:
  virtual ~BaseImporter() = default;

  virtual std::string nome() const { return "base"; }
  virtual std::string rotulo() const { return "Importador base"; }
  virtual std::vector<std::string> extensoes() const { return {}; }

  // Reads the file; the result, or a member of the error family.
  virtual ImportResult importar(const std::filesystem::path& caminho, const ImportOptions& opcoes) = 0;
  ImportResult importar(const std::filesystem::path& caminho) { return importar(caminho, ImportOptions{}); }

  // The file name's last extension, lower-cased, is one of `extensoes`.
  bool aceita(const std::filesystem::path& caminho) const;

  // Outlines to parts, identical shapes grouped with a quantity (shared by the drawing readers).
  std::vector<std::shared_ptr<Part>> montar_pecas(const std::vector<Polygon>& contornos,
                                                  const ImportOptions& opcoes, const std::string& prefixo,
                                                  const std::string& origem) const;
};

// A reader class as the registry keeps it: what it declares and how to build one.
struct ClasseDeImportador {
  std::string nome;
  std::string rotulo;
  std::vector<std::string> extensoes;
  std::function<std::unique_ptr<BaseImporter>()> criar;
};

template <class Leitor>
ClasseDeImportador classe_de_importador() {
  Leitor modelo;
  return {modelo.nome(), modelo.rotulo(), modelo.extensoes(),
          [] { return std::unique_ptr<BaseImporter>(std::make_unique<Leitor>()); }};
}

// Appends to the registry (a class registered twice is tried twice) and returns the entry.
ClasseDeImportador register_importer(ClasseDeImportador classe);
template <class Leitor>
ClasseDeImportador register_importer() {
  return register_importer(classe_de_importador<Leitor>());
}

// The registry as it stands, and a wholesale replacement (start-up and tests).
std::vector<ClasseDeImportador> importadores_registrados();
void substituir_importadores(std::vector<ClasseDeImportador> classes);

// A new reader of the first registered class that accepts the path; UnsupportedFormatError
// listing the supported extensions when none does.
std::unique_ptr<BaseImporter> get_importer(const std::filesystem::path& caminho);

// Label to extensions of every registered class, in registration order.
std::vector<std::pair<std::string, std::vector<std::string>>> available_importers();

// Reads one file with the reader `get_importer` chooses; every failure goes through.
ImportResult importar_arquivo(const std::filesystem::path& caminho, const ImportOptions& opcoes = {});

// Called with (index from 0, number of files, file name) before each file; false stops.
using ProgressoDeImportacao = std::function<bool(std::size_t, std::size_t, const std::string&)>;

// Reads every file of a selection of files and folders; a file that fails is recorded and
// the others are still read. Part names come out unique across the batch.
BatchImportResult importar_arquivos(const std::vector<std::filesystem::path>& caminhos,
                                    const ImportOptions& opcoes = {},
                                    const ProgressoDeImportacao& progresso = {});

// Every file the batch would read, in reading order.
std::vector<std::filesystem::path> expandir_caminhos(const std::vector<std::filesystem::path>& caminhos);

// "Todos os formatos suportados (*.csv ...);;<label> (*.ext ...);;..."
std::string filtro_arquivos();

// Renames parts so that no name repeats: "porta", "porta (2)", ... in reading order.
void tornar_nomes_unicos(const std::vector<std::shared_ptr<Part>>& parts);

}  // namespace ravelin
