/*
 * Converts machine parameters and the nesting configuration to and from JSON text on a single
 * line, with members in a stable order. Writing builds a Json object and hands it to the recursive
 * escrever; reading parses the text and fills the records, turning syntax errors into
 * ValidationError. The configuration is driven by the table in campos_da_config, whose entries
 * carry a field's name, writer, reader and range rules. config_de_objeto applies them in order:
 * read, bring into range if warnings are wanted, build the record, check.
 */
#include "persistence/formas_json.h"

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <vector>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/faixas.h"
#include "core/numeros.h"

namespace ravelin {

using Json = nlohmann::ordered_json;

namespace {

// Used in place of dump, which writes either no spaces at all or one member per line. The form
// here is {"a": 1, "b": [2, 3]}.
void escrever(std::string& out, const Json& v) {
  switch (v.type()) {
    case Json::value_t::object: {
      out += '{';
      bool primeiro = true;
      for (const auto& [nome, membro] : v.items()) {
        if (!primeiro) out += ", ";
        primeiro = false;
        // The name goes through a Json string to get the same escapes as a value; dump throws if
        // it is not valid UTF-8.
        out += Json(nome).dump(-1, ' ', false);
        out += ": ";
        escrever(out, membro);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) out += ", ";
        escrever(out, v[i]);
      }
      out += ']';
      return;
    }
    case Json::value_t::number_float: {
      double d = v.get<double>();
      // dump would write null for NaN or infinity, and the figure would be lost without notice.
      if (!std::isfinite(d)) throw ValidationError("Número que não cabe em JSON: " + texto_plano(d) + ".");
      out += texto_plano(d);
      return;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded: throw std::invalid_argument("valor JSON sem forma de texto");
    default: out += v.dump(-1, ' ', false);  // strings (escaped, UTF-8 checked), numbers, true, false, null
  }
}

Json parametro_para_json(const std::string& chave, const ValorParametro& valor) {
  struct Visitante {
    const std::string& chave;
    Json operator()(std::nullptr_t) const { return Json(nullptr); }
    Json operator()(bool b) const { return Json(b); }
    Json operator()(std::int64_t i) const { return Json(i); }
    Json operator()(double d) const {
      // escrever would refuse the number too, but here the message can name the parameter.
      if (!std::isfinite(d))
        throw ValidationError("O parâmetro '" + chave + "' da máquina não cabe em JSON (" + texto_plano(d) + ").");
      return Json(d);
    }
    Json operator()(const std::string& s) const { return Json(s); }
    Json operator()(const JsonBruto& j) const {
      try {
        // Raw JSON is parsed back into a structure; written as a string it would come out quoted
        // and be read back as text.
        return Json::parse(j.texto);
      } catch (const Json::parse_error& e) {
        throw ValidationError("O parâmetro '" + chave + "' da máquina não é JSON válido: " + e.what());
      }
    }
  };
  return std::visit(Visitante{chave}, valor);
}

ValorParametro parametro_de_json(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return nullptr;
    case Json::value_t::boolean: return v.get<bool>();
    case Json::value_t::number_integer: return v.get<std::int64_t>();
    // The parser gives non-negative integers this type (5 is unsigned, -5 is not), so ordinary
    // counts pass here. Above 9223372036854775807 the value becomes a double and may lose its last
    // digits.
    case Json::value_t::number_unsigned: {
      auto u = v.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(u);
      return static_cast<double>(u);
    }
    case Json::value_t::number_float: return v.get<double>();
    case Json::value_t::string: return v.get<std::string>();
    // Arrays and objects are kept as their one-line text, which parametro_para_json parses again
    // when writing.
    default: return JsonBruto{json_em_uma_linha(v)};
  }
}

Json analisar(std::string_view texto, std::string_view o_que) {
  try {
    return Json::parse(texto);
  } catch (const Json::parse_error& e) {
    throw ValidationError(std::string(o_que) + " não é JSON válido: " + e.what());
  }
}

// ---- The configuration, field by field ----

[[noreturn]] void tipo_errado(std::string_view nome, std::string_view esperado) {
  throw CampoDaConfigInvalido(nome, esperado);
}

Json para_json(double v) { return Json(v); }
Json para_json(int v) { return Json(v); }
Json para_json(std::int64_t v) { return Json(v); }
Json para_json(bool v) { return Json(v); }
Json para_json(const std::string& v) { return Json(v); }
template <class E>
  requires std::is_enum_v<E>
Json para_json(E e) {
  return Json(std::string(valor(e)));
}
// An empty optional is written as null rather than left out, and the optional overload of ler
// turns null back into empty.
template <class T>
Json para_json(const std::optional<T>& v) {
  return v ? para_json(*v) : Json(nullptr);
}

std::int64_t inteiro_de(const Json& j, std::string_view nome) {
  if (j.is_number_integer()) {
    // is_number_integer is also true for unsigned values, and one above the int64 limit would wrap
    // to a negative number.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      tipo_errado(nome, "um número inteiro");
    return j.get<std::int64_t>();
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // Accepts a whole number written with a point: 3.0 gives 3, 3.5 is refused. The bound lies
    // below 2^63 (about 9.22e18), so the cast cannot overflow.
    if (std::trunc(d) == d && std::abs(d) < 9.0e18) return static_cast<std::int64_t>(d);
  }
  tipo_errado(nome, "um número inteiro");
}

void ler(const Json& j, double& destino, std::string_view nome) {
  if (!j.is_number()) tipo_errado(nome, "um número");
  destino = j.get<double>();
}
void ler(const Json& j, std::int64_t& destino, std::string_view nome) { destino = inteiro_de(j, nome); }
void ler(const Json& j, int& destino, std::string_view nome) {
  std::int64_t v = inteiro_de(j, nome);
  // 3000000000 fits in 64 bits but not in an int of 32; it is refused instead of being cut.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    tipo_errado(nome, "um número inteiro");
  destino = static_cast<int>(v);
}
void ler(const Json& j, bool& destino, std::string_view nome) {
  if (!j.is_boolean()) tipo_errado(nome, "true ou false");
  destino = j.get<bool>();
}
void ler(const Json& j, std::string& destino, std::string_view nome) {
  if (!j.is_string()) tipo_errado(nome, "um texto");
  destino = j.get<std::string>();
}
template <class E>
  requires std::is_enum_v<E>
void ler(const Json& j, E& destino, std::string_view nome) {
  if (!j.is_string()) tipo_errado(nome, "um texto");
  // Only the JSON type is tested here; matching the text to a value of the enum is left to
  // de_texto.
  destino = de_texto<E>(j.get<std::string>());
}
template <class T>
void ler(const Json& j, std::optional<T>& destino, std::string_view nome) {
  if (j.is_null()) {
    destino.reset();
    return;
  }
  // Read into a temporary, so a value of the wrong type leaves `destino` as it was.
  T v{};
  ler(j, v, nome);
  destino = std::move(v);
}

// One field of the stored configuration. `escrever` and `ler` are set for every entry; `conferir`
// and `prender` may be empty, so callers test them before the call.
struct CampoDaConfig {
  std::string_view nome;
  std::function<Json(const NestingConfigCampos&)> escrever;
  std::function<void(NestingConfigCampos&, const Json&)> ler;
  // The range a figure must lie in (none: any), `qual` naming the configuration after the
  // field: refused once the record has validated what was read...
  std::function<void(const NestingConfigCampos&, std::string_view qual)> conferir{};
  // ...or, for a figure only a form sets, brought to the nearest limit before the record is
  // built, with a warning.
  std::function<void(NestingConfigCampos&, std::string_view qual, std::vector<std::string>& avisos)> prender{};
};

// The member's type selects the para_json and ler overloads. The lambda keeps `nome` as a view, so
// the name must outlive the table, as a string literal does.
template <class T>
CampoDaConfig campo(std::string_view nome, T NestingConfigCampos::*membro) {
  return {nome, [membro](const NestingConfigCampos& c) { return para_json(c.*membro); },
          [membro, nome](NestingConfigCampos& c, const Json& j) { ler(j, c.*membro, nome); }};
}

std::string do_campo(std::string_view nome, std::string_view qual) { return concatenar(nome, " ", qual); }

// A figure only the settings form sets: held to that form's range.
template <class T>
CampoDaConfig campo(std::string_view nome, T NestingConfigCampos::*membro, const Faixa& faixa) {
  CampoDaConfig c = campo(nome, membro);
  c.conferir = [membro, nome, faixa](const NestingConfigCampos& campos, std::string_view qual) {
    // Whole-number fields go through the counting functions and the others through the measuring
    // ones, chosen at compile time from the member's type.
    if constexpr (std::is_integral_v<T>)
      contagem_na_faixa(campos.*membro, faixa, do_campo(nome, qual));
    else
      na_faixa(campos.*membro, faixa, do_campo(nome, qual));
  };
  c.prender = [membro, nome, faixa](NestingConfigCampos& campos, std::string_view qual,
                                    std::vector<std::string>& avisos) {
    if constexpr (std::is_integral_v<T>)
      campos.*membro = static_cast<T>(contagem_no_limite(campos.*membro, faixa, do_campo(nome, qual), avisos));
    else
      campos.*membro = no_limite_da_faixa(campos.*membro, faixa, do_campo(nome, qual), avisos);
  };
  return c;
}

// A length no form sets: held to the kernel's range.
CampoDaConfig medida(std::string_view nome, double NestingConfigCampos::*membro) {
  CampoDaConfig c = campo(nome, membro);
  // There is no `prender` here, so a length out of range is refused even when the caller passes a
  // list for warnings.
  c.conferir = [membro, nome](const NestingConfigCampos& campos, std::string_view qual) {
    medida_utilizavel(campos.*membro, do_campo(nome, qual));
  };
  return c;
}

// The members of the stored form, in field order.
const std::vector<CampoDaConfig>& campos_da_config() {
  using C = NestingConfigCampos;
  // Built once. The order here is the order of the members in the written text, and a field
  // without an entry is neither stored nor read.
  static const std::vector<CampoDaConfig> campos = {
      campo("kerf_mm", &C::kerf_mm, FAIXA_KERF_MM),
      campo("separacao_mm", &C::separacao_mm, FAIXA_SEPARACAO_MM),
      campo("distancia_borda_mm", &C::distancia_borda_mm, FAIXA_DISTANCIA_BORDA_MM),
      campo("margem_chapa_mm", &C::margem_chapa_mm, FAIXA_MARGEM_MM),
      campo("qualidade", &C::qualidade),
      campo("rotacao_forcada", &C::rotacao_forcada),
      campo("passos_rotacao_livre", &C::passos_rotacao_livre),
      campo("tempo_limite_s", &C::tempo_limite_s, FAIXA_TEMPO_LIMITE_S),
      campo("semente", &C::semente),
      medida("simplificacao_mm", &C::simplificacao_mm),
      campo("estrategia", &C::estrategia),
      campo("corte_guilhotinado", &C::corte_guilhotinado),
      campo("preferir_sobras", &C::preferir_sobras),
      campo("gravidade", &C::gravidade),
      campo("compensacao_kerf", &C::compensacao_kerf),
      campo("area_minima_sobra_mm2", &C::area_minima_sobra_mm2, FAIXA_AREA_MINIMA_SOBRA_MM2),
      campo("lado_minimo_sobra_mm", &C::lado_minimo_sobra_mm, FAIXA_LADO_MINIMO_SOBRA_MM),
      campo("maximo_sobras_por_chapa", &C::maximo_sobras_por_chapa, FAIXA_SOBRAS_POR_CHAPA),
      campo("razao_maxima_sobra", &C::razao_maxima_sobra, FAIXA_RAZAO_MAXIMA_SOBRA),
      campo("sobras_irregulares", &C::sobras_irregulares),
  };
  return campos;
}

}  // namespace

std::string json_em_uma_linha(const Json& valor) {
  std::string out;
  escrever(out, valor);
  return out;
}

Json parametros_para_objeto(const Parametros& parametros) {
  Json objeto = Json::object();
  for (const auto& [chave, valor] : parametros) objeto[chave] = parametro_para_json(chave, valor);
  return objeto;
}

Parametros parametros_de_objeto(const Json& objeto) {
  if (!objeto.is_object()) throw ValidationError("Os parâmetros da máquina não são um objeto JSON.");
  Parametros out;
  // Nested values arrive as JsonBruto, so the result is flat: one entry for each member of the
  // outer object.
  for (const auto& [chave, valor] : objeto.items()) out.definir(chave, parametro_de_json(valor));
  return out;
}

std::string parametros_para_json(const Parametros& parametros) {
  return json_em_uma_linha(parametros_para_objeto(parametros));
}

Parametros parametros_de_json(std::string_view texto) {
  // Empty text means no parameters; the parser would refuse it as a syntax error.
  if (texto.empty()) return {};
  return parametros_de_objeto(analisar(texto, "O texto dos parâmetros da máquina"));
}

Json config_para_objeto(const NestingConfig& config) {
  Json objeto = Json::object();
  // Every field in the table is written, defaults included, so a later change of a default does
  // not alter configurations already stored.
  for (const auto& c : campos_da_config()) objeto[std::string(c.nome)] = c.escrever(config);
  return objeto;
}

NestingConfig config_de_objeto(const Json& objeto, std::vector<std::string>* avisos, std::string_view qual) {
  if (!objeto.is_object()) throw ValidationError("A configuração de nesting não é um objeto JSON.");
  // Starts from the defaults: a member missing from the object keeps its default, and an unknown
  // one is ignored.
  NestingConfigCampos campos;
  for (const auto& c : campos_da_config()) {
    auto it = objeto.find(std::string(c.nome));
    if (it != objeto.end()) c.ler(campos, *it);
  }
  // Without a list for warnings no figure is moved, and one out of range goes on to be refused by
  // conferir_config. This must come before the record is built, because the limits are applied to
  // the loose fields.
  if (avisos)
    for (const auto& c : campos_da_config())
      if (c.prender) c.prender(campos, qual, *avisos);
  NestingConfig config(std::move(campos));
  conferir_config(config, qual);
  return config;
}

// Runs through the fields in table order, so of several figures out of range the first in the
// table is the one reported.
void conferir_config(const NestingConfig& config, std::string_view qual) {
  for (const auto& c : campos_da_config())
    if (c.conferir) c.conferir(config, qual);
}

std::string config_para_json(const NestingConfig& config) { return json_em_uma_linha(config_para_objeto(config)); }

NestingConfig config_de_json(std::string_view texto, std::vector<std::string>* avisos, std::string_view qual) {
  // Empty text gives the default configuration, with no warnings added and no range check.
  if (texto.empty()) return NestingConfig();
  return config_de_objeto(analisar(texto, "O texto da configuração de nesting"), avisos, qual);
}

}  // namespace ravelin
