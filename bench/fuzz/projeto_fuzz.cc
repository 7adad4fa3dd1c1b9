// libFuzzer target: any bytes opened as a project file. Input that starts with "PK" is the
// archive itself; any other is split at its NUL bytes into the manifest and the outline
// members geometria/0001.wkb, 0002.wkb..., packed here, so that mutations reach the manifest
// and the outlines rather than dying in the archive's checksums. The reader may refuse with
// ProjectFileError or a record's ValidationError; any other escape, a crash, a leak or a hang
// is a fault. What it reads is saved and must open again.
#include <unistd.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/exceptions.h"
#include "core/project.h"
#include "persistence/project_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path& pasta() {
  static const fs::path caminho = [] {
    fs::path p = fs::temp_directory_path() / ("ravelin_fuzz_projeto_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
  }();
  return caminho;
}

// Removes the scratch files when one input is done, whichever way the reader left.
struct Remover {
  ~Remover() {
    std::error_code erro;
    for (const char* nome : {"entrada.ravelin", "copia.ravelin"}) fs::remove(pasta() / nome, erro);
  }
};

std::string nome_da_geometria(std::size_t i) {
  std::string numero = std::to_string(i);
  return "geometria/" + std::string(numero.size() < 4 ? 4 - numero.size() : 0, '0') + numero + ".wkb";
}

// The members, stored, in an archive written by libzip.
void empacotar(const fs::path& caminho, const std::vector<std::string>& membros) {
  int erro = 0;
  zip_t* za = zip_open(caminho.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  if (!za) std::abort();
  for (std::size_t i = 0; i < membros.size(); ++i) {
    const std::string nome = i == 0 ? "projeto.json" : nome_da_geometria(i);
    zip_source_t* s = zip_source_buffer(za, membros[i].data(), membros[i].size(), 0);
    const zip_int64_t indice = zip_file_add(za, nome.c_str(), s, ZIP_FL_ENC_UTF_8);
    if (indice < 0) std::abort();
    zip_set_file_compression(za, static_cast<zip_uint64_t>(indice), ZIP_CM_STORE, 0);
  }
  if (zip_close(za) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  Remover remover;
  const fs::path entrada = pasta() / "entrada.ravelin";
  const std::string bytes(reinterpret_cast<const char*>(dados), tamanho);
  if (bytes.starts_with("PK")) {
    std::ofstream(entrada, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  } else {
    std::vector<std::string> membros(1);
    for (char c : bytes) {
      if (c == '\0' && membros.size() < 16)
        membros.emplace_back();
      else
        membros.back() += c;
    }
    empacotar(entrada, membros);
  }
  ravelin::Project projeto;
  try {
    projeto = ravelin::arquivo_projeto::ler(entrada);
  } catch (const ravelin::ProjectFileError&) {
    return 0;
  } catch (const ravelin::ValidationError&) {
    return 0;
  }
  // The writer refuses only with ProjectFileError, and what it writes opens again.
  fs::path copia;
  try {
    copia = ravelin::arquivo_projeto::gravar(projeto, pasta() / "copia");
  } catch (const ravelin::ProjectFileError&) {
    return 0;
  }
  (void)ravelin::arquivo_projeto::ler(copia);
  return 0;
}
