/*
 * Builds cutting plans bar by bar and keeps the one with the lowest score. For each bar to open,
 * every available bar is evaluated against the pending lengths, the best is consumed from the
 * supply and its pieces are withdrawn from the demand. otimizar starts from the first-fit plan,
 * adds one deterministic construction and then random ones while budget and time last. Each
 * construction has its own demand and supply, so tries share nothing but the random generator.
 */
#include "linear/strategies/best_pattern.h"

#include <algorithm>
#include <tuple>

#include "core/numeros.h"
#include "core/random.h"
#include "linear/demanda.h"
#include "linear/melhor_padrao.h"
#include "linear/strategies/first_fit.h"

namespace ravelin {

namespace {

struct Avaliacao {
  BarPtr bar;
  std::vector<int> quantidades;  // per pending length
  double carga_mm = 0.0;
  bool truncada = false;

  double aproveitamento() const {
    const double c = bar->comprimento_mm;
    // A bar without length yields 0 instead of dividing by zero.
    return c > 0.0 ? carga_mm / c : 0.0;
  }
  bool vazia() const { return carga_mm <= TOL_MM; }
  // Highest yield, then a remnant over a whole bar, then the shorter bar.
  std::tuple<double, int, double> chave() const {
    // Compared as a tuple where greater is better, hence the negated length: at equal yield -3000
    // beats -6000. Rounding to 9 decimals keeps floating-point noise from settling a tie before
    // the remnant preference is looked at.
    return {arredondar(aproveitamento(), 9), bar->eh_sobra ? 1 : 0, -bar->comprimento_mm};
  }
};

// With a generator, one random piece that fits is fixed first and the search fills only the rest
// of the bar. quantidades is taken by value because the seed's unit is removed from it.
Avaliacao avaliar(const BarPtr& bar, const std::vector<double>& comprimentos,
                  std::vector<int> quantidades, double serra, GeradorAleatorio* gerador) {
  const double util = bar->comprimento_util_mm();
  Avaliacao av{bar, std::vector<int>(comprimentos.size(), 0), 0.0, false};
  std::optional<std::size_t> semente;
  double util_busca = util;
  if (gerador != nullptr) {
    std::vector<std::size_t> candidatos;
    for (std::size_t i = 0; i < comprimentos.size(); ++i)
      if (comprimentos[i] <= util + TOL_MM) candidatos.push_back(i);
    // The load is still zero here, so escolher_barra sees an empty evaluation and discards the
    // bar.
    if (candidatos.empty()) return av;
    semente = gerador->escolha(candidatos);
    --quantidades[*semente];
    // The seed costs its length and one saw cut: with 6000 usable, a 2500 seed and a 4 mm saw,
    // 3496 is left to search.
    util_busca = util - comprimentos[*semente] - serra;
  }
  const Padrao padrao = melhor_padrao(util_busca, comprimentos, quantidades, serra);
  av.quantidades = padrao.quantidades;
  av.carga_mm = padrao.carga_mm;
  av.truncada = padrao.truncada;
  if (semente) {
    // The search never saw the seed, so its unit and its length are put back into the result.
    ++av.quantidades[*semente];
    av.carga_mm += comprimentos[*semente];
  }
  return av;
}

// The best evaluation in supply order, first among equal keys; bars on which nothing
// pending fits are discarded for the rest of the construction.
std::optional<Avaliacao> escolher_barra(const std::vector<double>& comprimentos, const std::vector<int>& quantidades,
                                        BarSupply& supply, double serra, GeradorAleatorio* gerador) {
  std::optional<Avaliacao> melhor;
  std::vector<BarPtr> inuteis;
  for (const auto& bar : supply.disponiveis()) {
    Avaliacao av = avaliar(bar, comprimentos, quantidades, serra, gerador);
    if (av.vazia())
      inuteis.push_back(bar);
    else if (!melhor || av.chave() > melhor->chave())
      melhor = std::move(av);
  }
  // Done after the loop so that the supply does not change while it is walked. Demand only shrinks
  // during a construction, so a bar useless now stays useless.
  for (const auto& bar : inuteis) supply.descartar(bar);
  return melhor;
}

}  // namespace

Solucao BestPatternStrategy::construir(const LinearRequest& request, GeradorAleatorio* gerador) {
  const double serra = request.config().espessura_serra_mm;
  Demanda demanda(request.pecas_efetivas());
  BarSupply supply(request.bars(), request.config().priorizar_sobras);
  // Each bar chosen takes at least one unit, so the number of units bounds the number of bars. The
  // minimum of 1 also keeps the progress division valid.
  const int limite = std::max(1, demanda.total());

  Solucao plano;
  for (int passo = 0; passo < limite; ++passo) {
    if (demanda.vazia() || !supply.tem_disponivel()) break;
    const std::vector<double> comprimentos = demanda.comprimentos();
    std::optional<Avaliacao> escolha = escolher_barra(comprimentos, demanda.quantidades(), supply, serra, gerador);
    if (!escolha) break;
    // Added once per plan, however many bars were cut short; it travels with the plan and is lost
    // if another one wins.
    if (escolha->truncada && plano.avisos.empty()) plano.avisos.push_back(AVISO_PADRAO_TRUNCADO);
    auto bar = supply.consumir(escolha->bar);
    std::vector<InstanciaLinear> unidades;
    for (std::size_t i = 0; i < comprimentos.size(); ++i)
      if (escolha->quantidades[i] > 0) {
        auto retiradas = demanda.retirar(comprimentos[i], escolha->quantidades[i]);
        unidades.insert(unidades.end(), retiradas.begin(), retiradas.end());
      }
    plano.layouts.push_back(montar_layout(bar, std::move(unidades), serra, static_cast<int>(plano.layouts.size()) + 1));
    // Progress counts units, not bars: with 40 units at the start and 10 left it reports 0.375.
    request.reportar("Montando o plano de corte" + request.grupo() + "...",
                     0.5 * (1.0 - static_cast<double>(demanda.total()) / limite));
  }
  plano.nao_posicionadas = faltantes(demanda.instancias_pendentes(), supply);
  return plano;
}

Solucao BestPatternStrategy::otimizar(const LinearRequest& request) {
  const LinearConfig& config = request.config();
  Solucao melhor = FirstFitStrategy().otimizar(request);
  Pontuacao melhor_pontos = pontuar(melhor, config);
  int tentativas = 1;

  // Ties keep the earlier plan: first fit, then the deterministic one, then earlier tries.
  auto considerar = [&](Solucao plano) {
    Pontuacao pontos = pontuar(plano, config);
    if (pontos < melhor_pontos) {
      melhor = std::move(plano);
      melhor_pontos = pontos;
    }
    ++tentativas;
  };
  considerar(construir(request, nullptr));

  GeradorAleatorio gerador(config.semente);
  // The deterministic construction uses up one iteration, so a budget of 50 leaves 49 random
  // tries. At 0 the loop is skipped and its division by orcamento is never reached.
  const int orcamento = std::max(0, config.orcamento_iteracoes() - 1);
  for (int r = 1; r <= orcamento; ++r) {
    // Tested before every try: a try in progress is always finished.
    if (request.tempo_esgotado()) break;
    request.reportar("Refinando o plano de corte" + request.grupo() + "...",
                     0.5 + 0.5 * static_cast<double>(r) / orcamento);
    considerar(construir(request, &gerador));
  }
  // Counts every plan scored, first fit and rejected ones included, not the try that won.
  melhor.iteracoes = tentativas;
  return melhor;
}

}  // namespace ravelin
