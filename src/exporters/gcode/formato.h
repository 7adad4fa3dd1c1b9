#pragma once
// Text rules every dialect shares: the number format of the program and the folding of
// comments to what an old controller reads byte by byte.
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

// Fixed decimals of the exact binary value (ties to even), never an exponent, "-0" written
// "0"; with `remover_zeros` trailing zeros and a bare "." are dropped.
std::string numero_gcode(double valor, int casas_decimais, bool remover_zeros);

// Every character below U+0020, and U+007F, as a space: a name read from a file must never
// end a comment and turn the rest of its text into a machine block.
std::string sem_controles(std::string_view texto);

// The dash, dot, degree, times and no-break-space substitutions, NFKD, then ASCII only.
std::string ascii_seguro(std::string_view texto);

// "; " and the text as it stands, for the controllers that read UTF-8 comments; only the
// control characters go, for the reason above.
std::string comentario_ponto_e_virgula(std::string_view texto);

// Millimetres, absolute, XY plane, feed per minute, each line with its ";" note: the
// opening of the firmware and knife programs.
const std::vector<std::string>& ABERTURA_COM_NOTAS();

}  // namespace ravelin
