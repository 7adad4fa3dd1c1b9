#pragma once
// Delimited text: delimiter detection, a quote-aware reader and a writer that quotes
// only where it must. The cut chart, the part-list reader and the cut-list reader each
// decide their own delimiter rule and line handling; the cell grammar is this one.
//
// Cell grammar (as spreadsheets write it): a double quote at the start of a cell opens a
// quoted cell, in which the delimiter and line breaks are plain text and a doubled double
// quote stands for one; a quote anywhere else is plain text; text after a closing quote
// joins the cell. An unclosed quoted cell runs to the end of the input.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

// UTF-8 byte-order mark.
inline constexpr std::string_view BOM_UTF8 = "\xEF\xBB\xBF";

// The text without a leading byte-order mark (unchanged when it has none).
std::string_view sem_bom(std::string_view texto);

// One line of a text and the break that ended it (empty for a last line without one).
struct LinhaDeTexto {
  std::string_view texto;
  std::string_view quebra;
};

// Lines of a text, split at LF, CR LF and CR; with `quebras_unicode` also at VT, FF, FS,
// GS, RS, NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR (the breaks of str.splitlines).
// A final break opens no further line. The views point into `texto`.
std::vector<LinhaDeTexto> dividir_linhas(std::string_view texto, bool quebras_unicode = false);

using RegistroCsv = std::vector<std::string>;

// What a line break inside a quoted cell becomes: kept as written, or dropped
// (the list readers join such a cell's lines with nothing between them).
enum class QuebraEmAspas { manter, descartar };

// Records of the given lines. A line with nothing on it gives a record with no cells
// (callers skip those); a quoted cell may continue over the following lines.
std::vector<RegistroCsv> ler_registros_csv(const std::vector<LinhaDeTexto>& linhas, char delimitador,
                                           QuebraEmAspas quebra = QuebraEmAspas::manter);
// Records of a whole text (lines split at LF, CR LF and CR).
std::vector<RegistroCsv> ler_registros_csv(std::string_view texto, char delimitador,
                                           QuebraEmAspas quebra = QuebraEmAspas::manter);

// The candidate that splits the lines of the first `limite` bytes into the steadiest
// number of cells (at least two): the most lines sharing one cell count wins, then the
// larger count, then the earlier candidate. Quoted text is respected; a line cut by the
// limit is left out. Absent when no candidate splits any line.
std::optional<char> detectar_delimitador(std::string_view texto, std::string_view candidatos,
                                         std::size_t limite = 2048);

// The candidate that occurs most often in the sample (quoted text included), a tie going
// to the earlier candidate; `padrao` when none occurs.
char delimitador_mais_frequente(std::string_view amostra, std::string_view candidatos, char padrao);

// A cell as written: between double quotes, inner quotes doubled, only when it holds the
// delimiter, a double quote, a carriage return or a line feed.
std::string celula_csv(std::string_view texto, char delimitador);
// The cells of one record joined by the delimiter, without a line end.
std::string linha_csv(const std::vector<std::string>& celulas, char delimitador);

}  // namespace ravelin
