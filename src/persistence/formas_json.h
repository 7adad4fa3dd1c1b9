#pragma once
// The JSON forms the store and the project file share: a machine's parameter map and the
// nesting configuration, as objects and as the one-line text the store keeps ({"a": 1,
// "b": "x"}: ", " between members, ": " after a name, characters outside ASCII as
// themselves, a floating number always with its point, as 30.0).
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/exceptions.h"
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

// A member of the configuration of another kind than its field's (null for a figure, a text
// for a number): "Configuração inválida: '<campo>' deve ser <esperado>.".
class CampoDaConfigInvalido : public ValidationError {
 public:
  CampoDaConfigInvalido(std::string_view campo, std::string_view esperado)
      : ValidationError("Configuração inválida: '" + std::string(campo) + "' deve ser " + std::string(esperado) + "."),
        campo_(campo),
        esperado_(esperado) {}
  const std::string& campo() const { return campo_; }
  const std::string& esperado() const { return esperado_; }

 private:
  std::string campo_, esperado_;
};

// One member per field, named and ordered as the fields; enumerations by text value and
// unset optional values as null.
nlohmann::ordered_json config_para_objeto(const NestingConfig& config);
// Members that are no field are ignored, missing fields take their defaults, and the record
// validates what was read. ValidationError for a member of the wrong kind; an enumeration text
// that is no value is the enumeration's std::invalid_argument. A figure only the settings form
// sets that lies beyond the form's range: without `avisos`, ForaDaFaixa; with them, the
// readers' way, brought to the nearest limit with one warning each ("<campo> <qual> vale ...;
// foi usado ... em seu lugar."). A length no form sets beyond the kernel's range is ForaDaFaixa
// either way. `qual` names the configuration after each field in the messages.
inline constexpr std::string_view DA_CONFIGURACAO = "da configuração";
inline constexpr std::string_view DA_CONFIGURACAO_DO_PLANO = "da configuração do plano";
NestingConfig config_de_objeto(const nlohmann::ordered_json& objeto, std::vector<std::string>* avisos = nullptr,
                               std::string_view qual = DA_CONFIGURACAO);
std::string config_para_json(const NestingConfig& config);
// ForaDaFaixa for the first figure config_de_objeto without warnings would refuse: what is
// written is checked with it, so that a writer refuses what a form could not have set.
void conferir_config(const NestingConfig& config, std::string_view qual = DA_CONFIGURACAO);
// An empty text gives the defaults; ValidationError for a text that is not a JSON object.
NestingConfig config_de_json(std::string_view texto, std::vector<std::string>* avisos = nullptr,
                             std::string_view qual = DA_CONFIGURACAO);

}  // namespace ravelin
