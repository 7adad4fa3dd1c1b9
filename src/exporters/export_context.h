#pragma once
// What an exporter needs besides the layouts; filled by the export service.
#include <memory>
#include <optional>
#include <string>

#include "core/cut_chart.h"
#include "core/machine.h"
#include "core/machining.h"
#include "core/nesting_config.h"

namespace ravelin {

struct NestingResult;
class ToolpathsGuardados;

struct ExportContext {
  MachinePtr machine{};
  NestingConfig config{};
  std::string nome_projeto = "Projeto";
  std::shared_ptr<const NestingResult> resultado{};
  bool arquivo_por_chapa = true;
  bool incluir_contorno_chapa = true;
  bool incluir_rotulos = true;
  bool incluir_cabecalho = true;
  std::optional<MachiningConfig> usinagem{};
  std::optional<TabelaDeCorte> tabela_de_corte{};
  std::optional<QualidadeDeCorte> qualidade_de_corte{};
  std::string extensao_gcode{};  // empty: the machine's, else the dialect's
  // Where each sheet's tool path is kept (the window's); absent: each is made anew.
  ToolpathsGuardados* caminhos = nullptr;

  // The kerf printed on drawings; the cut chart's kerf applies to the tool path only.
  double kerf_mm() const;
};

}  // namespace ravelin
