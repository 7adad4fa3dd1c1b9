#pragma once
// Each sheet's tool path, kept until that sheet or the settings that reach it change: the
// report, the tool-path layer and the simulation of an unchanged sheet read the one made
// before instead of cutting it again.
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "core/layout.h"
#include "core/machine.h"
#include "core/nesting_config.h"
#include "exporters/toolpath.h"
#include "exporters/toolpath_geracao.h"

namespace ravelin {

class ToolpathsGuardados {
 public:
  // The layout's tool path with these settings: the one kept for its sheet number when the
  // sheet, its placements, the machine, the configuration and the options are all as they
  // were when it was made; else a new one, kept in its place. Raises what gerar_toolpath
  // raises, keeping nothing. Safe to call from several threads.
  std::shared_ptr<const ToolPath> obter(const Layout& layout, const Machine* machine, const NestingConfig* config,
                                        const OpcoesToolpath& opcoes = {});
  // The one kept for these settings, never made here: absent when none is (the interface
  // thread asks this, and leaves the making to a worker).
  std::shared_ptr<const ToolPath> guardado(const Layout& layout, const Machine* machine, const NestingConfig* config,
                                           const OpcoesToolpath& opcoes = {}) const;
  // Every sheet's in order, as gerar_toolpaths.
  std::vector<std::shared_ptr<const ToolPath>> obter_todos(const std::vector<Layout>& layouts, const Machine* machine,
                                                           const NestingConfig* config, const OpcoesToolpath& opcoes = {});
  // Forgets every kept tool path (a new plan).
  void esquecer();
  std::size_t geracoes() const;  // tool paths made so far, kept or replaced

 private:
  struct Guardado {
    Layout layout;
    std::optional<Machine> machine;
    std::optional<NestingConfig> config;
    OpcoesToolpath opcoes;
    std::shared_ptr<const ToolPath> caminho;
  };
  const Guardado* achar(const Layout& layout, const std::optional<Machine>& machine,
                        const std::optional<NestingConfig>& config, const OpcoesToolpath& opcoes) const;

  mutable std::mutex mutex_;
  std::map<int, Guardado> por_chapa_;
  std::size_t geracoes_ = 0;
};

// The store's when one is given, else made anew: what each reader of a tool path calls.
std::shared_ptr<const ToolPath> toolpath_guardado_ou_novo(ToolpathsGuardados* guardados, const Layout& layout,
                                                          const Machine* machine, const NestingConfig* config,
                                                          const OpcoesToolpath& opcoes = {});

}  // namespace ravelin
