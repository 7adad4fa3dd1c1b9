/*
 * Solves a cutting job by splitting the pieces by profile and running one strategy per group
 * against a shared tally of bar types. otimizar first trims and validates the input, then picks
 * the strategy, groups the pieces and merges equal bars. For each group it offers the bars still
 * left, runs the strategy, takes the used bars off the tally and joins layouts, uncut pieces and
 * warnings into one result. Groups are solved in order of first appearance, so an earlier group
 * can use up bars that a later one would also accept.
 */
#include "linear/linear_engine.h"

#include <algorithm>
#include <tuple>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "linear/linear_request.h"
#include "linear/registry.h"
#include "linear/strategies/best_pattern.h"
#include "linear/strategies/first_fit.h"

namespace ravelin {

namespace {

// A kind of bar in the stock, its quantity left out.
using ChaveDeTipo = std::tuple<std::string, double, double, double, bool, std::string>;

// Quantity stays out so that the bar in a layout, a copy with quantity 1, still maps to the type
// it came from. Lengths are rounded because the keys are compared exactly.
ChaveDeTipo chave_de_tipo(const Bar& b) {
  return {b.chave_perfil(), arredondar(b.comprimento_mm, 4), arredondar(b.refile_inicial_mm, 4),
          arredondar(b.refile_final_mm, 4), b.eh_sobra, b.nome};
}

struct TipoDeBarra {
  ChaveDeTipo chave;
  BarPtr representante;
  int restante;  // ILIMITADO for an unlimited bar
};

struct Grupo {
  std::string chave;
  std::string rotulo;  // the profile name as written by its first piece with a profile
  std::vector<LinearPartPtr> pecas;
};

// Remnants were trimmed when they were cut; a bar with a trim of its own keeps it.
std::vector<BarPtr> aplicar_refile(const std::vector<BarPtr>& barras,
                                                        double refile) {
  std::vector<BarPtr> saida;
  for (const auto& b : barras) {
    // A trim on either end is enough to leave the bar as it is.
    if (refile > 0.0 && !b->eh_sobra && !(b->refile_inicial_mm > 0.0) && !(b->refile_final_mm > 0.0))
      saida.push_back(b->copy([&](BarCampos& c) {
        c.refile_inicial_mm = refile;
        c.refile_final_mm = refile;
      }));
    else
      saida.push_back(b);
  }
  return saida;
}

// Expects bars already trimmed, since the last check looks at the usable length that the trim
// leaves. The empty lists are tested first because all_of is true on an empty range and would lead
// to the wrong message.
void validar(const std::vector<LinearPartPtr>& pecas,
             const std::vector<BarPtr>& barras) {
  if (pecas.empty()) throw ValidationError("Informe ao menos uma peça para otimizar.");
  if (barras.empty()) throw ValidationError("Informe ao menos uma barra de matéria-prima.");
  if (std::all_of(pecas.begin(), pecas.end(), [](const auto& p) { return p->quantidade <= 0; }))
    throw ValidationError("Todas as peças estão com quantidade zero.");
  if (std::all_of(barras.begin(), barras.end(), [](const auto& b) { return !b->ilimitada() && b->quantidade <= 0; }))
    throw ValidationError("Todas as barras estão com estoque zero.");
  for (const auto& b : barras)
    if (b->comprimento_util_mm() <= 0.0)
      throw ValidationError("O refile de ponta consome toda a barra de " + texto_curto(b->comprimento_mm) + " mm.");
}

std::vector<Grupo> agrupar_por_perfil(const std::vector<LinearPartPtr>& pecas) {
  std::vector<Grupo> grupos;
  for (const auto& p : pecas) {
    const std::string chave = p->chave_perfil();
    auto g = std::find_if(grupos.begin(), grupos.end(), [&](const Grupo& x) { return x.chave == chave; });
    if (g == grupos.end()) {
      grupos.push_back({chave, "", {}});
      g = std::prev(grupos.end());
    }
    // Pieces of one group may spell the profile differently; the first spelling found stays as the
    // label.
    if (g->rotulo.empty() && p->perfil) g->rotulo = p->perfil->nome;
    g->pecas.push_back(p);
  }
  return grupos;
}

std::vector<TipoDeBarra> juntar_estoque(const std::vector<BarPtr>& barras) {
  std::vector<TipoDeBarra> tipos;
  for (const auto& b : barras) {
    ChaveDeTipo chave = chave_de_tipo(*b);
    auto t = std::find_if(tipos.begin(), tipos.end(), [&](const TipoDeBarra& x) { return x.chave == chave; });
    const int quantidade = b->ilimitada() ? ILIMITADO : b->quantidade;
    // Stocks of 3 and 4 become 7. If either side is unlimited the merged type is too, and the
    // marker must not be added up as if it were a count.
    if (t == tipos.end())
      tipos.push_back({std::move(chave), b, quantidade});
    else if (t->restante == ILIMITADO || quantidade == ILIMITADO)
      t->restante = ILIMITADO;
    else
      t->restante += quantidade;
  }
  return tipos;
}

// Tells two failures apart. tipos keeps entries whose count has reached 0, so a matching type
// means there is no stock left, while no match means no bar for this profile was given. A bar with
// an empty profile key matches any group.
void sem_barras(const Grupo& grupo, const std::vector<TipoDeBarra>& tipos, LinearResult& resultado) {
  const bool ha_tipo = std::any_of(tipos.begin(), tipos.end(), [&](const TipoDeBarra& t) {
    const std::string& k = std::get<0>(t.chave);
    return k.empty() || k == grupo.chave;
  });
  const std::string motivo =
      ha_tipo ? "o estoque de barras acabou antes de cortar tudo"
              : "não há barra cadastrada do perfil '" + (grupo.rotulo.empty() ? std::string("sem perfil") : grupo.rotulo) + "'";
  for (const auto& p : grupo.pecas)
    if (p->quantidade > 0) resultado.nao_posicionadas.push_back(UnplacedLinearPart{p, p->quantidade, motivo});
}

}  // namespace

LinearEngine::LinearEngine() = default;

LinearEngine::LinearEngine(const std::string& estrategia) : estrategia_(linear::get_strategy(estrategia)) {}

// A null pointer leaves the choice to escolher_estrategia on each run.
LinearEngine::LinearEngine(std::shared_ptr<BaseLinearStrategy> estrategia) : estrategia_(std::move(estrategia)) {}

// A fixed strategy returns the same object on each run. An empty name in the configuration counts
// as not set, and any quality other than RAPIDA falls through to BestPatternStrategy.
std::shared_ptr<BaseLinearStrategy> LinearEngine::escolher_estrategia(const LinearConfig& config) const {
  if (estrategia_) return estrategia_;
  if (config.estrategia && !config.estrategia->empty()) return linear::get_strategy(*config.estrategia);
  if (config.qualidade == NestingQuality::RAPIDA) return linear::get_strategy(FirstFitStrategy::NOME);
  return linear::get_strategy(BestPatternStrategy::NOME);
}

// The namespace qualifier is required: a bare call would find this member first and recurse.
std::string LinearEngine::normalizar_perfil(std::string_view nome) { return ravelin::normalizar_perfil(nome); }

LinearResult LinearEngine::otimizar(const std::vector<LinearPartPtr>& pecas,
                                    const std::vector<BarPtr>& barras_dadas,
                                    const std::optional<LinearConfig>& config_dada,
                                    const ProgressCallback& progresso) const {
  const LinearConfig config = config_dada.value_or(LinearConfig{});
  // Trimming comes before validation and merging, so that the usable lengths checked and the type
  // keys built both include the trim.
  const std::vector<BarPtr> barras = aplicar_refile(barras_dadas, config.refile_mm);
  validar(pecas, barras);
  const std::shared_ptr<BaseLinearStrategy> estrategia = escolher_estrategia(config);
  Cronometro cronometro;
  cronometro.iniciar();

  const std::vector<Grupo> grupos = agrupar_por_perfil(pecas);
  std::vector<TipoDeBarra> tipos = juntar_estoque(barras);
  LinearResult resultado;
  resultado.estrategia = estrategia->rotulo();
  resultado.config = config;

  const std::size_t n = grupos.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Grupo& grupo = grupos[i];
    const std::string sufixo = (!grupo.rotulo.empty() && n > 1) ? " — " + grupo.rotulo : "";
    std::vector<BarPtr> barras_do_grupo;
    for (const auto& t : tipos) {
      const std::string& k = std::get<0>(t.chave);
      // Types at 0 are left out, and the copy carries the count still left instead of the original
      // quantity.
      if ((k.empty() || k == grupo.chave) && t.restante != 0)
        barras_do_grupo.push_back(t.representante->copy([&](BarCampos& c) { c.quantidade = t.restante; }));
    }
    if (barras_do_grupo.empty()) {
      sem_barras(grupo, tipos, resultado);
      continue;
    }
    LinearRequest request(grupo.pecas, std::move(barras_do_grupo), config, progresso, sufixo);
    // Each group starts its own clock, so the time limit runs anew per group, while cronometro
    // measures the whole job.
    request.iniciar_cronometro();
    Solucao solucao = estrategia->otimizar(request);

    // The first group's layouts are taken whole: a hundred thousand bars are not moved one
    // by one into fresh memory.
    const std::size_t inicio = resultado.layouts.size();
    if (inicio == 0) {
      resultado.layouts = std::move(solucao.layouts);
    } else {
      resultado.layouts.reserve(inicio + solucao.layouts.size());
      for (auto& layout : solucao.layouts) resultado.layouts.push_back(std::move(layout));
    }
    // Starts at inicio so that bars of earlier groups are not taken off twice. A type with 5 bars
    // of which this group uses 2 goes on with 3 for the next group.
    for (std::size_t j = inicio; j < resultado.layouts.size(); ++j) {
      BarLayout& layout = resultado.layouts[j];
      const ChaveDeTipo chave = chave_de_tipo(*layout.bar);
      for (auto& t : tipos)
        if (t.chave == chave) {
          if (t.restante > 0) --t.restante;
          break;
        }
      // Each run numbers its layouts from 1; continuing from the previous layout turns runs of 3
      // and 2 bars into numbers 1 to 5.
      layout.numero = j == 0 ? 1 : resultado.layouts[j - 1].numero + 1;
    }
    for (auto& u : solucao.nao_posicionadas) resultado.nao_posicionadas.push_back(std::move(u));
    // A warning repeated by several groups is kept once.
    for (auto& aviso : solucao.avisos)
      if (std::find(resultado.avisos.begin(), resultado.avisos.end(), aviso) == resultado.avisos.end())
        resultado.avisos.push_back(std::move(aviso));
    resultado.iteracoes += solucao.iteracoes;
    // Comes after the group's bars are booked; with 4 groups, finishing the second reports 0.5.
    if (progresso) reportar_progresso(progresso, "Plano de corte pronto", static_cast<double>(i + 1) / n);
  }
  resultado.tempo_s = cronometro.decorrido_s();

  // Runs after the renumbering, so the message names the bar by its number in the full plan. One
  // bar with a problem discards the result of every group.
  for (const auto& layout : resultado.layouts) {
    const std::vector<std::string> problemas = layout.problemas();
    if (!problemas.empty())
      throw NestingError("Erro interno de otimização na barra " + std::to_string(layout.numero) + ": " +
                         problemas.front() + " O plano foi descartado por segurança.");
  }
  return resultado;
}

}  // namespace ravelin
