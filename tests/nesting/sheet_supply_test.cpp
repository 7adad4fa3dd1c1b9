/*
 * Checks the queue that hands stock sheets to a nesting attempt: its order, its counts and the
 * effect of discarding a sheet. Each test builds sheets with chapa, puts a SheetSupply over them
 * and reads back the queue, the next sheet or the counters. Consuming and discarding change the
 * supply, not the sheets, so several supplies can share one stock.
 */
#include "nesting/sheet_supply.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

SheetPtr chapa(double w, double h, int qtd = 1, bool sobra = false, std::string nome = "") {
  SheetCampos c;
  c.largura_mm = w;
  c.altura_mm = h;
  c.quantidade = qtd;
  c.eh_sobra = sobra;
  c.nome = std::move(nome);
  return Sheet::criar(std::move(c));
}

std::vector<double> areas_m2(const SheetSupply& s) {
  std::vector<double> a;
  for (const SheetPtr& c : s.fila()) a.push_back(c->area_util_mm2() / 1e6);
  return a;
}

TEST(SheetSupply, SobrasMenoresPrimeiroEChapasMaioresPrimeiro) {
  const std::vector<SheetPtr> estoque = {chapa(1000, 500, 1, true), chapa(2000, 1500),
                                         chapa(500, 400, 1, true), chapa(3000, 1500)};
  // Remnants go up in area (0.2, 0.5 m²) and whole sheets go down (4.5, 3). The flag only decides
  // which group comes first, and leaving it out means true.
  EXPECT_EQ(areas_m2(SheetSupply(estoque, true)), (std::vector<double>{0.2, 0.5, 4.5, 3}));
  EXPECT_EQ(areas_m2(SheetSupply(estoque, false)), (std::vector<double>{4.5, 3, 0.2, 0.5}));
  EXPECT_EQ(areas_m2(SheetSupply(estoque)), (std::vector<double>{0.2, 0.5, 4.5, 3}));
}

TEST(SheetSupply, AreasIguaisMantemAOrdemDada) {
  const SheetPtr a = chapa(2000, 1000, 1, false, "A"), b = chapa(1000, 2000, 1, false, "B");
  SheetSupply s({a, b});
  // Both sheets have 2 m², and the pointers are compared, so a sort that swapped equal areas would
  // fail here.
  EXPECT_EQ(s.fila(), (std::vector<SheetPtr>{a, b}));
}

TEST(SheetSupply, ConsumoEntregaCopiasDeQuantidadeUmAteAcabar) {
  const SheetPtr sem = chapa(3000, 1500, 0), duas = chapa(2000, 1000, 2, false, "Duas");
  SheetSupply s({sem, duas});
  ASSERT_EQ(s.fila().size(), 1u);  // no stock, never queued
  EXPECT_EQ(s.proxima(), duas);
  const SheetPtr c1 = s.consumir(duas);
  EXPECT_NE(c1, duas);
  EXPECT_EQ(c1->quantidade, 1);
  EXPECT_EQ(c1->nome, "Duas");
  EXPECT_EQ(duas->quantidade, 2);  // the stock record is never changed
  EXPECT_TRUE(s.tem_disponivel());
  const SheetPtr c2 = s.consumir(s.proxima());
  EXPECT_NE(c2, c1);
  EXPECT_FALSE(s.tem_disponivel());
  EXPECT_EQ(s.proxima(), nullptr);
  EXPECT_EQ(s.chapas_consumidas(), 2);
  // Consuming a sheet with none left still counts as a third use, while the remaining count stops
  // at 0.
  s.consumir(duas);  // never below 0
  EXPECT_EQ(s.restantes(0), 0);
  EXPECT_EQ(s.chapas_consumidas(), 3);
}

TEST(SheetSupply, ChapaDescartadaNaoVoltaNaTentativa) {
  const SheetPtr grande = chapa(3000, 1500, 5), pequena = chapa(1000, 1000, 1);
  SheetSupply s({grande, pequena});
  EXPECT_EQ(s.proxima(), grande);
  // Discarding skips the sheet even though five copies remain, so one use of the small sheet
  // empties the supply.
  s.descartar(grande);
  EXPECT_EQ(s.proxima(), pequena);
  s.consumir(pequena);
  EXPECT_FALSE(s.tem_disponivel());
  // a fresh supply of the same sheets knows nothing of that attempt
  EXPECT_EQ(SheetSupply({grande, pequena}).proxima(), grande);
}

TEST(SheetSupply, MaiorAreaUtilContaDescartadasEPrimeiroNoEmpate) {
  SheetCampos c;
  c.largura_mm = 1000;
  c.altura_mm = 3000;
  c.margem_mm = 10;
  const SheetPtr alta = Sheet::criar(c);
  const SheetPtr igual = chapa(2940, 980);
  SheetSupply s({chapa(500, 500, 1, true), alta, igual});
  s.descartar(alta);
  // The margin of 10 comes off both sides: 1000 − 20 = 980 and 3000 − 20 = 2980. The discarded
  // sheet still counts.
  const auto [w, h] = s.maior_area_util();
  EXPECT_EQ(w, 980);
  EXPECT_EQ(h, 2980);
  // A sheet with quantity 0 adds nothing, which leaves the pair at zero.
  EXPECT_EQ(SheetSupply({chapa(100, 100, 0)}).maior_area_util(), (std::pair<double, double>{0.0, 0.0}));
}

}  // namespace
}  // namespace ravelin
