#pragma once
// The JSON forms the store and the project file share: a machine's parameter map and the
// nesting configuration, as objects and as the one-line text the store keeps ({"a": 1,
// "b": "x"}: ", " between members, ": " after a name, characters outside ASCII as
// themselves, a floating number always with its point, as 30.0).
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "core/nesting_config.h"
#include "core/parametros.h"

namespace ravelin {

// ValidationError for a number JSON cannot hold (nan, infinity) and nlohmann's error for a
// text that is not UTF-8.
std::string json_em_uma_linha(const nlohmann::ordered_json& valor);

// Each value by its kind; an array or object held as JsonBruto is written as that JSON.
nlohmann::ordered_json parametros_para_objeto(const Parametros& parametros);
// A JSON object back, member by member; ValidationError for anything else.
Parametros parametros_de_objeto(const nlohmann::ordered_json& objeto);
// The column text ("{}" for no parameter) and back (an empty text is no parameter).
std::string parametros_para_json(const Parametros& parametros);
Parametros parametros_de_json(std::string_view texto);

// One member per field, named and ordered as the fields; enumerations by text value and
// unset optional values as null.
nlohmann::ordered_json config_para_objeto(const NestingConfig& config);
// Members that are no field are ignored, missing fields take their defaults, and the record
// validates what was read. ValidationError for a member of the wrong kind; ForaDaFaixa for a
// figure beyond the settings form's range (lengths no form sets: beyond the kernel's); an
// enumeration text that is no value is the enumeration's std::invalid_argument.
NestingConfig config_de_objeto(const nlohmann::ordered_json& objeto);
std::string config_para_json(const NestingConfig& config);
// ForaDaFaixa for the first figure config_de_objeto would refuse: what is written is checked
// with it, so that every file and row this program writes reads back.
void conferir_config(const NestingConfig& config);
// An empty text gives the defaults; ValidationError for a text that is not a JSON object.
NestingConfig config_de_json(std::string_view texto);

}  // namespace ravelin
