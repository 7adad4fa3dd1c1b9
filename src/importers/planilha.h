#pragma once
// Delimited text as office suites save it: lines, the separator and the records, shared by
// the part-list reader and the bar cut-list reader.
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

using Registro = std::vector<std::string>;

// Lines split at LF, CR LF, CR and the other Unicode line and paragraph breaks; lines that
// hold only white space are left out.
std::vector<std::string> linhas_nao_vazias(std::string_view texto);

// The most frequent of ';', tab, ',' and '|' in the first ten lines (quoted text included),
// a tie going to the earlier of the four; ',' when none occurs.
char detectar_separador(const std::vector<std::string>& linhas);

// Records under the usual CSV quoting. A quoted cell that runs past the end of a line goes
// on in the next line without the line break. Records whose cells are all blank are left out.
std::vector<Registro> ler_registros(const std::vector<std::string>& linhas, char separador);

}  // namespace ravelin
