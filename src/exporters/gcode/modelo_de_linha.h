#pragma once
// The line templates of a machine profile: each {name} is replaced by the text of that
// field, a format specification after a colon is applied to the text (fill, alignment,
// width, precision), and "{{" and "}}" stand for literal braces.
#include <map>
#include <string>
#include <string_view>

namespace ravelin {

// Field name to its text; the map's order is the sorted order the messages list.
using CamposDoModelo = std::map<std::string, std::string>;

// The filled line. PostProcessorError naming `origem` for a field that is not in `campos`
// (listing those that are) and for any other fault of the line, a fill character among
// `preenchimentos_proibidos` included.
std::string formatar_modelo(std::string_view modelo, const CamposDoModelo& campos, std::string_view origem,
                            std::string_view preenchimentos_proibidos = {});

// A profile line as a message shows it: control characters written "\n", "\r", "\t" or
// "\u0000", so that the message itself stays on one line.
std::string linha_visivel(std::string_view linha);

// The profile's text as a program line: PostProcessorError "Linha inválida em '{origem}'" for
// a line break or another control character, or a character outside printable ASCII inside a
// field (a profile travels inside project files, and such a byte would reach the controller
// as a block or a command of its own); letters outside ASCII elsewhere are folded, as in
// comments, and a tab is a blank, as G-code reads it. `chave_de_linhas`: the key holds lines,
// so a line break there asks for a list.
std::string linha_de_programa(std::string_view linha, std::string_view origem, bool chave_de_linhas);

// The comment form of a profile as linha_de_programa takes it, refused as well when its text
// would stand bare in the program: no sign before the first "{texto}" that opens a comment
// (printable ASCII, neither a letter, a digit nor a blank), or a sign the fold would drop.
std::string forma_de_comentario(std::string_view forma, std::string_view origem);

// A text formatted by a field's format ("*>5": fill, alignment, width) with the rules for
// text; std::invalid_argument with the description of the fault when the format does not
// apply to text, or when its fill character is among `preenchimentos_proibidos`.
std::string aplicar_formato(std::string_view texto, std::string_view formato,
                            std::string_view preenchimentos_proibidos = {});

}  // namespace ravelin
