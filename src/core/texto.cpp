/*
 * Turns UTF-8 text into other text: case and accent mapping, trimming, quoting for messages,
 * joining, and splitting into lines. Most paths decode to code points with para_u32, work on those
 * and encode again with para_utf8, so invalid bytes come out as U+FFFD instead of stopping the
 * call. utf8_valido walks the bytes the same way but answers false at the first bad one. The
 * functions share no state, and aparar returns a view into the caller's text, which must outlive
 * the result.
 */
#include "core/texto.h"

#include <utf8proc.h>

#include <algorithm>

namespace ravelin {

namespace {

// One code point in, one out, so a mapping that lengthens the text cannot be made here.
// dobrar_caixa goes through utf8proc_map for that reason: "ß" folds to "ss".
template <typename F>
std::string por_ponto(std::string_view utf8, F f) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : para_u32(utf8)) out += para_utf8(static_cast<char32_t>(f(static_cast<utf8proc_int32_t>(c))));
  return out;
}

std::string mapear(std::string_view utf8, int opcoes) {
  utf8proc_uint8_t* dst = nullptr;
  // utf8proc_map reports an error on invalid UTF-8, so the text is decoded and re-encoded first,
  // which turns bad bytes into U+FFFD.
  std::string valido = para_utf8(para_u32(utf8));
  auto n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valido.data()),
                        static_cast<utf8proc_ssize_t>(valido.size()), &dst,
                        static_cast<utf8proc_option_t>(opcoes));
  // A negative count is an error code; the caller then gets the repaired but unmapped text.
  if (n < 0) return valido;
  std::string out(reinterpret_cast<char*>(dst), static_cast<std::size_t>(n));
  // utf8proc_map allocates the result with malloc and leaves it to the caller, so it is copied and
  // then released with free, not delete.
  std::free(dst);
  return out;
}

}  // namespace

bool espaco_em_branco(char32_t c) {
  // str.isspace: the Unicode white space characters plus the ASCII separators.
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x1C: case 0x1D: case 0x1E:
    case 0x1F: case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string minusculas(std::string_view utf8) { return por_ponto(utf8, utf8proc_tolower); }
std::string maiusculas(std::string_view utf8) { return por_ponto(utf8, utf8proc_toupper); }

std::string dobrar_caixa(std::string_view utf8) {
  return mapear(utf8, UTF8PROC_CASEFOLD);
}

std::string sem_acentos(std::string_view utf8) {
  // Decomposition splits "ã" into "a" and U+0303; the loop then drops the mark because its
  // combining class is not zero. The compatibility option also replaces forms such as the ligature
  // "ﬁ" by plain letters.
  std::string nfkd = mapear(utf8, UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT);
  std::string out;
  out.reserve(nfkd.size());
  for (char32_t c : para_u32(nfkd)) {
    if (utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->combining_class != 0) continue;
    out += para_utf8(c);
  }
  return out;
}

std::string_view aparar(std::string_view texto) {
  std::size_t inicio = 0, fim = texto.size();
  // ASCII bytes decide alone: numbers of large drawings are trimmed millions of times.
  auto ascii = [&](std::size_t i) { return static_cast<unsigned char>(texto[i]) < 0x80; };
  while (inicio < fim && ascii(inicio) && espaco_em_branco(static_cast<char32_t>(texto[inicio]))) ++inicio;
  while (fim > inicio && ascii(fim - 1) && espaco_em_branco(static_cast<char32_t>(texto[fim - 1]))) --fim;
  // Done when nothing is left or both ends stopped at an ASCII character that is not white space.
  // Otherwise an end is non-ASCII and the slower loops below decode it.
  if (inicio == fim || (ascii(inicio) && ascii(fim - 1))) return texto.substr(inicio, fim - inicio);
  while (inicio < fim) {
    // Four bytes hold the longest UTF-8 character. The window may cut the character after it in
    // two, which does no harm since only c[0] is looked at.
    std::u32string c = para_u32(texto.substr(inicio, std::min<std::size_t>(fim - inicio, 4)));
    if (c.empty() || !espaco_em_branco(c[0])) break;
    inicio += para_utf8(c[0]).size();
  }
  while (fim > inicio) {
    // Steps back over continuation bytes (10xxxxxx) to the lead byte: for U+00A0, stored as C2 A0,
    // p moves from A0 to C2. A tail that does not decode to exactly one character ends the
    // trimming.
    std::size_t p = fim - 1;
    while (p > inicio && (static_cast<unsigned char>(texto[p]) & 0xC0) == 0x80) --p;
    std::u32string c = para_u32(texto.substr(p, fim - p));
    if (c.size() != 1 || !espaco_em_branco(c[0])) break;
    fim = p;
  }
  return texto.substr(inicio, fim - inicio);
}

std::string citar(std::string_view texto, std::size_t limite) {
  // Only the head is decoded: each character takes at most 4 bytes.
  const std::size_t bytes = limite > texto.size() / 4 ? texto.size() : 4 * (limite + 1);
  std::u32string letras = para_u32(texto.substr(0, bytes));
  const bool longo = letras.size() > limite;
  if (longo) letras.resize(limite);
  for (char32_t& c : letras)
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFD) c = '?';
  std::string out = para_utf8(letras);
  if (longo) out += "…";
  return out;
}

std::string citacoes_curtas(std::string_view mensagem) {
  constexpr std::size_t TETO = 4 * CITACAO_MAXIMA;
  std::string out;
  bool citado = false;
  // `citado` flips at each apostrophe, so only the stretches between quotes go through citar.
  // Beyond 4 * TETO = 1280 bytes there are already more than 320 characters, and the final citar
  // would cut whatever followed.
  while (!mensagem.empty() && out.size() <= 4 * TETO) {
    const std::size_t fim = std::min(mensagem.find('\''), mensagem.size());
    const std::string_view trecho = mensagem.substr(0, fim);
    out += citado ? citar(trecho) : std::string(trecho.substr(0, 4 * TETO));
    if (fim < mensagem.size()) out += '\'';
    mensagem.remove_prefix(std::min(fim + 1, mensagem.size()));
    citado = !citado;
  }
  return citar(out, TETO);
}

void ordenar_por_codigo(std::vector<std::string>& textos) {
  // std::string compares bytes as unsigned values, with no locale: "é" (C3 A9) comes after "z"
  // (7A).
  std::stable_sort(textos.begin(), textos.end());
}

std::string juntar(const std::vector<std::string>& partes, std::string_view separador) {
  std::string out;
  for (std::size_t i = 0; i < partes.size(); ++i) {
    if (i) out += separador;
    out += partes[i];
  }
  return out;
}

std::u32string para_u32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
  auto resto = static_cast<utf8proc_ssize_t>(utf8.size());
  while (resto > 0) {
    utf8proc_int32_t c;
    auto n = utf8proc_iterate(p, resto, &c);
    // A bad byte gives one U+FFFD and is stepped over alone, so the loop moves on and decoding
    // resumes at the next byte.
    if (n <= 0) { out += U'\uFFFD'; n = 1; }
    else out += static_cast<char32_t>(c);
    p += n;
    resto -= n;
  }
  return out;
}

std::string para_utf8(char32_t c) {
  utf8proc_uint8_t buf[4];
  auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf);
  // A value that cannot be encoded, such as one above 0x10FFFF, becomes the three bytes of U+FFFD.
  if (n <= 0) return "\xEF\xBF\xBD";
  return std::string(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n));
}

std::string para_utf8(std::u32string_view texto) {
  std::string out;
  out.reserve(texto.size());
  for (char32_t c : texto) out += para_utf8(c);
  return out;
}

bool utf8_valido(std::string_view bytes) {
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
  auto resto = static_cast<utf8proc_ssize_t>(bytes.size());
  while (resto > 0) {
    utf8proc_int32_t c;
    auto n = utf8proc_iterate(p, resto, &c);
    if (n <= 0) return false;
    p += n;
    resto -= n;
  }
  return true;
}

std::vector<std::string> linhas_aparadas(std::string_view texto) {
  std::vector<std::string> out;
  std::size_t inicio = 0;
  // With `<=` the piece after a final line break is visited too; it is empty and dropped. Setting
  // inicio to fim + 1 then ends the loop.
  while (inicio <= texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string_view::npos) fim = texto.size();
    if (const std::string_view linha = aparar(texto.substr(inicio, fim - inicio)); !linha.empty())
      out.emplace_back(linha);
    inicio = fim + 1;
  }
  return out;
}

bool sufixo_e_extensao(std::string_view sufixo) {
  while (!sufixo.empty() && sufixo.front() == '.') sufixo.remove_prefix(1);
  // A suffix of dots alone is empty by now and refused.
  if (sufixo.empty() || sufixo.size() > MAX_LETRAS_SUFIXO) return false;
  for (char c : sufixo)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

}  // namespace ravelin
