/*
 * Converts lengths between units by way of millimetres, from one table of text codes, labels and
 * factors. Calls with a Unit index the table directly, while calls with a text search it, so to_mm
 * and from_mm throw on an unknown code.
 */
#include "core/units.h"

#include <array>
#include <stdexcept>

#include "core/exceptions.h"
#include "core/numeros.h"

namespace ravelin {

namespace {

struct LinhaUnidade {
  Unit unidade;
  std::string_view valor;
  std::string_view rotulo;
  double mm;
};

// linha uses the enumerator's value as the index, so the rows must stay in the order of Unit.
const std::array<LinhaUnidade, 6> TABELA{{
    {Unit::MM, "mm", "milimetro", 1.0},
    {Unit::CM, "cm", "centimetro", 10.0},
    {Unit::M, "m", "metro", 1000.0},
    {Unit::INCH, "in", "polegada", 25.4},
    {Unit::PLOTTER_UNIT, "plu", "unidade de plotter", 0.025},
    {Unit::PIXEL, "px", "pixel (SVG)", 25.4 / 96.0},
}};

const LinhaUnidade& linha(Unit u) { return TABELA[static_cast<std::size_t>(u)]; }

}  // namespace

std::string_view valor(Unit u) { return linha(u).valor; }
std::string_view label(Unit u) { return linha(u).rotulo; }

Unit unit_de_texto(std::string_view texto) {
  for (const auto& l : TABELA)
    if (l.valor == texto) return l.unidade;
  // The match is exact, letter case included. This throws std::invalid_argument, while
  // factor_to_mm throws ValidationError for the same input.
  throw std::invalid_argument(std::string(texto) + " is not a valid Unit");
}

double factor_to_mm(Unit u) { return linha(u).mm; }

double factor_to_mm(std::string_view texto) {
  for (const auto& l : TABELA)
    if (l.valor == texto) return l.mm;
  throw ValidationError("Unidade desconhecida: " + literal(texto) +
                        ". Use uma de: mm, cm, m, in, plu, px.");
}

double to_mm(double v, Unit u) { return v * factor_to_mm(u); }
double to_mm(double v, std::string_view u) { return v * factor_to_mm(u); }
double from_mm(double v, Unit u) { return v / factor_to_mm(u); }
double from_mm(double v, std::string_view u) { return v / factor_to_mm(u); }
double mm2_to_m2(double a) { return a / 1'000'000.0; }

std::string format_mm(double valor_mm, int decimals) {
  std::string t = texto_fixo(valor_mm, decimals);
  // Zeros are dropped only after a decimal point: "12.50" becomes "12.5" and "12.00" becomes "12",
  // but "100" keeps its zeros.
  if (t.find('.') != std::string::npos) {
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
  }
  return t + " mm";
}

const std::map<int, Unit>& DXF_INSUNITS() {
  // Code 0 means a drawing without units and is read as millimetres.
  static const std::map<int, Unit> m{{0, Unit::MM}, {1, Unit::INCH}, {4, Unit::MM}, {5, Unit::CM}, {6, Unit::M}};
  return m;
}

}  // namespace ravelin
