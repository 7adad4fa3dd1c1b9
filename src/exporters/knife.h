#pragma once
// Knife corner corrections: a drag knife swivels round each sharp corner, a tangential
// knife is lifted and turned there, and a closed contour is cut a little past its start.
// Every knife output (plotter languages and knife G-code) reads the same corrected path.
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "exporters/toolpath.h"

namespace ravelin {

struct Machine;

namespace faca {
inline constexpr double TOL = 1e-9;
inline constexpr double TOLERANCIA_ARCO_MM = 0.005;
inline constexpr double PASSO_ARCO_MIN_GRAUS = 5.0;
inline constexpr double PASSO_ARCO_MAX_GRAUS = 45.0;
}  // namespace faca

enum class KnifeCorner { NENHUM, ARRASTE, LEVANTAR };
std::string_view valor(KnifeCorner c);
std::string_view label(KnifeCorner c);

struct KnifeConfig {
  double offset_lamina_mm = 0.25;  // the drag knife's; a tangential one turns about its tip
  double overcut_mm = 0.5;
  KnifeCorner canto = KnifeCorner::ARRASTE;
  double angulo_minimo_graus = 20.0;
  int passes = 1;
  std::optional<double> forca{};
  std::optional<double> velocidade_cm_s{};
  int ferramenta = 1;

  bool ativo() const;
  // The knife keys of the machine, whatever its process; a value that does not read as a
  // number takes the default. Without a machine, all defaults.
  static KnifeConfig da_maquina(const Machine* machine);
  bool operator==(const KnifeConfig&) const = default;
};

// The knife settings of a knife machine; absent for any other process or no machine.
std::optional<KnifeConfig> config_para(const Machine* machine);

struct PontosCompensados {
  std::vector<Ponto> pontos;
  std::set<int> elevacoes;  // indices reached with the blade lifted
};

PontosCompensados compensar_pontos(const std::vector<Ponto>& pontos, const KnifeConfig& config);
void compensar_contorno(CutContour& contorno, const KnifeConfig& config);
void aplicar_faca(ToolPath& caminho, const KnifeConfig& config);

// Angular step in radians that keeps the chord within 0.005 mm of an arc of that radius,
// bounded to 5..45 degrees; lead arcs and swivel arcs share it.
double passo_do_arco_rad(double raio_mm);

}  // namespace ravelin
