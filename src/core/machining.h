#pragma once
// Per-job router settings and the holding tabs of every process. A setting left unset is
// inherited from the tool, else from the default the caller passes (the machine's or the
// writer's). They shape the tool path and the program, never where a part is placed.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/tooling.h"

namespace ravelin {

inline constexpr double FOLGA_FUNDO_PADRAO_MM = 0.5;

struct TabConfigCampos {
  bool ativas = false;
  bool automatico = true;  // the count follows the perimeter; else `quantidade`
  int quantidade = 4;
  double comprimento_mm = 8.0;
  double espessura_mm = 1.0;  // material left under the tab, from the bottom of the sheet up
  double espacamento_alvo_mm = 300.0;
  int quantidade_minima = 2;
  int quantidade_maxima = 12;
  double perimetro_minimo_mm = 80.0;  // shorter contours get no tabs
  bool em_furos = false;

  bool operator==(const TabConfigCampos&) const = default;
};

class TabConfig : public TabConfigCampos {
 public:
  TabConfig() : TabConfig(TabConfigCampos{}) {}
  // ValidationError for a negative count, a length, thickness or spacing not above 0, or
  // an automatic range that is negative or upside down.
  explicit TabConfig(TabConfigCampos campos);

  const TabConfigCampos& campos() const { return *this; }
  TabConfig copy(const std::function<void(TabConfigCampos&)>& mudar) const;

  // Tabs of a contour of that perimeter; never more than a third of the contour.
  int quantidade_para(double perimetro_mm) const;
};

struct MachiningConfigCampos {
  std::optional<Tool> tool{};
  std::optional<double> profundidade_total_mm{};  // not set: thickness plus bottom clearance
  double folga_fundo_mm = FOLGA_FUNDO_PADRAO_MM;
  std::optional<double> profundidade_passe_mm{};
  std::optional<int> passes{};
  double z_seguranca_mm = 5.0;
  std::optional<double> rpm{};  // speeds and feeds: 0 counts as not set
  std::optional<double> avanco_mm_min{};
  std::optional<double> avanco_mergulho_mm_min{};
  TabConfig abas{};
  bool apenas_abas = false;  // thermal processes: only the tabs are read

  bool operator==(const MachiningConfigCampos&) const = default;
};

class MachiningConfig : public MachiningConfigCampos {
 public:
  MachiningConfig() : MachiningConfig(MachiningConfigCampos{}) {}
  // ValidationError for a depth, pass depth or safe height not above 0, fewer than one
  // pass, or a negative bottom clearance.
  explicit MachiningConfig(MachiningConfigCampos campos);

  const MachiningConfigCampos& campos() const { return *this; }
  MachiningConfig copy(const std::function<void(MachiningConfigCampos&)>& mudar) const;

  // Depths in mm, positive downwards; Z levels negative.
  double profundidade_final_mm(double espessura_mm) const;
  double passe_efetivo_mm(double espessura_mm) const;
  int numero_de_passes(double espessura_mm) const;
  // Equal slices of the total, in cutting order: a thin last pass rubs instead of cutting.
  std::vector<double> profundidades(double espessura_mm) const;
  double z_topo_da_aba(double espessura_mm) const;

  std::optional<double> rpm_efetivo(std::optional<double> padrao) const;
  std::optional<double> avanco_efetivo(std::optional<double> padrao) const;
  std::optional<double> mergulho_efetivo(std::optional<double> padrao) const;
  double rpm_efetivo(double padrao) const { return *rpm_efetivo(std::optional(padrao)); }
  double avanco_efetivo(double padrao) const { return *avanco_efetivo(std::optional(padrao)); }
  double mergulho_efetivo(double padrao) const { return *mergulho_efetivo(std::optional(padrao)); }
  // The tool's diameter, except for a V tip, whose width depends on the depth.
  std::optional<double> kerf_efetivo(std::optional<double> padrao) const;
  double kerf_efetivo(double padrao) const { return *kerf_efetivo(std::optional(padrao)); }

  // Warnings for the program header; none of them stops the cut.
  std::vector<std::string> avisos(double espessura_mm) const;
};

}  // namespace ravelin
