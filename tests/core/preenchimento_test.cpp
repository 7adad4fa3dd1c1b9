#include "core/preenchimento.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chapas_furadas.h"
#include "core/cruzamentos.h"
#include "core/exceptions.h"

namespace ravelin {
namespace {

// A 100 x 100 square that runs in along a slit to trace a 60 x 60 loop inside it, the other
// way round or the same way.
Contour com_laco_interno(bool contrario) {
  Contour c{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 50}, {20, 50}};
  Contour laco{{20, 80}, {80, 80}, {80, 20}, {20, 20}};
  if (!contrario) laco = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};
  c.insert(c.end(), laco.begin(), laco.end());
  c.push_back({20, 50});
  c.push_back({0, 50});
  return c;
}

// The signed areas of the rings, largest first.
std::vector<double> areas(const std::vector<Contour>& aneis) {
  std::vector<double> a;
  for (const Contour& c : aneis) a.push_back(signed_area(c));
  std::sort(a.begin(), a.end(), [](double x, double y) { return std::abs(x) > std::abs(y); });
  return a;
}

// Pieces counter-clockwise, gaps clockwise, every ring simple even where the union leaves
// one touching itself (the petals through one centre, the pinched corner).
TEST(Preenchimento, PedacosELacunasPelaRegra) {
  struct Caso {
    const char* nome;
    Contour anel;
    bool par_impar;
    std::vector<double> areas;
  };
  const Caso casos[] = {
      {"gravata", {{0, 0}, {200, 100}, {200, 0}, {0, 100}}, false, {5000, 5000}},
      {"canto estrangulado", {{20, 20}, {30, 20}, {30, 30}, {40, 30}, {40, 40}, {30, 40}, {30, 30}, {20, 30}}, false,
       {100, 100}},
      {"laço interno ao contrário", com_laco_interno(true), false, {10000, -3600}},
      {"laço interno ao contrário, par-ímpar", com_laco_interno(true), true, {10000, -3600}},
      {"laço interno no mesmo sentido", com_laco_interno(false), false, {10000}},
      {"laço interno no mesmo sentido, par-ímpar", com_laco_interno(false), true, {10000, -3600}},
  };
  for (const Caso& c : casos) {
    const auto aneis = aneis_do_preenchimento(c.anel, c.par_impar);
    const auto a = areas(aneis);
    ASSERT_EQ(a.size(), c.areas.size()) << c.nome;
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], c.areas[i], 1e-6) << c.nome;
    for (const Contour& anel : aneis) EXPECT_TRUE(is_valid(raw_polygon(anel))) << c.nome;
  }
  const auto petalas = aneis_do_preenchimento(sol_de_petalas(101, 100, 0.45));
  ASSERT_EQ(petalas.size(), 101u);
  double total = 0;
  for (const Contour& p : petalas) {
    EXPECT_EQ(p.size(), 3u);
    total += signed_area(p);
  }
  EXPECT_NEAR(total, 14135.3, 0.1);
}

// Drawn points come back as drawn, wherever the drawing lies; only the points where edges
// cross are on the kernel's grid.
TEST(Preenchimento, PontosDesenhadosFicamComoDesenhados) {
  const double x = 1234.56789012345, y = -98.7654321098;
  const Contour gravata{{x, y}, {x + 20.123456789, y + 10}, {x + 20.123456789, y}, {x, y + 10}};
  for (const Contour& anel : aneis_do_preenchimento(gravata))
    for (const Point& p : anel) {
      const bool desenhado = std::find(gravata.begin(), gravata.end(), p) != gravata.end();
      EXPECT_TRUE(desenhado || std::abs(p.y - (y + 5)) < 1e-4) << p.x << " " << p.y;
    }
}

// Edges that cross inside each other at one point cost the union every pair: past the
// limit the ring is refused before Clipper starts (800 diameters took it 30 s).
TEST(Preenchimento, CruzamentosDemaisSaoRecusados) {
  Contour diametros;
  for (int i = 0; i < 800; ++i) {
    const double a = M_PI * i / 800, px = 100 * std::cos(a), py = 100 * std::sin(a);
    diametros.push_back(i % 2 ? Point{-px, -py} : Point{px, py});
    diametros.push_back(i % 2 ? Point{px, py} : Point{-px, -py});
  }
  EXPECT_THROW(aneis_do_preenchimento(diametros), ExcessoDeCruzamentos);
}

}  // namespace
}  // namespace ravelin
