/*
 * Writes one G-code program per sheet in the dialect set on the machine's record. One pass over
 * the layouts generates each program, then gathers its manufacturing warnings from the tool path
 * held in a store shared with the dialect. Unusable input ends the export with an ExportError: a
 * missing machine or a refused extension before any program is made, several programs without the
 * file-per-sheet option after the loop.
 */
#include "exporters/gcode_exporter.h"

#include "core/exceptions.h"
#include "core/layout.h"
#include "core/texto.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/registro.h"
#include "exporters/toolpaths_guardados.h"

namespace ravelin {

GCodeExporter::GCodeExporter() {
  nome = "gcode";
  rotulo = "G-code (post-processor da máquina)";
  extensao = ".nc";
  programa_de_maquina = true;
}

std::vector<ArquivoExportado> GCodeExporter::gerar(const std::vector<Layout>& layouts, const ExportContext& contexto) {
  if (!contexto.machine)
    throw ExportError(
        "Selecione a máquina antes de gerar G-code — o dialeto do controlador vem do cadastro da máquina.");
  const Machine& machine = *contexto.machine;
  auto dialeto = get_post_processor(std::string_view(machine.dialeto_controlador));
  // The programs' tool paths are kept for the export's warnings: read again, never made again.
  ToolpathsGuardados proprios;
  ToolpathsGuardados* guardados = contexto.caminhos ? contexto.caminhos : &proprios;
  dialeto->caminhos = guardados;

  // The extension chosen for this export is refused before any program is made.
  std::optional<std::string> escolhida;
  const std::string digitada(aparar(contexto.extensao_gcode));
  // Blank text counts as no choice and leaves the extension to the machine or, failing that, the
  // dialect.
  if (!digitada.empty()) {
    escolhida = normalizar_extensao(std::string_view(digitada));
    if (!escolhida) throw ExportError(extensao_recusada(digitada));
  }

  const OpcoesToolpath opcoes{.nome_projeto = contexto.nome_projeto,
                              .usinagem = contexto.usinagem,
                              .tabela = contexto.tabela_de_corte,
                              .qualidade = contexto.qualidade_de_corte};
  std::vector<ArquivoExportado> programas;
  avisos.clear();
  for (const Layout& layout : layouts) {
    programas.emplace_back(nome_chapa(layout, layouts.size()),
                           dialeto->generate(layout, machine, &contexto.config, opcoes));
    // Asked with the same layout, machine, config and options as the generation above, so that the
    // warnings describe the path the program was written from.
    const auto caminho = guardados->obter(layout, &machine, &contexto.config, opcoes);
    juntar_avisos(dialeto->avisos_de_fabricacao(*caminho, machine));
  }
  // The count is of programs, so a single sheet passes even with the option off.
  if (!contexto.arquivo_por_chapa && programas.size() > 1)
    throw ExportError(
        "G-code exige um arquivo por chapa — cada chapa é um setup de máquina. Desmarque a opção de arquivo único.");

  // The dialect's own extension is read only now: a dialect may settle it while generating.
  if (escolhida)
    extensao = *escolhida;
  else if (auto da_maquina = machine.extensao_saida())
    extensao = *da_maquina;
  else
    extensao = dialeto->extensao;
  return programas;
}

}  // namespace ravelin
