#pragma once
// Each sheet's tool path, kept until that sheet or the settings that reach it change: the
// report, the tool-path layer, the simulation and the exports of an unchanged sheet read the
// one made before instead of cutting it again.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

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
  // were when it was made; else, when another thread is making that very one, the one it
  // makes (waiting for it, within this thread's scope of exporters/andamento.h); else a new
  // one, kept in its place. Parts are compared by identity only, so no field that the
  // interface thread writes in place is read here. Raises what gerar_toolpath raises
  // (TrabalhoAbandonado when this thread's work is given up), keeping nothing. Safe to call
  // from several threads.
  std::shared_ptr<const ToolPath> obter(const Layout& layout, const Machine* machine, const NestingConfig* config,
                                        const OpcoesToolpath& opcoes = {});
  // The one kept for these settings, never made here: absent when none is (the interface
  // thread asks this, and leaves the making to a worker).
  std::shared_ptr<const ToolPath> guardado(const Layout& layout, const Machine* machine, const NestingConfig* config,
                                           const OpcoesToolpath& opcoes = {}) const;
  // Every sheet's in order, as gerar_toolpaths.
  std::vector<std::shared_ptr<const ToolPath>> obter_todos(const std::vector<Layout>& layouts, const Machine* machine,
                                                           const NestingConfig* config, const OpcoesToolpath& opcoes = {});
  // Forgets every kept tool path (a new plan); one being made is not kept.
  void esquecer();
  std::size_t geracoes() const;  // tool paths made so far, kept or replaced

 private:
  struct Chave {
    Layout layout;  // its sheet a copy of the caller's
    std::optional<Machine> machine;
    std::optional<NestingConfig> config;
    OpcoesToolpath opcoes;
    bool igual(const Chave& outra) const;
  };
  struct Guardado {
    Chave chave;
    std::shared_ptr<const ToolPath> caminho;
  };
  struct EmCurso;
  static Chave chave_de(const Layout& layout, const Machine* machine, const NestingConfig* config,
                        const OpcoesToolpath& opcoes);
  const Guardado* achar(const Chave& chave) const;
  std::shared_ptr<EmCurso> em_curso(const Chave& chave) const;
  std::shared_ptr<const ToolPath> fazer(const Chave& chave, const Layout& layout, const Machine* machine,
                                        const NestingConfig* config, const OpcoesToolpath& opcoes,
                                        const std::shared_ptr<EmCurso>& meu);

  mutable std::mutex mutex_;
  std::condition_variable mudou_;
  std::map<int, Guardado> por_chapa_;
  std::vector<std::shared_ptr<EmCurso>> fazendo_;
  std::size_t geracoes_ = 0;
  std::size_t esquecimentos_ = 0;
};

// The store's when one is given, else made anew: what each reader of a tool path calls.
std::shared_ptr<const ToolPath> toolpath_guardado_ou_novo(ToolpathsGuardados* guardados, const Layout& layout,
                                                          const Machine* machine, const NestingConfig* config,
                                                          const OpcoesToolpath& opcoes = {});

}  // namespace ravelin
