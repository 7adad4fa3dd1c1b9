#include "core/indice_espacial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace ravelin {
namespace {

std::vector<int> forca_bruta(const std::vector<Bounds>& caixas, const Bounds& q) {
  std::vector<int> out;
  for (std::size_t i = 0; i < caixas.size(); ++i)
    if (caixas_se_tocam(caixas[i], q)) out.push_back(static_cast<int>(i));
  return out;
}

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();

// Boxes on a coarse lattice, so many share edges and corners exactly; some are points, some
// lines, some repeated, and a few unbounded or not numbers at all.
std::vector<Bounds> caixas_de_teste(std::size_t n, unsigned semente) {
  std::mt19937 g(semente);
  std::uniform_int_distribution<int> canto(0, 40), lado(0, 3), tipo(0, 19);
  std::vector<Bounds> out;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = canto(g), y = canto(g);
    switch (tipo(g)) {
      case 0: out.push_back({x, y, x, y}); break;                    // a point
      case 1: out.push_back({x, y, x + lado(g), y}); break;          // a line
      case 2: out.push_back(out.empty() ? Bounds{x, y, x, y} : out.back()); break;  // repeated
      case 3: out.push_back({-INF, y, INF, y + 1}); break;           // a band across everything
      case 4: out.push_back({NAN_, y, x, y}); break;                 // meets nothing
      default: out.push_back({x, y, x + lado(g), y + lado(g)});
    }
  }
  return out;
}

// Every size about a node's width and a level's, against the plain test over every box; the
// queries touch boxes exactly at edges and corners, and include points, lines, the whole plane
// and a query that is not a number.
TEST(IndiceEspacial, MesmaRespostaQueOTesteDeCadaCaixa) {
  for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 255u, 257u, 4100u}) {
    SCOPED_TRACE(n);
    const std::vector<Bounds> caixas = caixas_de_teste(n, static_cast<unsigned>(n) + 1);
    const IndiceEspacial indice(caixas);
    EXPECT_EQ(indice.size(), n);
    std::vector<Bounds> consultas = caixas_de_teste(150, 99);
    consultas.push_back({-INF, -INF, INF, INF});
    consultas.push_back({NAN_, NAN_, NAN_, NAN_});
    consultas.push_back({41, 41, 41, 41});  // past every corner but the bands'
    for (const Bounds& q : consultas) ASSERT_EQ(indice.consultar(q), forca_bruta(caixas, q));
  }
}

TEST(IndiceEspacial, VisitarParaQuandoAFuncaoDizQueBasta) {
  const std::vector<Bounds> caixas(100, Bounds{0, 0, 1, 1});
  const IndiceEspacial indice(caixas);
  int vistas = 0;
  EXPECT_FALSE(indice.visitar({0, 0, 1, 1}, [&](int) { return ++vistas < 3; }));
  EXPECT_EQ(vistas, 3);
  vistas = 0;
  EXPECT_TRUE(indice.visitar({0.5, 0.5, 0.5, 0.5}, [&](int) { ++vistas; }));
  EXPECT_EQ(vistas, 100);
  EXPECT_TRUE(indice.visitar({2, 2, 3, 3}, [&](int) { return false; }));
}

}  // namespace
}  // namespace ravelin
