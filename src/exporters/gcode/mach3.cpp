/*
 * Writes programs for Mach3 and related controllers, with notes in parentheses and kerf
 * compensation left to the controller. The header clears old modal state and, on a Z-axis machine,
 * loads the tool and starts the spindle; each cut then turns compensation on if the contour needs
 * it, goes down or fires the beam, and sets the feed. The footer cancels compensation and stops
 * the output. UCCNC adds a notice to the shared header, and Centroid writes its own footer.
 */
#include "exporters/gcode/mach3.h"

#include <optional>

#include "core/concatenar.h"
#include "core/machine.h"
#include "core/texto.h"
#include "exporters/gcode/generico.h"

namespace ravelin {

namespace {

const std::vector<ProcessType>& processos_mach3() {
  // Built on first use, so it is ready whenever a constructor asks for it, even during static
  // initialisation.
  static const std::vector<ProcessType> p{ProcessType::ROUTER_CNC, ProcessType::LASER, ProcessType::PLASMA};
  return p;
}

// The number of the controller's offset register, not the kerf width. A value of 5 puts "D5" after
// the compensation code; the default is register 1.
std::string registrador(const Machine& machine) {
  return std::to_string(parametro_inteiro(machine, "registrador_kerf", 1));
}

}  // namespace

Mach3LinuxCNCPostProcessor::Mach3LinuxCNCPostProcessor() {
  dialeto = "MACH3";
  rotulo = "Mach3 / LinuxCNC (roteador CNC)";
  processos = processos_mach3();
  // Handed on by the lookup in registrar_dialetos, so the manufacturing warnings know that this
  // dialect leaves compensation to the control.
  compensacao_pelo_controlador = true;
}

LinuxCNCPostProcessor::LinuxCNCPostProcessor() {
  dialeto = "LINUXCNC";
  rotulo = "LinuxCNC (roteador CNC)";
}

Mach4PostProcessor::Mach4PostProcessor() {
  dialeto = "MACH4";
  rotulo = "Mach4 (roteador CNC)";
  extensao = ".tap";
}

UCCNCPostProcessor::UCCNCPostProcessor() {
  dialeto = "UCCNC";
  rotulo = "UCCNC (UC300/UC400)";
}

CentroidPostProcessor::CentroidPostProcessor() {
  dialeto = "CENTROID";
  rotulo = "Centroid (Acorn / Oak / M-Series)";
  extensao = ".cnc";
  // With a start and a step of 1, the blocks count 1, 2, 3.
  usar_numeracao = true;
  inicio_numeracao = 1;
  passo_numeracao = 1;
}

Linhas Mach3LinuxCNCPostProcessor::cabecalho(const ToolPath& caminho, const Machine& machine) const {
  Linhas l = resumo(caminho, machine);
  // These codes are modal and may linger from an earlier program; G40 and G49 drop its radius and
  // length offsets before anything moves.
  l.insert(l.end(), {"G21 G90 G17 G94 (mm, absoluto, plano XY, avanco por minuto)",
                     "G40 (cancela compensacao de raio)", "G49 (cancela compensacao de comprimento)",
                     "G54 (sistema de coordenadas da peca)"});
  if (uses_z_axis(machine.tipo_processo)) {
    // One number serves both the tool and its length offset: 3 gives "T3 M6" and "G43 H3".
    const std::string t = std::to_string(parametro_inteiro(machine, "ferramenta", 1));
    l.push_back("T" + t + " M6 (troca de ferramenta)");
    // Has to precede the G0 Z below, or the clearance height would be reached without the new
    // tool's length taken into account.
    l.push_back("G43 H" + t + " (compensacao de comprimento)");
    l.push_back(concatenar("S", texto_rpm(rotacao(machine, &caminho)), " M3 (liga o spindle)"));
    if (parametro_ligado(machine, "refrigeracao", false)) l.push_back("M8 (refrigeracao ligada)");
    l.push_back("G0 Z" + n(z_seguranca(machine, &caminho)));
  } else {
    l.push_back("M5 (garante a saida desligada)");
  }
  return l;
}

Linhas Mach3LinuxCNCPostProcessor::iniciar_corte(const CutContour& contorno, const ToolPath& caminho,
                                                 const Machine& machine, std::optional<double> z,
                                                 int indice_passe) const {
  Linhas l;
  // Compensation is set up before the plunge or the beam, so its entry lines come while the tool
  // is not yet cutting.
  if (compensa(contorno, caminho))
    l = entrada_da_compensacao(contorno, caminho, codigo_compensacao(contorno) + " D" + registrador(machine) +
                                                      " (compensacao)");
  if (uses_z_axis(machine.tipo_processo)) {
    l.push_back("G1 Z" + n(z.value_or(0.0)) + " F" + n(avanco_mergulho(machine, &caminho)));
  } else {
    l.push_back("M3 S" + n(potencia(machine)));
    if (const double pausa = perfuracao(contorno, caminho, machine).pausa_s; indice_passe == 0 && pausa > 0)
      l.push_back("G4 P" + n(pausa) + " (perfuracao)");
  }
  // Restates the contour feed, since the plunge above leaves its own F in force.
  l.push_back(concatenar("F", n(avanco_do_perfil(contorno, caminho, machine))));
  return l;
}

Linhas Mach3LinuxCNCPostProcessor::finalizar_corte(const CutContour&, const ToolPath& caminho,
                                                   const Machine& machine, bool ultimo_passe) const {
  return fecho_do_corte(caminho, machine, ultimo_passe, "G0", "M5");
}

Linhas Mach3LinuxCNCPostProcessor::rodape(const ToolPath& caminho, const Machine& machine) const {
  // G40 comes before the optional move to X0 Y0, so the return runs without a radius offset.
  Linhas l{"G0 Z" + n(z_seguranca(machine, &caminho)), "G40", "M5 (desliga)"};
  if (parametro_ligado(machine, "refrigeracao", false)) l.push_back("M9 (refrigeracao desligada)");
  if (parametro_ligado(machine, "retornar_origem", true)) l.push_back("G0 X0 Y0");
  l.push_back("M30 (fim do programa)");
  return l;
}

Linhas UCCNCPostProcessor::cabecalho(const ToolPath& caminho, const Machine& machine) const {
  Linhas l = Mach3LinuxCNCPostProcessor::cabecalho(caminho, machine);
  // Notes made only of blanks count as empty after trimming. The notice lands at the end of the
  // header, after the spindle or M5 lines.
  if (aparar(machine.observacoes_mcodes_proprietarios).empty())
    l.push_back(comentario("Macros M1xx da UCCNC sao definidas pelo usuario e nao sao emitidas automaticamente. "
                           "Cadastre-as em Observacoes de M-codes."));
  return l;
}

Linhas CentroidPostProcessor::rodape(const ToolPath&, const Machine& machine) const {
  Linhas l{"G40", "M5 (desliga)"};
  if (parametro_ligado(machine, "refrigeracao", false)) l.push_back("M9 (refrigeracao desligada)");
  // G53 holds for its own block only, so Z0 here is the machine's zero while the X0 Y0 below is
  // again in work coordinates. The lift must stay ahead of that move.
  if (uses_z_axis(machine.tipo_processo)) l.push_back("G53 G0 Z0 (sobe no referencial da maquina)");
  if (parametro_ligado(machine, "retornar_origem", true)) l.push_back("G0 X0 Y0");
  l.push_back("M30 (fim do programa)");
  return l;
}

double Mach3LinuxCNCPostProcessor::avanco_do_perfil(const CutContour&, const ToolPath& caminho,
                                                    const Machine& machine) const {
  // The contour is ignored, so every cut restates the same job feed.
  return avanco(machine, &caminho);
}

}  // namespace ravelin
