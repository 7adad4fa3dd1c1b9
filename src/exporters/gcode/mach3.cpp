#include "exporters/gcode/mach3.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/machine.h"
#include "core/texto.h"
#include "exporters/gcode/generico.h"

namespace ravelin {

namespace {

const std::vector<ProcessType>& processos_mach3() {
  static const std::vector<ProcessType> p{ProcessType::ROUTER_CNC, ProcessType::LASER, ProcessType::PLASMA};
  return p;
}

std::string registrador(const Machine& machine) {
  return std::to_string(parametro_inteiro(machine, "registrador_kerf", 1));
}

std::optional<Ponto> unitario(Ponto a, Ponto b) {
  const double d = std::hypot(b.x - a.x, b.y - a.y);
  if (!(d > 1e-9)) return std::nullopt;
  return Ponto{(b.x - a.x) / d, (b.y - a.y) / d};
}

int fim_do_perfil(const CutContour& c) { return static_cast<int>(c.pontos.size()) - 1 - c.pontos_lead_out; }

// The direction the compensated tool comes into the contour's first point from: along the
// closing edge when the profile starts there, so the controller turns the first corner as
// any other; along the lead-in's own first segment otherwise.
Ponto direcao_de_chegada(const CutContour& c) {
  const auto& p = c.pontos;
  if (!c.tem_lead_in())
    for (int k = fim_do_perfil(c); k > 0; --k)
      if (auto u = unitario(p[static_cast<std::size_t>(k) - 1], p[static_cast<std::size_t>(k)])) return *u;
  for (std::size_t k = 1; k < p.size(); ++k)
    if (auto u = unitario(p[0], p[k])) return *u;
  return {1.0, 0.0};
}

// Without a lead-out the cut ends on the profile's first point, where nothing would tell the
// controller how the closing corner turns: the tool goes on to the middle of the first edge.
std::optional<Ponto> fim_da_sobreposicao(const CutContour& c) {
  if (c.tem_lead_out() || c.pontos.size() < 2) return std::nullopt;
  const Ponto a = c.pontos[static_cast<std::size_t>(c.inicio_perfil)];
  for (int k = c.inicio_perfil + 1; k <= fim_do_perfil(c); ++k) {
    const Ponto b = c.pontos[static_cast<std::size_t>(k)];
    if (unitario(a, b)) return Ponto{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
  }
  return std::nullopt;
}

}  // namespace

Mach3LinuxCNCPostProcessor::Mach3LinuxCNCPostProcessor() {
  dialeto = "MACH3";
  rotulo = "Mach3 / LinuxCNC (roteador CNC)";
  processos = processos_mach3();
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
  usar_numeracao = true;
  inicio_numeracao = 1;
  passo_numeracao = 1;
}

Linhas Mach3LinuxCNCPostProcessor::cabecalho(const ToolPath& caminho, const Machine& machine) const {
  Linhas l = resumo(caminho, machine);
  l.insert(l.end(), {"G21 G90 G17 G94 (mm, absoluto, plano XY, avanco por minuto)",
                     "G40 (cancela compensacao de raio)", "G49 (cancela compensacao de comprimento)",
                     "G54 (sistema de coordenadas da peca)"});
  if (uses_z_axis(machine.tipo_processo)) {
    const std::string t = std::to_string(parametro_inteiro(machine, "ferramenta", 1));
    l.push_back("T" + t + " M6 (troca de ferramenta)");
    l.push_back("G43 H" + t + " (compensacao de comprimento)");
    l.push_back("S" + texto_rpm(rotacao(machine, &caminho)) + " M3 (liga o spindle)");
    if (parametro_ligado(machine, "refrigeracao", false)) l.push_back("M8 (refrigeracao ligada)");
    l.push_back("G0 Z" + n(z_seguranca(machine, &caminho)));
  } else {
    l.push_back("M5 (garante a saida desligada)");
  }
  return l;
}

bool Mach3LinuxCNCPostProcessor::compensa(const CutContour& contorno, const ToolPath& caminho) const {
  return usar_compensacao_maquina(caminho) && contorno.tipo != TipoContorno::MARCACAO;
}

// The controller's compensation is switched on at the safe height (or with the beam off), on
// a move into the contour's first point that is longer than any radius the register may
// hold: the entry move cuts nothing, and the plunge lands where the compensated path begins.
Linhas Mach3LinuxCNCPostProcessor::iniciar_corte(const CutContour& contorno, const ToolPath& caminho,
                                                 const Machine& machine, std::optional<double> z,
                                                 int indice_passe) const {
  Linhas l;
  if (compensa(contorno, caminho)) {
    const double entrada = std::max(5.0, 2.0 * caminho.kerf_mm);
    const Ponto u = direcao_de_chegada(contorno);
    const Ponto inicio = contorno.inicio();
    l.push_back(mover_rapido({inicio.x - u.x * entrada, inicio.y - u.y * entrada}));
    l.push_back(codigo_compensacao(contorno) + " D" + registrador(machine) + " (compensacao)");
    l.push_back(mover_rapido(inicio));
  }
  if (uses_z_axis(machine.tipo_processo)) {
    l.push_back("G1 Z" + n(z.value_or(0.0)) + " F" + n(avanco_mergulho(machine, &caminho)));
  } else {
    l.push_back("M3 S" + n(potencia(machine)));
    if (indice_passe == 0 && pierce_delay(machine) > 0) l.push_back("G4 P" + n(pierce_delay(machine)) + " (perfuracao)");
  }
  l.push_back("F" + n(avanco_do_perfil(contorno, caminho, machine)));
  return l;
}

Linhas Mach3LinuxCNCPostProcessor::finalizar_corte(const CutContour& contorno, const ToolPath& caminho,
                                                   const Machine& machine, bool ultimo_passe) const {
  Linhas l;
  if (compensa(contorno, caminho))
    if (const auto p = fim_da_sobreposicao(contorno)) l.push_back(cortar(*p));
  const Linhas fecho = fecho_do_corte(caminho, machine, ultimo_passe, "G0", "M5");
  l.insert(l.end(), fecho.begin(), fecho.end());
  return l;
}

Linhas Mach3LinuxCNCPostProcessor::rodape(const ToolPath& caminho, const Machine& machine) const {
  Linhas l{"G0 Z" + n(z_seguranca(machine, &caminho)), "G40", "M5 (desliga)"};
  if (parametro_ligado(machine, "refrigeracao", false)) l.push_back("M9 (refrigeracao desligada)");
  if (parametro_ligado(machine, "retornar_origem", true)) l.push_back("G0 X0 Y0");
  l.push_back("M30 (fim do programa)");
  return l;
}

Linhas UCCNCPostProcessor::cabecalho(const ToolPath& caminho, const Machine& machine) const {
  Linhas l = Mach3LinuxCNCPostProcessor::cabecalho(caminho, machine);
  if (aparar(machine.observacoes_mcodes_proprietarios).empty())
    l.push_back(comentario("Macros M1xx da UCCNC sao definidas pelo usuario e nao sao emitidas automaticamente. "
                           "Cadastre-as em Observacoes de M-codes."));
  return l;
}

Linhas CentroidPostProcessor::rodape(const ToolPath&, const Machine& machine) const {
  Linhas l{"G40", "M5 (desliga)"};
  if (parametro_ligado(machine, "refrigeracao", false)) l.push_back("M9 (refrigeracao desligada)");
  if (uses_z_axis(machine.tipo_processo)) l.push_back("G53 G0 Z0 (sobe no referencial da maquina)");
  if (parametro_ligado(machine, "retornar_origem", true)) l.push_back("G0 X0 Y0");
  l.push_back("M30 (fim do programa)");
  return l;
}

double Mach3LinuxCNCPostProcessor::avanco_do_perfil(const CutContour&, const ToolPath& caminho,
                                                    const Machine& machine) const {
  return avanco(machine, &caminho);
}

}  // namespace ravelin
