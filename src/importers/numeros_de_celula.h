#pragma once
// Numbers typed by people in spreadsheets: decimal comma or point, thousands groups,
// units and blanks around them ("1.234,50", "1 234,5", "12 mm").
#include <cstdint>
#include <optional>
#include <string_view>

namespace ravelin {

// Blanks and no-break spaces are dropped. What is left in exponent form, a mantissa of digits,
// ',' and '.' and '-' followed directly by e or E, an optional sign and digits, is that number
// ("1,5E+02" → 150, "-2E-1" → -0.2; "1e400" gives none). Otherwise only digits, ',', '.' and
// '-' are kept. With both separators the last one to occur is the decimal one and the other is
// dropped; a lone ',' is decimal. The rest must be a decimal number ("1,234" → 1.234; "12 mm"
// → 12; "1.234.567", "-" and "abc" give none).
std::optional<double> ler_numero_de_celula(std::string_view celula);

// The number rounded to a whole one, halves to even ("2,5" → 2). A number beyond the range
// of a count gives none: no such count is real, and it must not wrap around.
std::optional<std::int64_t> ler_inteiro_de_celula(std::string_view celula);

}  // namespace ravelin
