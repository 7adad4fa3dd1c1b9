#pragma once
// The file side of every import: names as messages write them, the checks run before any
// parsing, and the expansion of a selection of files and folders.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

inline constexpr std::int64_t LIMITE_ARQUIVO_MB = 128;
inline constexpr std::int64_t LIMITE_CONTORNOS = 200000;

// A path as UTF-8 text, and its last component (what messages name).
std::string texto_de_caminho(const std::filesystem::path& caminho);
std::string nome_do_arquivo(const std::filesystem::path& caminho);

// The last extension exactly as written, with its dot: ".DXF" of "Peca.DXF"; empty for a
// name without one, a name ending in a dot and a dot-file such as ".config".
std::string extensao_de(const std::filesystem::path& caminho);
// The file name without its last extension: "porta" of "porta.dxf".
std::string nome_sem_extensao(const std::filesystem::path& caminho);

// ImportFailure when the file cannot be read, is no regular file, is empty or is larger
// than `limite_mb` MB (a file of exactly the limit passes); else the path.
std::filesystem::path conferir_arquivo(const std::filesystem::path& caminho,
                                       std::int64_t limite_mb = LIMITE_ARQUIVO_MB);

// ImportFailure when a drawing gave more paths than the limit (exactly the limit passes).
void conferir_contornos(std::int64_t quantidade, const std::string& origem,
                        std::int64_t limite = LIMITE_CONTORNOS);

// The whole file as bytes; ImportFailure when it cannot be read.
std::string ler_bytes(const std::filesystem::path& caminho);

// A folder whose contents could not be listed: it is reported, never silently skipped.
struct PastaIlegivel {
  std::filesystem::path pasta;
  std::string erro;
};

struct CaminhosExpandidos {
  std::vector<std::filesystem::path> arquivos;
  std::vector<PastaIlegivel> pastas_ilegiveis;
};

// Every file to read, in reading order: a folder gives its direct children that are
// regular files with one of `extensoes` (lower-case, with the dot), sorted by path; any
// other path gives itself. A file met again (same resolved path) is read once.
CaminhosExpandidos expandir_caminhos(const std::vector<std::filesystem::path>& caminhos,
                                     const std::vector<std::string>& extensoes);

}  // namespace ravelin
