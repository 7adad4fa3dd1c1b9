#pragma once
// Text helpers: Unicode case and normalisation through utf8proc, never byte-wise tolower.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

std::string minusculas(std::string_view utf8);   // Unicode lower case
std::string maiusculas(std::string_view utf8);   // Unicode upper case
std::string dobrar_caixa(std::string_view utf8); // case folding, for caseless comparison
std::string sem_acentos(std::string_view utf8);  // NFKD with combining marks removed

// Leading and trailing white space removed (Unicode white space, as str.strip does).
std::string_view aparar(std::string_view texto);
bool espaco_em_branco(char32_t c);  // what str.isspace calls white space

// Sorted by character code: byte order of UTF-8 is code-point order.
void ordenar_por_codigo(std::vector<std::string>& textos);
std::string juntar(const std::vector<std::string>& partes, std::string_view separador);
// The lines of a text, each trimmed, blank ones left out.
std::vector<std::string> linhas_aparadas(std::string_view texto);

inline constexpr std::size_t MAX_LETRAS_SUFIXO = 6;
// Whether a path suffix is an extension to replace: without its leading dots, one to six
// ASCII letters (".tap" yes, ".5mm" and ".gcode2" no).
bool sufixo_e_extensao(std::string_view sufixo);

// Input quoted in a message: control characters and bytes that are no UTF-8 as "?", and
// past `limite` characters cut with "…", so that a damaged file of one 20-million-digit
// number gives a message of a line.
inline constexpr std::size_t CITACAO_MAXIMA = 80;
std::string citar(std::string_view texto, std::size_t limite = CITACAO_MAXIMA);
// A library's message, which may quote what it read: each stretch between single quotes cut
// by citar, and the whole held to a few lines.
std::string citacoes_curtas(std::string_view mensagem);

// Splits a UTF-8 text into code points; invalid bytes become U+FFFD.
std::u32string para_u32(std::string_view utf8);
std::string para_utf8(std::u32string_view texto);
std::string para_utf8(char32_t c);
bool utf8_valido(std::string_view bytes);

}  // namespace ravelin
