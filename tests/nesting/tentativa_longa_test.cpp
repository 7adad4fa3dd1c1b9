// Time limit and cancel looked at inside one long rectangular attempt, not only between
// attempts. The clocks are injected: no test waits for real time.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/random.h"
#include "nesting/engine.h"
#include "nesting/request.h"
#include "nesting/strategies/irregular.h"
#include "nesting/strategies/rectangular.h"
#include "pedidos.h"

namespace ravelin {
namespace {

// Parts of 1 to 3 mm, `quantidade` of each: one sheet holds them all, and every insert scans
// a long list of free rectangles.
std::vector<PartPtr> miudas(int distintas, int quantidade = 1) {
  GeradorAleatorio g(7);
  std::vector<PartPtr> parts;
  for (int i = 0; i < distintas; ++i)
    parts.push_back(teste::peca("p" + std::to_string(i + 1), arredondar(g.uniforme(1, 3), 3),
                                arredondar(g.uniforme(1, 3), 3), quantidade));
  return parts;
}

std::string plano(const NestingResult& r) {
  std::string t;
  for (const Layout& l : r.layouts)
    for (const Placement& p : l.placements)
      t += p.nome() + "@" + texto_plano(p.x_mm) + "," + texto_plano(p.y_mm) + "," + texto_plano(p.angulo_graus) + " ";
  return t;
}

// 10,000 parts; every reading of the clock is a tenth of a second later, and the hook cancels
// from the first report at or after 0.5 s. The one attempt of the quick quality is still
// running then, and no plan exists yet.
TEST(TentativaLonga, CancelamentoNoMeioDaPrimeiraTentativaEncerraComAMensagem) {
  double agora = 0.0;
  std::optional<double> cancelado_em;
  const auto hook = [&](const std::string&, double) {
    if (agora < 0.5) return true;
    if (!cancelado_em) cancelado_em = agora;
    return false;
  };
  try {
    NestingEngine().nest(miudas(1000, 10), {teste::chapa(3000, 1500)},
                         teste::config([](auto& c) { c.qualidade = NestingQuality::RAPIDA; }), hook,
                         [&] { return agora += 0.1; });
    FAIL() << "a execução não foi cancelada";
  } catch (const NestingCancelledError& e) {
    EXPECT_STREQ(e.what(), MENSAGEM_CANCELAMENTO);
  }
  ASSERT_TRUE(cancelado_em.has_value());
  EXPECT_LE(*cancelado_em, 1.5);
}

struct Salto {
  std::string inicio;  // the report after which the clock jumps past the limit
  int iteracoes;
};

// The clock stands still until the report of one attempt, then jumps past the limit. The
// first attempt always ends: it is the first plan; a later one in progress is dropped, and
// the result is that of the attempts that ended.
TEST(TentativaLonga, LimiteDeTempoNoMeioDeUmaTentativa) {
  const std::vector<PartPtr> parts = miudas(300, 5);
  NestingRequest so_a_primeira(parts, {teste::chapa(3000, 1500)}, teste::config(), {}, [] { return 0.0; });
  so_a_primeira.orcamento = 1;
  const std::string esperado = plano(RectangularBinPackingStrategy().nest(so_a_primeira));

  for (const std::string inicio : {"Testando encaixe 1 ", "Testando encaixe 2 "}) {
    SCOPED_TRACE(inicio);
    double agora = 0.0;
    const auto hook = [&](const std::string& m, double) {
      if (m.rfind(inicio, 0) == 0) agora = 1000.0;
    };
    NestingRequest request(parts, {teste::chapa(3000, 1500)}, teste::config(), hook, [&] { return agora; });
    const NestingResult r = RectangularBinPackingStrategy().nest(request);
    EXPECT_EQ(r.iteracoes, 1);
    EXPECT_EQ(r.avisos, std::vector<std::string>{"Tempo limite de 30s atingido após 1 tentativa(s)."});
    EXPECT_EQ(plano(r), esperado);
    EXPECT_TRUE(r.nao_posicionadas.empty());
  }
}

// The same inside one evaluation of the irregular search: the hook cancels while the first
// evaluation is still placing its 40 triangles, before that evaluation's own report.
TEST(TentativaLonga, CancelamentoDentroDaPrimeiraAvaliacaoIrregular) {
  const PartPtr triangulo = Part::criar(
      {.nome = "T", .geometry = make_polygon(Contour{{0, 0}, {60, 0}, {0, 40}}), .quantidade = 40});
  double agora = 0.0;
  std::vector<std::string> relatos;
  const auto hook = [&](const std::string& m, double) {
    relatos.push_back(m);
    return agora < 0.5;
  };
  EXPECT_THROW(NestingEngine().nest({triangulo}, {teste::chapa(1000, 1000)},
                                    teste::config([](auto& c) { c.qualidade = NestingQuality::RAPIDA; }), hook,
                                    [&] { return agora += 0.2; }),
               NestingCancelledError);
  ASSERT_FALSE(relatos.empty());
  for (const std::string& m : relatos) EXPECT_EQ(m, "Testando arranjo 1");
}

// Triangles of one evaluation whose compression moves some of them: a pass over the sheet is
// long enough for the watch to look at the clock and repeat its report inside it.
struct Compressao : ::testing::Test {
  const PartPtr triangulo = Part::criar(
      {.nome = "T", .geometry = make_polygon(Contour{{0, 0}, {60, 0}, {0, 40}}), .quantidade = 40});

  NestingResult rodar(const ProgressCallback& hook, Relogio relogio) {
    NestingRequest request({triangulo}, {teste::chapa(1000, 1000)},
                           teste::config([](auto& c) { c.qualidade = NestingQuality::RAPIDA; }), hook,
                           std::move(relogio));
    request.orcamento = 1;
    return IrregularNFPStrategy().nest(request);
  }
  // The plan when the clock jumps past the limit at the first report that starts with `inicio`.
  NestingResult saltar_em(const std::string& inicio) {
    double agora = 0.0;
    return rodar([&](const std::string& m, double) { if (m.rfind(inicio, 0) == 0) agora = 1000.0; },
                 [&] { return agora; });
  }
};

// The limit reached as the first pass begins ends that pass inside it, and the pass is
// dropped whole: the plan is the one no pass touched.
TEST_F(Compressao, LimiteDeTempoDentroDeUmPasseODescarta) {
  const std::string sem_passe = plano(saltar_em("Testando arranjo 1 "));
  ASSERT_NE(plano(rodar({}, [] { return 0.0; })), sem_passe) << "a compressão não moveu nada";
  EXPECT_EQ(plano(saltar_em("Apertando a chapa 1 (passe 1)")), sem_passe);
}

// A cancel arrives through the report the watch repeats while the first pass runs.
TEST_F(Compressao, CancelamentoDentroDeUmPasse) {
  double agora = 0.0;
  int relatos_do_passe = 0;
  const auto hook = [&](const std::string& m, double) {
    if (m == "Apertando a chapa 1 (passe 1)") ++relatos_do_passe;
    return relatos_do_passe < 2;
  };
  try {
    rodar(hook, [&] { return agora += 0.1; });
    FAIL() << "a execução não foi cancelada";
  } catch (const NestingCancelledError& e) {
    EXPECT_STREQ(e.what(), MENSAGEM_CANCELAMENTO);
  }
  EXPECT_EQ(relatos_do_passe, 2);
}

}  // namespace
}  // namespace ravelin
