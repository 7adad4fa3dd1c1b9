#pragma once
// How a candidate position of the irregular placement is judged: every cost in multiples of
// the part's own size, so small and large parts are judged on one scale.
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "core/geometry.h"

namespace ravelin {

class Sheet;
class NestingConfig;

inline constexpr double PESO_LATERAL = 0.18;
inline constexpr double PESO_ENCAIXE = 0.75;

// (cost, then the two tie-breaks); smaller is better.
using NotaPosicao = std::array<double, 3>;

// (mode "faixa"/"compacta", advance axis "x"/"y") for the sheet's usable size.
std::pair<std::string, std::string> modo_e_eixo(const Sheet& sheet, const NestingConfig& config,
                                                int regra = 0);

struct Criterio {
  std::string modo;
  std::string eixo_avanco;
  double escala_mm = 1e-7;
  double perimetro_mm = 1e-7;

  static Criterio para(const Sheet& sheet, const Polygon& forma, const NestingConfig& config,
                       int regra = 0);
  NotaPosicao nota(double x, double y, double w, double h, const std::optional<Bounds>& atuais) const;
  NotaPosicao refinar(const NotaPosicao& nota, double contato_mm) const;
};

}  // namespace ravelin
