/*
 * Writes router programs in a reduced G-code vocabulary: plain G0, G1 and M words, with no cutter
 * compensation or canned cycles. The header sets units, starts the optional vacuum table and the
 * spindle, then lifts to the safe height. Each pass of a contour is then opened by a plunge and
 * closed by a retract, and the footer undoes the header. Feeds, depths and heights come from the
 * base class helpers, and nothing is kept between calls.
 */
#include "exporters/gcode/ncstudio.h"

#include "core/concatenar.h"
#include "core/machine.h"
#include "core/texto.h"
#include "exporters/gcode/generico.h"

namespace ravelin {

NcStudioPostProcessor::NcStudioPostProcessor() {
  dialeto = "NCSTUDIO";
  rotulo = "NcStudio / Weihong (roteador de madeira, pendrive)";
  processos = {ProcessType::ROUTER_CNC};
}

// The base constructor has already run, so the router process list is inherited and just the
// dialect and label change.
WeihongPostProcessor::WeihongPostProcessor() {
  dialeto = "WEIHONG";
  rotulo = "Weihong (mesma saída do NcStudio)";
}

// Contours of 5 and 8 points cut in 3 passes give 13 × 3 + 2 × 3 × 4 = 63.
long long NcStudioPostProcessor::contar_blocos(const ToolPath& caminho, const Machine& machine) const {
  const auto passes = static_cast<long long>(profundidades(machine, caminho).size());
  long long pontos = 0;
  for (const CutContour& c : caminho.contornos) pontos += static_cast<long long>(c.pontos.size());
  return pontos * passes + static_cast<long long>(caminho.contornos.size()) * passes * 4;
}

std::string NcStudioPostProcessor::_codigo(const Machine& machine, std::string_view chave) const {
  const ValorParametro* v = machine.param(chave);
  return v ? std::string(aparar(como_texto(*v))) : std::string();
}

Linhas NcStudioPostProcessor::cabecalho(const ToolPath& caminho, const Machine& machine) const {
  Linhas l = resumo(caminho, machine);
  const Linhas notas = observacoes_da_maquina(machine);
  l.insert(l.end(), notas.begin(), notas.end());
  l.push_back(comentario("Dialeto reduzido: sem G41/G42, sem ciclos enlatados, sem variaveis"));
  l.push_back(comentario("Blocos de movimento: ~" + std::to_string(contar_blocos(caminho, machine)) +
                         " (compare com o limite de programa da sua controladora)"));
  l.insert(l.end(), {"G21 (milimetros)", "G90 (coordenada absoluta)", "G17 (plano XY)"});
  // The vacuum comes on before the spindle, so the sheet is held before the tool turns; an empty
  // code omits the line.
  if (const std::string vacuo = _codigo(machine, "codigo_vacuo_liga"); !vacuo.empty())
    l.push_back(vacuo + " (liga a mesa de vacuo)");
  l.push_back("S" + texto_rpm(rotacao(machine, &caminho)) + " M3 (liga o spindle)");
  l.push_back("G0 Z" + n(z_seguranca(machine, &caminho)));
  return l;
}

Perfuracao NcStudioPostProcessor::perfuracao(const CutContour&, const ToolPath&, const Machine&) const { return {}; }

double NcStudioPostProcessor::avanco_do_perfil(const CutContour&, const ToolPath& caminho,
                                               const Machine& machine) const {
  return avanco(machine, &caminho);
}

Linhas NcStudioPostProcessor::iniciar_corte(const CutContour& c, const ToolPath& caminho, const Machine& machine,
                                            std::optional<double> z, int indice_passe) const {
  Linhas l;
  // Index 0 is the first pass, so the pause can appear from the second pass on, and only when the
  // machine turns it on.
  if (indice_passe > 0 && parametro_ligado(machine, "pausa_entre_passes", false))
    l.push_back("M0 (pausa antes do proximo passe)");
  l.push_back("G1 Z" + n(z.value_or(0.0)) + " F" + n(avanco_mergulho(machine, &caminho)));
  // F is modal: without this line the contour would be cut at the plunge feed set just above.
  l.push_back(concatenar("F", n(avanco_do_perfil(c, caminho, machine))));
  return l;
}

Linhas NcStudioPostProcessor::finalizar_corte(const CutContour&, const ToolPath& caminho, const Machine& machine,
                                              bool) const {
  return {"G0 Z" + n(z_seguranca(machine, &caminho))};
}

Linhas NcStudioPostProcessor::rodape(const ToolPath& caminho, const Machine& machine) const {
  Linhas l{"G0 Z" + n(z_seguranca(machine, &caminho)), "M5 (desliga o spindle)"};
  if (const std::string vacuo = _codigo(machine, "codigo_vacuo_desliga"); !vacuo.empty())
    l.push_back(vacuo + " (desliga a mesa de vacuo)");
  // Runs after the retract, so the travel to the origin happens at safe height; on unless the
  // machine disables it.
  if (parametro_ligado(machine, "retornar_origem", true)) l.push_back("G0 X0 Y0");
  l.push_back("M30 (fim do programa)");
  return l;
}

}  // namespace ravelin
