#include "core/layout.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

PartPtr retangulo(const std::string& nome, double w, double h) { return Part::retangular(nome, w, h); }
PartPtr gravacao(double w, double h) {
  return Part::retangular("G", w, h, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1});
}

Layout layout_com(std::vector<Placement> placements,
                  SheetCampos chapa = {.largura_mm = 1000, .altura_mm = 500}) {
  return Layout{.sheet = Sheet::criar(chapa), .placements = std::move(placements)};
}

TEST(Arranjo, Sobreposicoes) {
  auto a = retangulo("A", 100, 50);
  auto quadrado = retangulo("Q", 20, 20);
  using Pares = std::vector<std::pair<int, int>>;
  struct Caso {
    const char* nome;
    std::vector<Placement> placements;
    Pares esperados;
  };
  const Caso casos[] = {
      {"touching along x = 100", {Placement(a, 0, 0), Placement(a, 100, 0)}, {}},
      {"engraving inside a part", {Placement(a, 0, 0), Placement(gravacao(10, 10), 10, 10)}, {}},
      {"overlap reported once, sorted",
       {Placement(a, 300, 0), Placement(a, 0, 0), Placement(quadrado, 90, 10), Placement(a, 350, 10)},
       {{0, 3}, {1, 2}}},
      {"same x, apart in y", {Placement(quadrado, 0, 0), Placement(quadrado, 0, 30)}, {}},
      {"window keeps a long box",
       {Placement(a, 0, 0), Placement(quadrado, 30, 100), Placement(quadrado, 70, 40)},
       {{0, 2}}},
  };
  for (const auto& c : casos) EXPECT_EQ(layout_com(c.placements).sobreposicoes(), c.esperados) << c.nome;

  // A sliver of 0.01 x 20 mm (0.2 mm²) is an overlap by default, not under a 0.5 mm tolerance.
  auto l = layout_com({Placement(quadrado, 0, 0), Placement(quadrado, 19.99, 0)});
  EXPECT_EQ(l.sobreposicoes(), (Pares{{0, 1}}));
  EXPECT_TRUE(l.sobreposicoes(0.5).empty());
  EXPECT_FALSE(l.eh_valido());
}

TEST(Arranjo, ForaDaChapa) {
  auto p = retangulo("P", 100, 100);
  // Usable area 970 x 470 at (15, 15).
  SheetCampos chapa{.largura_mm = 1000, .altura_mm = 500, .margem_mm = 10, .recuo_borda_mm = 5};
  struct Caso {
    double x, y;
    bool fora;
  };
  const Caso casos[] = {
      {15, 15, false},     {15 - 0.00005, 15, false}, {14.999, 15, true},     {885.00005, 15, false},
      {885.001, 15, true}, {15, 385.001, true},       {15, 385.00005, false}, {500, 14.999, true},
  };
  for (const auto& c : casos) {
    auto l = layout_com({Placement(p, c.x, c.y)}, chapa);
    EXPECT_EQ(!l.fora_da_chapa().empty(), c.fora) << c.x << ", " << c.y;
  }
  auto l = layout_com({Placement(p, 15, 15), Placement(gravacao(5, 5), 990, 15), Placement(p, 0, 0)}, chapa);
  EXPECT_EQ(l.fora_da_chapa(), (std::vector<int>{1, 2}));  // engravings are tested too
}

TEST(Arranjo, AreasEAproveitamento) {
  auto metro = retangulo("M", 1000, 1000);
  auto meio = Part::retangular("G", 1000, 500, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1});
  auto l = layout_com({Placement(metro, 0, 0), Placement(meio, 0, 0)},
                      {.largura_mm = 2000, .altura_mm = 1000, .margem_mm = 250});
  EXPECT_DOUBLE_EQ(l.area_utilizada_mm2(), 1e6);
  EXPECT_DOUBLE_EQ(l.area_gravada_mm2(), 500'000.0);
  EXPECT_DOUBLE_EQ(l.aproveitamento(), 0.5);
  EXPECT_DOUBLE_EQ(l.aproveitamento_util(), 1e6 / (1500.0 * 500.0));
  EXPECT_DOUBLE_EQ(l.area_sobra_mm2(), 1e6);
  EXPECT_DOUBLE_EQ(l.comprimento_corte_mm(), 4000.0 + 3000.0);
  EXPECT_EQ(l.bounds_ocupados(), (Bounds{0, 0, 1000, 1000}));
  EXPECT_EQ(l.contagem_por_peca(), (std::vector<std::pair<std::string, int>>{{"M", 1}, {"G", 1}}));
  // Nothing usable: the useful yield is 0, not a division by zero.
  auto sem_area = layout_com({}, {.largura_mm = 100, .altura_mm = 100, .margem_mm = 60});
  EXPECT_EQ(sem_area.aproveitamento_util(), 0.0);
}

TEST(Arranjo, VazioNaoTemProblemas) {
  auto l = layout_com({});
  EXPECT_FALSE(l.bounds_ocupados().has_value());
  EXPECT_EQ(l.aproveitamento(), 0.0);
  EXPECT_EQ(l.aproveitamento_util(), 0.0);
  EXPECT_TRUE(l.eh_valido());
  EXPECT_EQ(l.numero, 1);
}

TEST(Arranjo, ContagemPorPecaNaOrdemDeAparicao) {
  auto b = retangulo("B", 10, 10), a = retangulo("A", 10, 10);
  auto l = layout_com(
      {Placement(b, 0, 0), Placement(a, 20, 0), Placement(b, 40, 0, 0, 1), Placement(gravacao(1, 1), 0, 0)});
  EXPECT_EQ(l.contagem_por_peca(), (std::vector<std::pair<std::string, int>>{{"B", 2}, {"A", 1}, {"G", 1}}));
}

}  // namespace
}  // namespace ravelin
