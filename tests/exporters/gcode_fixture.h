#pragma once
// Programs of small jobs, split into lines, for the dialect tests.
#include <algorithm>
#include <cctype>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/texto.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/gcode.h"
#include "exporters/gcode/registro.h"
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

// The words of one line, each a capital letter and the number after it, comments (after ";"
// and in parentheses) left out. Read by hand: a regular expression per line is slow in a
// sanitized build.
inline std::vector<std::pair<char, std::string>> palavras_de_gcode(const std::string& linha) {
  std::string palavras;
  int parenteses = 0;
  for (char ch : linha) {
    if (ch == ';' && parenteses == 0) break;
    if (ch == '(') ++parenteses;
    else if (ch == ')') parenteses = std::max(0, parenteses - 1);
    else if (parenteses == 0) palavras += ch;
  }
  std::vector<std::pair<char, std::string>> out;
  for (std::size_t i = 0; i < palavras.size();) {
    const char letra = palavras[i];
    std::size_t j = i + 1;
    while (j < palavras.size() && (std::isdigit(static_cast<unsigned char>(palavras[j])) || palavras[j] == '.' ||
                                   palavras[j] == '-' || palavras[j] == '+'))
      ++j;
    if (std::isupper(static_cast<unsigned char>(letra)) && j > i + 1)
      out.emplace_back(letra, palavras.substr(i + 1, j - i - 1));
    i = j;
  }
  return out;
}

// Whether the text holds the words, in either case (a dialect may write its comments in capitals).
inline bool contem_sem_caixa(const std::string& texto, const std::string& procurado) {
  return minusculas(texto).find(minusculas(procurado)) != std::string::npos;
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

// The words of the industrial dialects that LinuxCNC does not read, taken out: Fanuc's tape
// marks, program number, block numbers and the length offset (its Z move kept as the rapid a
// Fanuc control makes of it), Siemens's G710, messages and the tool edge of the tool call;
// Siemens's compensation given the register LinuxCNC asks for. Every other line as written.
inline std::string para_o_rs274(std::string_view dialeto, const std::string& programa) {
  if (dialeto != "FANUC" && dialeto != "SIEMENS_840D") return programa;
  std::string out;
  for (std::string linha : linhas_de(programa)) {
    if (dialeto == "FANUC") {
      if (linha == "%" || std::regex_match(linha, std::regex(R"(O\d+)"))) continue;
      linha = std::regex_replace(linha, std::regex(R"(^N\d+ )"), "");
      linha = std::regex_replace(linha, std::regex(R"(^G43 H\d+ Z)"), "G0 Z");
    } else {
      if (linha.rfind("G710", 0) == 0 || linha.rfind("MSG(", 0) == 0) continue;
      linha = std::regex_replace(linha, std::regex(R"(^G41 ;)"), "G41 D1 ;");
      linha = std::regex_replace(linha, std::regex(R"(^(T\d+) D\d+)"), "$1");
    }
    out += linha + "\n";
  }
  return out;
}

// Only the built-in dialects registered while a test runs, the list restored after it.
class SoDialetosEmbutidos : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's registration first: a test that reaches it (through the exporters) would
    // otherwise run it here and leave nothing registered once the list is restored.
    registrar_dialetos();
    antes = dialetos_registrados();
    substituir_dialetos({});
    registrar_dialetos_embutidos();
  }
  void TearDown() override { substituir_dialetos(antes); }
  std::vector<ClasseDePostProcessor> antes;
};

}  // namespace ravelin::teste
