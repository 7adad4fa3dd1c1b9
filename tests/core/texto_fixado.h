#pragma once
// Compares a text the code writes with one kept in a file, byte for byte. With the
// environment variable RAVELIN_GRAVAR_FIXTURAS set, the file is written instead: only when a
// change of output is meant, and the new file is then reviewed and committed.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace ravelin::teste {

inline void conferir_com_arquivo(const std::string& texto, const std::filesystem::path& arquivo) {
  if (std::getenv("RAVELIN_GRAVAR_FIXTURAS") != nullptr) {
    std::filesystem::create_directories(arquivo.parent_path());
    std::ofstream(arquivo, std::ios::binary) << texto;
    return;
  }
  std::ifstream entrada(arquivo, std::ios::binary);
  ASSERT_TRUE(entrada) << "fixture ausente: " << arquivo;
  const std::string guardado{std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
  // A whole plan printed on failure helps nobody; the first differing line does.
  if (guardado == texto) return;
  std::size_t i = 0;
  while (i < guardado.size() && i < texto.size() && guardado[i] == texto[i]) ++i;
  const std::size_t inicio = guardado.rfind('\n', i == 0 ? 0 : i - 1);
  const std::size_t de = inicio == std::string::npos ? 0 : inicio + 1;
  ADD_FAILURE() << arquivo.filename() << " difere na linha "
                << 1 + std::count(guardado.begin(), guardado.begin() + static_cast<std::ptrdiff_t>(de), '\n')
                << ":\n  guardado: " << guardado.substr(de, guardado.find('\n', de) - de)
                << "\n  agora:    " << texto.substr(de, texto.find('\n', de) - de);
}

}  // namespace ravelin::teste
