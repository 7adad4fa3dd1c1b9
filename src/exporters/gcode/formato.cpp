#include "exporters/gcode/formato.h"

#include <array>
#include <utility>

#include <utf8proc.h>

#include "core/numeros.h"
#include "core/texto.h"

namespace ravelin {

std::string numero_gcode(double valor, int casas_decimais, bool remover_zeros) {
  std::string t = texto_fixo(valor, casas_decimais);
  if (!t.empty() && t.front() == '-' && t.find_first_not_of("0.", 1) == std::string::npos) t.erase(0, 1);
  if (remover_zeros && t.find('.') != std::string::npos) {
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    if (t.empty() || t == "-") return "0";
  }
  return t;
}

bool letra_ou_numero(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

std::string sem_controles(std::string_view texto) {
  std::string out(texto);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = ' ';
  }
  return out;
}

namespace {

bool fracao_vulgar(char32_t c) { return (c >= 0xBC && c <= 0xBE) || (c >= 0x2150 && c <= 0x215F) || c == 0x2189; }
// Digits and their signs and brackets; the letters U+2071 and U+207F are not indices.
bool sobrescrito(char32_t c) {
  return c == 0xB2 || c == 0xB3 || c == 0xB9 || c == 0x2070 || (c >= 0x2074 && c <= 0x207E);
}
bool subscrito(char32_t c) { return c >= 0x2080 && c <= 0x208E; }

// What one character becomes: the substitutions, else its NFKD without marks, in ASCII.
// Character by character gives what the whole text would, since marks are dropped anyway.
std::string dobrar(char32_t c) {
  static const std::array<std::pair<char32_t, std::string_view>, 9> trocas{{
      {0x2014, "-"},
      {0x2013, "-"},
      {0xB7, "-"},
      {0xB0, " graus"},
      {0xD7, "x"},
      {0xA0, " "},
      {0x2044, "/"},  // fraction slash, also what NFKD makes of a vulgar fraction
      {0x2215, "/"},  // division slash
      {0x2212, "-"},  // minus sign, also what NFKD makes of a superscript minus
  }};
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  for (const auto& [de, para] : trocas)
    if (c == de) return std::string(para);
  std::string out;
  for (char32_t d : para_u32(sem_acentos(para_utf8(c)))) {
    if (d < 0x80) {
      out += static_cast<char>(d);
      continue;
    }
    for (const auto& [de, para] : trocas)
      if (d == de) out += para;
  }
  return out;
}

// The words of LinuxCNC's active comments. Each acts when a comma, a blank or nothing follows
// it; PYRELOAD, PROBEOPEN and PROBECLOSE whatever follows (the probe words open the rest of
// the text as a file).
constexpr std::array<std::string_view, 13> PALAVRAS_ATIVAS{"MSG",      "DEBUG",     "PRINT",      "LOG",  "LOGOPEN",
                                                           "LOGAPPEND", "LOGCLOSE", "PROBEOPEN", "PROBECLOSE",
                                                           "ABORT",    "PY",        "PYRUN",      "PYRELOAD"};

char maiuscula(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The length of the active word at `i`, 0 when none stands there.
std::size_t palavra_ativa(std::string_view t, std::size_t i) {
  for (std::string_view p : PALAVRAS_ATIVAS) {
    if (t.size() - i < p.size()) continue;
    bool igual = true;
    for (std::size_t k = 0; k < p.size() && igual; ++k) igual = maiuscula(t[i + k]) == p[k];
    if (!igual) continue;
    const std::size_t j = i + p.size();
    if (j == t.size() || t[j] == ',' || t[j] == ' ' || p == "PYRELOAD" || p == "PROBEOPEN" || p == "PROBECLOSE")
      return p.size();
  }
  return 0;
}

// The first of `preferidos` that does not delimit the comment; a letter never does.
char sinal_permitido(const RegrasDeTexto& regras, std::string_view preferidos) {
  for (char c : preferidos)
    if (regras.delimitadores.find(c) == std::string_view::npos) return c;
  return 'x';
}

// The word kept from standing first, so that the comment is only read.
void desarmar(std::string& t, const RegrasDeTexto& regras) {
  const std::size_t i = t.find_first_not_of(' ');
  if (i == std::string::npos) return;
  const std::size_t n = palavra_ativa(t, i);
  if (n == 0) return;
  if (i + n < t.size() && t[i + n] == ',') t[i + n] = ' ';
  t.insert(i, 1, sinal_permitido(regras, "_-."));
}

}  // namespace

std::string ascii_seguro(std::string_view texto) {
  std::string out;
  out.reserve(texto.size());
  bool em_indice = false;
  for (char32_t c : para_u32(texto)) {
    const bool indice = sobrescrito(c) || subscrito(c);
    const bool apos_digito = !out.empty() && out.back() >= '0' && out.back() <= '9';
    if (fracao_vulgar(c) && apos_digito)
      out += ' ';
    else if (indice && !em_indice && apos_digito)
      out += sobrescrito(c) ? '^' : '_';
    em_indice = indice;
    out += dobrar(c);
  }
  return out;
}

std::string texto_para_maquina(std::string_view texto, const RegrasDeTexto& regras) {
  std::u32string u = para_u32(texto);
  for (char32_t& c : u)
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) c = U' ';
  const std::string dobrado = sem_controles(ascii_seguro(para_utf8(u)));
  std::string out;
  out.reserve(dobrado.size());
  for (char c : dobrado) {
    if (regras.colchetes && c == '(') c = '[';
    if (regras.colchetes && c == ')') c = ']';
    if (regras.delimitadores.find(c) != std::string_view::npos) c = ' ';
    if (regras.comandos_de_tempo_real && (c == '!' || c == '~' || c == '?')) c = ' ';
    if (regras.fim_de_fita && c == '%')
      out += "PCT";
    else
      out += c;
  }
  if (regras.desarmar_comentario_ativo) desarmar(out, regras);
  if (regras.largura > 0) out = cortar_texto(std::move(out), regras.largura, regras);
  return out;
}

std::string cortar_texto(std::string texto, std::size_t largura, const RegrasDeTexto& regras) {
  if (texto.size() <= largura) return texto;
  const std::string reticencias(3, sinal_permitido(regras, ".-_"));
  if (largura < reticencias.size()) return texto.substr(0, largura);
  return texto.substr(0, largura - reticencias.size()) + reticencias;
}

const std::vector<std::string>& ABERTURA_COM_NOTAS() {
  static const std::vector<std::string> a{"G21 ; unidades em milimetros", "G90 ; coordenadas absolutas",
                                          "G17 ; plano XY", "G94 ; avanco em mm/min"};
  return a;
}

}  // namespace ravelin
