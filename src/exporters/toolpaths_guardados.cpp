#include "exporters/toolpaths_guardados.h"

#include <utility>

namespace ravelin {

namespace {

bool mesma_chapa(const Layout& a, const Layout& b) {
  const bool mesma_folha = a.sheet == b.sheet || (a.sheet && b.sheet && *a.sheet == *b.sheet);
  return mesma_folha && a.numero == b.numero && a.placements == b.placements;
}

bool mesma_tabela(const std::optional<TabelaDeCorte>& a, const std::optional<TabelaDeCorte>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || a->linhas == b->linhas;
}

bool mesmas_opcoes(const OpcoesToolpath& a, const OpcoesToolpath& b) {
  const bool mesma_usinagem = a.usinagem.has_value() == b.usinagem.has_value() &&
                              (!a.usinagem || a.usinagem->campos() == b.usinagem->campos());
  return a.nome_projeto == b.nome_projeto && mesma_usinagem && mesma_tabela(a.tabela, b.tabela) &&
         a.qualidade == b.qualidade;
}

template <class T>
std::optional<T> copia(const T* p) {
  return p ? std::optional<T>(*p) : std::nullopt;
}

}  // namespace

// Under the lock.
const ToolpathsGuardados::Guardado* ToolpathsGuardados::achar(const Layout& layout, const std::optional<Machine>& m,
                                                              const std::optional<NestingConfig>& c,
                                                              const OpcoesToolpath& opcoes) const {
  const auto it = por_chapa_.find(layout.numero);
  if (it == por_chapa_.end()) return nullptr;
  const Guardado& g = it->second;
  const bool mesma_config = g.config.has_value() == c.has_value() && (!c || g.config->campos() == c->campos());
  if (mesma_chapa(g.layout, layout) && g.machine == m && mesma_config && mesmas_opcoes(g.opcoes, opcoes)) return &g;
  return nullptr;
}

std::shared_ptr<const ToolPath> ToolpathsGuardados::guardado(const Layout& layout, const Machine* machine,
                                                             const NestingConfig* config,
                                                             const OpcoesToolpath& opcoes) const {
  const std::optional<Machine> m = copia(machine);
  const std::optional<NestingConfig> c = copia(config);
  std::lock_guard lock(mutex_);
  const Guardado* g = achar(layout, m, c, opcoes);
  return g ? g->caminho : nullptr;
}

std::shared_ptr<const ToolPath> ToolpathsGuardados::obter(const Layout& layout, const Machine* machine,
                                                          const NestingConfig* config, const OpcoesToolpath& opcoes) {
  const std::optional<Machine> m = copia(machine);
  const std::optional<NestingConfig> c = copia(config);
  {
    std::lock_guard lock(mutex_);
    if (const Guardado* g = achar(layout, m, c, opcoes)) return g->caminho;
  }
  // Made outside the lock: two sheets are cut in parallel, and a slow one holds no other.
  auto caminho = std::make_shared<const ToolPath>(gerar_toolpath(layout, machine, config, opcoes));
  std::lock_guard lock(mutex_);
  ++geracoes_;
  por_chapa_.insert_or_assign(layout.numero, Guardado{layout, m, c, opcoes, caminho});
  return caminho;
}

std::vector<std::shared_ptr<const ToolPath>> ToolpathsGuardados::obter_todos(const std::vector<Layout>& layouts,
                                                                            const Machine* machine,
                                                                            const NestingConfig* config,
                                                                            const OpcoesToolpath& opcoes) {
  std::vector<std::shared_ptr<const ToolPath>> out;
  out.reserve(layouts.size());
  for (const Layout& l : layouts) out.push_back(obter(l, machine, config, opcoes));
  return out;
}

void ToolpathsGuardados::esquecer() {
  std::lock_guard lock(mutex_);
  por_chapa_.clear();
}

std::size_t ToolpathsGuardados::geracoes() const {
  std::lock_guard lock(mutex_);
  return geracoes_;
}

std::shared_ptr<const ToolPath> toolpath_guardado_ou_novo(ToolpathsGuardados* guardados, const Layout& layout,
                                                          const Machine* machine, const NestingConfig* config,
                                                          const OpcoesToolpath& opcoes) {
  if (guardados) return guardados->obter(layout, machine, config, opcoes);
  return std::make_shared<const ToolPath>(gerar_toolpath(layout, machine, config, opcoes));
}

}  // namespace ravelin
