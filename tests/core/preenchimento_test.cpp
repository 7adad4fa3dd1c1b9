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

struct Pedaco {
  double area;
  std::size_t furos;
};

// The pieces' areas (gaps deducted) and holes, largest first.
std::vector<Pedaco> medidos(const std::vector<Polygon>& pedacos) {
  std::vector<Pedaco> m;
  for (const Polygon& p : pedacos) m.push_back({area(p), p.holes().size()});
  std::sort(m.begin(), m.end(), [](const Pedaco& a, const Pedaco& b) { return a.area > b.area; });
  return m;
}

// Each piece a valid polygon with the gaps inside it as holes, even where the union leaves a
// ring touching itself (the petals through one centre, the pinched corner) or gaps that touch
// the outline at two points (the 8-point ring's six gaps cut its fill in two).
TEST(Preenchimento, PedacosComAsLacunasDentro) {
  struct Caso {
    const char* nome;
    Contour anel;
    bool par_impar;
    std::vector<Pedaco> pedacos;
  };
  const Caso casos[] = {
      {"gravata", {{0, 0}, {200, 100}, {200, 0}, {0, 100}}, false, {{5000, 0}, {5000, 0}}},
      {"canto estrangulado", {{20, 20}, {30, 20}, {30, 30}, {40, 30}, {40, 40}, {30, 40}, {30, 30}, {20, 30}}, false,
       {{100, 0}, {100, 0}}},
      {"laço interno ao contrário", com_laco_interno(true), false, {{6400, 1}}},
      {"laço interno ao contrário, par-ímpar", com_laco_interno(true), true, {{6400, 1}}},
      {"laço interno no mesmo sentido", com_laco_interno(false), false, {{10000, 0}}},
      {"laço interno no mesmo sentido, par-ímpar", com_laco_interno(false), true, {{6400, 1}}},
      {"anel de 8 pontos",
       {{609, 697}, {974, 1704}, {391, 1329}, {1176, 915}, {1143, 1689}, {478, 1690}, {749, 1504}, {1654, 428}},
       false,
       {{315655.9945, 0}, {295950.6138, 0}}},
  };
  for (const Caso& c : casos) {
    const std::vector<Polygon> pedacos = pedacos_do_preenchimento(c.anel, c.par_impar);
    const auto m = medidos(pedacos);
    ASSERT_EQ(m.size(), c.pedacos.size()) << c.nome;
    for (std::size_t i = 0; i < m.size(); ++i) {
      EXPECT_NEAR(m[i].area, c.pedacos[i].area, 1e-6 * c.pedacos[i].area) << c.nome;  // crossings on the grid
      EXPECT_EQ(m[i].furos, c.pedacos[i].furos) << c.nome;
    }
    for (const Polygon& p : pedacos) {
      EXPECT_TRUE(is_valid(p)) << c.nome;
      EXPECT_GT(signed_area(p.exterior()), 0) << c.nome;
      for (const Contour& f : p.holes()) EXPECT_LT(signed_area(f), 0) << c.nome;
    }
  }
  const auto petalas = pedacos_do_preenchimento(sol_de_petalas(101, 100, 0.45));
  ASSERT_EQ(petalas.size(), 101u);
  double total = 0;
  for (const Polygon& p : petalas) {
    EXPECT_EQ(p.exterior().size(), 4u);  // a triangle, closed
    total += area(p);
  }
  EXPECT_NEAR(total, 14135.3, 0.1);
}

// Drawn points come back as drawn, wherever the drawing lies; only the points where edges
// cross are on the kernel's grid.
TEST(Preenchimento, PontosDesenhadosFicamComoDesenhados) {
  const double x = 1234.56789012345, y = -98.7654321098;
  const Contour gravata{{x, y}, {x + 20.123456789, y + 10}, {x + 20.123456789, y}, {x, y + 10}};
  for (const Polygon& pedaco : pedacos_do_preenchimento(gravata))
    for (const Point& p : pedaco.exterior()) {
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
  EXPECT_THROW(pedacos_do_preenchimento(diametros), ExcessoDeCruzamentos);
}

}  // namespace
}  // namespace ravelin
