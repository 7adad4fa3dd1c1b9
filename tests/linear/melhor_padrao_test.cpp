/*
 * Tests melhor_padrao, which picks how many pieces of each length to cut from one bar so that the
 * load is greatest. A table pins exact answers, and random small inputs are compared with an
 * exhaustive count. Two larger inputs cover what the search gives up for speed: a node limit and a
 * cap on the lengths considered. For random and truncated results, verificar_viavel recomputes
 * cost and load from the counts instead of relying on the reported figure.
 */
#include "linear/melhor_padrao.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace ravelin {
namespace {

// Best load by trying every count vector: the reference the search must agree with.
double carga_por_enumeracao(double util, const std::vector<double>& c, const std::vector<int>& q,
                            double serra) {
  double melhor = 0.0;
  std::vector<int> n(c.size(), 0);
  while (true) {
    double custo = 0.0, carga = 0.0;
    for (std::size_t i = 0; i < c.size(); ++i) {
      custo += n[i] * (c[i] + serra);
      carga += n[i] * c[i];
    }
    // Every piece is charged one saw width, but the last needs no cut after it, so the limit gains
    // one width. Two of 3000 with a 3 mm saw cost 6006: too much for 6000 (limit 6003), just right
    // for 6003.
    if (custo <= util + serra + 1e-6 && carga > melhor) melhor = carga;
    // Counts like an odometer: full digits go back to zero and the next one rises. With q = {1, 2}
    // the vectors run (0,0), (1,0), (0,1), (1,1), (0,2), (1,2), and then i reaches the end.
    std::size_t i = 0;
    while (i < c.size() && n[i] == q[i]) n[i++] = 0;
    if (i == c.size()) return melhor;
    ++n[i];
  }
}

// The size check is an ASSERT because the loop indexes all three vectors together; a failure
// leaves this helper but not the calling test.
void verificar_viavel(const Padrao& p, double util, const std::vector<double>& c,
                      const std::vector<int>& q, double serra) {
  ASSERT_EQ(p.quantidades.size(), c.size());
  double custo = 0.0, carga = 0.0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    EXPECT_GE(p.quantidades[i], 0);
    EXPECT_LE(p.quantidades[i], q[i]);
    custo += p.quantidades[i] * (c[i] + serra);
    carga += p.quantidades[i] * c[i];
  }
  EXPECT_LE(custo, util + serra + 1e-6);
  EXPECT_NEAR(carga, p.carga_mm, 1e-9);
}

struct Caso {
  const char* nome;
  double util;
  std::vector<double> comprimentos;
  std::vector<int> disponiveis;
  double serra;
  std::vector<int> esperado;
  double carga;
};

TEST(MelhorPadrao, CasosConhecidos) {
  const Caso casos[] = {
      {"duas de 2100 e uma de 1750", 6000, {2100, 1750}, {4, 6}, 3, {2, 1}, 5950},
      {"peça do tamanho da barra", 6000, {6000, 1000}, {1, 3}, 3, {1, 0}, 6000},
      {"serra impede duas de 3000", 6000, {3000}, {2}, 3, {1}, 3000},
      {"duas de 3000 cabem em 6003", 6003, {3000}, {2}, 3, {2}, 6000},
      {"sem serra cabem exatas", 6000, {3000}, {2}, 0, {2}, 6000},
      {"nada cabe", 500, {700, 600}, {2, 2}, 3, {0, 0}, 0},
      {"quantidade zero não entra", 6000, {2000, 1000}, {0, 2}, 0, {0, 2}, 2000},
      {"sem comprimentos", 6000, {}, {}, 3, {}, 0},
      {"barra sem comprimento útil", 0, {100}, {3}, 0, {0}, 0},
  };
  for (const auto& c : casos) {
    const Padrao p = melhor_padrao(c.util, c.comprimentos, c.disponiveis, c.serra);
    EXPECT_EQ(p.quantidades, c.esperado) << c.nome;
    EXPECT_DOUBLE_EQ(p.carga_mm, c.carga) << c.nome;
    EXPECT_FALSE(p.truncada) << c.nome;
    EXPECT_EQ(p.vazio(), c.carga == 0) << c.nome;
  }
}

TEST(MelhorPadrao, ListasDeTamanhosDiferentesSaoErroDeProgramacao) {
  EXPECT_THROW(melhor_padrao(6000, {1000, 2000}, {1}, 3), std::invalid_argument);
}

TEST(MelhorPadrao, ConcordaComEnumeracaoEmEntradasPequenas) {
  // The fixed seed repeats the same rounds on each run. At most five lengths with up to four
  // pieces each keep the enumeration at 5^5 = 3125 vectors or fewer.
  std::mt19937_64 gerador(7);
  for (int rodada = 0; rodada < 400; ++rodada) {
    const int tipos = 1 + static_cast<int>(gerador() % 5);
    const double serra = static_cast<double>(gerador() % 4);
    const double util = 100.0 + static_cast<double>(gerador() % 1900);
    std::vector<double> c;
    std::vector<int> q;
    for (int t = 0; t < tipos; ++t) {
      // Halves as well as whole millimetres, so the tolerance is exercised.
      c.push_back((20 + static_cast<double>(gerador() % 1200)) / ((gerador() % 2) ? 2.0 : 1.0));
      // Zero is a possible quantity, so lengths with nothing to cut are covered too.
      q.push_back(static_cast<int>(gerador() % 5));
    }
    const Padrao p = melhor_padrao(util, c, q, serra);
    SCOPED_TRACE(rodada);
    ASSERT_FALSE(p.truncada);
    verificar_viavel(p, util, c, q, serra);
    EXPECT_NEAR(p.carga_mm, carga_por_enumeracao(util, c, q, serra), 1e-9);
  }
}

TEST(MelhorPadrao, LimiteDeNosDevolveUmPadraoViavelMarcadoTruncado) {
  std::vector<double> c;
  std::vector<int> q;
  for (int i = 0; i < 40; ++i) {
    c.push_back(1001.0 + 37.0 * i);
    q.push_back(3);
  }
  // The last argument limits the search to 50 nodes. Demand totals 206700 mm, over twice the bar,
  // so taking everything is not an answer.
  const Padrao p = melhor_padrao(99999.0, c, q, 7.0, 50);
  EXPECT_TRUE(p.truncada);
  EXPECT_FALSE(p.vazio());
  verificar_viavel(p, 99999.0, c, q, 7.0);
}

TEST(MelhorPadrao, SoOsMaisLongosEntramNaBusca) {
  // 300 distinct lengths: the 50 shortest are left out even when they would fill the bar.
  std::vector<double> c;
  std::vector<int> q;
  for (int i = 0; i < 300; ++i) {
    c.push_back(1000.0 + i);
    q.push_back(1);
  }
  c.push_back(1.0);  // the shortest of all, the only one that fills the 1 mm left
  q.push_back(1);
  // Any two long pieces need at least 2001 mm, so one bar holds just one of them. Adding the 1 mm
  // piece to 1299 would fill 1300 exactly, so a load of 1299 shows that it stayed out of the
  // search.
  const Padrao p = melhor_padrao(1300.0, c, q, 0.0);
  for (std::size_t i = 0; i < 51; ++i) EXPECT_EQ(p.quantidades[i], 0) << i;
  EXPECT_EQ(p.quantidades.back(), 0);
  EXPECT_DOUBLE_EQ(p.carga_mm, 1299.0);
}

}  // namespace
}  // namespace ravelin
