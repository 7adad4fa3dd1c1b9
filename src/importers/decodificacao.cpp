/*
 * Turns the bytes of a text file into UTF-8. The strict decoders return nothing when the bytes do
 * not fit, which lets decodificar_texto go from the strictest encoding to the one that takes
 * anything. UTF-16 stays outside that chain: a caller asks marca_utf16 first and passes the order
 * it gives to decodificar_utf16.
 */
#include "importers/decodificacao.h"

#include <array>

#include "core/texto.h"

namespace ravelin {

namespace {

// Code points of 0x80..0x9F in Windows-1252; 0 marks a byte the code page leaves undefined.
constexpr std::array<char32_t, 32> CP1252_80_9F{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

std::optional<std::string> decodificar_utf8(std::string_view bytes) {
  // The mark is itself valid UTF-8, so left in place it would stick to the first word of the text.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (!utf8_valido(bytes)) return std::nullopt;
  return std::string(bytes);
}

std::optional<std::string> decodificar_cp1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char b : bytes) {
    // Where char is signed, a byte such as 0xE9 would be negative and pass the ASCII test below.
    auto c = static_cast<unsigned char>(b);
    if (c < 0x80) {
      out += b;
    } else if (c < 0xA0) {
      char32_t ponto = CP1252_80_9F[c - 0x80];
      if (ponto == 0) return std::nullopt;
      out += para_utf8(ponto);
    } else {
      out += para_utf8(static_cast<char32_t>(c));
    }
  }
  return out;
}

std::string decodificar_latin1(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char b : bytes) {
    auto c = static_cast<unsigned char>(b);
    if (c < 0x80) out += b;
    else out += para_utf8(static_cast<char32_t>(c));
  }
  return out;
}

std::optional<OrdemUtf16> marca_utf16(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return OrdemUtf16::LE;
  if (bytes.starts_with("\xFE\xFF")) return OrdemUtf16::BE;
  return std::nullopt;
}

std::string nome_da_codificacao(OrdemUtf16 ordem) {
  return ordem == OrdemUtf16::LE ? "UTF-16 (little-endian)" : "UTF-16 (big-endian)";
}

TextoUtf16 decodificar_utf16(std::string_view bytes, OrdemUtf16 ordem) {
  if (marca_utf16(bytes) == ordem) bytes.remove_prefix(2);
  // An even length also keeps the read of bytes[i + 1] in range.
  if (bytes.size() % 2 != 0) return {std::nullopt, "o último caractere está incompleto"};
  const auto unidade = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(ordem == OrdemUtf16::LE ? a | (b << 8) : (a << 8) | b);
  };
  // The two bytes of the mark and counting from one make the 3: a bad unit right after the mark
  // has i = 0 and is reported at byte 3.
  const auto sem_par = [](std::size_t i) {
    return TextoUtf16{std::nullopt, "o caractere no byte " + std::to_string(i + 3) + " está incompleto"};
  };
  std::string out;
  out.reserve(bytes.size() / 2 + bytes.size() / 4);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t c = unidade(i);
    // Pairs are consumed whole below, so a low surrogate met here has no high one before it.
    if (c >= 0xDC00 && c <= 0xDFFF) return sem_par(i);
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 2 >= bytes.size()) return sem_par(i);
      const char32_t baixa = unidade(i + 2);
      if (baixa < 0xDC00 || baixa > 0xDFFF) return sem_par(i);
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (baixa - 0xDC00);
      i += 2;
    }
    out += para_utf8(c);
  }
  return {std::move(out), {}};
}

std::string decodificar_texto(std::string_view bytes) {
  // UTF-8 must come first: Windows-1252 would also accept the two bytes of a UTF-8 "ç", as two
  // wrong characters.
  if (auto t = decodificar_utf8(bytes)) return std::move(*t);
  if (auto t = decodificar_cp1252(bytes)) return std::move(*t);
  return decodificar_latin1(bytes);
}

}  // namespace ravelin
