/*
 * Writes programs for GRBL and its sibling boards, which differ here only in their names, their
 * processes and the word that turns the laser on. Almost every method splits on uses_z_axis: a
 * router keeps its spindle running from header to footer and moves Z, while a laser switches its
 * beam at each cut and at each micro-joint. Laser feed, power and pierce delay come from the
 * contour; a router takes the job's feed.
 */
#include "exporters/gcode/grbl.h"

#include "core/concatenar.h"
#include "core/machine.h"
#include "exporters/gcode/formato.h"
#include "exporters/gcode/generico.h"

namespace ravelin {

GRBLPostProcessor::GRBLPostProcessor() {
  dialeto = "GRBL";
  rotulo = "GRBL 1.1 (laser/router hobby e prosumer)";
  processos = {ProcessType::LASER, ProcessType::ROUTER_CNC};
}

// The GRBL constructor has already run, so only the names are replaced and the laser and router
// processes are kept. The next two constructors work the same way.
GrblHALPostProcessor::GrblHALPostProcessor() {
  dialeto = "GRBL_HAL";
  rotulo = "grblHAL (mesma saída do GRBL)";
}

FluidNCPostProcessor::FluidNCPostProcessor() {
  dialeto = "FLUIDNC";
  rotulo = "FluidNC (ESP32, sucessor do Grbl_ESP32)";
}

GrblESP32PostProcessor::GrblESP32PostProcessor() {
  dialeto = "GRBL_ESP32";
  rotulo = "Grbl_ESP32 (legado, mesma saída do GRBL)";
}

JTechPostProcessor::JTechPostProcessor() {
  dialeto = "JTECH";
  rotulo = "J Tech Photonics (laser em router GRBL)";
  // Replaces the inherited list, which also holds the router.
  processos = {ProcessType::LASER};
}

std::string GRBLPostProcessor::liga_laser(const Machine& machine) const {
  // Dynamic power is the default here; the machine has to turn "laser_dinamico" off to get M3.
  return parametro_ligado(machine, "laser_dinamico", true) ? "M4" : "M3";
}

std::string JTechPostProcessor::liga_laser(const Machine& machine) const {
  // Same parameter, opposite default: a machine that does not set it gets M3.
  return parametro_ligado(machine, "laser_dinamico", false) ? "M4" : "M3";
}

std::string GRBLPostProcessor::comentario(std::string_view texto) const {
  // The comment runs to the end of the line, so parentheses inside it need no folding and
  // "colchetes" stays off.
  return comentario_na_forma("; ", texto, {.comandos_de_tempo_real = true}, "");
}

Linhas GRBLPostProcessor::cabecalho(const ToolPath& caminho, const Machine& machine) const {
  Linhas l = resumo(caminho, machine);
  l.insert(l.end(), ABERTURA_COM_NOTAS().begin(), ABERTURA_COM_NOTAS().end());
  if (usar_compensacao_maquina(caminho))
    l.push_back(comentario("ATENCAO: GRBL nao implementa G41/G42. O contorno foi enviado sem compensacao \u2014 "
                           "ative a compensacao por software no Ravelin."));
  const Linhas preparacao = preparacao_de_firmware(*this, caminho, machine);
  l.insert(l.end(), preparacao.begin(), preparacao.end());
  // A router gets no F here, because iniciar_corte writes both the plunge feed and the contour
  // feed.
  if (!uses_z_axis(machine.tipo_processo)) l.push_back(concatenar("F", n(avanco(machine, &caminho))));
  return l;
}

// Empty because cabecalho already writes this dialect's own notice; text here would give the
// warning twice.
Linhas GRBLPostProcessor::aviso_sem_compensacao(const ToolPath&) const { return {}; }

// A free function that asks `pp` for the speed, the height and the number format, so another
// firmware dialect can share the sequence and keep its own values.
Linhas preparacao_de_firmware(const BasePostProcessor& pp, const ToolPath& caminho, const Machine& machine) {
  if (uses_z_axis(machine.tipo_processo))
    return {"M3 S" + texto_rpm(pp.rotacao(machine, &caminho)) + " ; liga o spindle",
            "G0 Z" + pp.n(pp.z_seguranca(machine, &caminho))};
  return {"M5 ; garante o laser desligado"};
}

Linhas GRBLPostProcessor::iniciar_corte(const CutContour& c, const ToolPath& caminho, const Machine& machine,
                                        std::optional<double> z, int indice_passe) const {
  // The second F replaces the modal plunge feed before the contour starts. A missing depth means Z
  // 0.
  if (uses_z_axis(machine.tipo_processo))
    return {"G1 Z" + n(z.value_or(0.0)) + " F" + n(avanco_mergulho(machine, &caminho)),
            concatenar("F", n(avanco_do_perfil(c, caminho, machine)))};
  Linhas l{liga_laser(machine) + " S" + n(potencia_do_contorno(c, caminho, machine)) + " ; liga o laser"};
  // The dwell follows the laser-on line, so the beam pierces while the head stands still. It is
  // written on pass 0 only, and not at all for a zero delay.
  if (const double pausa = perfuracao(c, caminho, machine).pausa_s; indice_passe == 0 && pausa > 0)
    l.push_back("G4 P" + n(pausa) + " ; perfuracao");
  l.push_back(concatenar("F", n(avanco_do_perfil(c, caminho, machine))));
  return l;
}

Perfuracao GRBLPostProcessor::perfuracao(const CutContour& c, const ToolPath& caminho, const Machine& machine) const {
  if (uses_z_axis(machine.tipo_processo)) return {};
  // A negative delay becomes 0, so -0.5 leads iniciar_corte to write no G4 line.
  return {.pausa_s = std::max(0.0, pierce_delay_do_contorno(c, caminho, machine))};
}

double GRBLPostProcessor::avanco_do_perfil(const CutContour& c, const ToolPath& caminho, const Machine& machine) const {
  return uses_z_axis(machine.tipo_processo) ? avanco(machine, &caminho) : avanco_do_contorno(c, caminho, machine);
}

Linhas GRBLPostProcessor::finalizar_corte(const CutContour&, const ToolPath& caminho, const Machine& machine,
                                          bool ultimo_passe) const {
  return subir_ou_apagar(caminho, machine, ultimo_passe);
}

Linhas GRBLPostProcessor::rodape(const ToolPath& caminho, const Machine& machine) const {
  Linhas l;
  if (uses_z_axis(machine.tipo_processo)) {
    l.push_back("G0 Z" + n(z_seguranca(machine, &caminho)));
    l.push_back("M5 ; desliga o spindle");
  } else {
    // The beam goes off before the optional return to the origin, so that travel does not burn the
    // sheet.
    l.push_back("M5 ; desliga o laser");
  }
  if (parametro_ligado(machine, "retornar_origem", true)) l.push_back("G0 X0 Y0");
  l.push_back("M2 ; fim do programa");
  return l;
}

// A router keeps its tabs by height, so it has no beam to switch off.
Linhas GRBLPostProcessor::interromper_para_aba(const CutContour&, const ToolPath&, const Machine& machine) const {
  if (uses_z_axis(machine.tipo_processo)) return {};
  return {"M5 ; micro-juncao: apaga o feixe"};
}

// The feed is restated: some firmware loses it after M5.
Linhas GRBLPostProcessor::retomar_apos_aba(const CutContour& c, const ToolPath& caminho,
                                           const Machine& machine) const {
  if (uses_z_axis(machine.tipo_processo)) return {};
  // Power and feed are computed as in iniciar_corte, so the cut goes on unchanged after the tab.
  // No G4 is written: the pierce dwell belongs to the start of the contour.
  return {liga_laser(machine) + " S" + n(potencia_do_contorno(c, caminho, machine)) + " ; retoma apos a micro-juncao",
          concatenar("F", n(avanco_do_perfil(c, caminho, machine)))};
}

}  // namespace ravelin
