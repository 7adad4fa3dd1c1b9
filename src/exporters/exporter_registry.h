#pragma once
// The exporter registry: format name to class, in registration order. Open to formats
// from outside this layer (the PDF job report registers itself as "pdf").
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exporters/base_exporter.h"

namespace ravelin {

struct ClasseDeExportador {
  std::string nome;
  std::string rotulo;
  std::string extensao;
  bool binario = false;
  std::function<std::unique_ptr<BaseExporter>()> criar;
};

template <class Exportador>
ClasseDeExportador classe_de_exportador() {
  Exportador modelo;
  return {modelo.nome, modelo.rotulo, modelo.extensao, modelo.binario,
          [] { return std::unique_ptr<BaseExporter>(std::make_unique<Exportador>()); }};
}

// Stores the class under its name as written; a later class of the same name replaces it.
ClasseDeExportador register_exporter(ClasseDeExportador classe);
template <class Exportador>
ClasseDeExportador register_exporter() {
  return register_exporter(classe_de_exportador<Exportador>());
}

// A new exporter of that exact name; UnsupportedFormatError listing the names otherwise.
std::unique_ptr<BaseExporter> get_exporter(std::string_view nome);
// Name to label, ordered by name.
std::vector<std::pair<std::string, std::string>> available_exporters();
// The first registered format whose extension equals the given one lower-cased; nullptr when none.
std::unique_ptr<BaseExporter> exporter_para_extensao(std::string_view extensao);

std::vector<ClasseDeExportador> exportadores_registrados();
void substituir_exportadores(std::vector<ClasseDeExportador> classes);

}  // namespace ravelin
