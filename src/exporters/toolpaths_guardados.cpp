#include "exporters/toolpaths_guardados.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

#include "exporters/andamento.h"

namespace ravelin {

namespace {

// How often one waiting for another's tool path tells its own caller how far it is, and asks
// whether it is still wanted.
constexpr std::chrono::milliseconds PULSO_DA_ESPERA{40};

// What the generator reads of a sheet: its size and its material (by identity, else value).
bool mesma_folha(const SheetPtr& a, const SheetPtr& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  const bool mesmo_material = a->material == b->material || (a->material && b->material && *a->material == *b->material);
  return mesmo_material && a->largura_mm == b->largura_mm && a->altura_mm == b->altura_mm &&
         a->espessura_mm == b->espessura_mm;
}

// The part by identity: its outline never changes in place, and its other fields are the
// interface thread's to write (the inclusion, the store identifier).
bool mesma_colocacao(const Placement& a, const Placement& b) {
  return a.part == b.part && a.x_mm == b.x_mm && a.y_mm == b.y_mm && a.angulo_graus == b.angulo_graus &&
         a.instancia == b.instancia && a.abas_mm == b.abas_mm;
}

bool mesma_chapa(const Layout& a, const Layout& b) {
  return a.numero == b.numero && mesma_folha(a.sheet, b.sheet) &&
         std::equal(a.placements.begin(), a.placements.end(), b.placements.begin(), b.placements.end(),
                    mesma_colocacao);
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

// A tool path being made by one thread, which the others wanting the same one wait for.
struct ToolpathsGuardados::EmCurso {
  Chave chave;
  std::atomic<double> fracao{0.0};
  bool terminado = false;                  // under the store's lock
  std::shared_ptr<const ToolPath> caminho;  // when made; none when given up or failed
};

bool ToolpathsGuardados::Chave::igual(const Chave& o) const {
  const bool mesma_config = config.has_value() == o.config.has_value() && (!config || config->campos() == o.config->campos());
  return mesma_chapa(layout, o.layout) && machine == o.machine && mesma_config && mesmas_opcoes(opcoes, o.opcoes);
}

ToolpathsGuardados::Chave ToolpathsGuardados::chave_de(const Layout& layout, const Machine* machine,
                                                       const NestingConfig* config, const OpcoesToolpath& opcoes) {
  Chave c{layout, copia(machine), copia(config), opcoes};
  // The caller's sheet may be written in place on its thread (a stock count read again).
  if (c.layout.sheet) c.layout.sheet = std::make_shared<Sheet>(*c.layout.sheet);
  return c;
}

// Under the lock.
const ToolpathsGuardados::Guardado* ToolpathsGuardados::achar(const Chave& chave) const {
  const auto it = por_chapa_.find(chave.layout.numero);
  return it != por_chapa_.end() && it->second.chave.igual(chave) ? &it->second : nullptr;
}

// Under the lock.
std::shared_ptr<ToolpathsGuardados::EmCurso> ToolpathsGuardados::em_curso(const Chave& chave) const {
  for (const auto& e : fazendo_)
    if (!e->terminado && e->chave.igual(chave)) return e;
  return nullptr;
}

std::shared_ptr<const ToolPath> ToolpathsGuardados::guardado(const Layout& layout, const Machine* machine,
                                                             const NestingConfig* config,
                                                             const OpcoesToolpath& opcoes) const {
  const Chave chave = chave_de(layout, machine, config, opcoes);
  std::lock_guard lock(mutex_);
  const Guardado* g = achar(chave);
  return g ? g->caminho : nullptr;
}

std::shared_ptr<const ToolPath> ToolpathsGuardados::obter(const Layout& layout, const Machine* machine,
                                                          const NestingConfig* config, const OpcoesToolpath& opcoes) {
  const Chave chave = chave_de(layout, machine, config, opcoes);
  std::shared_ptr<EmCurso> meu;
  {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (const Guardado* g = achar(chave)) return g->caminho;
      const std::shared_ptr<EmCurso> outro = em_curso(chave);
      if (!outro) break;
      while (!outro->terminado) {
        // Outside the lock: whoever hears it may ask this store too.
        lock.unlock();
        andamento::relatar(layout.numero, outro->fracao.load());
        andamento::conferir();
        lock.lock();
        if (!outro->terminado) mudou_.wait_for(lock, PULSO_DA_ESPERA);
      }
      if (outro->caminho) return outro->caminho;
      // Given up or failed there: made here, or waited for again.
    }
    meu = std::make_shared<EmCurso>();
    meu->chave = chave;
    fazendo_.push_back(meu);
  }
  return fazer(chave, layout, machine, config, opcoes, meu);
}

// Made outside the lock: two sheets are cut in parallel, and a slow one holds no other.
std::shared_ptr<const ToolPath> ToolpathsGuardados::fazer(const Chave& chave, const Layout& layout,
                                                          const Machine* machine, const NestingConfig* config,
                                                          const OpcoesToolpath& opcoes,
                                                          const std::shared_ptr<EmCurso>& meu) {
  std::size_t esquecimentos = 0;
  {
    std::lock_guard lock(mutex_);
    esquecimentos = esquecimentos_;
  }
  const auto terminar = [&](std::shared_ptr<const ToolPath> caminho) {
    std::lock_guard lock(mutex_);
    meu->terminado = true;
    meu->caminho = caminho;
    std::erase(fazendo_, meu);
    if (caminho) {
      ++geracoes_;
      // A path begun before the plan was forgotten belongs to no sheet on screen.
      if (esquecimentos == esquecimentos_) por_chapa_.insert_or_assign(chave.layout.numero, Guardado{chave, caminho});
    }
    mudou_.notify_all();
  };
  try {
    // Those waiting for it see how far it is.
    const EscopoDoAndamento escopo({}, [&meu](int, double fracao) { meu->fracao.store(fracao); });
    auto caminho = std::make_shared<const ToolPath>(gerar_toolpath(layout, machine, config, opcoes));
    terminar(caminho);
    return caminho;
  } catch (...) {
    terminar(nullptr);
    throw;
  }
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
  ++esquecimentos_;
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
