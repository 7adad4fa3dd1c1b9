#pragma once
// The line templates of a machine profile: each {name} is replaced by the text of that
// field, a format specification after a colon is applied to the text (fill, alignment,
// width, precision), and "{{" and "}}" stand for literal braces.
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The comment form of a profile as linha_de_programa takes it, refused as well when it would
// write anything but comments: a form that does not begin, after blanks, with "(" or ";",
// text after a ")" that no other comment holds, a "(" inside the comment (the controller
// stops at a nested one), or a delimiter the fold would drop. A blank
// form (no comments written) is taken.
std::string forma_de_comentario(std::string_view forma, std::string_view origem);

// One list of a profile's lines (or one motion template), refused naming the list, the line
// and the word when it would take the machine out of the absolute millimetres every
// coordinate is written in: G20 or G70 (inches) anywhere, G91 (incremental; G91.1 is the arc
// centres' mode) unless a G90 follows it in the same list before any field of
// `campos_de_coordenada`. Words inside comments are not read; a "(" inside one is refused,
// since the controller stops at a nested comment.
void exigir_milimetros_absolutos(const std::vector<std::string>& linhas, std::string_view origem,
                                 std::span<const std::string_view> campos_de_coordenada);

// A text formatted by a field's format ("*>5": fill, alignment, width) with the rules for
// text; std::invalid_argument with the description of the fault when the format does not
// apply to text, or when its fill character is among `preenchimentos_proibidos`.
std::string aplicar_formato(std::string_view texto, std::string_view formato,
                            std::string_view preenchimentos_proibidos = {});

}  // namespace ravelin
