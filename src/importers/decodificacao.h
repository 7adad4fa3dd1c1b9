#pragma once
// Text of a spreadsheet saved by any office suite: UTF-16 when it starts with that mark (as
// "Unicode text" is saved), else UTF-8 (with or without a byte-order mark), else Windows-1252,
// else ISO-8859-1, which takes any bytes.
#include <optional>
#include <string>
#include <string_view>

namespace ravelin {

// Strict UTF-8; a leading byte-order mark is dropped. Absent when the bytes are not UTF-8.
std::optional<std::string> decodificar_utf8(std::string_view bytes);

// Windows-1252 to UTF-8. Absent when a byte is one of the five the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D), so ISO-8859-1 can take the file.
std::optional<std::string> decodificar_cp1252(std::string_view bytes);

// ISO-8859-1 to UTF-8: every byte is its own code point.
std::string decodificar_latin1(std::string_view bytes);

enum class OrdemUtf16 { LE, BE };  // little-endian, big-endian
// The byte order a leading UTF-16 byte-order mark declares (FF FE or FE FF); absent without one.
std::optional<OrdemUtf16> marca_utf16(std::string_view bytes);
// "UTF-16 (little-endian)", as a message names the encoding.
std::string nome_da_codificacao(OrdemUtf16 ordem);

// The UTF-16 text after its mark, to UTF-8; the reason when it does not decode (a byte left
// over at the end, a surrogate without its pair).
struct TextoUtf16 {
  std::optional<std::string> texto;
  std::string erro;
};
TextoUtf16 decodificar_utf16(std::string_view bytes, OrdemUtf16 ordem);

// The first of the three that accepts the bytes; never fails.
std::string decodificar_texto(std::string_view bytes);

}  // namespace ravelin
