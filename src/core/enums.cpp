/*
 * Ties the enumerations to their stored texts and display labels, and holds the angle rules of the
 * rotation policies. The macros build the conversions from the tables, finding a member's row by
 * its position and a text's row by search. For rotations, allowed_angles produces candidate
 * angles, while permite judges a given angle after bringing it into one turn.
 */
#include "core/enums.h"

#include <cmath>

#include "core/enum_tabela.h"
#include "core/numeros.h"

namespace ravelin {

namespace {

using detalhe::LinhaEnum;

// Rows must follow the enum's declaration order, or valor and label return another member's text.
// Changing a middle column makes de_texto refuse texts already saved.
const std::array<LinhaEnum<ProcessType>, 5> PROCESSOS{{
    {ProcessType::LASER, "laser", "Laser"},
    {ProcessType::PLASMA, "plasma", "Plasma"},
    {ProcessType::ROUTER_CNC, "router_cnc", "Router CNC"},
    {ProcessType::WATERJET, "jato_dagua", "Jato d'água"},
    {ProcessType::KNIFE, "faca", "Faca (vinil, tecido, couro, papelão)"},
}};

const std::array<LinhaEnum<RotationPolicy>, 3> ROTACOES{{
    {RotationPolicy::NONE, "nenhuma", "Nenhuma (veio fixo)"},
    {RotationPolicy::QUARTER, "90_graus", "Múltiplos de 90°"},
    {RotationPolicy::FREE, "livre", "Livre"},
}};

const std::array<LinhaEnum<PartType>, 2> TIPOS{{
    {PartType::CORTE, "corte", "Corte (atravessa a chapa)"},
    {PartType::GRAVACAO, "gravacao", "Desbaste / gravação (profundidade)"},
}};

const std::array<LinhaEnum<NestingQuality>, 3> QUALIDADES{{
    {NestingQuality::RAPIDA, "rapida", "Rápida (preview)"},
    {NestingQuality::EQUILIBRADA, "equilibrada", "Equilibrada (padrão)"},
    {NestingQuality::ALTA, "alta", "Alta (maximiza aproveitamento)"},
}};

// Labels are empty because no label function is generated for this enumeration.
const std::array<LinhaEnum<KerfCompensationMode>, 3> COMPENSACOES{{
    {KerfCompensationMode::SOFTWARE, "software", ""},
    {KerfCompensationMode::MAQUINA, "maquina", ""},
    {KerfCompensationMode::NENHUMA, "nenhuma", ""},
}};

constexpr int MAX_PASSOS = 360000;

}  // namespace

RAVELIN_ENUM_VALOR(ProcessType, PROCESSOS)
RAVELIN_ENUM_LABEL(ProcessType, PROCESSOS)
RAVELIN_ENUM_VALOR(RotationPolicy, ROTACOES)
RAVELIN_ENUM_LABEL(RotationPolicy, ROTACOES)
RAVELIN_ENUM_VALOR(PartType, TIPOS)
RAVELIN_ENUM_LABEL(PartType, TIPOS)
RAVELIN_ENUM_VALOR(NestingQuality, QUALIDADES)
RAVELIN_ENUM_LABEL(NestingQuality, QUALIDADES)
RAVELIN_ENUM_VALOR(KerfCompensationMode, COMPENSACOES)

bool uses_z_axis(ProcessType p) { return p == ProcessType::ROUTER_CNC; }
bool needs_pierce(ProcessType p) { return p == ProcessType::PLASMA || p == ProcessType::WATERJET; }
bool is_knife(ProcessType p) { return p == ProcessType::KNIFE; }

std::vector<double> allowed_angles(RotationPolicy r, double free_steps) {
  switch (r) {
    case RotationPolicy::NONE:
      return {0.0};
    case RotationPolicy::QUARTER:
      return {0.0, 90.0, 180.0, 270.0};
    case RotationPolicy::FREE:
      break;
  }
  // A setting that is not finite counts as one step, leaving only 0°. The limits are applied
  // before the cast because converting a double outside int's range is undefined.
  double inteiro = std::isfinite(free_steps) ? std::trunc(free_steps) : 1.0;
  // Capped so that a wild setting cannot ask for gigabytes; a thousandth of a degree
  // is far finer than any cut needs.
  int passos = inteiro < 1.0 ? 1 : inteiro > MAX_PASSOS ? MAX_PASSOS : static_cast<int>(inteiro);
  std::vector<double> out;
  out.reserve(static_cast<std::size_t>(passos));
  // Spreads the steps evenly and stops short of 360, which would repeat 0: 8 steps run from 0 to
  // 315 by 45.
  for (int i = 0; i < passos; ++i) out.push_back(arredondar(i * 360.0 / passos, 6));
  return out;
}

// The first remainder keeps the sign, so 360 is added; the second turns a resulting 360 back into
// 0.
double angulo_normalizado(double angulo) { return std::fmod(std::fmod(angulo, 360.0) + 360.0, 360.0); }

bool permite(RotationPolicy r, double angulo_graus, double tolerancia) {
  if (r == RotationPolicy::FREE) return true;
  double passo = r == RotationPolicy::NONE ? 360.0 : 90.0;
  // Measures the distance to the nearest multiple on either side: under QUARTER, 269.9999999
  // leaves 89.9999999, which is 0.0000001 short of the next multiple and passes. Under NONE only
  // whole turns pass.
  double m = std::fmod(angulo_normalizado(angulo_graus), passo);
  return std::min(m, passo - m) <= tolerancia;
}

double passo_manual_graus(RotationPolicy r) { return r == RotationPolicy::FREE ? 15.0 : 90.0; }

}  // namespace ravelin
