/*
 * Checks what a Layout reports about the parts placed on a sheet: pairs that overlap, parts
 * outside the usable area, and the areas, cut length and counts drawn from the placements. Each
 * test builds its own layout through layout_com and then queries it, so no state passes between
 * tests. Overlaps and parts off the sheet come back as indices into the placement list, which
 * makes the order of that list part of the expected values. The overlap search is tested on plain
 * boxes, then split into runs under several executors, then on two contours that share an edge.
 */
#include "core/layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "core/random.h"

namespace ravelin {
namespace {

PartPtr retangulo(const std::string& nome, double w, double h) { return Part::retangular(nome, w, h); }
// Builds an engraving 1 mm deep, named "G". An engraving may lie on a part without being an
// overlap, yet it still counts for the sheet limits, the cut length and the part counts.
PartPtr gravacao(double w, double h) {
  return Part::retangular("G", w, h, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1});
}

// Takes the placements by value, so a test can keep its own vector, change one entry and build a
// second layout from it.
Layout layout_com(std::vector<Placement> placements,
                  SheetCampos chapa = {.largura_mm = 1000, .altura_mm = 500}) {
  return Layout{.sheet = Sheet::criar(chapa), .placements = std::move(placements)};
}

TEST(Arranjo, Sobreposicoes) {
  auto a = retangulo("A", 100, 50);
  auto quadrado = retangulo("Q", 20, 20);
  using Pares = std::vector<std::pair<int, int>>;
  // One row of the table: the placements and the index pairs expected from them, lower index first
  // in each pair. The name is printed when the row fails.
  struct Caso {
    const char* nome;
    std::vector<Placement> placements;
    Pares esperados;
  };
  // In the sorted row, boxes 0 and 3 share x 350 to 400 and boxes 1 and 2 share x 90 to 100, so
  // the pairs follow the indices and not the positions. In the window row, box 1 ends at x = 50
  // while box 0 reaches 100. A sweep along x must keep box 0 open after box 1 closes, or it would
  // miss box 2, which starts at x = 70.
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
  // Validity uses the default tolerance, so the same sliver is enough to refuse the layout.
  EXPECT_FALSE(l.eh_valido());
}

TEST(Arranjo, SobreposicoesEmTrechosDaoOsMesmosPares) {
  // A random jumble with long boxes that reach across many runs, and engravings among them.
  auto longa = retangulo("L", 300, 8);
  auto q = retangulo("Q", 20, 20);
  auto g = gravacao(5, 5);
  std::vector<Placement> placements;
  // The fixed seed repeats the same jumble on each run, so a failure can be reproduced.
  GeradorAleatorio sorteio(7);
  for (int i = 0; i < 120; ++i) {
    // Of the 120 placements, 12 are long boxes, 16 are engravings and 92 are squares. A multiple
    // of both 10 and 7, such as 70, becomes a long box.
    const PartPtr& p = i % 10 == 0 ? longa : (i % 7 == 0 ? g : q);
    placements.emplace_back(p, sorteio.uniforme(0.0, 700.0), sorteio.uniforme(0.0, 480.0), 0.0, i);
  }
  const Layout l = layout_com(placements);
  const std::vector<std::pair<int, int>> todos = l.sobreposicoes();
  // Stops the test if the jumble has too few overlaps, since comparing nearly empty lists would
  // prove little.
  ASSERT_GT(todos.size(), 20u);

  // Runs done one after another, backwards, and each on a thread of its own.
  const ExecutorDeTrechos em_ordem = [](std::size_t n, const std::function<void(std::size_t)>& t) {
    for (std::size_t i = 0; i < n; ++i) t(i);
  };
  const ExecutorDeTrechos de_tras = [](std::size_t n, const std::function<void(std::size_t)>& t) {
    // The index is tested before it is lowered, so n = 3 gives 2, 1, 0 and n = 0 runs nothing,
    // with no unsigned wrap in the body.
    for (std::size_t i = n; i-- > 0;) t(i);
  };
  const ExecutorDeTrechos lado_a_lado = [](std::size_t n, const std::function<void(std::size_t)>& t) {
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it. The task is captured by
    // reference and is shared by the threads.
    for (std::size_t i = 0; i < n; ++i) threads.emplace_back([&t, i] { t(i); });
    // Joining here keeps the task alive for as long as a thread uses it, and destroying a thread
    // that is still joinable would end the program.
    for (std::thread& th : threads) th.join();
  };
  // The counts include none, one, one fewer than the placements, exactly as many, and far more
  // than there are placements to share out.
  for (std::size_t trechos : std::vector<std::size_t>{0, 1, 2, 3, 7, 16, 119, 120, 500}) {
    EXPECT_EQ(l.sobreposicoes(0.0, trechos, em_ordem), todos) << trechos;
    EXPECT_EQ(l.sobreposicoes(0.0, trechos, de_tras), todos) << trechos;
  }
  EXPECT_EQ(l.sobreposicoes(0.0, 8, lado_a_lado), todos);
  // The tolerance reaches every run alike.
  EXPECT_EQ(l.sobreposicoes(0.5, 8, lado_a_lado), l.sobreposicoes(0.5));
  EXPECT_TRUE(layout_com({}).sobreposicoes(0.0, 4, em_ordem).empty());
}

TEST(Arranjo, PecasQueSoSeEncostamNaoSeSobrepoemPeloArredondamentoDaGrade) {
  // Two copies of a swim part as the engine placed them, edge to edge: measured on Clipper's
  // grid they shared 0.003 mm², and the last guard took one of them out of a valid plan.
  const Contour a{
      {3954.1709999999998, 3166.71}, {4123.1710000000003, 3209.71}, {4269.1710000000003, 3243.71},
      {4490.0171539999992, 3289.2814290000001}, {4601.8161609999997, 3341.1881109999999},
      {4327.1710000000003, 3365.71}, {4203.1710000000003, 3381.71}, {4010.1709999999998, 3424.71},
      {3872.1709999999998, 3482.71}, {3665.1709999999998, 3601.71}, {3531.1709999999998, 3570.71},
      {3317.2991589999997, 3525.5592780000002}, {3142.6588049999996, 3466.751812},
      {3029.1709999999998, 3412.71}, {2902.1709999999998, 3343.71}, {2680.1709999999998, 3239.71},
      {2670.1709999999998, 3112.71}, {2662.1709999999998, 2988.71}, {2855.1709999999998, 2958.71},
      {3003.1709999999998, 2936.71}, {3115.1709999999998, 2922.71}, {3271.1709999999998, 2911.71},
      {3437.6446839999999, 2911.71}, {3614.1709999999998, 2937.71}, {3794.2181669999995, 2977.5281239999999}};
  // The second contour is the first turned by half a turn: matching vertices add up to about
  // (7637.94, 6013.61), as in 3954.171 + 3683.770 for the first pair.
  const Contour b{
      {3683.7698609999998, 2846.8969999999999}, {3514.7698609999998, 2803.8969999999999},
      {3368.7698609999998, 2769.8969999999999}, {3147.9237069999999, 2724.3255709999999},
      {3036.1246999999998, 2672.418889}, {3310.7698609999998, 2647.8969999999999},
      {3434.7698609999998, 2631.8969999999999}, {3627.7698609999998, 2588.8969999999999},
      {3765.7698609999998, 2530.8969999999999}, {3972.7698609999998, 2411.8969999999999},
      {4106.7698609999998, 2442.8969999999999}, {4320.6417019999999, 2488.0477219999998},
      {4495.282056, 2546.855188}, {4608.7698609999998, 2600.8969999999999},
      {4735.7698609999998, 2669.8969999999999}, {4957.7698609999998, 2773.8969999999999},
      {4967.7698609999998, 2900.8969999999999}, {4975.7698609999998, 3024.8969999999999},
      {4782.7698609999998, 3054.8969999999999}, {4634.7698609999998, 3076.8969999999999},
      {4522.7698609999998, 3090.8969999999999}, {4366.7698609999998, 3101.8969999999999},
      {4200.2961770000002, 3101.8969999999999}, {4023.7698609999998, 3075.8969999999999},
      {3843.722694, 3036.078876}};
  std::vector<Placement> placements;
  for (const Contour& c : {a, b}) {
    const Polygon poligono = make_polygon(c);
    const Bounds caixa = bounds(poligono);
    // Each copy goes to the lower left corner of its own bounds, so the two keep the relative
    // position that their coordinates give.
    placements.emplace_back(Part::criar({.nome = "item2", .geometry = poligono}), caixa.minx, caixa.miny);
  }
  const SheetCampos chapa{.largura_mm = 61174.658415, .altura_mm = 5752};
  EXPECT_TRUE(layout_com(placements, chapa).sobreposicoes().empty());
  // Moved 0.01 mm towards the other, the copy does overlap it.
  placements[1] = Placement(placements[1].part, placements[1].x_mm - 0.01, placements[1].y_mm + 0.01);
  EXPECT_EQ(layout_com(placements, chapa).sobreposicoes(), (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST(Arranjo, ForaDaChapa) {
  auto p = retangulo("P", 100, 100);
  // Usable area 970 x 470 at (15, 15).
  SheetCampos chapa{.largura_mm = 1000, .altura_mm = 500, .margem_mm = 10, .recuo_borda_mm = 5};
  struct Caso {
    double x, y;
    bool fora;
  };
  // The 100 mm part fits up to x = 15 + 970 - 100 = 885 and y = 15 + 470 - 100 = 385. Going
  // 0.00005 mm past a limit is accepted and 0.001 mm is refused, so the rows pin the tolerance
  // between those two.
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
  // The engraving lies on top of the square and adds nothing to the used area, which is 1e6 of the
  // 2e6 mm² sheet.
  EXPECT_DOUBLE_EQ(l.area_utilizada_mm2(), 1e6);
  EXPECT_DOUBLE_EQ(l.area_gravada_mm2(), 500'000.0);
  EXPECT_DOUBLE_EQ(l.aproveitamento(), 0.5);
  // The margin leaves 1500 x 500 mm, less than the part covers, so the useful yield is about 1.33:
  // it is not capped at 1.
  EXPECT_DOUBLE_EQ(l.aproveitamento_util(), 1e6 / (1500.0 * 500.0));
  EXPECT_DOUBLE_EQ(l.area_sobra_mm2(), 1e6);
  // Both perimeters count, 4000 mm for the part and 3000 mm for the engraving.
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
  // B comes first because it is placed first, and its two placements add up in one entry.
  EXPECT_EQ(l.contagem_por_peca(), (std::vector<std::pair<std::string, int>>{{"B", 2}, {"A", 1}, {"G", 1}}));
}

}  // namespace
}  // namespace ravelin
