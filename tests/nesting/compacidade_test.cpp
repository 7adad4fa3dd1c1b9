/*
 * Checks how the free area of a sheet splits into reusable remnants and scrap, on square sheets
 * with zero kerf so that the areas can be worked out by hand. One table drives the figures of
 * single layouts through the same five functions, and a further pair combines them over a job.
 * Engraved parts are tried apart, because they must leave the free area untouched.
 */
#include "nesting/compacidade.h"

#include <gtest/gtest.h>

#include "core/layout.h"
#include "core/part.h"

namespace ravelin {
namespace {

NestingConfig sem_kerf(int maximo = 4) {
  NestingConfigCampos c;
  c.kerf_mm = 0;
  c.maximo_sobras_por_chapa = maximo;
  return NestingConfig(c);
}

Layout com_peca(double x, double y, double lado, double chapa = 1000) {
  Layout l{.sheet = Sheet::criar({.largura_mm = chapa, .altura_mm = chapa})};
  l.placements.emplace_back(Part::retangular("P", lado, lado), x, y);
  return l;
}

TEST(Compacidade, CantoMeioECheia) {
  // In "canto" the free area is 1000 x 1000 - 400 x 400 = 840000; one strip of 600 x 1000 is kept
  // and the other 240000 is scrap. With a limit of 0 remnants the whole 840000 becomes scrap.
  const struct {
    const char* nome;
    Layout layout;
    int maximo;
    double livre, sobra, refugo, maior;
  } casos[] = {
      {"canto", com_peca(0, 0, 400), 4, 840000, 600000, 240000, 600000},
      // left and right strips are kept, below and above overlap them
      {"meio", com_peca(300, 300, 400), 4, 840000, 600000, 240000, 300000},
      {"cheia", com_peca(0, 0, 1000), 4, 0, 0, 0, 0},
      {"sem sobras", com_peca(0, 0, 400), 0, 840000, 0, 840000, 0},
  };
  for (const auto& c : casos) {
    const NestingConfig cfg = sem_kerf(c.maximo);
    EXPECT_DOUBLE_EQ(area_livre_mm2(c.layout), c.livre) << c.nome;
    EXPECT_DOUBLE_EQ(area_sobra_util_mm2(c.layout, cfg), c.sobra) << c.nome;
    EXPECT_DOUBLE_EQ(refugo_mm2(c.layout, cfg), c.refugo) << c.nome;
    EXPECT_DOUBLE_EQ(custo_de_forma_mm2(c.layout, cfg), c.refugo) << c.nome;
    EXPECT_DOUBLE_EQ(maior_sobra_util_mm2(c.layout, cfg), c.maior) << c.nome;
  }
}

TEST(Compacidade, GravacaoNaoConsomeArea) {
  Layout l{.sheet = Sheet::criar({.largura_mm = 1000, .altura_mm = 1000})};
  l.placements.emplace_back(
      Part::retangular("G", 400, 400, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1}), 0, 0);
  EXPECT_DOUBLE_EQ(area_livre_mm2(l), 1000000);
}

TEST(Compacidade, FigurasDoJob) {
  const NestingConfig cfg = sem_kerf();
  EXPECT_EQ(custo_de_forma_do_job({}, cfg), 0.0);
  EXPECT_EQ(maior_sobra_do_job_mm2({}, cfg), 0.0);
  const std::vector<Layout> job = {com_peca(300, 300, 400), com_peca(0, 0, 400)};
  // Scrap adds up over the sheets, 240000 + 240000, while the largest remnant is the maximum of
  // 300000 and 600000.
  EXPECT_DOUBLE_EQ(custo_de_forma_do_job(job, cfg), 480000);
  EXPECT_DOUBLE_EQ(maior_sobra_do_job_mm2(job, cfg), 600000);
}

}  // namespace
}  // namespace ravelin
