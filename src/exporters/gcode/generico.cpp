/*
 * Writes programs from a handful of basic codes. The header and the cut entry split on whether the
 * process uses the Z axis: with it, the spindle starts once in the header and each pass only
 * plunges; without it, M3 goes out at each cut entry. Feeds are modal, so the order of F words
 * decides the speed of the moves that follow.
 */
#include "exporters/gcode/generico.h"

#include <cmath>

#include "core/concatenar.h"
#include "core/machine.h"

namespace ravelin {

// Truncates toward zero, so 11999.9 gives "11999". The integer cast also keeps std::to_string from
// printing six decimals. The GRBL and Mach3 headers use it too.
std::string texto_rpm(double rpm) { return std::to_string(static_cast<long long>(std::trunc(rpm))); }

GCodeGenericoPostProcessor::GCodeGenericoPostProcessor() {
  dialeto = "GCODE_GENERICO";
  rotulo = "G-code genérico (controladora desconhecida)";
  processos = {ProcessType::LASER, ProcessType::PLASMA, ProcessType::ROUTER_CNC, ProcessType::WATERJET};
}

Linhas GCodeGenericoPostProcessor::cabecalho(const ToolPath& caminho, const Machine& machine) const {
  Linhas l{"G21", "G90"};
  for (auto&& bloco : {resumo(caminho, machine),
                       Linhas{comentario("Dialeto generico: so G0/G1/G4/M3/M5/M2. Confira o programa no simulador "
                                         "antes do primeiro corte.")},
                       observacoes_da_maquina(machine)})
    l.insert(l.end(), bloco.begin(), bloco.end());
  if (uses_z_axis(machine.tipo_processo)) {
    l.push_back("G0 Z" + n(z_seguranca(machine, &caminho)));
    l.push_back(concatenar("S", texto_rpm(rotacao(machine, &caminho))));
    l.push_back("M3");
  }
  l.push_back(concatenar("F", n(avanco(machine, &caminho))));
  return l;
}

Linhas GCodeGenericoPostProcessor::rodape(const ToolPath& caminho, const Machine& machine) const {
  Linhas l;
  // The lift comes before M5 and the return to X0 Y0, so that the travel runs at the clearance
  // height.
  if (uses_z_axis(machine.tipo_processo)) l.push_back("G0 Z" + n(z_seguranca(machine, &caminho)));
  l.push_back("M5");
  if (parametro_ligado(machine, "retornar_origem", true)) l.push_back("G0 X0 Y0");
  l.push_back("M2");
  return l;
}

Linhas GCodeGenericoPostProcessor::iniciar_corte(const CutContour& contorno, const ToolPath& caminho,
                                                 const Machine& machine, std::optional<double> z,
                                                 int indice_passe) const {
  Linhas l;
  if (uses_z_axis(machine.tipo_processo)) {
    // A pass without a depth goes to Z 0.
    l.push_back("G1 Z" + n(z.value_or(0.0)) + " F" + n(avanco_mergulho(machine, &caminho)));
  } else {
    l.push_back("M3 S" + n(potencia(machine)));
    // Only pass 0 dwells; later passes follow a path already pierced.
    if (const double pausa = perfuracao(contorno, caminho, machine).pausa_s; indice_passe == 0 && pausa > 0)
      l.push_back("G4 P" + n(pausa));
  }
  // Must come after the plunge, whose F is modal: with a plunge at 300 and a job feed of 1200, the
  // contour would otherwise be cut at 300.
  l.push_back(concatenar("F", n(avanco_do_perfil(contorno, caminho, machine))));
  return l;
}

Linhas GCodeGenericoPostProcessor::finalizar_corte(const CutContour&, const ToolPath& caminho, const Machine& machine,
                                                   bool ultimo_passe) const {
  return subir_ou_apagar(caminho, machine, ultimo_passe);
}

double GCodeGenericoPostProcessor::avanco_do_perfil(const CutContour&, const ToolPath& caminho,
                                                    const Machine& machine) const {
  return avanco(machine, &caminho);
}

}  // namespace ravelin
