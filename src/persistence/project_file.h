#pragma once
// One sheet job in a single file that any installation can open: a ZIP archive with the
// manifest "projeto.json" (everything but the outlines) and one WKB outline per part. No
// store identifier is written; catalogue records travel by value, and every shared record
// is written once and referred to by its position, so reading hands one and the same
// record to every place that refers to it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/exceptions.h"

namespace ravelin {

struct Project;

namespace arquivo_projeto {

inline constexpr int FORMATO = 1;  // written, and the highest one read
inline constexpr std::string_view EXTENSAO = ".ravelin";
inline constexpr std::string_view NOME_MANIFESTO = "projeto.json";
inline constexpr std::string_view PASTA_GEOMETRIA = "geometria";
inline constexpr std::string_view FILTRO_ARQUIVO = "Projeto do Ravelin (*.ravelin)";
inline constexpr std::string_view SUFIXO_PARCIAL = ".parcial";

// The two causes of a refused file that call for different advice. Both are ProjectFileError,
// as every other failure of the file still is.
// The disk or its file system refused: the folder, the permission, the space, the replace.
class FalhaDeDisco : public ProjectFileError {
 public:
  explicit FalhaDeDisco(const std::string& mensagem) : ProjectFileError(mensagem) {}
};
// What the file cannot hold, whatever the disk: a count past a limit, data it cannot carry.
class ConteudoRecusado : public ProjectFileError {
 public:
  explicit ConteudoRecusado(const std::string& mensagem) : ProjectFileError(mensagem) {}
};

// Most bytes the members read may unpack to, counted as they are decompressed.
inline constexpr std::uint64_t LIMITE_DESCOMPACTADO = 512ull * 1024 * 1024;
// Deepest nesting of the manifest's JSON; the writer's own reaches 8 (a machine parameter
// that holds a list or an object adds its own levels).
inline constexpr int PROFUNDIDADE_MAXIMA = 32;

// What a project file may hold. Each count is far above any real job (a few thousand parts,
// hundreds of sheets), and a file at every one of them alone opens in under 2 s (the
// benchmark bench/abrir_projeto_nos_limites measures it): a small file that declares huge
// counts is refused before any record is built, and the writer refuses a project past one,
// so that it never writes a file it cannot open again. Tests pass smaller ones.
struct LimitesDoArquivo {
  std::size_t pecas = 10000;
  std::size_t materiais = 10000;
  std::size_t chapas = 10000;              // also the entries of the project's sheet list
  std::size_t layouts = 10000;
  std::size_t posicoes_por_layout = 50000;
  std::size_t posicoes = 100000;           // of every layout together
  std::size_t nao_posicionadas = 10000;
  std::size_t abas_por_posicao = 1000;
  std::size_t avisos = 10000;
  std::size_t parametros = 200;            // members of the machine's parameter map
  std::size_t pontos_por_contorno = 500000;
  std::size_t pontos = 1500000;            // of every outline together
  std::size_t valores = 1000000;           // JSON values of the manifest, every member and item
  std::size_t membros_por_objeto = 256;    // an object's members are looked up one by one
  std::uint64_t bytes_manifesto = 24ull * 1024 * 1024;
  std::size_t bytes_por_texto = 1024 * 1024;  // a name, a note, a reason: each text of the manifest
  std::uint64_t descompactado = LIMITE_DESCOMPACTADO;
};

// The path a save writes: a final ".ravelin" in any case stays; a final suffix of one to six
// ASCII letters is replaced by it; anything else gets it appended ("Mesa 1.5mm.ravelin").
std::filesystem::path com_extensao(const std::filesystem::path& caminho);

// Writes the project under ".parcial", forced to disk, then replaces the target in one
// rename; returns the path written. The file keeps the mode of the one it replaces, and a new
// one gets the user's default, so that others can open it from a shared folder. FalhaDeDisco
// when the disk refuses, ConteudoRecusado past a limit or for a text that is not UTF-8,
// ProjectFileError otherwise; the target is then as it was and no ".parcial" is left.
std::filesystem::path gravar(const Project& projeto, const std::filesystem::path& caminho,
                             const LimitesDoArquivo& limites = {});

// The project of the file, without store identifiers, `caminho_arquivo` the path read; its
// plan has the configuration it was nested with, or the project's in a file of a version that
// did not keep it.
// ProjectFileError for a file that cannot be read, is damaged (its members unpacking to more
// than `limites.descompactado` bytes included), goes past a limit (ConteudoRecusado), is no
// project file or comes from a newer version; a record that fails its own validation raises
// its ValidationError. Nothing else escapes. A figure of the configuration that only a form
// sets and that lies beyond the form's range is read as the nearest limit, and a member of
// another kind than the writer gives it takes its default or is dropped; `avisos`, when given,
// receives the warnings that say so. A whole number beyond what its record holds is refused.
Project ler(const std::filesystem::path& caminho, const LimitesDoArquivo& limites = {},
            std::vector<std::string>* avisos = nullptr);

}  // namespace arquivo_projeto
}  // namespace ravelin
