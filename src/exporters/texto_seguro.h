#pragma once
// Texts from records (part, project and machine names) as the drawing writers put them in
// a file: no control character can end a line of the file or hide inside a value.
#include <string>
#include <string_view>

namespace ravelin {

// Valid UTF-8 with every control character (C0, DEL, C1) as a blank.
std::string texto_de_desenho(std::string_view texto);

// XML character data: texto_de_desenho, then "&", "<" and ">" as entities.
std::string texto_xml(std::string_view texto);

}  // namespace ravelin
