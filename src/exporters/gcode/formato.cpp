#include "exporters/gcode/formato.h"

#include <array>
#include <utility>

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

std::string sem_controles(std::string_view texto) {
  std::string out(texto);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = ' ';
  }
  return out;
}

std::string ascii_seguro(std::string_view texto) {
  static const std::array<std::pair<std::string_view, std::string_view>, 6> trocas{{
      {"\u2014", "-"},
      {"\u2013", "-"},
      {"\u00B7", "-"},
      {"\u00B0", " graus"},
      {"\u00D7", "x"},
      {"\u00A0", " "},
  }};
  std::string t(texto);
  for (const auto& [de, para] : trocas) {
    for (std::size_t pos = 0; (pos = t.find(de, pos)) != std::string::npos; pos += para.size())
      t.replace(pos, de.size(), para);
  }
  std::string decomposto = sem_acentos(t);
  std::string out;
  out.reserve(decomposto.size());
  for (char c : decomposto)
    if (static_cast<unsigned char>(c) < 0x80) out += c;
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
  return out;
}

std::string comentario_ponto_e_virgula(std::string_view texto, const RegrasDeTexto& regras) {
  return "; " + texto_para_maquina(texto, regras);
}

const std::vector<std::string>& ABERTURA_COM_NOTAS() {
  static const std::vector<std::string> a{"G21 ; unidades em milimetros", "G90 ; coordenadas absolutas",
                                          "G17 ; plano XY", "G94 ; avanco em mm/min"};
  return a;
}

}  // namespace ravelin
