#pragma once
// Length units of files and options; inside the system every length is in millimetres.
#include <map>
#include <string>
#include <string_view>

namespace ravelin {

enum class Unit { MM, CM, M, INCH, PLOTTER_UNIT, PIXEL };

std::string_view valor(Unit u);  // the unit word: "mm", "cm", "m", "in", "plu", "px"
std::string_view label(Unit u);  // the Portuguese name shown in import summaries
Unit unit_de_texto(std::string_view texto);  // exact match; else std::invalid_argument

double factor_to_mm(Unit u);
double factor_to_mm(std::string_view texto);  // ValidationError for a word outside the table
double to_mm(double valor, Unit u);
double to_mm(double valor, std::string_view unidade);
double from_mm(double valor_mm, Unit u);
double from_mm(double valor_mm, std::string_view unidade);
double mm2_to_m2(double area_mm2);
std::string format_mm(double valor_mm, int decimals = 2);

// DXF header unit codes; codes outside the map have no entry.
const std::map<int, Unit>& DXF_INSUNITS();

}  // namespace ravelin
