#pragma once
// Programs of small jobs, split into lines, for the dialect tests.
#include <algorithm>
#include <string>
#include <vector>

#include "exporters/gcode/base_post_processor.h"
#include "toolpath_fixture.h"

namespace ravelin::teste {

inline std::vector<std::string> linhas_de(const std::string& programa) {
  std::vector<std::string> out;
  std::size_t inicio = 0;
  while (inicio < programa.size()) {
    std::size_t fim = programa.find('\n', inicio);
    if (fim == std::string::npos) fim = programa.size();
    out.push_back(programa.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  return out;
}

inline bool tem(const std::vector<std::string>& linhas, const std::string& l) {
  return std::find(linhas.begin(), linhas.end(), l) != linhas.end();
}

inline long conta(const std::vector<std::string>& linhas, const std::string& l) {
  return std::count(linhas.begin(), linhas.end(), l);
}

inline std::ptrdiff_t posicao(const std::vector<std::string>& linhas, const std::string& l) {
  auto it = std::find(linhas.begin(), linhas.end(), l);
  return it == linhas.end() ? -1 : it - linhas.begin();
}

// A machine of that dialect with nominal outlines and no leads.
inline Machine maquina_de(std::string dialeto, ProcessType tipo, Parametros p = {}) {
  Machine m = maquina(tipo, 0.0, std::move(p));
  m.dialeto_controlador = std::move(dialeto);
  return m;
}

inline Layout um_retangulo(std::string nome = "Peça", int numero = 1) {
  return layout(chapa(), {Placement(retangulo(std::move(nome), 100, 50), 10, 10)}, numero);
}

// Names by which a comment would give LinuxCNC an order (a message, a log or probe file, a
// value printed, Python, an abort), in capitals, in lower case after blanks and in full-width
// letters; and a name longer than any controller's line.
inline const std::vector<std::string>& NOMES_DE_COMENTARIO_ATIVO() {
  static const std::vector<std::string> nomes{
      "ABORT,x", " abort,x", "\uFF21\uFF22\uFF2F\uFF32\uFF34\uFF0Cx", "LOGOPEN,saida.txt", "LOGCLOSE", "MSG,x",
      "PRINT,#1", "DEBUG,x", "PROBEOPEN x", "PROBEOPEN/x", "probeclose/x", "PROBEOPENx", "py,x",
      std::string(10000, 'x')};
  return nomes;
}

}  // namespace ravelin::teste
