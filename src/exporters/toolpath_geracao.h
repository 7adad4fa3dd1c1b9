#pragma once
// One sheet layout turned into its tool path. Every manufacturing decision that holds for
// every controller is made here: kerf, compensation, direction of travel, holes before
// their part, part order, leads, cut-chart rows, tabs and knife corrections.
#include <optional>
#include <string>
#include <vector>

#include "exporters/toolpath.h"

namespace ravelin {

struct Layout;
struct Machine;
class NestingConfig;

struct OpcoesToolpath {
  std::string nome_projeto{};
  std::optional<MachiningConfig> usinagem{};
  std::optional<TabelaDeCorte> tabela{};
  std::optional<QualidadeDeCorte> qualidade{};
};

// Without a machine: laser, no leads, no machine kerf. Without a configuration: its
// defaults. ValidationError for a lead parameter of the machine that cannot be read.
ToolPath gerar_toolpath(const Layout& layout, const Machine* machine = nullptr, const NestingConfig* config = nullptr,
                        const OpcoesToolpath& opcoes = {});
// A part kept as stored with an outline the kernel refuses is never cut: one warning per such
// part of the layouts, "A peça '<nome>' não foi cortada: <recusa>", in order of first placement.
// gerar_toolpath leaves such placements out with these warnings.
std::vector<std::string> avisos_de_pecas_recusadas(const std::vector<const Layout*>& layouts);
// The layout without the placements of parts kept as stored with an outline the kernel
// refuses, with their warnings in `avisos`; absent (and no warning) when it has none.
std::optional<Layout> sem_pecas_recusadas(const Layout& layout, std::vector<std::string>& avisos);
std::vector<ToolPath> gerar_toolpaths(const std::vector<Layout>& layouts, const Machine* machine = nullptr,
                                      const NestingConfig* config = nullptr, const OpcoesToolpath& opcoes = {});

}  // namespace ravelin
