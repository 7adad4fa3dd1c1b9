/*
 * Checks the two stores a cutting plan draws from: the demand, which queues the units still to cut
 * under their length, and the supply, which hands out bars and keeps count of the stock. Both
 * change as units are taken or bars consumed, so the tests check what remains after each draw as
 * well as what was returned.
 */
#include <gtest/gtest.h>

#include "fabrica.h"
#include "linear/bar_supply.h"
#include "linear/demanda.h"

namespace ravelin {
namespace {

using teste::barra;
using teste::peca;

TEST(Demanda, ComprimentosQuaseIguaisDividemUmaFila) {
  auto a = peca("A", 2100, 2);
  // The 0.00004 mm difference is small enough for both pieces to share the key 2100. The total is
  // exactly 3 * 2100 = 6300, so it comes from the key and not from each piece's own length. The
  // piece with quantity zero leaves no key behind.
  auto b = peca("B", 2100.00004, 1);
  Demanda d({b, a, peca("zero", 900, 0)});
  EXPECT_EQ(d.comprimentos(), std::vector<double>{2100.0});
  EXPECT_EQ(d.quantidades(), std::vector<int>{3});
  EXPECT_EQ(d.total(), 3);
  EXPECT_DOUBLE_EQ(d.maior_comprimento_mm(), 2100.0);
  EXPECT_DOUBLE_EQ(d.comprimento_total_mm(), 6300.0);
  // B is the longer of the two by its own length, so its unit leads the shared queue.
  auto unidades = d.instancias_pendentes();
  ASSERT_EQ(unidades.size(), 3u);
  EXPECT_EQ(unidades[0].part, b);
  EXPECT_EQ(unidades[1].part, a);
  EXPECT_EQ(unidades[1].instancia, 0);
  EXPECT_EQ(unidades[2].instancia, 1);
}

TEST(Demanda, PrioridadeVemAntesDoNomeNaFila) {
  auto comum = peca("A", 500, 1, nullptr, 0);
  auto urgente = peca("Z", 500, 1, nullptr, 1);
  // Length decides first, so the 800 mm piece leads. Priority only orders pieces of equal length,
  // where it puts Z ahead of A in spite of the names.
  Demanda d({comum, urgente, peca("longa", 800, 1)});
  auto unidades = d.instancias_pendentes();
  ASSERT_EQ(unidades.size(), 3u);
  EXPECT_EQ(unidades[0].part->nome, "longa");
  EXPECT_EQ(unidades[1].part, urgente);
  EXPECT_EQ(unidades[2].part, comum);
}

TEST(Demanda, RetirarEsvaziaAChaveECopiaEIndependente) {
  Demanda d({peca("A", 1000, 2), peca("B", 400, 1)});
  Demanda copia = d.copiar();
  // Asking for 5 when 2 are left gives the 2 and removes the length from the demand. The copy made
  // before still has all three units.
  auto tiradas = d.retirar(1000.0, 5);
  EXPECT_EQ(tiradas.size(), 2u);
  EXPECT_EQ(d.comprimentos(), std::vector<double>{400.0});
  EXPECT_EQ(d.total(), 1);
  EXPECT_EQ(copia.total(), 3);
  EXPECT_EQ(copia.comprimentos(), (std::vector<double>{1000.0, 400.0}));
  d.retirar(400.0, 1);
  EXPECT_TRUE(d.vazia());
  EXPECT_DOUBLE_EQ(d.maior_comprimento_mm(), 0.0);
}

// A queue keeps each piece's units as one run: takes that end inside a run, or cross into the
// next piece's run, hand out the same units in the same order as one entry per unit would.
TEST(Demanda, RetiradasQueCortamECruzamAsCorridasDeUmaPeca) {
  auto a = peca("A", 1000, 3);
  auto b = peca("B", 1000, 2);
  Demanda d({a, b});
  const Demanda copia = d.copiar();
  struct Passo {
    int n;
    std::vector<std::pair<LinearPartPtr, int>> esperadas;
    int resta;
  };
  // The queue is A, A, A, B, B. The first take ends inside A's run, the second takes the last A
  // and the first B, a take of 0 changes nothing, and asking for 5 returns the single B left.
  const std::vector<Passo> passos{{2, {{a, 0}, {a, 1}}, 3}, {2, {{a, 2}, {b, 0}}, 1}, {0, {}, 1}, {5, {{b, 1}}, 0}};
  for (const Passo& passo : passos) {
    SCOPED_TRACE(passo.n);
    std::vector<std::pair<LinearPartPtr, int>> tiradas;
    for (const auto& u : d.retirar(1000.0, passo.n)) tiradas.emplace_back(u.part, u.instancia);
    EXPECT_EQ(tiradas, passo.esperadas);
    EXPECT_EQ(d.total(), passo.resta);
    EXPECT_EQ(static_cast<int>(d.instancias_pendentes().size()), passo.resta);
  }
  EXPECT_TRUE(d.comprimentos().empty());
  // Read from the copy made before the takes: the runs are still whole, one entry per piece with
  // its count, 3 and 2.
  const auto lotes = copia.lotes_pendentes();
  ASSERT_EQ(lotes.size(), 2u);
  EXPECT_EQ(lotes[0].part, a);
  EXPECT_EQ(lotes[0].n, 3);
  EXPECT_EQ(lotes[1].part, b);
  EXPECT_EQ(copia.quantidades(), std::vector<int>{5});
}

TEST(BarSupply, SobrasPrimeiroMaisCurtasBarrasInteirasMaisLongas) {
  auto s1200 = barra(1200, {.quantidade = 1, .sobra = true});
  auto s900 = barra(900, {.quantidade = 1, .sobra = true});
  auto b6000 = barra(6000);
  auto b3000 = barra(3000, {.quantidade = 2});
  auto sem_estoque = barra(9000, {.quantidade = 0});
  const std::vector<BarPtr> barras{s1200, s900, b3000, b6000, sem_estoque};
  // The flag only chooses which group leads. Within each, offcuts stay shortest first and whole
  // bars longest first, and the 9000 bar without stock does not appear in either list.
  EXPECT_EQ(BarSupply(barras).disponiveis(), (std::vector<BarPtr>{s900, s1200, b6000, b3000}));
  EXPECT_EQ(BarSupply(barras, false).disponiveis(), (std::vector<BarPtr>{b6000, b3000, s900, s1200}));
}

TEST(BarSupply, ConsumirDescartarEContar) {
  auto limitada = barra(3000, {.quantidade = 2, .refile_inicial = 5});
  auto ilimitada = barra(2000);
  BarSupply s({limitada, ilimitada});
  EXPECT_EQ(s.proxima(), limitada);
  // Returns a separate bar that stands for one unit: quantity 1, trims kept. The second call below
  // empties the entry of 2, and the supply moves on to the shorter unlimited bar.
  auto usada = s.consumir(limitada);
  EXPECT_NE(usada, limitada);
  EXPECT_EQ(usada->quantidade, 1);
  EXPECT_DOUBLE_EQ(usada->refile_inicial_mm, 5.0);
  s.consumir(limitada);
  EXPECT_EQ(s.proxima(), ilimitada);
  for (int i = 0; i < 5; ++i) s.consumir(ilimitada);
  EXPECT_TRUE(s.tem_disponivel());
  s.descartar(ilimitada);
  EXPECT_FALSE(s.tem_disponivel());
  EXPECT_EQ(s.proxima(), nullptr);
  // Two limited bars and five unlimited ones were consumed; discarding a bar does not count as
  // using it.
  EXPECT_EQ(s.barras_consumidas(), 7);
  // Exhausted and discarded entries still tell how long a piece may be.
  EXPECT_DOUBLE_EQ(s.maior_comprimento_util_mm(), 2995.0);
  EXPECT_DOUBLE_EQ(BarSupply({}).maior_comprimento_util_mm(), 0.0);
}

}  // namespace
}  // namespace ravelin
