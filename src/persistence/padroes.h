#pragma once
// The values the program writes for columns an insert leaves out (the insert defaults of the
// declarations), and the stored form of a time.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/data_hora.h"
#include "persistence/esquema.h"
#include "persistence/sqlite/conexao.h"

namespace ravelin::esquema {

// Local time without a zone, six decimals of the second: "2026-08-07 14:30:00.000000".
std::string texto_de_data_hora(std::chrono::system_clock::time_point quando);
// The same layout for a time that already is local.
std::string texto_de_data_hora(DataHora quando);
// A stored time back: the layout above, with any number of decimals of the second (none
// included) and "T" also accepted between date and time; std::invalid_argument otherwise.
DataHora data_hora_de_texto(std::string_view texto);

// The column's insert default as a stored value (a truth value as 1 or 0, the current time
// as text); absent when the column has none.
std::optional<sqlite::Valor> valor_de_insercao(const Coluna& coluna,
                                               std::chrono::system_clock::time_point agora =
                                                   std::chrono::system_clock::now());

}  // namespace ravelin::esquema
