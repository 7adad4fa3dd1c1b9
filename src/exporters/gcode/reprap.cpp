/*
 * Writes programs for three 3D-printer-derived firmwares from one base class. The header ends with
 * the preparation lines, each contour is then opened by a plunge or by M3 with rescaled power, and
 * the footer switches the output off. The subclasses differ in their constructor settings and in a
 * few lines wrapped around the base's result. Preparation and comments are virtual, so the base
 * header picks up each subclass's version.
 */
#include "exporters/gcode/reprap.h"

#include <algorithm>
#include <cmath>

#include "core/concatenar.h"
#include "core/machine.h"
#include "exporters/gcode/formato.h"
#include "exporters/gcode/grbl.h"

namespace ravelin {

namespace {

const std::vector<ProcessType>& processos_reprap() {
  // Must not be left empty: the registry reads an empty process list as serving every process.
  static const std::vector<ProcessType> p{ProcessType::LASER, ProcessType::ROUTER_CNC};
  return p;
}

}  // namespace

SmoothiewarePostProcessor::SmoothiewarePostProcessor() {
  dialeto = "SMOOTHIEWARE";
  rotulo = "Smoothieware / Smoothieboard";
  processos = processos_reprap();
  // Full scale is 1.0, so S values are fractions: a machine power of 1 in 1000 becomes 0.001,
  // which needs at least three decimals to show.
  escala_potencia_padrao = 1.0;
  casas_decimais = 4;
}

MarlinLaserPostProcessor::MarlinLaserPostProcessor() {
  dialeto = "MARLIN_LASER";
  rotulo = "Marlin (laser de diodo / spindle)";
  processos = processos_reprap();
}

RepRapFirmwarePostProcessor::RepRapFirmwarePostProcessor() {
  dialeto = "RRF";
  rotulo = "RepRapFirmware / Duet";
  processos = processos_reprap();
}

std::string RepRapBase::comentario(std::string_view texto) const { return comentario_na_forma("; ", texto, {}, ""); }

// With its feed hold on, Smoothieware obeys "?", "!" and "~" wherever they stand, as GRBL does.
std::string SmoothiewarePostProcessor::comentario(std::string_view texto) const {
  return comentario_na_forma("; ", texto, {.comandos_de_tempo_real = true}, "");
}

double RepRapBase::escala_potencia(const Machine& machine) const {
  const ValorParametro* v = machine.param("escala_potencia");
  const std::optional<double> escala = v ? como_numero(*v) : std::nullopt;
  // A missing, non-numeric, infinite, NaN, zero or negative setting falls back to the board's
  // default, so the scale is a finite multiplier.
  return escala && std::isfinite(*escala) && *escala > 0 ? *escala : escala_potencia_padrao;
}

double RepRapBase::potencia_na_escala(const Machine& machine) const {
  // Clamping comes before scaling, so S cannot exceed full scale. With the defaults, 500 gives 0.5
  // * 255 = 127.5, and 1200 is held at 1.0 and gives 255.
  return std::clamp(potencia(machine) / escala_de_origem, 0.0, 1.0) * escala_potencia(machine);
}

Linhas RepRapBase::preparacao(const ToolPath& caminho, const Machine& machine) const {
  Linhas l = preparacao_de_firmware(*this, caminho, machine);
  l.push_back(concatenar("F", n(avanco(machine, &caminho))));
  return l;
}

Linhas MarlinLaserPostProcessor::preparacao(const ToolPath& caminho, const Machine& machine) const {
  // Comes ahead of the base lines so the motors are energised before anything else in the
  // preparation.
  Linhas l{"M17 ; habilita os motores"};
  const Linhas resto = RepRapBase::preparacao(caminho, machine);
  l.insert(l.end(), resto.begin(), resto.end());
  return l;
}

Linhas RepRapFirmwarePostProcessor::preparacao(const ToolPath& caminho, const Machine& machine) const {
  // The mode is switched first, so the lines that follow are already read in CNC mode.
  Linhas l{"M453 ; modo CNC"};
  const Linhas resto = RepRapBase::preparacao(caminho, machine);
  l.insert(l.end(), resto.begin(), resto.end());
  return l;
}

Linhas RepRapBase::cabecalho(const ToolPath& caminho, const Machine& machine) const {
  Linhas l = resumo(caminho, machine);
  l.insert(l.end(), ABERTURA_COM_NOTAS().begin(), ABERTURA_COM_NOTAS().end());
  if (machine.tipo_processo == ProcessType::LASER)
    l.push_back(comentario("Potencia: S" + n(potencia_na_escala(machine)) + " de S" + n(escala_potencia(machine)) +
                           " (100%). Confira a escala de S no manual da placa."));
  // The preparation goes last in the header, and the virtual call brings in M17 or M453 where the
  // dialect adds one.
  for (auto&& bloco : {observacoes_da_maquina(machine), preparacao(caminho, machine)})
    l.insert(l.end(), bloco.begin(), bloco.end());
  return l;
}

Perfuracao RepRapBase::perfuracao(const CutContour&, const ToolPath&, const Machine&) const { return {}; }

double RepRapBase::avanco_do_perfil(const CutContour&, const ToolPath& caminho, const Machine& machine) const {
  return avanco(machine, &caminho);
}

Linhas RepRapBase::iniciar_corte(const CutContour& c, const ToolPath& caminho, const Machine& machine,
                                 std::optional<double> z, int) const {
  const std::string avanco_do_job = concatenar("F", n(avanco_do_perfil(c, caminho, machine)));
  if (uses_z_axis(machine.tipo_processo))
    return {"G1 Z" + n(z.value_or(0.0)) + " F" + n(avanco_mergulho(machine, &caminho)), avanco_do_job};
  return {"M3 S" + n(potencia_na_escala(machine)) + " ; liga o laser", avanco_do_job};
}

Linhas RepRapBase::finalizar_corte(const CutContour&, const ToolPath& caminho, const Machine& machine,
                                   bool ultimo_passe) const {
  return subir_ou_apagar(caminho, machine, ultimo_passe);
}

Linhas RepRapBase::rodape(const ToolPath& caminho, const Machine& machine) const {
  Linhas l;
  // The tool rises before the optional move to X0 Y0, which would otherwise drag it across the
  // sheet. M5 also precedes that move, so a laser travels dark.
  if (uses_z_axis(machine.tipo_processo)) l.push_back("G0 Z" + n(z_seguranca(machine, &caminho)));
  l.push_back("M5 ; desliga a saida");
  if (parametro_ligado(machine, "retornar_origem", true)) l.push_back("G0 X0 Y0");
  l.push_back("M2 ; fim do programa");
  return l;
}

Linhas MarlinLaserPostProcessor::rodape(const ToolPath& caminho, const Machine& machine) const {
  Linhas l = RepRapBase::rodape(caminho, machine);
  // Goes just before the last line, which the base always makes M2: after the program end it would
  // not run, and before the return move the motors would be released too early.
  l.insert(l.end() - 1, "M18 ; libera os motores");
  return l;
}

}  // namespace ravelin
