#pragma once
// Numbers as text and the rounding rules every Part relies on. Nothing here goes
// through the C locale: Qt sets it from the environment, and pt_BR writes commas.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ravelin {

// Short form: six significant digits, %g rules (3000.0 → "3000", 2500000 → "2.5e+06").
std::string texto_curto(double v);

// Plain form: shortest text that reads back the same value; a whole float keeps ".0".
// Fixed notation for decimal exponents −4..15, exponent form outside ("1e+16").
std::string texto_plano(double v);
std::string texto_plano(std::int64_t v);
// The plain form laid out without an exponent at every magnitude ("-0.00001", "1e17" as
// "100000000000000000.0"): for messages that quote a number as the user typed it.
std::string texto_decimal(double v);
inline std::string texto_plano(int v) { return texto_plano(static_cast<std::int64_t>(v)); }

// Fixed decimals: exactly `casas` decimals, the exact binary value rounded half to even.
// `casas` outside 0..CASAS_MAXIMAS is a std::invalid_argument.
inline constexpr int CASAS_MAXIMAS = 12;
std::string texto_fixo(double v, int casas);

// Fixed decimals with the whole part in groups of three: "1,310.40" with the defaults,
// "1.310,40" with the Brazilian separators. Texts that are not finite numbers stay ungrouped.
std::string texto_agrupado(double v, int casas, char milhar = ',', char decimal = '.');

// The decimals a figure has, written to at most `maximo` (a form's precision) and at least
// `minimo`: 1750.5 has 1, 455.25 has 2, 10 has 0 (for texto_fixo or texto_agrupado).
int casas_do_numero(double v, int maximo, int minimo = 0);

// Rounding to `casas` decimals of the exact binary value, ties to even (2.5 → 2).
double arredondar(double v, int casas = 0);
// The same by printing the fixed text and reading it back: arredondar's reference, which it
// falls back to where arithmetic could land on the other side of a half.
double arredondar_pelo_texto(double v, int casas = 0);

// Floored modulo, result in [0, b) for b > 0 (−90 mod 360 → 270; std::fmod truncates).
double mod_piso(double a, double b);

// Literal form in messages: a text between single quotes (escaped as needed),
// an integer as plain digits, a float in the plain form.
std::string literal(std::string_view texto);
inline std::string literal(const std::string& texto) { return literal(std::string_view(texto)); }
inline std::string literal(const char* texto) { return literal(std::string_view(texto)); }
std::string literal(std::int64_t v);
inline std::string literal(int v) { return literal(static_cast<std::int64_t>(v)); }
std::string literal(double v);

// Decimal number with a point, surrounding blanks allowed; refuses "nan", "inf", overflow
// and anything else that is not a finite decimal number.
std::optional<double> ler_numero(std::string_view texto);
// Whole number (optional sign, digits); refuses anything else.
std::optional<std::int64_t> ler_inteiro(std::string_view texto);

}  // namespace ravelin
