#include "nesting/strategies/irregular.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <numeric>
#include <string>

#include "core/numeros.h"
#include "core/random.h"
#include "nesting/compacidade.h"
#include "nesting/equipe.h"
#include "nesting/strategies/rectangular.h"
#include "nesting/vigia.h"

namespace ravelin {

namespace {

struct Individuo {
  std::vector<int> ordem;
  std::vector<double> angulos;  // per instance number
  int regra = 0;
  std::optional<IrregularNFPStrategy::Fitness> fitness;
  std::vector<Layout> layouts;
  std::vector<int> sobrando;
  std::vector<std::vector<Colocada>> colocadas_por_chapa;
  int alem_das_verificacoes = 0;  // of its evaluation
  std::uint64_t id = 0;           // who it is, whatever pool position it holds

  Individuo clone() const { return Individuo{ordem, angulos, regra, std::nullopt, {}, {}, {}, 0, 0}; }
};

bool mesmo_angulo(double a, double b) { return std::abs(a - b) <= 1e-9; }

bool permite(const std::vector<double>& angulos, double a) {
  return std::any_of(angulos.begin(), angulos.end(), [&](double x) { return mesmo_angulo(x, a); });
}

// Quarter turns of a rotation can differ in the last bits: nearly equal boxes tie.
bool menor(double a, double b) { return a < b - 1e-9 * std::max(1.0, std::abs(b)); }

struct Genes {
  std::vector<std::vector<double>> angulos;
  std::vector<const Part*> tipos;
  int regras = 1;
  std::vector<const Part*> distintos;

  std::vector<int> instancias_do_tipo(const Part* tipo) const {
    std::vector<int> saida;
    for (std::size_t k = 0; k < tipos.size(); ++k)
      if (tipos[k] == tipo) saida.push_back(static_cast<int>(k));
    return saida;
  }
  std::optional<std::pair<double, double>> par_invertido(const std::vector<int>& nums, double a) const {
    const double b = mod_piso(a + 180.0, 360.0);
    for (int k : nums)
      if (!permite(angulos[static_cast<std::size_t>(k)], a) || !permite(angulos[static_cast<std::size_t>(k)], b))
        return std::nullopt;
    return std::make_pair(a, b);
  }
  void alternar(std::vector<double>& angs, const Part* tipo, double a) const {
    const std::vector<int> nums = instancias_do_tipo(tipo);
    if (auto par = par_invertido(nums, a))
      for (std::size_t i = 0; i < nums.size(); ++i)
        angs[static_cast<std::size_t>(nums[i])] = i % 2 == 0 ? par->first : par->second;
  }
};

Genes genes_de(const std::vector<PartInstance>& instancias, const NestingConfig& config) {
  Genes genes;
  genes.regras = config.gravidade == "inferior_esquerda" ? 3 : 1;
  for (const PartInstance& i : instancias) {
    genes.angulos.push_back(BaseNestingStrategy::angulos_de(i, config));
    genes.tipos.push_back(i.part.get());
    if (std::find(genes.distintos.begin(), genes.distintos.end(), i.part.get()) == genes.distintos.end())
      genes.distintos.push_back(i.part.get());
  }
  return genes;
}

void mutar(Individuo& ind, double s, const Genes& g, GeradorAleatorio& rng) {
  static const std::vector<int> DIRECOES{-1, 1};
  const int n = static_cast<int>(ind.ordem.size());
  for (int k = 0; k < n; ++k) {
    if (rng.uniforme() < s) {
      const int j = std::clamp(k + rng.escolha(DIRECOES), 0, n - 1);
      std::swap(ind.ordem[static_cast<std::size_t>(k)], ind.ordem[static_cast<std::size_t>(j)]);
    }
  }
  if (g.regras > 1 && rng.uniforme() < s)
    ind.regra = static_cast<int>(rng.inteiro_abaixo(static_cast<std::uint64_t>(g.regras)));
  if (!g.distintos.empty() && rng.uniforme() < s) {
    const Part* tipo = rng.escolha(g.distintos);
    const std::vector<int> nums = g.instancias_do_tipo(tipo);
    const double a = rng.escolha(g.angulos[static_cast<std::size_t>(nums.front())]);
    g.alternar(ind.angulos, tipo, a);
  }
  for (std::size_t k = 0; k < ind.angulos.size(); ++k)
    if (g.angulos[k].size() > 1 && rng.uniforme() < s) ind.angulos[k] = rng.escolha(g.angulos[k]);
}

// A tournament of the two pool positions drawn: the winner's position.
struct Torneio {
  std::size_t a = 0, b = 0;
  std::size_t vencedor(const std::vector<Individuo>& pool) const {
    return *pool[a].fitness <= *pool[b].fitness ? a : b;
  }
};

Torneio torneio(const std::vector<Individuo>& pool, GeradorAleatorio& rng) {
  const std::vector<std::size_t> ab = rng.indices_sorteados(pool.size(), 2);
  return {ab[0], ab[1]};
}

Individuo cruzar(const Individuo& pai, const Individuo& mae, GeradorAleatorio& rng) {
  Individuo filho;
  filho.regra = rng.uniforme() < 0.5 ? pai.regra : mae.regra;
  const std::size_t n = pai.ordem.size();
  if (n < 3) {
    filho.ordem = pai.ordem;
    filho.angulos = pai.angulos;
    return filho;
  }
  std::vector<std::size_t> pos = rng.indices_sorteados(n, 2);
  const std::size_t i = std::min(pos[0], pos[1]);
  const std::size_t j = std::max(pos[0], pos[1]);
  std::vector<bool> no_segmento(n, false);
  for (std::size_t k = i; k <= j; ++k) no_segmento[static_cast<std::size_t>(pai.ordem[k])] = true;
  std::vector<int> resto;
  for (int x : mae.ordem)
    if (!no_segmento[static_cast<std::size_t>(x)]) resto.push_back(x);
  filho.ordem.assign(resto.begin(), resto.begin() + static_cast<std::ptrdiff_t>(i));
  filho.ordem.insert(filho.ordem.end(), pai.ordem.begin() + static_cast<std::ptrdiff_t>(i),
                     pai.ordem.begin() + static_cast<std::ptrdiff_t>(j) + 1);
  filho.ordem.insert(filho.ordem.end(), resto.begin() + static_cast<std::ptrdiff_t>(i), resto.end());
  filho.angulos.resize(n);
  for (std::size_t k = 0; k < n; ++k) filho.angulos[k] = (i <= k && k <= j) ? pai.angulos[k] : mae.angulos[k];
  return filho;
}

std::string sufixo_melhor(const Individuo* melhor) {
  if (!melhor || melhor->layouts.empty()) return "";
  const std::size_t n = melhor->layouts.size();
  return " · melhor até agora: " + std::to_string(n) + " chapa" + (n == 1 ? "" : "s");
}

}  // namespace

IrregularNFPStrategy::Fitness IrregularNFPStrategy::notar(const std::vector<Layout>& layouts,
                                                          std::size_t sobrando,
                                                          const NestingConfig& config) {
  const double ultima = layouts.empty() ? 0.0 : layouts.back().area_utilizada_mm2();
  double chapas = 0.0, pecas = 0.0;
  for (const Layout& l : layouts) {
    chapas += l.sheet->area_mm2();
    pecas += l.area_utilizada_mm2();
  }
  const FormaDoJob forma = forma_do_job(layouts, config);
  return {static_cast<double>(sobrando),
          static_cast<double>(layouts.size()),
          arredondar(ultima / DEGRAU_ULTIMA_CHAPA_MM2),
          -arredondar(forma.maior_sobra_mm2 / std::max(1.0, config.area_minima_sobra_mm2)),
          arredondar(forma.custo_mm2, 3),
          arredondar(chapas - pecas, 3)};
}

std::array<std::vector<double>, 3> IrregularNFPStrategy::angulos_semente(
    const std::vector<PartInstance>& instancias, const NestingConfig& config) {
  const Genes genes = genes_de(instancias, config);
  const std::size_t n = instancias.size();
  std::vector<double> compactos(n), em_pe(n);
  for (std::size_t k = 0; k < n; ++k) {
    double best_area = 0.0, best_w = 0.0, best_h = 0.0;
    bool primeiro = true;
    for (double a : genes.angulos[k]) {
      const auto [w, h] = size(instancias[k].rotated(a));
      if (primeiro || menor(w * h, best_area) || (!menor(best_area, w * h) && a < compactos[k])) {
        best_area = w * h;
        compactos[k] = a;
      }
      if (primeiro || menor(w, best_w) ||
          (!menor(best_w, w) && (menor(h, best_h) || (!menor(best_h, h) && a < em_pe[k])))) {
        best_w = w;
        best_h = h;
        em_pe[k] = a;
      }
      primeiro = false;
    }
  }
  std::vector<double> alternados = compactos;
  for (const Part* tipo : genes.distintos) {
    const std::vector<int> nums = genes.instancias_do_tipo(tipo);
    genes.alternar(alternados, tipo, compactos[static_cast<std::size_t>(nums.front())]);
  }
  return {std::move(compactos), std::move(alternados), std::move(em_pe)};
}

NestingResult IrregularNFPStrategy::nest(NestingRequest& request) {
  request.iniciar_cronometro();
  memo_.renovar();
  const NestingConfig& config = request.config;
  NestingResult resultado;
  resultado.estrategia = std::string(NOME);
  resultado.config = config;

  // With several threads, evaluations run side by side, each thread with its own watch and
  // all with the run's memo; the calling thread commits them in order. The team also inflates
  // the parts.
  const int k_threads = std::max(1, request.threads);
  std::optional<Equipe> equipe;
  if (k_threads > 1 && std::max(1, request.orcamento_iteracoes()) > 1) equipe.emplace(k_threads);
  std::vector<PartInstance> todas = expandir_instancias(request, equipe ? &*equipe : nullptr);
  if (todas.empty()) {
    resultado.avisos.push_back("Nenhuma peça com quantidade maior que zero.");
    return resultado;
  }
  auto [instancias, grandes] = separar_grandes_demais(todas, request.sheets, config);
  if (!grandes.empty()) {
    int n = 0;
    for (const UnplacedPart& u : grandes) n += u.quantidade;
    resultado.avisos.push_back(std::to_string(n) + " peça(s) maiores que a chapa ficaram de fora do plano.");
  }
  if (instancias.empty()) {
    resultado.nao_posicionadas = std::move(grandes);
    return resultado;
  }

  GeradorAleatorio rng(config.semente);
  const std::size_t n = instancias.size();
  const Genes genes = genes_de(instancias, config);

  // Base order: the difficulty order, as instance numbers.
  std::vector<int> base;
  for (const PartInstance& i : ordenar_por_dificuldade(instancias)) {
    for (std::size_t k = 0; k < n; ++k)
      if (instancias[k].part == i.part && instancias[k].indice == i.indice) {
        base.push_back(static_cast<int>(k));
        break;
      }
  }
  const std::array<std::vector<double>, 3> conjuntos = angulos_semente(instancias, config);

  std::uint64_t ultimo_id = 0;
  std::vector<Individuo> populacao;
  for (int k = 0; k < std::max(1, genes.regras); ++k)
    populacao.push_back(
        Individuo{base, conjuntos[static_cast<std::size_t>(k % 3)], k, std::nullopt, {}, {}, {}, 0, ++ultimo_id});
  const std::size_t tamanho = static_cast<std::size_t>(std::max(2, config.tamanho_populacao()));
  while (populacao.size() < tamanho) {
    Individuo c = populacao.front().clone();
    c.id = ++ultimo_id;
    mutar(c, 0.3, genes, rng);
    populacao.push_back(std::move(c));
  }

  // Every instance placed is a step of the watch, which repeats the last report while one
  // evaluation of a large job runs; once a plan exists it may drop an evaluation for time.
  VigiaDeTentativa vigia(request, PASSOS_DA_VIGIA);
  std::string ultimo_texto = "Testando arranjo 1";
  double ultima_fracao = 0.0;
  auto relatar = [&](std::string texto, double fracao) {
    request.reportar(texto, fracao);
    ultimo_texto = std::move(texto);
    ultima_fracao = fracao;
  };
  // One evaluation under a watch already started: false when the watch dropped it.
  auto avaliar_sob = [&](Individuo& ind, VigiaDeTentativa& v, NFPCache& memo) {
    Preenchimento p = posicionar(ind.ordem, ind.angulos, ind.regra, instancias, request, memo, &v);
    if (p.interrompido) return false;
    ind.layouts = std::move(p.layouts);
    ind.sobrando = std::move(p.sobrando);
    ind.colocadas_por_chapa = std::move(p.colocadas_por_chapa);
    ind.alem_das_verificacoes = p.alem_das_verificacoes;
    ind.fitness = notar(ind.layouts, ind.sobrando.size(), config);
    return true;
  };
  auto avaliar_com = [&](Individuo& ind, bool ha_plano, VigiaDeTentativa& v, NFPCache& memo) {
    v.iniciar(ultimo_texto, ultima_fracao, ha_plano);
    return !v.nao_comecar() && avaliar_sob(ind, v, memo);
  };
  auto avaliar = [&](Individuo& ind, bool ha_plano) { return avaliar_com(ind, ha_plano, vigia, memo_); };

  Sinais sinais;
  std::vector<VigiaDeTentativa> vigias;
  if (equipe) {
    vigias.reserve(static_cast<std::size_t>(k_threads));
    for (int w = 0; w < k_threads; ++w) vigias.emplace_back(request, sinais, PASSOS_DA_VIGIA);
  }
  // One flag per individual: false when its evaluation was dropped for time or never begun,
  // the window having closed before its worker took it. The flags are read before the work is
  // handed out, so a batch that begins after the window closed runs only what must run.
  auto avaliar_lado_a_lado = [&](const std::vector<Individuo*>& lote, const std::vector<char>& com_plano) {
    std::vector<char> feitos(lote.size(), 0);
    ler_relogio(request, sinais);
    equipe->executar(
        lote.size(),
        [&](std::size_t j, std::size_t w) { feitos[j] = avaliar_com(*lote[j], com_plano[j], vigias[w], memo_); },
        [&] { vigiar_pela_equipe(request, sinais, ultimo_texto, ultima_fracao); });
    return feitos;
  };
  const double janela = config.tempo_limite_s * request.fracao_tempo_busca();
  auto progresso_busca = [&] {
    return janela <= 0.0 ? 1.0 : std::min(1.0, request.decorrido_s() / janela);
  };

  const int B = std::max(1, request.orcamento_iteracoes());
  const int P = std::max(1, config.paciencia_avaliacoes());
  int avaliacoes = 0, estagnacao = 0;
  std::optional<Individuo> melhor;
  std::vector<Individuo> pool;
  std::vector<char> iniciais;
  if (equipe) {
    const std::size_t m = std::min(populacao.size(), static_cast<std::size_t>(B));
    std::vector<Individuo*> lote;
    std::vector<char> com_plano;
    for (std::size_t k = 0; k < m; ++k) {
      lote.push_back(&populacao[k]);
      com_plano.push_back(k > 0);
    }
    iniciais = avaliar_lado_a_lado(lote, com_plano);
  }
  // Side by side, an individual begun before the window closed and not dropped by its watch
  // is committed in order, though the window closed while the batch ran: the work finished
  // within the window is kept, as one thread keeps it.
  for (std::size_t k = 0; k < populacao.size(); ++k) {
    Individuo& ind = populacao[k];
    if (avaliacoes >= B) break;
    if (equipe) {
      if (!iniciais[k]) break;
    } else if ((avaliacoes >= 1 && request.tempo_de_busca_esgotado()) || !avaliar(ind, avaliacoes >= 1)) {
      break;
    }
    ++avaliacoes;
    request.rodadas.alem_das_verificacoes += ind.alem_das_verificacoes;
    if (!melhor || *ind.fitness < *melhor->fitness) melhor = ind;
    pool.push_back(ind);
    relatar("Testando arranjo " + std::to_string(avaliacoes) + sufixo_melhor(&*melhor), progresso_busca());
  }

  // Commits one child: true when the kept pool differs from the one it was bred from.
  auto comprometer = [&](Individuo filho) {
    ++avaliacoes;
    ++request.rodadas.comprometidas;
    request.rodadas.alem_das_verificacoes += filho.alem_das_verificacoes;
    const bool melhorou = *filho.fitness < *melhor->fitness;
    if (melhorou) melhor = filho;
    pool.push_back(std::move(filho));
    std::vector<std::size_t> ordem(pool.size());
    std::iota(ordem.begin(), ordem.end(), std::size_t{0});
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](std::size_t a, std::size_t b) { return *pool[a].fitness < *pool[b].fitness; });
    if (ordem.size() > tamanho) ordem.resize(tamanho);
    bool mudou = ordem.size() != pool.size() - 1;
    for (std::size_t k = 0; k < ordem.size() && !mudou; ++k) mudou = ordem[k] != k;
    if (mudou) {
      std::vector<Individuo> novo;
      novo.reserve(ordem.size());
      for (std::size_t k : ordem) novo.push_back(std::move(pool[k]));
      pool = std::move(novo);
    } else {
      pool.pop_back();
    }
    estagnacao = melhorou ? 0 : estagnacao + 1;
    relatar("Melhorando o arranjo (" + std::to_string(avaliacoes) + " testados)" + sufixo_melhor(&*melhor),
            progresso_busca());
    return mudou;
  };
  // One child of the pool as it stands, from the generator's state `g` (moved past the
  // child's draws). Every child draws as often whatever the pool holds, once the pool is full.
  struct Cria {
    Torneio pai, mae;
    std::uint64_t id_pai = 0, id_mae = 0;
    Individuo filho;
  };
  auto criar = [&](GeradorAleatorio& g) {
    Cria c;
    c.pai = torneio(pool, g);
    c.mae = torneio(pool, g);
    const Individuo& pai = pool[c.pai.vencedor(pool)];
    const Individuo& mae = pool[c.mae.vencedor(pool)];
    c.id_pai = pai.id;
    c.id_mae = mae.id;
    c.filho = cruzar(pai, mae, g);
    c.filho.id = ++ultimo_id;
    mutar(c.filho, 0.15, genes, g);
    return c;
  };

  if (equipe && pool.size() >= tamanho) {
    // Side by side the children run as a stream, with no round waiting for its slowest child.
    // Each is bred ahead from the pool as it stands and committed in order; one whose two
    // tournaments, held again on the pool it is committed to at the positions it drew, crown
    // the same parents is the child the sequential search breeds. One that would have other
    // parents is bred again from the generator's state before its draws, as soon as a commit
    // changes its parents, and the evaluation in flight is dropped.
    struct Avaliacao {
      Individuo ind;
      std::atomic<bool> dispensa{false};
      bool feito = false;  // written by the worker before its task ends
    };
    struct EmVoo {
      std::int64_t posicao;    // its place in the sequence of children: the lower begins first
      GeradorAleatorio antes;  // the generator's state before the child's draws
      Cria cria;
      std::shared_ptr<Avaliacao> avaliacao;
      std::optional<std::size_t> tarefa;  // none: the window had closed as it was to be handed out
    };
    Equipe::Fluxo fluxo(
        *equipe, [&] { vigiar_pela_equipe(request, sinais, ultimo_texto, ultima_fracao); }, &sinais.abandonar);
    std::deque<EmVoo> em_voo;
    std::int64_t proxima = 0;
    // A few more children in flight than workers, so that a worker done ahead of the child
    // to commit finds work: the extra ones are more often bred again.
    const std::size_t largura = static_cast<std::size_t>(k_threads + (k_threads + 1) / 2);
    auto entregar = [&](EmVoo& e) {
      e.avaliacao = std::make_shared<Avaliacao>();
      e.avaliacao->ind = std::move(e.cria.filho);
      e.tarefa.reset();
      ler_relogio(request, sinais);
      if (sinais.janela_fechada) return;
      ++request.rodadas.avaliados;
      request.rodadas.em_voo_max = std::max(request.rodadas.em_voo_max, static_cast<int>(em_voo.size()));
      std::shared_ptr<Avaliacao> av = e.avaliacao;
      e.tarefa = fluxo.entregar(
          [&, av](std::size_t w) {
            VigiaDeTentativa& v = vigias[w];
            v.dispensar_com(&av->dispensa);
            v.iniciar({}, 0.0, true);
            av->feito = !v.dispensada() && avaliar_sob(av->ind, v, memo_);
            v.dispensar_com(nullptr);
          },
          e.posicao);
    };
    auto mesmos_pais = [&](const EmVoo& e) {
      return pool[e.cria.pai.vencedor(pool)].id == e.cria.id_pai && pool[e.cria.mae.vencedor(pool)].id == e.cria.id_mae;
    };
    auto criar_de_novo = [&](EmVoo& e) {
      if (e.tarefa) {
        e.avaliacao->dispensa = true;
        fluxo.retirar(*e.tarefa);
      }
      GeradorAleatorio g = e.antes;
      e.cria = criar(g);
      entregar(e);
    };
    while (avaliacoes < B && estagnacao < P) {
      while (em_voo.size() < largura && avaliacoes + static_cast<int>(em_voo.size()) < B) {
        em_voo.push_back(EmVoo{proxima++, rng, {}, {}, {}});
        em_voo.back().cria = criar(rng);
        entregar(em_voo.back());
      }
      EmVoo& e = em_voo.front();
      if (!mesmos_pais(e)) criar_de_novo(e);
      // A child not handed out, or dropped for time, stops the search at its place.
      if (!e.tarefa) break;
      fluxo.esperar(*e.tarefa);
      if (!e.avaliacao->feito) break;
      Individuo filho = std::move(e.avaliacao->ind);
      em_voo.pop_front();
      if (comprometer(std::move(filho)))
        for (EmVoo& outro : em_voo)
          if (!mesmos_pais(outro)) criar_de_novo(outro);
    }
  } else {
    // One child at a time; while the pool is not full every child changes it.
    while (avaliacoes < B && estagnacao < P && !request.tempo_de_busca_esgotado() && pool.size() >= 2) {
      Individuo filho = criar(rng).filho;
      ++request.rodadas.avaliados;
      if (!avaliar(filho, true)) break;
      comprometer(std::move(filho));
    }
  }
  if (request.tempo_esgotado())
    resultado.avisos.push_back("Tempo limite de " +
                               std::to_string(static_cast<long long>(arredondar(config.tempo_limite_s))) +
                               "s atingido após " + std::to_string(avaliacoes) +
                               " avaliação(ões); devolvido o melhor arranjo encontrado.");

  // Each pass is kept or undone by the whole job's fitness, so compression never worsens it.
  Individuo& b = *melhor;
  bool parar = false;
  for (std::size_t l = 0; l < b.layouts.size() && !parar; ++l) {
    for (int passe = 1; passe <= PASSES_COMPRESSAO; ++passe) {
      if (request.tempo_esgotado()) {
        parar = true;
        break;
      }
      std::string texto = "Apertando a chapa " + std::to_string(b.layouts[l].numero) + " (passe " +
                          std::to_string(passe) + ")";
      request.reportar(texto, 1.0);
      // A pass over a large sheet is long: the watch ends it at the time limit (the pass is
      // then dropped whole) and repeats its report, through which a cancel arrives.
      vigia.iniciar(std::move(texto), 1.0, true, true);
      std::vector<Colocada> copia = b.colocadas_por_chapa[l];
      bool interrompido = false;
      int alem = 0;
      const bool moveu =
          passe_de_compressao(copia, *b.layouts[l].sheet, config, b.regra, memo_, &vigia, &interrompido, &alem);
      if (!interrompido) request.rodadas.alem_das_verificacoes += alem;
      if (!moveu) {
        parar = interrompido;
        break;
      }
      Layout anterior = b.layouts[l];
      const Fitness fit_anterior = *b.fitness;
      Layout novo{anterior.sheet};
      novo.numero = anterior.numero;
      for (const Colocada& c : copia) novo.placements.push_back(colocada_para_placement(c));
      b.layouts[l] = std::move(novo);
      b.fitness = notar(b.layouts, b.sobrando.size(), config);
      if (*b.fitness > fit_anterior) {
        b.layouts[l] = std::move(anterior);
        b.fitness = fit_anterior;
        break;
      }
      b.colocadas_por_chapa[l] = std::move(copia);
    }
  }

  resultado.layouts = b.layouts;
  std::vector<PartInstance> sobras;
  for (int k : b.sobrando) sobras.push_back(instancias[static_cast<std::size_t>(k)]);
  resultado.nao_posicionadas = agrupar_nao_posicionadas(sobras);
  resultado.nao_posicionadas.insert(resultado.nao_posicionadas.end(), grandes.begin(), grandes.end());
  resultado.iteracoes = avaliacoes;
  resultado.tempo_s = request.decorrido_s();
  return resultado;
}

}  // namespace ravelin
