/*
 * Writes the program of a blade that starts and ends each cut by moving Z alone. The final depth
 * is split into pass levels, and each pass is a plunge, the contour's moves and a retract, which
 * stops at the turn height unless the pass is the last. The turn height is kept in the object by
 * generate, because the code that writes the lifts inside a contour is not given the machine.
 * Generation therefore has to go through generate, one machine at a time per object.
 */
#include "exporters/gcode/faca.h"

#include <algorithm>
#include <cmath>

#include "core/concatenar.h"
#include "core/machine.h"
#include "core/numeros.h"
#include "exporters/gcode/formato.h"
#include "exporters/knife.h"

namespace ravelin {

FacaGCodePostProcessor::FacaGCodePostProcessor() {
  dialeto = "FACA_GCODE";
  rotulo = "Faca em G-code (mesa plana: papelão, couro, tecido)";
  processos = {ProcessType::KNIFE};
}

std::string FacaGCodePostProcessor::generate(const Layout& layout, const Machine& machine, const NestingConfig* config,
                                             const OpcoesToolpath& opcoes) {
  // Must precede the base call: movimentos_do_passe reads this member while the contours are
  // written, and would otherwise lift to 2.0 or to the height of the machine generated before.
  z_giro_ = z_giro(machine);
  return BasePostProcessor::generate(layout, machine, config, opcoes);
}

// Knife tables are often GRBL gantries, which obey "!", "~" and "?" inside a comment too.
std::string FacaGCodePostProcessor::comentario(std::string_view texto) const {
  return comentario_na_forma("; ", texto, {.comandos_de_tempo_real = true}, "");
}

double FacaGCodePostProcessor::profundidade_lamina(const Machine& machine, const ToolPath* caminho) const {
  // The sign is dropped, so 3 and -3 both mean 3 mm deep. A configured zero counts as absent and
  // falls through to the default.
  if (const auto d = parametro_numerico(machine, "profundidade_lamina_mm")) return std::abs(*d);
  // Half a millimetre past the sheet: 3 mm of material gives 3.5, and no tool path gives 0.5.
  return std::max(0.5, (caminho ? caminho->espessura_mm : 0.0) + 0.5);
}

int FacaGCodePostProcessor::passes(const Machine& machine) const { return KnifeConfig::da_maquina(&machine).passes; }

double FacaGCodePostProcessor::z_giro(const Machine& machine) const {
  return parametro_numerico(machine, "z_giro_mm").value_or(2.0);
}

std::vector<std::optional<double>> FacaGCodePostProcessor::profundidades(const Machine& machine,
                                                                         const ToolPath& caminho) const {
  const double d = profundidade_lamina(machine, &caminho);
  const int k = passes(machine);
  std::vector<std::optional<double>> out;
  // Equal steps down to the full depth: 3.5 mm in 2 passes gives -1.75, then -3.5.
  for (int i = 0; i < k; ++i) out.emplace_back(-d * (i + 1) / k);
  return out;
}

Perfuracao FacaGCodePostProcessor::perfuracao(const CutContour&, const ToolPath&, const Machine&) const { return {}; }

std::optional<double> FacaGCodePostProcessor::altura_de_deslocamento(const ToolPath& caminho,
                                                                     const Machine& machine) const {
  return z_seguranca(machine, &caminho);
}

Linhas FacaGCodePostProcessor::cabecalho(const ToolPath& caminho, const Machine& machine) const {
  Linhas l = resumo(caminho, machine);
  l.insert(l.end(), ABERTURA_COM_NOTAS().begin(), ABERTURA_COM_NOTAS().end());
  l.push_back("G40 ; sem compensacao de ferramenta");
  l.push_back(comentario("Lamina: profundidade " + texto_curto(profundidade_lamina(machine, &caminho)) + " mm em " +
                         std::to_string(passes(machine)) + " passe(s) - altura de giro " +
                         texto_curto(z_giro(machine)) + " mm"));
  const Linhas notas = observacoes_da_maquina(machine);
  l.insert(l.end(), notas.begin(), notas.end());
  // Raises the blade before the first travel to a contour.
  l.push_back("G0 Z" + n(z_seguranca(machine, &caminho)));
  l.push_back(concatenar("F", n(avanco(machine, &caminho))));
  return l;
}

double FacaGCodePostProcessor::avanco_do_perfil(const CutContour&, const ToolPath& caminho,
                                                const Machine& machine) const {
  return avanco(machine, &caminho);
}

Linhas FacaGCodePostProcessor::iniciar_corte(const CutContour& c, const ToolPath& caminho, const Machine& machine,
                                             std::optional<double> z, int) const {
  // F stays in force until replaced, so the second line restores the cutting feed; without it the
  // contour would run at the plunge feed.
  return {"G1 Z" + n(z.value_or(0.0)) + " F" + n(avanco_mergulho(machine, &caminho)) + " ; desce a lamina",
          concatenar("F", n(avanco_do_perfil(c, caminho, machine)))};
}

// Between passes only up to the turn height: the next pass starts from the contour's start.
Linhas FacaGCodePostProcessor::finalizar_corte(const CutContour&, const ToolPath& caminho, const Machine& machine,
                                               bool ultimo_passe) const {
  return {"G0 Z" + n(ultimo_passe ? z_seguranca(machine, &caminho) : z_giro(machine))};
}

Linhas FacaGCodePostProcessor::rodape(const ToolPath& caminho, const Machine& machine) const {
  Linhas l{"G0 Z" + n(z_seguranca(machine, &caminho))};
  if (parametro_ligado(machine, "retornar_origem", true)) l.push_back("G0 X0 Y0");
  l.push_back("M2 ; fim do programa");
  return l;
}

// At a lift the blade goes straight up where it stands, the head moves with it up, and it
// comes straight down on the new heading.
std::vector<MovimentoDoPasse> FacaGCodePostProcessor::movimentos_do_passe(const CutContour& c,
                                                                          std::optional<double> z,
                                                                          const ToolPath& caminho) const {
  // With no height, or no lifts in this contour, the base's moves serve as they are.
  if (!z || c.elevacoes.empty()) return BasePostProcessor::movimentos_do_passe(c, z, caminho);
  std::vector<MovimentoDoPasse> mov;
  for (std::size_t i = 1; i < c.pontos.size(); ++i) {
    // elevacoes holds the index of the point a lift ends at. With points P0, P1, P2 and a lift at
    // 2, the blade cuts to P1, rises there, crosses to P2 and descends. Index 0 is never looked
    // up, since the pass already starts on that point.
    if (c.elevacoes.count(static_cast<int>(i))) {
      mov.emplace_back(c.pontos[i - 1], z_giro_);
      mov.emplace_back(c.pontos[i], z_giro_);
      mov.emplace_back(c.pontos[i], *z);
    } else {
      // No Z is given, so the height in force stays: the pass depth, which each lift returns to.
      mov.emplace_back(c.pontos[i], std::nullopt);
    }
  }
  return mov;
}

}  // namespace ravelin
