#pragma once
// What the writer and the reader of the project file share; included by their sources only.
#include <cstddef>
#include <filesystem>
#include <string>

namespace ravelin::arquivo_projeto {

// "geometria/" + the position counted from 1 with at least four digits + ".wkb".
std::string nome_da_geometria(std::size_t posicao);

// A path as UTF-8 text, and its last component (as messages name the file).
inline std::string texto_de_caminho(const std::filesystem::path& caminho) {
  auto u8 = caminho.u8string();
  return std::string(u8.begin(), u8.end());
}
inline std::string nome_do_arquivo(const std::filesystem::path& caminho) {
  return texto_de_caminho(caminho.filename());
}

}  // namespace ravelin::arquivo_projeto
