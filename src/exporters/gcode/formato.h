#pragma once
// Text rules every dialect shares: the number format of the program and the folding of
// comments to what an old controller reads byte by byte.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

// Fixed decimals of the exact binary value (ties to even), never an exponent, "-0" written
// "0"; with `remover_zeros` trailing zeros and a bare "." are dropped.
std::string numero_gcode(double valor, int casas_decimais, bool remover_zeros);

// A letter or a number of any alphabet, as Unicode classes them.
bool letra_ou_numero(char32_t c);

// Every character below U+0020, and U+007F, as a space: a name read from a file must never
// end a comment and turn the rest of its text into a machine block.
std::string sem_controles(std::string_view texto);

// Longest line of a program, block number included. LinuxCNC refuses a line of 254 bytes
// with its line end, and older controllers read even less; nothing written comes near this.
inline constexpr std::size_t LINHA_MAXIMA = 200;

// The dash, dot, degree, times and no-break-space substitutions, NFKD, then ASCII only.
// Numbers read as before: the fraction slash and the division slash become "/", the minus
// sign "-", a vulgar fraction after a digit gets a space before it ("1 1/2"), and a run of
// superscript or subscript digits after a digit is marked "^" or "_" ("10^2").
std::string ascii_seguro(std::string_view texto);

// What a dialect's comments, messages or template fields must not hold besides the bytes a
// controller obeys anywhere. The defaults fold only.
struct RegrasDeTexto {
  // "(" and ")" written "[" and "]": they would end a parenthesised comment.
  bool colchetes = false;
  // Further characters that delimit the comment form, each written as a space (after the
  // brackets, so a "[" that delimits goes too).
  std::string_view delimitadores{};
  // "!", "~" and "?" as spaces: the GRBL family obeys them wherever they stand.
  bool comandos_de_tempo_real = false;
  // "%" written "PCT": a Fanuc control reads "%" as the end of the tape.
  bool fim_de_fita = false;
  // A text that begins, after blanks and in any case, with a word by which a comment gives
  // LinuxCNC an order (MSG, DEBUG, PRINT, LOG..., PROBEOPEN, PROBECLOSE, ABORT, PY...) gets a
  // sign in front and loses the word's comma. Off only for commands typed by hand.
  bool desarmar_comentario_ativo = true;
  // Longest text written; a longer one is cut and ends with "...". 0: no limit.
  std::size_t largura = 0;
};

// The one fold of every text a program or plotter file holds that came from a record, a
// form or a file: control characters (C0, DEL, C1, the line and paragraph separators) as
// spaces, then ascii_seguro, then the dialect's rules, then the active comment defused and
// the text cut to its width. Only printable ASCII is left, since the GRBL family reads bytes
// 0x80 to 0xFF as real-time commands even inside a comment.
std::string texto_para_maquina(std::string_view texto, const RegrasDeTexto& regras = {});

// An already folded text cut to `largura`, ending with three dots (or another sign the rules
// let stand, when "." delimits the comment).
std::string cortar_texto(std::string texto, std::size_t largura, const RegrasDeTexto& regras);

// Millimetres, absolute, XY plane, feed per minute, each line with its ";" note: the
// opening of the firmware and knife programs.
const std::vector<std::string>& ABERTURA_COM_NOTAS();

}  // namespace ravelin
