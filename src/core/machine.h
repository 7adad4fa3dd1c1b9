#pragma once
// A cutting machine of the catalogue. Every machine-specific behaviour of the writers
// reads `parametros` by key, each with the default its own writer states.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/enums.h"
#include "core/parametros.h"

namespace ravelin {

inline constexpr std::size_t MAX_LETRAS_EXTENSAO = 8;

// What an operator types as an extension ("tap", ".tap", "*.tap") as "." + body with its
// case kept; absent when the body is empty, too long or not only ASCII letters and digits.
std::optional<std::string> normalizar_extensao(const ValorParametro& bruto);
inline std::optional<std::string> normalizar_extensao(std::string_view bruto) {
  return normalizar_extensao(ValorParametro(std::string(bruto)));
}

struct Machine {
  std::string nome{};
  ProcessType tipo_processo = ProcessType::LASER;
  std::string dialeto_controlador = "GRBL";
  std::string fabricante{};
  double kerf_padrao_mm = 0.2;
  double velocidade_corte_mm_min = 1500.0;
  double velocidade_deslocamento_mm_min = 3000.0;
  double potencia_padrao = 100.0;
  std::optional<double> area_util_x_mm{};
  std::optional<double> area_util_y_mm{};
  std::string observacoes{};
  std::string observacoes_mcodes_proprietarios{};
  Parametros parametros{};
  std::optional<std::int64_t> id{};

  // The stored value under the key, else nullptr.
  const ValorParametro* param(std::string_view chave) const { return parametros.procurar(chave); }
  // The stored value under the key, else the default.
  ValorParametro param(std::string_view chave, ValorParametro padrao) const;
  // Typed reads: a value of another kind counts as absent and gives the default.
  double param_numero(std::string_view chave, double padrao) const;
  bool param_booleano(std::string_view chave, bool padrao) const;
  std::string param_texto(std::string_view chave, std::string padrao) const;

  // The machine's own output extension (parameter `extensao_saida`), or absent.
  std::optional<std::string> extensao_saida() const;
  // "<maker> <name> [<process label>/<dialect>]".
  std::string descricao() const;

  bool operator==(const Machine&) const = default;
};

using MachinePtr = std::shared_ptr<Machine>;

}  // namespace ravelin
