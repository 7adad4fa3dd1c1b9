// libFuzzer targets: any bytes saved as a DXF (RAVELIN_FUZZ_DXF) or an SVG and read as parts.
// A reader may refuse the file with ImportFailure; any other escape, a crash, a leak or a
// hang is a fault. The limits are the readers' own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/exceptions.h"
#include "importers/dxf_importer.h"
#include "importers/svg_importer.h"

namespace {

#ifdef RAVELIN_FUZZ_DXF
constexpr const char* EXTENSAO = ".dxf";
#else
constexpr const char* EXTENSAO = ".svg";
#endif

const std::filesystem::path& arquivo() {
  static const std::filesystem::path caminho =
      std::filesystem::temp_directory_path() / ("ravelin_fuzz_" + std::to_string(::getpid()) + EXTENSAO);
  return caminho;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  {
    std::ofstream saida(arquivo(), std::ios::binary | std::ios::trunc);
    saida.write(reinterpret_cast<const char*>(dados), static_cast<std::streamsize>(tamanho));
  }
  ravelin::ImportOptions opcoes;
  // The first byte also varies the options the readers take.
  if (tamanho) {
    opcoes.furos_como_furos = (dados[0] & 1) != 0;
    opcoes.agrupamento = (dados[0] & 2) ? "arquivo" : "auto";
    if (dados[0] & 4) opcoes.unidade = static_cast<ravelin::Unit>(dados[0] % 6);
  }
  try {
#ifdef RAVELIN_FUZZ_DXF
    auto r = ravelin::importar_dxf(arquivo(), opcoes);
#else
    auto r = ravelin::importar_svg(arquivo(), opcoes);
#endif
    (void)r.resumo();
  } catch (const ravelin::ImportFailure&) {
  }
  return 0;
}
