#pragma once
// What the operator sets once for the workshop: theme and text size, how hard and how long
// the sheet and bar optimisations search, remnant rules, the router tool last chosen, router
// passes and holding tabs. Kept in the platform settings store, group "preferencias", one
// key per field; each job configuration combines them with its one per-job number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/enums.h"
#include "core/linear_models.h"
#include "core/machining.h"
#include "core/nesting_config.h"
#include "core/pacote.h"

class QSettings;

namespace ravelin {

// A plain value: no validation of its own. The settings dialog keeps values in its ranges,
// the job configurations refuse what they cannot use.
struct Preferencias {
  static constexpr std::string_view ORGANIZACAO = organizacao;
  static constexpr std::string_view APLICACAO = app_name;
  static constexpr std::string_view GRUPO = "preferencias";

  // In this order they are written.
  std::string tema = "escuro";
  std::string escala_de_fonte = "normal";
  NestingQuality qualidade = NestingQuality::ALTA;
  double tempo_limite_s = 30.0;
  double separacao_mm = 0.0;
  double distancia_borda_mm = 0.0;
  std::optional<RotationPolicy> rotacao_forcada{};
  bool corte_guilhotinado = false;
  bool preferir_sobras = true;
  double area_minima_sobra_mm2 = 10000.0;
  double lado_minimo_sobra_mm = 50.0;
  int maximo_sobras_por_chapa = 4;
  double razao_maxima_sobra = 0.0;
  bool sobras_irregulares = false;
  NestingQuality linear_qualidade = NestingQuality::ALTA;
  double linear_tempo_limite_s = 10.0;
  double linear_refile_mm = 0.0;
  double linear_sobra_minima_mm = 300.0;
  bool linear_priorizar_sobras = true;
  std::optional<std::int64_t> ferramenta_id{};
  double profundidade_passe_mm = 0.0;  // 0: from the tool
  int passes = 0;                      // 0: automatic
  double folga_fundo_mm = 0.5;
  double z_seguranca_mm = 5.0;
  bool abas_ativas = false;
  bool abas_automatico = true;
  int abas_quantidade = 4;
  double abas_comprimento_mm = 8.0;
  double abas_espessura_mm = 1.0;
  bool abas_em_furos = false;

  bool operator==(const Preferencias&) const = default;

  // Without a store, the one of ORGANIZACAO and APLICACAO. Loading never fails: a key that
  // is missing or unreadable takes its default alone. A figure a job's configuration carries
  // that lies outside the settings form's range is loaded as the nearest limit, and logged.
  // The group is always left closed.
  static Preferencias carregar(QSettings* settings = nullptr);
  // Writes every key, then closes the group and flushes the store, also when a write fails.
  void salvar(QSettings* settings = nullptr) const;
  Preferencias copia() const { return *this; }

  // ValidationError of the configuration for a stored value it cannot use.
  NestingConfig config_nesting(double kerf_mm) const;
  TabConfig config_abas_apenas() const;
  // Router machines: pass depth and passes not set when 0.
  MachiningConfig config_usinagem(const std::optional<Tool>& tool = std::nullopt) const;
  // Thermal processes: only the tabs.
  MachiningConfig config_abas() const;
  LinearConfig config_linear(double espessura_serra_mm) const;
};

}  // namespace ravelin
