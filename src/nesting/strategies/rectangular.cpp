#include "nesting/strategies/rectangular.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "core/numeros.h"
#include "core/random.h"
#include "nesting/compacidade.h"
#include "nesting/equipe.h"
#include "nesting/guillotine.h"
#include "nesting/maxrects.h"
#include "nesting/sheet_supply.h"
#include "nesting/vigia.h"

namespace ravelin {

namespace {

constexpr const char* MOTIVO_SEM_ESPACO = "Sem espaco nas chapas disponiveis";
// A thousand fit tolerances: far more than the tolerance lets a containment shrink a side.
constexpr double MARGEM_DE_DESCARTE_MM = 1000 * FIT_TOL;

// What packing needs of one instance, read once per run instead of once per attempt.
struct Caixa {
  PartPtr part;
  int indice = 0;
  double w = 0.0;  // unrotated nesting polygon's box
  double h = 0.0;
  bool girar = true;
  std::pair<double, double> desvio0;   // offset_para_nominal at 0
  std::pair<double, double> desvio90;  // and at 90
};

// Positions into the run's instance list.
using Ordem = std::vector<int>;

// Smaller is better: leftover instances, sheets, waste, compaction of the last sheet.
using Pontuacao = std::tuple<int, int, double, double>;

struct Desfecho {
  std::vector<Layout> layouts;
  Ordem sobras;
};

struct Finalista {
  Pontuacao pontuacao;
  Desfecho desfecho;
};

std::pair<int, int> material(const Pontuacao& p) { return {std::get<0>(p), std::get<1>(p)}; }

std::vector<Caixa> caixas_de(const std::vector<PartInstance>& instancias, const NestingConfig& config) {
  std::vector<Caixa> caixas;
  caixas.reserve(instancias.size());
  for (std::size_t k = 0; k < instancias.size(); ++k) {
    const PartInstance& i = instancias[k];
    // The units of a part share its outline, hence its box and offsets: those are worked
    // out once per run of equal units.
    if (k > 0 && i.part == caixas.back().part && i.nesting_geometry() == instancias[k - 1].nesting_geometry()) {
      caixas.push_back(caixas.back());
      caixas.back().indice = i.indice;
      continue;
    }
    const auto [w, h] = size(i.nesting_geometry());
    const bool girar = rotacao_efetiva(*i.part, config) != RotationPolicy::NONE;
    caixas.push_back(Caixa{i.part, i.indice, w, h, girar, i.offset_para_nominal(0.0),
                           girar ? i.offset_para_nominal(90.0) : std::pair<double, double>{}});
  }
  return caixas;
}

// The difficulty order of the base strategy, as positions into `instancias`.
Ordem ordem_de_dificuldade(const std::vector<PartInstance>& instancias) {
  std::map<std::pair<const Part*, int>, int> posicao;
  for (std::size_t k = 0; k < instancias.size(); ++k)
    posicao[{instancias[k].part.get(), instancias[k].indice}] = static_cast<int>(k);
  Ordem ordem;
  ordem.reserve(instancias.size());
  for (const PartInstance& i : BaseNestingStrategy::ordenar_por_dificuldade(instancias))
    ordem.push_back(posicao.at({i.part.get(), i.indice}));
  return ordem;
}

template <class Chave>
Ordem ordenada_por(const std::vector<Caixa>& caixas, Chave chave) {
  Ordem ordem(caixas.size());
  for (std::size_t k = 0; k < ordem.size(); ++k) ordem[k] = static_cast<int>(k);
  std::stable_sort(ordem.begin(), ordem.end(),
                   [&](int a, int b) { return chave(caixas[a]) < chave(caixas[b]); });
  return ordem;
}

// The five fixed orders, then difficulty orders whose first third stays and whose rest is
// shuffled. Every random draw is made here, before any packing, so a seed fixes the orders.
std::vector<Ordem> ordens_de_insercao(const std::vector<PartInstance>& instancias,
                                      const std::vector<Caixa>& caixas, int orcamento,
                                      GeradorAleatorio& gerador) {
  const Ordem dificuldade = ordem_de_dificuldade(instancias);
  std::vector<Ordem> ordens{
      dificuldade,
      ordenada_por(caixas, [](const Caixa& c) {
        return std::tuple(-c.part->prioridade, -std::max(c.w, c.h), -std::min(c.w, c.h));
      }),
      ordenada_por(caixas, [](const Caixa& c) { return std::tuple(-c.part->prioridade, -c.h, -c.w); }),
      ordenada_por(caixas, [](const Caixa& c) { return std::tuple(-c.part->prioridade, -c.w, -c.h); }),
      ordenada_por(caixas, [](const Caixa& c) { return std::tuple(-c.part->prioridade, -(c.w + c.h)); }),
  };
  ordens.resize(static_cast<std::size_t>(std::min(std::max(1, orcamento), 5)));
  const std::ptrdiff_t fixos = std::max<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(dificuldade.size()) / 3);
  while (static_cast<int>(ordens.size()) < orcamento) {
    Ordem o = dificuldade;
    if (static_cast<std::ptrdiff_t>(o.size()) > fixos) gerador.embaralhar(o.begin() + fixos, o.end());
    ordens.push_back(std::move(o));
  }
  return ordens;
}

struct Tentativa {
  const Ordem* ordem;
  std::string_view chave;
};

std::vector<Tentativa> tentativas_de(const std::vector<Ordem>& ordens, int orcamento, bool guilhotina) {
  std::vector<Tentativa> tentativas;
  for (const Ordem& o : ordens) {
    if (guilhotina) {
      tentativas.push_back({&o, ORDEM_HEURISTICAS[0]});
      continue;
    }
    for (std::string_view chave : ORDEM_HEURISTICAS) tentativas.push_back({&o, chave});
  }
  if (static_cast<int>(tentativas.size()) > orcamento) tentativas.resize(static_cast<std::size_t>(orcamento));
  return tentativas;
}

// None when the watch dropped the attempt for time.
std::optional<Desfecho> empacotar(const NestingRequest& request, const std::vector<Caixa>& caixas, const Tentativa& t,
                                  VigiaDeTentativa& vigia) {
  SheetSupply oferta(request.sheets, request.config.preferir_sobras);
  Ordem restantes = *t.ordem;
  Desfecho d;
  while (!restantes.empty() && oferta.tem_disponivel()) {
    const SheetPtr chapa = oferta.proxima();
    const Point o = chapa->origem_util();
    std::unique_ptr<RectBin> bin;
    MaxRectsBin* maxrects = nullptr;
    if (request.config.corte_guilhotinado) {
      bin = std::make_unique<GuillotineBin>(o.x, o.y, chapa->largura_util_mm(), chapa->altura_util_mm());
    } else {
      auto m = std::make_unique<MaxRectsBin>(o.x, o.y, chapa->largura_util_mm(), chapa->altura_util_mm(), t.chave);
      maxrects = m.get();
      bin = std::move(m);
    }
    // The shortest side among the boxes still to come on this sheet. A free rectangle with a
    // side shorter than that holds none of them, nor do its pieces, and it cannot contain a
    // rectangle that holds one: dropping it changes no placement, only shortens the list
    // every insert walks. The margin keeps every rectangle within the fit tolerance.
    std::vector<double> menor_lado(restantes.size() + 1, std::numeric_limits<double>::infinity());
    for (std::size_t p = restantes.size(); p-- > 0;) {
      const Caixa& c = caixas[static_cast<std::size_t>(restantes[p])];
      menor_lado[p] = std::min(menor_lado[p + 1], std::min(c.w, c.h));
    }
    std::vector<Placement> postas;
    Ordem ficam;
    for (std::size_t p = 0; p < restantes.size(); ++p) {
      const int k = restantes[p];
      if (vigia.parar()) return std::nullopt;
      if (maxrects) maxrects->descartar_menores(menor_lado[p] - MARGEM_DE_DESCARTE_MM, 0.0);
      const Caixa& c = caixas[static_cast<std::size_t>(k)];
      const std::optional<Insertion> ins = bin->insert(c.w, c.h, c.girar);
      if (!ins) {
        ficam.push_back(k);
        continue;
      }
      // The nominal outline sits centred in its inflated box, so kerf and gap surround it.
      const auto [dx, dy] = ins->girada ? c.desvio90 : c.desvio0;
      postas.emplace_back(c.part, ins->x + dx, ins->y + dy, ins->girada ? 90.0 : 0.0, c.indice);
    }
    if (postas.empty()) {
      oferta.descartar(chapa);
      continue;
    }
    const int numero = static_cast<int>(d.layouts.size()) + 1;
    d.layouts.push_back(Layout{.sheet = oferta.consumir(chapa), .placements = std::move(postas), .numero = numero});
    restantes = std::move(ficam);
  }
  d.sobras = std::move(restantes);
  return d;
}

Pontuacao pontuar(const Desfecho& d) {
  double desperdicio = 0.0;
  for (const Layout& l : d.layouts) desperdicio += l.sheet->area_mm2() - l.area_utilizada_mm2();
  double compactacao = 0.0;
  if (!d.layouts.empty())
    if (const std::optional<Bounds> b = d.layouts.back().bounds_ocupados()) compactacao = b->width() * b->height();
  return {static_cast<int>(d.sobras.size()), static_cast<int>(d.layouts.size()), desperdicio, compactacao};
}

// Shape never buys a sheet: only outcomes of the same material cost compete on it.
void oferecer(std::vector<Finalista>& finalistas, Pontuacao p, Desfecho d) {
  if (!finalistas.empty()) {
    const auto primeiro = material(finalistas.front().pontuacao);
    if (material(p) > primeiro) return;
    if (material(p) < primeiro) {
      finalistas.clear();
      finalistas.push_back({p, std::move(d)});
      return;
    }
  }
  finalistas.push_back({p, std::move(d)});
  std::stable_sort(finalistas.begin(), finalistas.end(),
                   [](const Finalista& a, const Finalista& b) { return a.pontuacao < b.pontuacao; });
  if (finalistas.size() > static_cast<std::size_t>(RectangularBinPackingStrategy::MAX_FINALISTAS))
    finalistas.resize(static_cast<std::size_t>(RectangularBinPackingStrategy::MAX_FINALISTAS));
}

// Largest remnant first, counted in steps of the smallest remnant kept, so that noise never
// decides; scrap breaks ties between equal remnants.
std::pair<double, double> pontuacao_de_forma(const std::vector<Layout>& layouts, const NestingConfig& config) {
  if (layouts.empty()) return {0.0, 0.0};
  const double passo = std::max(1.0, config.area_minima_sobra_mm2);
  const FormaDoJob forma = forma_do_job(layouts, config);
  return {-arredondar(forma.maior_sobra_mm2 / passo), arredondar(forma.custo_mm2, 3)};
}

// The finalists' shapes are worked out side by side when a team is given: on a large job each
// takes as long as an attempt.
Finalista* escolher(std::vector<Finalista>& finalistas, const NestingConfig& config, Equipe* equipe,
                    const std::function<void()>& vigiar) {
  if (finalistas.empty()) return nullptr;
  if (finalistas.size() == 1) return &finalistas.front();
  std::vector<std::pair<double, double>> formas(finalistas.size());
  const auto medir = [&](std::size_t k, std::size_t) { formas[k] = pontuacao_de_forma(finalistas[k].desfecho.layouts, config); };
  if (equipe)
    equipe->executar(finalistas.size(), medir, vigiar);
  else
    for (std::size_t k = 0; k < finalistas.size(); ++k) medir(k, 0);
  std::size_t melhor = 0;
  for (std::size_t k = 1; k < finalistas.size(); ++k)
    if (std::tie(formas[k], finalistas[k].pontuacao) < std::tie(formas[melhor], finalistas[melhor].pontuacao))
      melhor = k;
  return &finalistas[melhor];
}

std::string texto_de_progresso(std::size_t i, std::size_t n, const std::optional<Pontuacao>& melhor) {
  std::string texto = "Testando encaixe " + std::to_string(i + 1) + " de " + std::to_string(n);
  if (melhor) {
    const int chapas = std::get<1>(*melhor);
    texto += " · melhor até agora: " + std::to_string(chapas) + (chapas == 1 ? " chapa" : " chapas");
  }
  return texto;
}

}  // namespace

std::vector<UnplacedPart> agrupar_nao_posicionadas(const std::vector<PartInstance>& sobras) {
  std::vector<UnplacedPart> grupos;
  for (const PartInstance& i : sobras) {
    auto g = std::find_if(grupos.begin(), grupos.end(), [&](const UnplacedPart& u) { return u.part == i.part; });
    if (g == grupos.end())
      grupos.push_back(UnplacedPart{i.part, 1, MOTIVO_SEM_ESPACO});
    else
      ++g->quantidade;
  }
  return grupos;
}

bool RectangularBinPackingStrategy::suporta(const NestingRequest& request) const {
  return std::all_of(request.parts.begin(), request.parts.end(),
                     [](const PartPtr& p) { return p->quantidade <= 0 || p->eh_retangular(); });
}

NestingResult RectangularBinPackingStrategy::nest(NestingRequest& request) {
  request.iniciar_cronometro();
  const NestingConfig& config = request.config;
  NestingResult resultado{.estrategia = std::string(NOME), .config = config};

  // The team, when there will be attempts side by side, also inflates the parts.
  const std::size_t k_threads = static_cast<std::size_t>(std::max(1, request.threads));
  std::optional<Equipe> equipe;
  if (k_threads > 1 && request.orcamento_iteracoes() > 1) equipe.emplace(static_cast<int>(k_threads));
  const std::vector<PartInstance> todas = expandir_instancias(request, equipe ? &*equipe : nullptr);
  if (todas.empty()) {
    resultado.avisos.push_back("Nenhuma peça com quantidade maior que zero.");
    return resultado;
  }
  auto [instancias, grandes] = separar_grandes_demais(todas, request.sheets, config);
  if (!grandes.empty()) {
    int total = 0;
    for (const UnplacedPart& u : grandes) total += u.quantidade;
    resultado.avisos.push_back(std::to_string(total) + " peça(s) maiores que a chapa ficaram de fora do plano.");
  }
  if (instancias.empty()) {
    resultado.nao_posicionadas = std::move(grandes);
    return resultado;
  }

  GeradorAleatorio gerador(config.semente);
  const int orcamento = std::max(1, request.orcamento_iteracoes());
  const bool guilhotina = config.corte_guilhotinado;
  const int n_ordens = guilhotina ? orcamento : std::max(1, (orcamento + 3) / 4);
  const std::vector<Caixa> caixas = caixas_de(instancias, config);
  const std::vector<Ordem> ordens = ordens_de_insercao(instancias, caixas, n_ordens, gerador);
  const std::vector<Tentativa> tentativas = tentativas_de(ordens, orcamento, guilhotina);

  std::optional<Pontuacao> melhor;
  std::vector<Finalista> finalistas;
  int feitas = 0;
  VigiaDeTentativa vigia(request);
  auto aviso_de_tempo = [&] {
    resultado.avisos.push_back("Tempo limite de " +
                               texto_plano(static_cast<std::int64_t>(arredondar(config.tempo_limite_s))) +
                               "s atingido após " + std::to_string(feitas) + " tentativa(s).");
  };
  // Attempts are independent: with several threads they are packed side by side as a stream,
  // a few ahead of the one to commit, and committed in attempt order, with the window check
  // and the early stop in that order; no attempt waits for a slower one handed out with it.
  Sinais sinais;
  std::vector<VigiaDeTentativa> vigias;
  for (std::size_t w = 0; equipe && w < k_threads; ++w) vigias.emplace_back(request, sinais, 256);
  // An attempt's outcome with its score, worked out by the worker that packed it.
  struct Pontuado {
    Desfecho desfecho;
    Pontuacao pontuacao;
    bool cheio = false;
  };
  auto pontuado = [](std::optional<Desfecho> d) -> std::optional<Pontuado> {
    if (!d) return std::nullopt;
    const Pontuacao p = pontuar(*d);
    const bool cheio = d->sobras.empty() && d->layouts.size() == 1 && d->layouts.front().aproveitamento_util() > 0.995;
    return Pontuado{std::move(*d), p, cheio};
  };
  std::vector<std::optional<Pontuado>> feitos(equipe ? tentativas.size() : 0);
  std::vector<std::size_t> numeros;
  std::string texto_em_curso;
  double fracao_em_curso = 0.0;
  std::optional<Equipe::Fluxo> fluxo;
  if (equipe)
    fluxo.emplace(
        *equipe, [&] { vigiar_pela_equipe(request, sinais, texto_em_curso, fracao_em_curso); }, &sinais.abandonar);
  const std::size_t adiante = 2 * k_threads;
  for (std::size_t i = 0; i < tentativas.size(); ++i) {
    if (i > 0 && request.tempo_de_busca_esgotado()) {
      aviso_de_tempo();
      break;
    }
    const std::string texto = texto_de_progresso(i, tentativas.size(), melhor);
    const double fracao = static_cast<double>(i + 1) / static_cast<double>(tentativas.size());
    request.reportar(texto, fracao);
    std::optional<Pontuado> talvez;
    if (fluxo) {
      texto_em_curso = texto;
      fracao_em_curso = fracao;
      while (numeros.size() < tentativas.size() && numeros.size() < i + adiante) {
        const std::size_t j = numeros.size();
        numeros.push_back(fluxo->entregar(
            [&, j](std::size_t w) {
              vigias[w].iniciar({}, 0.0, j > 0);
              feitos[j] = pontuado(empacotar(request, caixas, tentativas[j], vigias[w]));
            },
            static_cast<std::int64_t>(j)));
        ++request.rodadas.avaliados;
        request.rodadas.em_voo_max = std::max(request.rodadas.em_voo_max, static_cast<int>(numeros.size() - i));
      }
      fluxo->esperar(numeros[i]);
      talvez = std::move(feitos[i]);
    } else {
      // The first attempt always ends: it is the plan every later one has to beat.
      vigia.iniciar(texto, fracao, i > 0);
      talvez = pontuado(empacotar(request, caixas, tentativas[i], vigia));
      ++request.rodadas.avaliados;
    }
    if (!talvez) {
      aviso_de_tempo();
      break;
    }
    ++feitas;
    ++request.rodadas.comprometidas;
    const Pontuacao p = talvez->pontuacao;
    if (!melhor || p < *melhor) melhor = p;
    oferecer(finalistas, p, std::move(talvez->desfecho));
    if (talvez->cheio) break;
  }
  // The attempts still running past the last one committed are not wanted.
  fluxo.reset();

  const std::string texto_final = texto_em_curso;
  if (Finalista* escolhido = escolher(finalistas, config, equipe ? &*equipe : nullptr,
                                      [&] { vigiar_pela_equipe(request, sinais, texto_final, fracao_em_curso); })) {
    resultado.layouts = std::move(escolhido->desfecho.layouts);
    std::vector<PartInstance> sobras;
    for (int k : escolhido->desfecho.sobras) sobras.push_back(instancias[static_cast<std::size_t>(k)]);
    resultado.nao_posicionadas = agrupar_nao_posicionadas(sobras);
  }
  for (UnplacedPart& u : grandes) resultado.nao_posicionadas.push_back(std::move(u));
  resultado.iteracoes = feitas;
  resultado.tempo_s = request.decorrido_s();
  return resultado;
}

}  // namespace ravelin
