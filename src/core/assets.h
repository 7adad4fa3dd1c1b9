#pragma once
// Where the art, the manual and the built-in machine profiles travel with the program.
// Located from the executable's place, never from the working directory.
#include <filesystem>
#include <optional>
#include <string_view>

namespace ravelin {

// Folder of the running executable (absolute).
std::filesystem::path pasta_do_executavel();

// A folder shipped with the program: beside the executable, in ../share/ravelin, and in
// development builds the source tree recorded at build time. The first that exists wins;
// when none exists, the first candidate.
std::filesystem::path pasta_de_recurso(std::string_view nome);

// The source tree recorded at build time; empty in installed builds.
std::filesystem::path raiz_das_fontes();

namespace assets {

inline constexpr std::string_view COR_MARCA = "#2b50aa";
inline constexpr std::string_view COR_MARCA_DESTAQUE = "#f3b61f";
inline constexpr std::string_view NOME_DO_MANUAL = "Ravelin-Manual-do-Usuario.pdf";

std::filesystem::path PASTA();
std::filesystem::path CAMINHO_ICONE();
std::filesystem::path CAMINHO_LOGO();
std::filesystem::path PASTA_UI();
// Folder of the built-in machine profiles (one TOML file per controller).
std::filesystem::path PASTA_MAQUINAS();

// The manual in the assets folder, else in docs/ of the source tree; absent when neither.
std::optional<std::filesystem::path> caminho_do_manual();
std::optional<std::filesystem::path> caminho_do_manual(const std::filesystem::path& pasta_assets,
                                                       const std::filesystem::path& raiz_fontes);

}  // namespace assets
}  // namespace ravelin
