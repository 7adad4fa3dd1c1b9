// Both searches with several threads give the plan of one thread: the same layouts,
// evaluation counts, warnings and reports. The clocks are injected, so no time limit ends a
// search unless a case moves the clock itself.
#include <dirent.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/random.h"
#include "nesting/engine.h"
#include "nesting/equipe.h"
#include "nesting/request.h"
#include "nesting/strategies/irregular.h"
#include "nesting/strategies/rectangular.h"
#include "pedidos.h"

namespace ravelin {
namespace {

using teste::chapa;
using teste::config;

// Triangles and L shapes that tile in several ways, so children often tie or differ.
std::vector<PartPtr> irregulares(int por_tipo) {
  return {Part::criar({.nome = "T", .geometry = make_polygon(Contour{{0, 0}, {60, 0}, {0, 40}}), .quantidade = por_tipo}),
          Part::criar({.nome = "L",
                       .geometry = make_polygon(Contour{{0, 0}, {50, 0}, {50, 20}, {20, 20}, {20, 45}, {0, 45}}),
                       .quantidade = por_tipo}),
          Part::retangular("R", 35, 25, {.quantidade = por_tipo})};
}

std::vector<PartPtr> retangulos() {
  GeradorAleatorio g(7);
  std::vector<PartPtr> parts;
  for (int i = 0; i < 12; ++i)
    parts.push_back(teste::peca(concatenar("P", std::to_string(i)), static_cast<double>(g.inteiro_entre(80, 700)),
                                static_cast<double>(g.inteiro_entre(60, 500)), static_cast<int>(g.inteiro_entre(1, 3))));
  return parts;
}

struct Corrida {
  NestingResult r;
  std::vector<std::string> relatos;  // repeats of the last report while work runs collapsed
  NestingRequest::Rodadas rodadas;
};

enum class Estrategia { IRREGULAR, RETANGULAR };

struct Caso {
  const char* nome;
  Estrategia estrategia;
  int orcamento;
  // The report (its start) after which the clock jumps past the whole limit; empty: it
  // stands still. The clock stands still while work runs, so what runs side by side before
  // the jump was begun before the window closed.
  std::string salto;
  // Where the clock of the run on one thread jumps instead, when the work begun side by side
  // before the jump reaches past it: after that work, which the threads keep.
  std::string salto_de_uma = "";
};

Corrida rodar(const Caso& caso, int threads) {
  Corrida c;
  double agora = 0.0;
  const std::string& salto = threads == 1 && !caso.salto_de_uma.empty() ? caso.salto_de_uma : caso.salto;
  const bool irregular = caso.estrategia == Estrategia::IRREGULAR;
  NestingRequest request(irregular ? irregulares(5) : retangulos(),
                         {irregular ? chapa(220, 160, 3) : chapa(1200, 900, 10)},
                         config([](auto& cc) { cc.qualidade = NestingQuality::EQUILIBRADA; }),
                         [&](const std::string& m, double) {
                           // The watch's text while the first evaluation runs, repeated
                           // only while work runs: a long first evaluation shows it on one
                           // thread too.
                           if (m != "Testando arranjo 1" && (c.relatos.empty() || c.relatos.back() != m))
                             c.relatos.push_back(m);
                           if (!salto.empty() && m.rfind(salto, 0) == 0) agora = 1000.0;
                         },
                         [&] { return agora; });
  request.orcamento = caso.orcamento;
  request.threads = threads;
  if (irregular) c.r = IrregularNFPStrategy().nest(request);
  else c.r = RectangularBinPackingStrategy().nest(request);
  c.rodadas = request.rodadas;
  return c;
}

class BuscaParalela : public ::testing::TestWithParam<Caso> {};

TEST_P(BuscaParalela, QuatroThreadsDaoOPlanoDeUma) {
  const Corrida uma = rodar(GetParam(), 1);
  const Corrida quatro = rodar(GetParam(), 4);
  EXPECT_EQ(quatro.r.iteracoes, uma.r.iteracoes);
  EXPECT_EQ(quatro.r.avisos, uma.r.avisos);
  EXPECT_EQ(quatro.relatos, uma.relatos);
  ASSERT_EQ(quatro.r.layouts.size(), uma.r.layouts.size());
  for (std::size_t k = 0; k < uma.r.layouts.size(); ++k)
    EXPECT_EQ(quatro.r.layouts[k].placements, uma.r.layouts[k].placements) << "chapa " << k + 1;
  EXPECT_EQ(quatro.r.total_pecas_nao_posicionadas(), uma.r.total_pecas_nao_posicionadas());
  // Work really went side by side: more than one attempt or child handed out ahead of the one
  // committed (a search ended within its initial population has no child).
  EXPECT_EQ(uma.rodadas.em_voo_max, 0);
  if (uma.rodadas.comprometidas > 0) {
    EXPECT_GT(quatro.rodadas.em_voo_max, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BuscaParalela,
    ::testing::Values(Caso{"genetica_ate_o_orcamento", Estrategia::IRREGULAR, 120, ""},
                      // The window closes as the second individual is committed: the threads
                      // had evaluated the whole initial population of 10 before, and keep it.
                      Caso{"genetica_tempo_na_populacao_inicial", Estrategia::IRREGULAR, 120, "Testando arranjo 2 ",
                           "Testando arranjo 10 "},
                      Caso{"retangular_ate_o_orcamento", Estrategia::RETANGULAR, 40, ""},
                      Caso{"retangular_tempo_apos_uma_tentativa", Estrategia::RETANGULAR, 40, "Testando encaixe 11 de 40 "}),
    [](const auto& info) { return std::string(info.param.nome); });

// The window closes as child 37 is committed. The children handed out before it closed and
// finished are committed after it in order, the first one dropped or not handed out ending
// the search: how many of the five in flight (four threads keep six) finish first is the
// machine's, but what is committed is always what one thread commits when its window closes
// there.
TEST(BuscaParalela, OTempoQueEncerraABuscaDepoisDeUmFilhoGuardaOQueUmaThreadGuarda) {
  const Corrida quatro = rodar(Caso{"", Estrategia::IRREGULAR, 120, "Melhorando o arranjo (37 testados)"}, 4);
  const int n = quatro.r.iteracoes;
  EXPECT_GE(n, 37);
  EXPECT_LE(n, 42);
  EXPECT_EQ(quatro.r.avisos, std::vector<std::string>{"Tempo limite de 30s atingido após " + std::to_string(n) +
                                                      " avaliação(ões); devolvido o melhor arranjo encontrado."});
  const Corrida uma =
      rodar(Caso{"", Estrategia::IRREGULAR, 120, "Melhorando o arranjo (" + std::to_string(n) + " testados)"}, 1);
  EXPECT_EQ(uma.r.iteracoes, n);
  EXPECT_EQ(quatro.r.avisos, uma.r.avisos);
  EXPECT_EQ(quatro.relatos, uma.relatos);
  ASSERT_EQ(quatro.r.layouts.size(), uma.r.layouts.size());
  for (std::size_t k = 0; k < uma.r.layouts.size(); ++k)
    EXPECT_EQ(quatro.r.layouts[k].placements, uma.r.layouts[k].placements) << "chapa " << k + 1;
}

// A batch handed out after the window closed begins only the individual that must run: the
// others are not begun, so they work out no no-fit polygon of their own angles either.
TEST(BuscaParalela, ComAJanelaJaFechadaNadaMaisComeca) {
  const auto rodar_fechada = [](int threads) {
    NestingRequest request(irregulares(5), {chapa(220, 160, 3)},
                           config([](auto& cc) { cc.qualidade = NestingQuality::EQUILIBRADA; }), {}, [] { return 0.0; });
    request.fracao_busca = 0.0;
    request.threads = threads;
    IrregularNFPStrategy estrategia;
    NestingResult r = estrategia.nest(request);
    return std::make_pair(std::move(r), estrategia.memo().tamanho());
  };
  const auto [uma, memo_uma] = rodar_fechada(1);
  const auto [quatro, memo_quatro] = rodar_fechada(4);
  EXPECT_EQ(uma.iteracoes, 1);
  EXPECT_EQ(quatro.iteracoes, 1);
  EXPECT_EQ(memo_quatro, memo_uma);
  ASSERT_EQ(quatro.layouts.size(), uma.layouts.size());
  for (std::size_t k = 0; k < uma.layouts.size(); ++k) EXPECT_EQ(quatro.layouts[k].placements, uma.layouts[k].placements);
}

// Evaluations side by side ask for the same pairs of parts and angles: each no-fit polygon is
// worked out by one thread while the others wait for it, never once per thread. Stars of one
// kind that never turn: every evaluation's second placement asks for the same costly polygon.
TEST(BuscaParalela, CadaPoligonoEhCalculadoUmaVez) {
  Contour estrela;
  for (int k = 0; k < 80; ++k) {
    const double t = 2 * M_PI * k / 80, r = k % 2 ? 22.0 : 40.0;
    estrela.push_back({r * std::cos(t), r * std::sin(t)});
  }
  NestingRequest request({Part::criar({.nome = "E", .geometry = make_polygon(estrela), .quantidade = 6,
                                       .rotacao_permitida = RotationPolicy::NONE})},
                         {chapa(400, 300, 1)}, config([](auto& cc) { cc.qualidade = NestingQuality::EQUILIBRADA; }), {},
                         [] { return 0.0; });
  request.orcamento = 8;
  request.threads = 4;
  IrregularNFPStrategy estrategia;
  const NestingResult r = estrategia.nest(request);
  EXPECT_EQ(r.iteracoes, 8);
  EXPECT_GT(estrategia.memo().tamanho(), 0u);
  EXPECT_EQ(estrategia.memo().calculados(), estrategia.memo().tamanho());
}

std::size_t threads_do_processo() {
  std::size_t n = 0;
  DIR* d = opendir("/proc/self/task");
  if (!d) return 0;
  while (const dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n;
}

// The hook cancels from a report repeated while one round is evaluated side by side (every
// round repeats the last report once as it is handed out, however short it is): the cancel
// reaches the workers, the run ends with the cancel and no thread of it is left. The clock
// stands still, so no time limit ends the search before the cancel on a slow machine.
TEST(BuscaParalela, CancelarDuranteUmaRodadaNaoDeixaThread) {
  const std::size_t antes = threads_do_processo();
  ASSERT_GT(antes, 0u);
  std::string anterior;
  bool cancelou = false;
  NestingRequest request(
      irregulares(30), {chapa(600, 400, 3)}, config(),
      [&](const std::string& m, double) {
        cancelou = cancelou || (m == anterior && m.rfind("Melhorando", 0) == 0);
        anterior = m;
        return !cancelou;
      },
      [] { return 0.0; });
  request.threads = 4;
  EXPECT_THROW(IrregularNFPStrategy().nest(request), NestingCancelledError);
  EXPECT_TRUE(cancelou);
  EXPECT_EQ(threads_do_processo(), antes);
}

// No task of a round outlives it: a failing look waits for the running tasks, skips the rest,
// and the first failure reaches the caller.
TEST(Equipe, FalhaDaVigiaEsperaAsTarefasEmCurso) {
  Equipe equipe(3);
  std::atomic<int> em_curso{0};
  std::atomic<bool> parar{false};
  const auto tarefa = [&](std::size_t, std::size_t w) {
    ASSERT_LT(w, 3u);
    ++em_curso;
    while (!parar) std::this_thread::yield();
    --em_curso;
  };
  // The look fails once a task runs, whenever that is.
  EXPECT_THROW(equipe.executar(100, tarefa, [&] {
    while (em_curso == 0) std::this_thread::yield();
    parar = true;
    throw std::runtime_error("cancelado");
  }),
               std::runtime_error);
  EXPECT_EQ(em_curso, 0);

  // A task's failure, after which the team still runs the next batch whole.
  std::atomic<int> feitas{0};
  EXPECT_THROW(equipe.executar(
                   10, [&](std::size_t i, std::size_t) { if (i == 0) throw std::logic_error("x"); ++feitas; }, [] {}),
               std::logic_error);
  feitas = 0;
  equipe.executar(50, [&](std::size_t, std::size_t) { ++feitas; }, [] {});
  EXPECT_EQ(feitas, 50);
}

// A stream hands tasks out one at a time: the lowest priority begins first, a task withdrawn
// before it begins never runs, a task's failure reaches the wait for another, and the stream's
// end raises its flag for the task still running and waits for it.
TEST(Equipe, FluxoPorPrioridadeRetiradaEFalha) {
  Equipe equipe(1);
  std::atomic<bool> solta{false}, abandonar{false};
  std::vector<int> ordem;  // written by the one worker, read after the waits
  {
    Equipe::Fluxo fluxo(equipe, [] {});
    const std::size_t presa = fluxo.entregar([&](std::size_t) { while (!solta) std::this_thread::yield(); }, 0);
    const std::size_t tarde = fluxo.entregar([&](std::size_t) { ordem.push_back(3); }, 3);
    const std::size_t retirada = fluxo.entregar([&](std::size_t) { ordem.push_back(2); }, 2);
    const std::size_t cedo = fluxo.entregar([&](std::size_t) { ordem.push_back(1); }, 1);
    EXPECT_TRUE(fluxo.retirar(retirada));
    solta = true;
    fluxo.esperar(tarde);
    fluxo.esperar(cedo);
    fluxo.esperar(retirada);
    EXPECT_FALSE(fluxo.retirar(presa));
  }
  EXPECT_EQ(ordem, (std::vector<int>{1, 3}));

  std::atomic<bool> rodando{false};
  {
    Equipe dupla(2);
    Equipe::Fluxo fluxo(dupla, [] {}, &abandonar);
    fluxo.entregar([&](std::size_t) {
      rodando = true;
      while (!abandonar) std::this_thread::yield();
      rodando = false;
    }, 0);
    const std::size_t falha = fluxo.entregar([](std::size_t) { throw std::logic_error("x"); }, 1);
    const std::size_t depois = fluxo.entregar([](std::size_t) {}, 2);
    EXPECT_THROW(fluxo.esperar(depois), std::logic_error);
    (void)falha;
    EXPECT_FALSE(rodando);
  }
  EXPECT_TRUE(abandonar);
}

// The calling thread held to the first `n` CPUs it may run on while the object lives.
class AfinidadeRestrita {
 public:
  explicit AfinidadeRestrita(int n) {
    CPU_ZERO(&antes_);
    ok_ = sched_getaffinity(0, sizeof antes_, &antes_) == 0;
    cpu_set_t restrita;
    CPU_ZERO(&restrita);
    for (int c = 0, k = 0; c < CPU_SETSIZE && k < n; ++c)
      if (CPU_ISSET(c, &antes_)) {
        CPU_SET(c, &restrita);
        ++k;
      }
    ok_ = ok_ && sched_setaffinity(0, sizeof restrita, &restrita) == 0;
  }
  ~AfinidadeRestrita() { sched_setaffinity(0, sizeof antes_, &antes_); }
  bool ok() const { return ok_; }

 private:
  cpu_set_t antes_;
  bool ok_ = false;
};

// The default follows the CPUs the process may run on, not the machine's cores: under an
// affinity of two CPUs one worker, not one less than the machine has.
TEST(Equipe, ContagemPadraoSegueAsCpusPermitidas) {
  cpu_set_t todas;
  CPU_ZERO(&todas);
  ASSERT_EQ(sched_getaffinity(0, sizeof todas, &todas), 0);
  const int permitidas = CPU_COUNT(&todas);
  struct {
    int cpus;
    int threads;
  } const casos[] = {{1, 1}, {2, 1}, {3, 2}};
  for (const auto& caso : casos) {
    if (caso.cpus > permitidas) continue;
    const AfinidadeRestrita afinidade(caso.cpus);
    ASSERT_TRUE(afinidade.ok());
    EXPECT_EQ(threads_padrao(), caso.threads) << caso.cpus << " CPU(s)";
    EXPECT_EQ(NestingEngine().threads(), caso.threads) << caso.cpus << " CPU(s)";
  }
  NestingEngine motor;
  motor.definir_threads(0);
  EXPECT_EQ(motor.threads(), 1);
}

}  // namespace
}  // namespace ravelin
