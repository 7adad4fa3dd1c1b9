/*
 * Checks how a placed part turns a position and an angle into bounds and an outline, and how it is
 * copied, compared and read by several threads. The outline is kept after a read, so the tests
 * cover what must refresh it, that it stays out of equality and that threads can share it.
 */
#include "core/placement.h"

#include <gtest/gtest.h>

#include <thread>

namespace ravelin {
namespace {

PartPtr retangulo(double w, double h) { return Part::retangular("R", w, h); }

TEST(Posicionamento, CaixaEContornoNaChapa) {
  Placement p(retangulo(100, 50), 10, 20, 90);
  // x and y place the lower corner of the turned box: 100 x 50 at 90 degrees is 50 wide and 100
  // high, so from (10, 20) it ends at (60, 120).
  EXPECT_EQ(p.bounds(), (Bounds{10, 20, 60, 120}));
  EXPECT_EQ(bounds(p.geometry()), (Bounds{10, 20, 60, 120}));
  EXPECT_TRUE(p.geometry().is(p.geometry()));
  EXPECT_EQ(p.nome(), "R#1");
  // A position changed in place is seen by the next read.
  p.x_mm = 0;
  EXPECT_EQ(bounds(p.geometry()).minx, 0.0);
}

TEST(Posicionamento, MudancasFazemNovosValores) {
  Placement p(retangulo(10, 10), 1, 2, 0, 2);
  p.abas_mm = std::vector<double>{5, 20};
  Placement m = p.moved(30, 40);
  EXPECT_EQ(m.x_mm, 30.0);
  EXPECT_EQ(m.abas_mm, p.abas_mm);
  EXPECT_EQ(p.x_mm, 1.0);
  // Angles wrap into one turn: -90 gives 270 and 720 gives 0.
  EXPECT_EQ(p.rotated(-90).angulo_graus, 270.0);
  EXPECT_EQ(p.rotated(720).angulo_graus, 0.0);
  EXPECT_EQ(p.rotated(-90).x_mm, 1.0);
  EXPECT_FALSE(p.com_abas(std::nullopt).abas_mm.has_value());
  EXPECT_EQ(p.com_abas(std::vector<double>{1}).instancia, 2);
}

TEST(Posicionamento, IgualdadeDosCamposDeclarados) {
  auto part = retangulo(10, 10);
  Placement a(part, 1, 2, 90);
  Placement b(part, 1, 2, 90);
  (void)a.geometry();  // the memo never counts
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == a.moved(1, 3));
  EXPECT_FALSE(a == a.com_abas(std::vector<double>{}));
  b.id = 7;
  EXPECT_FALSE(a == b);
  std::vector<Placement> antes{a}, depois{a};
  depois[0] = depois[0].rotated(180);
  EXPECT_NE(antes, depois);
}

TEST(Posicionamento, LeituraDeDuasThreads) {
  // Run under -DRAVELIN_TSAN=ON to check the memo guard.
  Placement p(retangulo(30, 10), 5, 5, 90);
  std::vector<Placement> copias;
  auto ler = [&] {
    for (int i = 0; i < 200; ++i) {
      (void)p.geometry();
      (void)p.bounds();
    }
  };
  std::thread t1(ler), t2(ler);
  // Copies are taken while both threads read, so copying has to respect the memo guard too.
  for (int i = 0; i < 50; ++i) copias.push_back(p);
  t1.join();
  t2.join();
  EXPECT_EQ(bounds(copias.back().geometry()), (Bounds{5, 5, 15, 35}));
}

}  // namespace
}  // namespace ravelin
