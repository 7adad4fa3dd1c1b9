#pragma once
// Plasma controllers differ exactly in the codes that matter (torch, height control, pierce
// height), so one dialect takes them from the machine with defaults of its own. Every
// contour is cut in one sequence: height control off, pierce height, torch on, dwell, cut
// height, height control on, the contour, height control frozen at the lead-out, torch off.
#include <string>
#include <utility>
#include <vector>

#include "exporters/gcode/base_post_processor.h"

namespace ravelin {

// The plasma keys with the dialect's defaults, in this order.
using PadroesPlasma = std::vector<std::pair<std::string, ValorParametro>>;
const PadroesPlasma& PADROES();

// Pierce-method value to the label written in the header.
const std::vector<std::pair<std::string, std::string>>& METODOS_DE_PERFURACAO();

class PlasmaGenericPostProcessor : public BasePostProcessor {
 public:
  PlasmaGenericPostProcessor();

  PadroesPlasma padroes;

  Linhas cabecalho(const ToolPath& caminho, const Machine& machine) const override;
  Linhas rodape(const ToolPath& caminho, const Machine& machine) const override;
  Linhas iniciar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                       std::optional<double> z, int indice_passe) const override;
  Linhas finalizar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                         bool ultimo_passe) const override;
  // One pass without depth, whatever the thickness.
  std::vector<std::optional<double>> profundidades(const Machine& machine, const ToolPath& caminho) const override;
  Linhas blocos_ao_iniciar_a_saida(const CutContour& contorno, const ToolPath& caminho,
                                   const Machine& machine) const override;
  Linhas interromper_para_aba(const CutContour& contorno, const ToolPath& caminho,
                              const Machine& machine) const override;
  Linhas retomar_apos_aba(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;
  // The torch pierces at its pierce height and cuts at its cutting height (the contour's
  // cut-chart row first), and after a micro-joint pierces again at the machine's.
  Perfuracao perfuracao(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const override;
  Perfuracao perfuracao_apos_aba(const CutContour& contorno, const ToolPath& caminho,
                                 const Machine& machine) const override;
  // The machine's safe height, where the torch has a height axis.
  std::optional<double> altura_de_deslocamento(const ToolPath& caminho, const Machine& machine) const override;

  // The machine's value when it holds one for the key (an empty text counts), else the
  // dialect's default.
  ValorParametro p(const Machine& machine, std::string_view chave) const;
  bool contorno_pequeno(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const;
  // The contour's cut-chart row when it sets the height, else the machine's or the default.
  double altura(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                std::string_view chave) const;
  // The contour's cut-chart row, else the machine's `pierce_delay_s`, else 0.5 s.
  double tempo_de_perfuracao(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const;

  Linhas nota_de_perfuracao_do_cadastro(const Machine& machine) const;
  Linhas nota_de_congelamento_do_thc(const Machine& machine) const;
  Linhas nota_de_metodo_de_perfuracao(const Machine& machine) const;
  Linhas nota_de_sentido_de_percurso() const;
  // ValidationError before any line when THC is on and a THC code is blank.
  void conferir_thc(const Machine& machine) const;

 protected:
  std::string texto(const Machine& machine, std::string_view chave) const;
  double numero(const Machine& machine, std::string_view chave) const;
  bool usa_thc(const Machine& machine) const;
  bool usa_z(const Machine& machine) const;
  bool thc_travado(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const;
  // The header lines after the notes: units and plane, then torch, THC and height.
  Linhas preparacao(const Machine& machine, const Linhas& unidades) const;
};

// Entry-level stand-alone controllers: a reduced preamble, torch height control off.
class DSPPlasmaPostProcessor : public PlasmaGenericPostProcessor {
 public:
  DSPPlasmaPostProcessor();
  Linhas cabecalho(const ToolPath& caminho, const Machine& machine) const override;
};

}  // namespace ravelin
