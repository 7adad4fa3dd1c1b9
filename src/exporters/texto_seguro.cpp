/*
 * Blanks control characters in a text, one code point at a time, and escapes XML markup in the
 * result.
 */
#include "exporters/texto_seguro.h"

#include "core/texto.h"

namespace ravelin {

std::string texto_de_desenho(std::string_view texto) {
  std::u32string u = para_u32(texto);
  for (char32_t& c : u)
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) c = U' ';
  return para_utf8(u);
}

std::string texto_xml(std::string_view texto) {
  std::string out;
  // Going byte by byte cannot split a character: UTF-8 uses no ASCII byte inside a longer
  // sequence.
  for (char c : texto_de_desenho(texto)) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace ravelin
