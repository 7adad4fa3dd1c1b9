/*
 * Pins a seeded random generator down to exact values, ranges and refusals. Each test builds its
 * own generator from a fixed seed, apart from the one on unseeded generators, so tests cannot
 * disturb each other's sequence. Within a test the calls draw from one advancing stream, so
 * adding, removing or reordering a call changes the values that follow it.
 */
#include "core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <set>
#include <stdexcept>

namespace ravelin {

namespace {

// Pinned draws: they must not change with the compiler or the standard library, since a
// seed has to reproduce the same plan everywhere.
TEST(GeradorAleatorio, MesmaSementeMesmosSorteiosEmQualquerBiblioteca) {
  GeradorAleatorio g(20260807);
  GeradorAleatorio h(20260807);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(g.bruto(), h.bruto());

  std::mt19937_64 referencia(20260807);
  GeradorAleatorio r(20260807);
  // One raw 64-bit draw gives one double: dropping 11 bits keeps 53, and dividing by 2^53 makes
  // the largest result (2^53 - 1) / 2^53, still below 1.
  const std::uint64_t x = referencia();
  EXPECT_EQ(r.uniforme(), static_cast<double>(x >> 11) / 9007199254740992.0);
}

TEST(GeradorAleatorio, ValoresFixadosParaASementePadrao) {
  GeradorAleatorio g(20260807);
  std::vector<std::uint64_t> inteiros;
  for (int i = 0; i < 5; ++i) inteiros.push_back(g.inteiro_abaixo(10));
  std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7};
  g.embaralhar(v);
  const std::vector<std::uint64_t> amostra = g.amostra(std::vector<std::uint64_t>{10, 20, 30, 40}, 2);
  // These values depend on the order above: five bounded draws, then the shuffle, then the sample,
  // all from the same stream.
  EXPECT_EQ(inteiros, (std::vector<std::uint64_t>{8, 8, 0, 9, 1}));
  EXPECT_EQ(v, (std::vector<int>{2, 7, 4, 3, 6, 0, 5, 1}));
  EXPECT_EQ(amostra, (std::vector<std::uint64_t>{30, 20}));
}

TEST(GeradorAleatorio, SorteiosFicamNosIntervalos) {
  GeradorAleatorio g(7);
  std::set<std::int64_t> vistos;
  for (int i = 0; i < 2000; ++i) {
    const double u = g.uniforme();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    const double w = g.uniforme(-2.0, 3.0);
    ASSERT_GE(w, -2.0);
    ASSERT_LT(w, 3.0);
    const std::int64_t k = g.inteiro_entre(-3, 3);
    ASSERT_GE(k, -3);
    ASSERT_LE(k, 3);
    vistos.insert(k);
  }
  EXPECT_EQ(vistos.size(), 7u);  // both ends are reachable
  // Equal ends are a valid range of one value; only reversed ends are refused.
  EXPECT_EQ(g.inteiro_entre(5, 5), 5);
  const auto lim = std::numeric_limits<std::int64_t>::max();
  const auto min = std::numeric_limits<std::int64_t>::min();
  (void)g.inteiro_entre(min, lim);  // full range must not overflow
  EXPECT_EQ(g.inteiro_abaixo(1), 0u);
}

TEST(GeradorAleatorio, EmbaralharEAmostraPreservamOsElementos) {
  GeradorAleatorio g(3);
  std::vector<int> v(30);
  std::iota(v.begin(), v.end(), 0);
  std::vector<int> e = v;
  g.embaralhar(e);
  // A shuffle could leave the order as it was, but the fixed seed makes this outcome the same on
  // each run.
  EXPECT_NE(e, v);
  std::vector<int> ordenado = e;
  std::sort(ordenado.begin(), ordenado.end());
  EXPECT_EQ(ordenado, v);

  const std::vector<int> a = g.amostra(v, 10);
  // The source values are distinct, so ten different results mean that no position was picked
  // twice.
  EXPECT_EQ(std::set<int>(a.begin(), a.end()).size(), 10u);
  EXPECT_TRUE(g.amostra(v, 0).empty());
  EXPECT_EQ(g.amostra(v, 30).size(), 30u);
  const int& c = g.escolha(v);
  EXPECT_GE(c, 0);
  EXPECT_LT(c, 30);

  std::vector<int> vazio, um{9};
  g.embaralhar(vazio);
  g.embaralhar(um);
  EXPECT_EQ(um, std::vector<int>{9});
}

TEST(GeradorAleatorio, PedidosImpossiveisSaoRecusados) {
  GeradorAleatorio g(1);
  EXPECT_THROW(g.inteiro_abaixo(0), std::invalid_argument);
  EXPECT_THROW(g.inteiro_entre(2, 1), std::invalid_argument);
  EXPECT_THROW(g.escolha(std::vector<int>{}), std::invalid_argument);
  EXPECT_THROW(g.amostra(std::vector<int>{1, 2}, 3), std::invalid_argument);
}

TEST(GeradorAleatorio, SemSementeRodadasDiferem) {
  GeradorAleatorio a(std::nullopt), b(std::nullopt);
  bool diferiu = false;
  // Stops at the first difference; the test fails only if four pairs of raw draws in a row are
  // equal.
  for (int i = 0; i < 4 && !diferiu; ++i) diferiu = a.bruto() != b.bruto();
  EXPECT_TRUE(diferiu);
}

}  // namespace
}  // namespace ravelin
