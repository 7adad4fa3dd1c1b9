#pragma once
// Numbers typed by people in spreadsheets: decimal comma or point, thousands groups,
// units and blanks around them ("1.234,50", "1 234,5", "12 mm").
#include <cstdint>
#include <optional>
#include <string_view>

namespace ravelin {

// Only digits, ',', '.' and '-' are kept. With both separators the last one to occur is the
// decimal one and the other is dropped; a lone ',' is decimal. The rest must be a decimal
// number ("1,234" → 1.234; "1.234.567", "-" and "abc" give none).
std::optional<double> ler_numero_de_celula(std::string_view celula);

// The number rounded to a whole one, halves to even ("2,5" → 2). A number beyond the range
// of a count gives none: no such count is real, and it must not wrap around.
std::optional<std::int64_t> ler_inteiro_de_celula(std::string_view celula);

}  // namespace ravelin
