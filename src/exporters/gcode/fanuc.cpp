/*
 * Writes a numbered program between percent signs for both beam and spindle machines. Whether the
 * process uses a Z axis decides the branch: tool change, length offset and plunge on one side,
 * beam on and pierce pause on the other. Radius compensation is switched on at the start of a cut
 * and left to the base's closing helper to cancel.
 */
#include "exporters/gcode/fanuc.h"

#include "core/concatenar.h"
#include "core/machine.h"
#include "core/texto.h"
#include "exporters/gcode/formato.h"
#include "exporters/gcode/generico.h"

namespace ravelin {

namespace {

// Pads on the left only: 7 in 4 digits gives 0007, while 12345 stays whole.
std::string com_zeros(int numero, std::size_t digitos) {
  std::string t = std::to_string(numero);
  if (t.size() < digitos) t.insert(0, digitos - t.size(), '0');
  return t;
}

}  // namespace

FanucPostProcessor::FanucPostProcessor() {
  dialeto = "FANUC";
  rotulo = "Fanuc 0i/30i (industrial)";
  processos = {ProcessType::LASER, ProcessType::PLASMA, ProcessType::ROUTER_CNC, ProcessType::WATERJET};
  // Whole values keep their decimals, as in 5.000; many Fanuc controls read a coordinate without a
  // point in least increments instead of millimetres.
  remover_zeros_a_direita = false;
  usar_numeracao = true;
  compensacao_pelo_controlador = true;
}

std::string FanucPostProcessor::comentario(std::string_view texto) const {
  return maiusculas(comentario_na_forma("(", texto, {.colchetes = true, .fim_de_fita = true}, ")"));
}

std::string FanucPostProcessor::mover_rapido(Ponto p) const { return "G00 X" + n(p.x) + " Y" + n(p.y); }
std::string FanucPostProcessor::cortar(Ponto p) const { return "G01 X" + n(p.x) + " Y" + n(p.y); }

Linhas FanucPostProcessor::cabecalho(const ToolPath& caminho, const Machine& machine) const {
  Linhas l{"%", "O" + com_zeros(parametro_inteiro(machine, "numero_programa", 1), 4)};
  const Linhas r = resumo(caminho, machine);
  l.insert(l.end(), r.begin(), r.end());
  // Clears modal states an earlier program may have left on: radius compensation, length offset
  // and canned cycles.
  l.insert(l.end(), {"G21 G40 G49 G80 G90 (MM, SEM COMPENSACAO, ABSOLUTO)", "G17 (PLANO XY)", "G54 (ZERO PECA)"});
  if (uses_z_axis(machine.tipo_processo)) {
    // One number picks both the tool and its length register, so tool 3 needs its length stored in
    // H3.
    const std::string t = std::to_string(parametro_inteiro(machine, "ferramenta", 1));
    l.push_back("T" + t + " M06");
    l.push_back("G43 H" + t + " Z" + n(z_seguranca(machine, &caminho)));
    l.push_back("S" + texto_rpm(rotacao(machine, &caminho)) + " M03");
  } else {
    l.push_back("M05");
  }
  return l;
}

Linhas FanucPostProcessor::iniciar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                                         std::optional<double> z, int indice_passe) const {
  Linhas l;
  // Comes before the plunge or the beam, so the entry moves cut nothing. Register 1 is written as
  // D01.
  if (compensa(contorno, caminho))
    l = entrada_da_compensacao(contorno, caminho,
                               codigo_compensacao(contorno) + " D" +
                                   com_zeros(parametro_inteiro(machine, "registrador_kerf", 1), 2));
  if (uses_z_axis(machine.tipo_processo)) {
    l.push_back("G01 Z" + n(z.value_or(0.0)) + " F" + n(avanco_mergulho(machine, &caminho)));
  } else {
    // The beam is lit before the pause, so the pause is spent piercing; passes after the first
    // skip it.
    l.push_back("M03 S" + n(potencia(machine)));
    // In seconds with X: a Fanuc control reads P as whole milliseconds, and alarms at its point.
    if (const double pausa = perfuracao(contorno, caminho, machine).pausa_s; indice_passe == 0 && pausa > 0)
      l.push_back("G04 X" + n(pausa));
  }
  // Replaces the plunge feed, which would otherwise stay in force along the contour.
  l.push_back(concatenar("F", n(avanco_do_perfil(contorno, caminho, machine))));
  return l;
}

Linhas FanucPostProcessor::finalizar_corte(const CutContour&, const ToolPath& caminho,
                                           const Machine& machine, bool ultimo_passe) const {
  return fecho_do_corte(caminho, machine, ultimo_passe, "G00", "M05");
}

Linhas FanucPostProcessor::rodape(const ToolPath&, const Machine& machine) const {
  Linhas l{"G40", "M05"};
  // Z goes home before any XY return. G28 is given in incremental mode with zero distance, so it
  // passes through no other point on the way; G90 must follow, or the X0 Y0 below would mean no
  // movement at all.
  if (uses_z_axis(machine.tipo_processo))
    l.insert(l.end(), {"M09", "G91 G28 Z0.000 (RETORNO AO ZERO MAQUINA EM Z)", "G90"});
  if (parametro_ligado(machine, "retornar_origem", true)) l.push_back("G00 X0. Y0.");
  l.insert(l.end(), {"M30", "%"});
  return l;
}

double FanucPostProcessor::avanco_do_perfil(const CutContour&, const ToolPath& caminho,
                                            const Machine& machine) const {
  return avanco(machine, &caminho);
}

}  // namespace ravelin
