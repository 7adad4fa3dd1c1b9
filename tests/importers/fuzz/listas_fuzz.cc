// libFuzzer target: any bytes saved as a part list and as a bar cut list. A reader may refuse
// the file with ImportFailure; any other escape, a crash, a leak or a hang is a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/exceptions.h"
#include "core/units.h"
#include "importers/csv_importer.h"
#include "importers/lista_linear.h"

namespace {

const std::filesystem::path& arquivo() {
  static const std::filesystem::path caminho =
      std::filesystem::temp_directory_path() / ("ravelin_fuzz_" + std::to_string(::getpid()) + ".csv");
  return caminho;
}

// Removes the scratch file when one input is done, whichever way the readers left.
struct Remover {
  ~Remover() {
    std::error_code erro;
    std::filesystem::remove(arquivo(), erro);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  Remover remover;
  {
    std::ofstream saida(arquivo(), std::ios::binary | std::ios::trunc);
    saida.write(reinterpret_cast<const char*>(dados), static_cast<std::streamsize>(tamanho));
  }
  // The first byte also picks the unit, so the unit factors are exercised too.
  const auto unidade = tamanho ? static_cast<ravelin::Unit>(dados[0] % 6) : ravelin::Unit::MM;
  try {
    ravelin::ImportOptions opcoes;
    opcoes.unidade = unidade;
    auto r = ravelin::importar_csv(arquivo(), opcoes);
    (void)r.resumo();
  } catch (const ravelin::ImportFailure&) {
  }
  try {
    ravelin::LinearImportOptions opcoes;
    opcoes.unidade = unidade;
    opcoes.consolidar = tamanho % 2 == 0;
    auto r = ravelin::importar_lista_linear(arquivo(), opcoes);
    (void)r.resumo();
  } catch (const ravelin::ImportFailure&) {
  }
  return 0;
}
