#pragma once
// The times of the update feature: local wall-clock times to the second, written as
// "2026-12-15T06:00:00". A time read with a zone offset is turned into local time first, so
// that every comparison and every stored mark is between local times.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/data_hora.h"

namespace ravelin {

// The current local time; a seam for tests.
using RelogioLocal = std::function<DataHora()>;

// An ISO 8601 date ("2026-12-15"), optionally with a time after "T" or a blank ("06:00",
// "06:00:00", "06:00:00.5") and a zone ("Z", "+02:00", "-0300"); fractions of a second are
// dropped. None for anything else.
std::optional<DataHora> ler_data_iso(std::string_view texto);
std::string texto_iso(DataHora quando);
// Year-month-day only.
std::string texto_de_dia(DataHora quando);

}  // namespace ravelin
