/*
 * Lays out fixed-width text and CSV cells for the reports, padding with spaces by character count.
 */
#include "services/relatorio_em_texto.h"

#include "core/csv.h"
#include "core/numeros.h"
#include "core/texto.h"

namespace ravelin::relatorio_em_texto {

// Width counts code points: "—" is one column though it takes three bytes in UTF-8.
std::string a_direita(const std::string& texto, std::size_t largura) {
  const std::size_t n = para_u32(texto).size();
  return n >= largura ? texto : std::string(largura - n, ' ') + texto;
}

std::string centrado(const std::string& texto, std::size_t largura) {
  const std::size_t n = para_u32(texto).size();
  if (n >= largura) return texto;
  // A text of 5 in a width of 10 leaves 5 blanks: 2 on the left, 3 on the right.
  const std::size_t esquerda = (largura - n) / 2;
  return std::string(esquerda, ' ') + texto + std::string(largura - n - esquerda, ' ');
}

std::string fixo_ou_vazio(const std::optional<double>& valor, int casas) {
  return valor ? texto_fixo(*valor, casas) : std::string();
}

// Works on its own copy of the lines, which a caller may move in.
std::string fechar_texto(std::vector<std::string> linhas, const std::vector<std::string>& avisos) {
  if (!avisos.empty()) {
    linhas.emplace_back();
    linhas.push_back("Avisos:");
    for (const auto& a : avisos) linhas.push_back("   * " + a);
  }
  linhas.push_back(std::string(LARGURA_TEXTO, '='));
  return juntar(linhas, "\n");
}

std::string linhas_csv(const std::vector<std::vector<std::string>>& registros) {
  std::string out;
  for (const auto& r : registros) out += linha_csv(r, SEPARADOR_CSV) + "\n";
  return out;
}

}  // namespace ravelin::relatorio_em_texto
