#pragma once
// One sheet job in a single file that any installation can open: a ZIP archive with the
// manifest "projeto.json" (everything but the outlines) and one WKB outline per part. No
// store identifier is written; catalogue records travel by value, and every shared record
// is written once and referred to by its position, so reading hands one and the same
// record to every place that refers to it.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace ravelin {

struct Project;

namespace arquivo_projeto {

inline constexpr int FORMATO = 1;  // written, and the highest one read
inline constexpr std::string_view EXTENSAO = ".ravelin";
inline constexpr std::string_view NOME_MANIFESTO = "projeto.json";
inline constexpr std::string_view PASTA_GEOMETRIA = "geometria";
inline constexpr std::string_view FILTRO_ARQUIVO = "Projeto do Ravelin (*.ravelin)";
inline constexpr std::string_view SUFIXO_PARCIAL = ".parcial";
// Most bytes the members read may unpack to, counted as they are decompressed.
inline constexpr std::uint64_t LIMITE_DESCOMPACTADO = 512ull * 1024 * 1024;

// The path a save writes: a final ".ravelin" in any case stays; a final suffix of one to six
// ASCII letters is replaced by it; anything else gets it appended ("Mesa 1.5mm.ravelin").
std::filesystem::path com_extensao(const std::filesystem::path& caminho);

// Writes the project under ".parcial", forced to disk, then replaces the target in one
// rename; returns the path written. ProjectFileError when anything fails, and then the
// target is as it was and no ".parcial" is left.
std::filesystem::path gravar(const Project& projeto, const std::filesystem::path& caminho);

// The project of the file, without store identifiers, `caminho_arquivo` the path read.
// ProjectFileError for a file that cannot be read, is damaged (its members unpacking to more
// than `limite_descompactado` bytes included), is no project file or comes from a newer
// version; a record that fails its own validation raises its ValidationError.
Project ler(const std::filesystem::path& caminho, std::uint64_t limite_descompactado = LIMITE_DESCOMPACTADO);

}  // namespace arquivo_projeto
}  // namespace ravelin
