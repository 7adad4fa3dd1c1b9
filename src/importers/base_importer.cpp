/*
 * Chooses a reader for each file by its extension and runs single or batch imports. Readers sit in
 * one process-wide registry, which must be filled before importing; lookups, messages and the
 * dialog filter work on a copy of it, in registration order. A batch expands the selection,
 * reports progress before each file, collects results and failures side by side, and makes part
 * names unique at the end.
 */
#include "importers/base_importer.h"

#include <algorithm>
#include <set>

#include "core/exceptions.h"
#include "core/lista_guardada.h"
#include "core/log.h"
#include "core/part.h"
#include "core/texto.h"
#include "importers/arquivos.h"
#include "importers/contornos.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

ListaGuardada<ClasseDeImportador>& registro() {
  // Built on the first call, so a reader can be registered however early the call comes.
  static ListaGuardada<ClasseDeImportador> r;
  return r;
}

// Distinct extensions of every registered reader, sorted by character code.
std::vector<std::string> extensoes_suportadas(const std::vector<ClasseDeImportador>& classes) {
  std::vector<std::string> todas;
  for (const auto& c : classes)
    for (const auto& e : c.extensoes)
      if (std::find(todas.begin(), todas.end(), e) == todas.end()) todas.push_back(e);
  // Sorting keeps the error message and the dialog filter the same whatever the registration
  // order.
  ordenar_por_codigo(todas);
  return todas;
}

bool aceita_extensao(const std::vector<std::string>& extensoes, const fs::path& caminho) {
  std::string ext = minusculas(extensao_de(caminho));
  // Only the file's extension is lower-cased, so a reader must declare its own in lower case with
  // the dot: ".dxf" accepts "Peca.DXF", while ".DXF" would accept nothing.
  return !ext.empty() && std::find(extensoes.begin(), extensoes.end(), ext) != extensoes.end();
}

std::string padroes(const std::vector<std::string>& extensoes) {
  std::vector<std::string> p;
  for (const auto& e : extensoes) p.push_back("*" + e);
  return juntar(p, " ");
}

}  // namespace

bool BaseImporter::aceita(const fs::path& caminho) const { return aceita_extensao(extensoes(), caminho); }

std::vector<std::shared_ptr<Part>> BaseImporter::montar_pecas(const std::vector<Polygon>& contornos,
                                                              const ImportOptions& opcoes,
                                                              const std::string& prefixo,
                                                              const std::string& origem) const {
  // The qualifier reaches the free function; the bare name would find this method and call it
  // without end. No list for warnings is passed on this route.
  return ravelin::montar_pecas(contornos, opcoes, prefixo, origem);
}

ClasseDeImportador register_importer(ClasseDeImportador classe) {
  registro().com([&](std::vector<ClasseDeImportador>& classes) { classes.push_back(classe); });
  return classe;
}

std::vector<ClasseDeImportador> importadores_registrados() { return registro().copia(); }

void substituir_importadores(std::vector<ClasseDeImportador> classes) { registro().substituir(std::move(classes)); }

std::unique_ptr<BaseImporter> get_importer(const fs::path& caminho) {
  auto classes = importadores_registrados();
  // The first match wins, so when two readers declare the same extension the one registered
  // earlier reads the file.
  for (const auto& c : classes)
    if (aceita_extensao(c.extensoes, caminho)) return c.criar();
  throw UnsupportedFormatError("Não há importador para '" + extensao_de(caminho) +
                               "'. Formatos suportados: " + juntar(extensoes_suportadas(classes), ", ") + ".");
}

std::vector<std::pair<std::string, std::vector<std::string>>> available_importers() {
  std::vector<std::pair<std::string, std::vector<std::string>>> saida;
  for (const auto& c : importadores_registrados()) saida.emplace_back(c.rotulo, c.extensoes);
  return saida;
}

ImportResult importar_arquivo(const fs::path& caminho, const ImportOptions& opcoes) {
  // The reader is a temporary destroyed as this call ends, so the result must not refer back to
  // it.
  return get_importer(caminho)->importar(caminho, opcoes);
}

std::vector<fs::path> expandir_caminhos(const std::vector<fs::path>& caminhos) {
  // Only the files are returned; a caller that must report unreadable folders needs the
  // two-argument overload, as the batch import does.
  return expandir_caminhos(caminhos, extensoes_suportadas(importadores_registrados())).arquivos;
}

BatchImportResult importar_arquivos(const std::vector<fs::path>& caminhos, const ImportOptions& opcoes,
                                    const ProgressoDeImportacao& progresso) {
  BatchImportResult lote;
  auto expandidos = expandir_caminhos(caminhos, extensoes_suportadas(importadores_registrados()));
  // Unreadable folders are recorded before any file is read, so they come first among the
  // failures.
  for (const auto& pasta : expandidos.pastas_ilegiveis)
    lote.falhas.push_back({nome_do_arquivo(pasta.pasta), "Não foi possível ler '" + nome_do_arquivo(pasta.pasta) +
                                                             "': " + pasta.erro});
  const auto& arquivos = expandidos.arquivos;
  for (std::size_t i = 0; i < arquivos.size(); ++i) {
    const std::string nome = nome_do_arquivo(arquivos[i]);
    // Stopping keeps what was read so far: an answer of false at index 1 leaves the first file's
    // result in the batch, and its parts still go through the renaming below.
    if (progresso && !progresso(i, arquivos.size(), nome)) {
      lote.interrompido = true;
      break;
    }
    try {
      lote.resultados.push_back(importar_arquivo(arquivos[i], opcoes));
    } catch (const RavelinError& e) {
      // Errors of this family carry text fit for the user and are passed on as they are. The
      // handlers below also log the full path and mark the failure as unexpected.
      lote.falhas.push_back({nome, e.what()});
    } catch (const std::exception& e) {
      obter_logger("ravelin.importers.base_importer")
          .error("Falha inesperada ao importar " + texto_de_caminho(arquivos[i]) + ": " + e.what());
      lote.falhas.push_back({nome, std::string("erro inesperado na leitura: ") + e.what()});
    } catch (...) {
      // Catches thrown values that are not standard exceptions, so that one reader cannot end the
      // whole batch.
      obter_logger("ravelin.importers.base_importer")
          .error("Falha inesperada ao importar " + texto_de_caminho(arquivos[i]));
      lote.falhas.push_back({nome, "erro inesperado na leitura: falha desconhecida"});
    }
  }
  // Has to wait for the last file, since equal names may come from different files.
  tornar_nomes_unicos(lote.parts());
  return lote;
}

void tornar_nomes_unicos(const std::vector<std::shared_ptr<Part>>& parts) {
  std::set<std::string> tomados;
  for (const auto& p : parts) {
    std::string nome = p->nome;
    // The suffix is added to the part's original name, which stays unchanged during the search.
    // Three parts named "porta" become "porta", "porta (2)" and "porta (3)"; a later part already
    // called "porta (2)" becomes "porta (2) (2)".
    for (int n = 2; tomados.count(nome); ++n) nome = p->nome + " (" + std::to_string(n) + ")";
    p->nome = nome;
    tomados.insert(nome);
  }
}

std::string filtro_arquivos() {
  auto classes = importadores_registrados();
  // The combined entry comes first, followed by one entry per reader: "*.dxf *.svg" is how two
  // extensions appear inside the parentheses.
  std::vector<std::string> partes{"Todos os formatos suportados (" + padroes(extensoes_suportadas(classes)) + ")"};
  for (const auto& c : classes) partes.push_back(c.rotulo + " (" + padroes(c.extensoes) + ")");
  return juntar(partes, ";;");
}

}  // namespace ravelin
