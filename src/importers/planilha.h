#pragma once
// Delimited lists as office suites save them, read the same way by the part-list reader and
// the bar cut-list reader: non-blank lines, the separator vote and the records.
#include <string_view>
#include <vector>

#include "core/csv.h"

namespace ravelin {

using Registro = RegistroCsv;

// Lines split at every Unicode line break; lines that hold only white space are left out.
// The views point into `texto`.
std::vector<LinhaDeTexto> linhas_nao_vazias(std::string_view texto);

// The most frequent of ';', tab, ',' and '|' in the first ten lines (quoted text included),
// a tie going to the earlier of the four; ',' when none occurs.
char detectar_separador(const std::vector<LinhaDeTexto>& linhas);

// Records under the usual quoting; a quoted cell that runs past the end of a line goes on
// in the next one without the break. Records whose cells are all blank are left out.
std::vector<Registro> ler_registros(const std::vector<LinhaDeTexto>& linhas, char separador);

}  // namespace ravelin
