#include "nesting/engine.h"

#include <algorithm>
#include <mutex>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "nesting/cabimento.h"
#include "nesting/equipe.h"
#include "nesting/vigia.h"
#include "nesting/strategies/irregular.h"
#include "nesting/strategies/rectangular.h"

namespace ravelin {

namespace {

constexpr const char* MOTIVO_CONFLITO = "Retirada do plano por conflito de posição (segurança).";
// The last check cuts a layout's sweep into runs of about this many placements, and calls a
// team only for a layout of a few runs: below that the threads cost more than they save.
constexpr std::size_t PLACEMENTS_POR_TRECHO = 256;
constexpr std::size_t MINIMO_PARA_A_EQUIPE = 2 * PLACEMENTS_POR_TRECHO;
// Every run scans the boxes before it for its first window: a bounded number of runs keeps the
// sweep linear in the placements besides its sort.
constexpr std::size_t TRECHOS_NO_MAXIMO = 64;

struct Registro {
  std::mutex mutex;
  std::vector<std::pair<std::string, FabricaDeEstrategia>> fabricas;  // registration order
};

void registrar(Registro& r, const std::string& nome, FabricaDeEstrategia fabrica) {
  auto e = std::find_if(r.fabricas.begin(), r.fabricas.end(), [&](const auto& x) { return x.first == nome; });
  if (e == r.fabricas.end())
    r.fabricas.emplace_back(nome, std::move(fabrica));
  else
    e->second = std::move(fabrica);
}

// Filled on first use rather than by a static initialiser, which a static library drops.
Registro& registro() {
  static Registro r;
  static std::once_flag carregado;
  std::call_once(carregado, [] {
    registrar(r, std::string(RectangularBinPackingStrategy::NOME),
              [] { return std::make_shared<RectangularBinPackingStrategy>(); });
    registrar(r, std::string(IrregularNFPStrategy::NOME), [] { return std::make_shared<IrregularNFPStrategy>(); });
  });
  return r;
}

std::vector<std::string> nomes_ordenados(const Registro& r) {
  std::vector<std::string> nomes;
  for (const auto& [nome, _] : r.fabricas) nomes.push_back(nome);
  ordenar_por_codigo(nomes);
  return nomes;
}

std::string causa_sem_area(const Sheet& sheet, const NestingConfig& config) {
  const std::string margem = "A margem de " + texto_curto(sheet.margem_mm) + " mm";
  const std::string distancia = "a distância da borda de " + texto_curto(config.distancia_borda_mm) + " mm";
  if (sheet.recuo_borda_mm > 0 && sheet.margem_mm > 0) return margem + " com " + distancia;
  if (sheet.recuo_borda_mm > 0) return "A distância da borda de " + texto_curto(config.distancia_borda_mm) + " mm";
  return margem;
}

std::optional<std::string> aviso_de_distancia_da_borda(const NestingConfig& config) {
  if (!(config.distancia_borda_mm > 0 && config.distancia_borda_mm < config.separacao_mm / 2)) return std::nullopt;
  return "A folga entre peças (" + texto_curto(config.separacao_mm) + " mm) já mantém " +
         texto_curto(config.distancia_borda_efetiva_mm()) +
         " mm da borda da chapa — mais que a distância da borda pedida (" + texto_curto(config.distancia_borda_mm) +
         " mm), que por isso não teve efeito.";
}

// Removes the placements of one layout that conflict, most votes first; the parts of the
// removed placements, in removal order.
std::vector<PartPtr> retirar_conflitos(Layout& layout, std::size_t trechos, const ExecutorDeTrechos& executar) {
  std::vector<PartPtr> retiradas;
  for (;;) {
    const std::size_t k = std::clamp<std::size_t>(layout.placements.size() / PLACEMENTS_POR_TRECHO, 1,
                                                  std::max<std::size_t>(1, trechos));
    const std::vector<std::pair<int, int>> pares =
        executar ? layout.sobreposicoes(0.0, k, executar) : layout.sobreposicoes();
    const std::vector<int> fora = layout.fora_da_chapa();
    if (pares.empty() && fora.empty()) return retiradas;
    std::vector<int> votos(layout.placements.size(), 0);
    for (const auto& [i, j] : pares) {
      ++votos[static_cast<std::size_t>(i)];
      ++votos[static_cast<std::size_t>(j)];
    }
    for (int i : fora) ++votos[static_cast<std::size_t>(i)];
    // Among equal votes the one latest in the list goes.
    std::size_t alvo = 0;
    for (std::size_t k = 0; k < votos.size(); ++k)
      if (votos[k] >= votos[alvo]) alvo = k;
    retiradas.push_back(layout.placements[alvo].part);
    layout.placements.erase(layout.placements.begin() + static_cast<std::ptrdiff_t>(alvo));
  }
}

// The last check of a run, on the run's clock: its time counts in tempo_s, and the search's
// window is not shortened for it. It repeats the last report while it runs, so the bar stays
// alive and a cancel reaches it. A layout large enough is swept side by side by a team the
// engine makes here: the strategy's team ended with its search.
int conferir(NestingResult& resultado, const NestingRequest& request) {
  std::size_t maior = 0;
  for (const Layout& l : resultado.layouts) maior = std::max(maior, l.placements.size());
  if (maior == 0) return sanear_resultado(resultado);
  const double inicio = request.decorrido_s();
  const std::string texto = request.ultimo_texto();
  const double fracao = request.ultima_fracao();
  int retiradas = 0;
  const std::size_t threads = static_cast<std::size_t>(std::max(1, request.threads));
  if (threads > 1 && maior >= MINIMO_PARA_A_EQUIPE) {
    Equipe equipe(static_cast<int>(threads));
    Sinais sinais;
    const auto vigiar = [&] { vigiar_pela_equipe(request, sinais, texto, fracao); };
    // A few runs per worker, so that one slow run does not hold the others up; a small layout
    // of the job is swept at once.
    retiradas = sanear_resultado(resultado, std::min(4 * threads, TRECHOS_NO_MAXIMO),
                                 [&](std::size_t n, const std::function<void(std::size_t)>& tarefa) {
                                   if (n == 1)
                                     tarefa(0);
                                   else
                                     equipe.executar(n, [&](std::size_t i, std::size_t) { tarefa(i); }, vigiar);
                                 });
  } else {
    // One thread looks between runs of the sweep, as a long attempt's watch does.
    VigiaDeTentativa vigia(request, 1);
    vigia.iniciar(texto, fracao, false);
    retiradas = sanear_resultado(resultado, TRECHOS_NO_MAXIMO,
                                 [&](std::size_t n, const std::function<void(std::size_t)>& tarefa) {
                                   for (std::size_t i = 0; i < n; ++i) {
                                     if (i > 0) vigia.parar();
                                     tarefa(i);
                                   }
                                 });
  }
  resultado.tempo_s += request.decorrido_s() - inicio;
  return retiradas;
}

}  // namespace

void register_strategy(const std::string& nome, FabricaDeEstrategia fabrica) {
  Registro& r = registro();
  std::lock_guard trava(r.mutex);
  registrar(r, nome, std::move(fabrica));
}

std::shared_ptr<BaseNestingStrategy> get_strategy(const std::string& nome) {
  Registro& r = registro();
  FabricaDeEstrategia fabrica;
  {
    std::lock_guard trava(r.mutex);
    auto e = std::find_if(r.fabricas.begin(), r.fabricas.end(), [&](const auto& x) { return x.first == nome; });
    if (e == r.fabricas.end())
      throw ValidationError("Estratégia de nesting desconhecida: '" + nome +
                            "'. Disponíveis: " + juntar(nomes_ordenados(r), ", ") + ".");
    fabrica = e->second;
  }
  return fabrica();
}

std::vector<std::pair<std::string, std::string>> available_strategies() {
  std::vector<std::string> nomes;
  {
    Registro& r = registro();
    std::lock_guard trava(r.mutex);
    nomes = nomes_ordenados(r);
  }
  std::vector<std::pair<std::string, std::string>> saida;
  for (const std::string& nome : nomes) saida.emplace_back(nome, std::string(get_strategy(nome)->rotulo()));
  return saida;
}

NestingEngine::NestingEngine(const std::string& estrategia) : fixa_(get_strategy(estrategia)) {}

std::shared_ptr<BaseNestingStrategy> NestingEngine::escolher_estrategia(const NestingRequest& request) const {
  if (fixa_) return fixa_;
  if (request.config.estrategia && !request.config.estrategia->empty()) return get_strategy(*request.config.estrategia);
  // The automatic choice builds the built-ins itself: a factory registered again under
  // their names serves only the jobs that ask for it by name.
  auto retangular = std::make_shared<RectangularBinPackingStrategy>();
  if (retangular->suporta(request)) return retangular;
  return std::make_shared<IrregularNFPStrategy>();
}

void validar_entrada(const std::vector<PartPtr>& parts, const std::vector<SheetPtr>& sheets,
                     const NestingConfig& config) {
  if (parts.empty()) throw ValidationError("Informe ao menos uma peça para otimizar.");
  if (sheets.empty()) throw ValidationError("Informe ao menos uma chapa de matéria-prima.");
  if (std::all_of(parts.begin(), parts.end(), [](const PartPtr& p) { return p->quantidade <= 0; }))
    throw ValidationError("Todas as peças estão com quantidade zero.");
  if (std::all_of(sheets.begin(), sheets.end(), [](const SheetPtr& s) { return s->quantidade <= 0; }))
    throw ValidationError("Todas as chapas estão com estoque zero.");
  for (const SheetPtr& s : sheets)
    if (s->largura_util_mm() <= 0 || s->altura_util_mm() <= 0)
      throw ValidationError(causa_sem_area(*s, config) + " consome toda a chapa '" + s->nome + "'.");
  if (const auto grande = primeira_peca_grande_demais(parts, sheets, config))
    throw PartTooLargeError(grande->first->nome, grande->second);
}

int sanear_resultado(NestingResult& resultado, std::size_t trechos, const ExecutorDeTrechos& executar) {
  std::vector<PartPtr> retiradas;
  for (Layout& layout : resultado.layouts)
    for (PartPtr& p : retirar_conflitos(layout, trechos, executar)) retiradas.push_back(std::move(p));
  if (retiradas.empty()) return 0;
  // Entries made here collect further removals of their part; so do the strategy's own.
  for (const PartPtr& p : retiradas) {
    auto e = std::find_if(resultado.nao_posicionadas.begin(), resultado.nao_posicionadas.end(),
                          [&](const UnplacedPart& u) { return u.part == p; });
    if (e == resultado.nao_posicionadas.end())
      resultado.nao_posicionadas.push_back(UnplacedPart{p, 1, MOTIVO_CONFLITO});
    else
      ++e->quantidade;
  }
  resultado.avisos.push_back(std::to_string(retiradas.size()) +
                             " peça(s) foram retiradas do plano por conflito de posição e não serão cortadas — "
                             "confira as não posicionadas.");
  return static_cast<int>(retiradas.size());
}

NestingResult NestingEngine::nest(const std::vector<PartPtr>& parts, const std::vector<SheetPtr>& sheets,
                                  const std::optional<NestingConfig>& config_dada, ProgressCallback progress,
                                  Relogio relogio) const {
  const NestingConfig config = config_dada.value_or(NestingConfig());
  std::vector<SheetPtr> carimbadas;
  carimbadas.reserve(sheets.size());
  for (const SheetPtr& s : sheets) carimbadas.push_back(config.com_recuo_de_borda(s));
  validar_entrada(parts, carimbadas, config);

  NestingRequest request(parts, std::move(carimbadas), config, std::move(progress), std::move(relogio));
  request.threads = threads_;
  return rodar(request);
}

NestingResult NestingEngine::rodar(NestingRequest& request) const {
  const std::shared_ptr<BaseNestingStrategy> estrategia = escolher_estrategia(request);
  NestingResult resultado = estrategia->nest(request);
  if (auto aviso = aviso_de_distancia_da_borda(request.config)) resultado.avisos.push_back(std::move(*aviso));
  request.rodadas.retiradas = conferir(resultado, request);
  request.reportar("Concluído", 1.0);
  return resultado;
}

}  // namespace ravelin
