#pragma once
// A ZIP archive of the given members, for the benchmarks that write project files by hand
// (manifests and outlines the writer would never make).
#include <zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ravelin::bench {

inline void gravar_zip(const std::filesystem::path& caminho, const std::vector<std::pair<std::string, std::string>>& membros) {
  int erro = 0;
  zip_t* za = zip_open(caminho.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  for (const auto& [nome, dados] : membros)
    zip_file_add(za, nome.c_str(), zip_source_buffer(za, dados.data(), dados.size(), 0), ZIP_FL_ENC_UTF_8);
  zip_close(za);
}

}  // namespace ravelin::bench
