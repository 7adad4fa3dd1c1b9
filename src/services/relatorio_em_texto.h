#pragma once
// What the text and CSV renderings of the job reports share: columns counted in
// characters, not bytes, and ";" records each ended by a line feed.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ravelin::relatorio_em_texto {

inline constexpr std::size_t LARGURA_TEXTO = 74;
inline constexpr char SEPARADOR_CSV = ';';

std::string a_direita(const std::string& texto, std::size_t largura);
// The odd blank goes to the right; a longer text is left whole.
std::string centrado(const std::string& texto, std::size_t largura);
// Fixed decimals, or an empty cell when absent.
std::string fixo_ou_vazio(const std::optional<double>& valor, int casas);
// The lines, then (with warnings) an empty line, "Avisos:" and one line per warning, then
// the closing rule; joined by line feeds, none after the last.
std::string fechar_texto(std::vector<std::string> linhas, const std::vector<std::string>& avisos);

std::string linhas_csv(const std::vector<std::vector<std::string>>& registros);

}  // namespace ravelin::relatorio_em_texto
