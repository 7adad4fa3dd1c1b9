/*
 * Holds the one shared list of exporter classes and creates exporters from it by name or by
 * extension. Lookups walk a copy of the list, so a factory runs on the copy's entry and not inside
 * the registry's own access call.
 */
#include "exporters/exporter_registry.h"

#include <algorithm>

#include "core/exceptions.h"
#include "core/lista_guardada.h"
#include "core/texto.h"

namespace ravelin {

namespace {

ListaGuardada<ClasseDeExportador>& registro() {
  // Built on first use, so a registration made during another file's static initialisation finds
  // the list ready.
  static ListaGuardada<ClasseDeExportador> r;
  return r;
}

}  // namespace

ClasseDeExportador register_exporter(ClasseDeExportador classe) {
  registro().com([&](std::vector<ClasseDeExportador>& classes) {
    auto it = std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return c.nome == classe.nome; });
    // Overwriting in place keeps the class's position, and with it its precedence in
    // exporter_para_extensao, where the first match wins.
    if (it != classes.end())
      *it = classe;
    else
      classes.push_back(classe);
  });
  return classe;
}

std::unique_ptr<BaseExporter> get_exporter(std::string_view nome) {
  std::function<std::unique_ptr<BaseExporter>()> criar;
  std::vector<std::string> nomes;
  for (const auto& c : exportadores_registrados()) {
    if (c.nome == nome) criar = c.criar;
    nomes.push_back(c.nome);
  }
  if (!criar) {
    ordenar_por_codigo(nomes);
    throw UnsupportedFormatError("Formato de exportação desconhecido: '" + std::string(nome) +
                                 "'. Disponíveis: " + juntar(nomes, ", ") + ".");
  }
  return criar();
}

std::vector<std::pair<std::string, std::string>> available_exporters() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& c : exportadores_registrados()) out.emplace_back(c.nome, c.rotulo);
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

std::unique_ptr<BaseExporter> exporter_para_extensao(std::string_view extensao) {
  // Only the argument is lower-cased: a class must register its extension in lower case, with the
  // dot as in ".dxf", to be found here.
  const std::string procurada = minusculas(extensao);
  for (const auto& c : exportadores_registrados())
    if (c.extensao == procurada) return c.criar();
  return nullptr;
}

std::vector<ClasseDeExportador> exportadores_registrados() { return registro().copia(); }

void substituir_exportadores(std::vector<ClasseDeExportador> classes) { registro().substituir(std::move(classes)); }

}  // namespace ravelin
