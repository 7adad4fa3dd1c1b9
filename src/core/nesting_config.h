#pragma once
// Every setting of one sheet optimisation, the figures the engines derive from it and
// which changed settings make an existing plan obsolete.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/enums.h"
#include "core/sheet.h"

namespace ravelin {

// The field names are the keys of the store and of the project file; the order is the
// order of campos_alterados.
struct NestingConfigCampos {
  double kerf_mm = 0.2;
  double separacao_mm = 0.0;
  double distancia_borda_mm = 0.0;
  double margem_chapa_mm = 0.0;  // carried and stored; the engines take each sheet's margin
  NestingQuality qualidade = NestingQuality::EQUILIBRADA;
  std::optional<RotationPolicy> rotacao_forcada{};  // replaces every part's own policy
  int passos_rotacao_livre = 8;
  double tempo_limite_s = 30.0;
  std::optional<std::int64_t> semente = 20260807;  // absent = fresh seed on each run
  double simplificacao_mm = 0.05;
  std::optional<std::string> estrategia{};  // absent or empty = automatic choice
  bool corte_guilhotinado = false;
  bool preferir_sobras = true;
  std::string gravidade = "inferior_esquerda";
  KerfCompensationMode compensacao_kerf = KerfCompensationMode::SOFTWARE;
  double area_minima_sobra_mm2 = 10000.0;
  double lado_minimo_sobra_mm = 50.0;
  int maximo_sobras_por_chapa = 4;
  double razao_maxima_sobra = 0.0;  // 0 = no limit
  bool sobras_irregulares = false;

  bool operator==(const NestingConfigCampos&) const = default;
};

// Fields whose change moves parts, and fields that only alter what is read from a plan.
const std::vector<std::string_view>& CAMPOS_DE_NESTING();
const std::vector<std::string_view>& CAMPOS_DERIVADOS();
// Every field name with its screen label, in field order.
const std::vector<std::pair<std::string_view, std::string_view>>& ROTULO_DO_CAMPO();
std::string_view rotulo_do_campo(std::string_view nome);

// The text that stops the program when the two sets and the fields disagree, or absent.
std::optional<std::string> verificar_classificacao(const std::vector<std::string_view>& campos,
                                                   const std::vector<std::string_view>& de_nesting,
                                                   const std::vector<std::string_view>& derivados);

class NestingConfig : public NestingConfigCampos {
 public:
  NestingConfig() : NestingConfig(NestingConfigCampos{}) {}
  // ValidationError for a negative kerf, gap, edge distance or remnant count, a time
  // limit not above 0 and a remnant ratio set below 1.
  explicit NestingConfig(NestingConfigCampos campos);

  const NestingConfigCampos& campos() const { return *this; }

  // Search budgets selected by the quality.
  int orcamento_iteracoes() const;
  double fracao_tempo_busca() const;
  int paciencia_avaliacoes() const;
  int tamanho_populacao() const;
  int candidatos_refinados() const;

  double inflacao_mm() const { return (kerf_mm + separacao_mm) / 2; }
  double recuo_de_borda_mm() const;
  double distancia_borda_efetiva_mm() const;

  // The sheet as this job sees it: the very same object when it already carries the
  // job's set-back (remnants carry none), else a copy that does.
  SheetPtr com_recuo_de_borda(const SheetPtr& sheet) const;

  // Names of the fields that differ, in field order; values compared exactly.
  std::vector<std::string_view> campos_alterados(const NestingConfig& outra) const;
  // Those of them that move parts: empty means the plan can stay as it is.
  std::vector<std::string_view> exige_recalculo(const NestingConfig& outra) const;
};

}  // namespace ravelin
