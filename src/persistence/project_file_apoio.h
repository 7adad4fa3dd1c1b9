#pragma once
// What the writer and the reader of the project file share; included by their sources only.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/exceptions.h"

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

struct LimitesDoArquivo;
class ConteudoRecusado;

// ---- Limits (project_file_limites.cpp) ----

// "'<file>' passa de um limite do Ravelin: <count> <what> (o limite é <limit>).", said alike
// by the writer and by the reader.
ConteudoRecusado alem_do_limite(const std::string& nome, const std::string& o_que, std::uint64_t contagem,
                                std::uint64_t limite);
// The same when only a lower bound of the count is known: "mais de <limit> <what>".
ConteudoRecusado alem_do_limite(const std::string& nome, const std::string& o_que, std::uint64_t limite);
ConteudoRecusado manifesto_grande_demais(const std::string& nome, std::uint64_t limite);

// Deepest nesting, number of values, most members of one object and longest text of a JSON
// text, in one pass without recursion; the pass stops at the first level past
// `profundidade_maxima`.
struct EstruturaJson {
  int profundidade = 0;
  std::size_t valores = 0;
  std::size_t membros = 0;
  std::size_t maior_texto = 0;  // bytes between the quotes, escapes as written
};
EstruturaJson estrutura_json(std::string_view texto, int profundidade_maxima);
// Its values and members against the limits.
void verificar_estrutura(const EstruturaJson& estrutura, const std::string& nome, const LimitesDoArquivo& limites);

// The counts the manifest declares (parts, sheets, layouts, positions...) against the
// limits; members of another kind than expected are left to the reader.
void verificar_contagens(const nlohmann::ordered_json& manifesto, const std::string& nome,
                         const LimitesDoArquivo& limites);

// The points of a WKB polygon or multipolygon, its structure checked against its bytes
// before anything is allocated from its counts; WkbInvalido otherwise.
struct WkbInvalido : std::runtime_error {
  using std::runtime_error::runtime_error;
};
std::size_t pontos_do_wkb(std::string_view wkb);
// One outline's points against its limit and, added to `total`, against the limit of all.
void verificar_pontos(std::size_t pontos, std::size_t& total, const std::string& peca, const std::string& nome,
                      const LimitesDoArquivo& limites);

// ---- Ranges (project_file_leitura.cpp) ----

// The reader's range checks of the manifest's "projeto" member (its parts' depths, sheets,
// machine, configuration, and the positions and tabs of its plan), so that the writer refuses
// what opening the file would, and a figure of the configuration that a form could not have
// set: ForaDaFaixa.
void conferir_faixas(const nlohmann::ordered_json& projeto);

}  // namespace ravelin::arquivo_projeto
