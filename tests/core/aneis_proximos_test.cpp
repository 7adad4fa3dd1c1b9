#include "core/aneis_proximos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

#include "core/distancia_2d.h"

#include "chapas_furadas.h"

namespace ravelin {
namespace {

std::vector<const Contour*> ponteiros(const std::vector<Contour>& aneis) {
  std::vector<const Contour*> p;
  for (const Contour& a : aneis) p.push_back(&a);
  return p;
}

// Every pair of edges measured: the rings joined when any two edges come within the distance.
std::vector<std::size_t> por_forca_bruta(const std::vector<Contour>& aneis, double d) {
  std::vector<std::size_t> grupo(aneis.size());
  std::iota(grupo.begin(), grupo.end(), std::size_t{0});
  auto raiz = [&](std::size_t i) {
    while (grupo[i] != i) i = grupo[i];
    return i;
  };
  auto perto = [&](const Contour& a, const Contour& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
      for (std::size_t j = 0; j < b.size(); ++j)
        if (distancia2_entre_segmentos(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()]) <= d * d) return true;
    return false;
  };
  for (std::size_t i = 0; i < aneis.size(); ++i)
    for (std::size_t j = i + 1; j < aneis.size(); ++j)
      if (perto(aneis[i], aneis[j])) {
        const std::size_t ri = raiz(i), rj = raiz(j);
        grupo[std::max(ri, rj)] = std::min(ri, rj);
      }
  for (std::size_t i = 0; i < aneis.size(); ++i) grupo[i] = raiz(i);
  return grupo;
}

Contour quadrado(double x, double y, double lado) { return {{x, y}, {x + lado, y}, {x + lado, y + lado}, {x, y + lado}}; }

Contour circulo(Point c, double r, int pontos) {
  Contour anel;
  for (int k = 0; k < pontos; ++k) anel.push_back({c.x + r * std::cos(2 * M_PI * k / pontos), c.y + r * std::sin(2 * M_PI * k / pontos)});
  return anel;
}

// Rings of every kind the index and its quick refusals must not misjudge: near across a gap or
// at a corner, boxes that meet with rings far apart, a ring of many edges (its own index) with
// a small one near its inside, long rings along the diagonals, and groups joined through a
// third ring.
TEST(AneisProximos, GruposComoAForcaBruta) {
  struct Caso {
    const char* nome;
    std::vector<Contour> aneis;
    double distancia;
    std::vector<std::size_t> grupos;
  };
  const Caso casos[] = {
      {"frente a frente, perto", {quadrado(0, 0, 10), quadrado(10.1, 0, 10)}, 0.15, {0, 0}},
      {"frente a frente, longe", {quadrado(0, 0, 10), quadrado(10.2, 0, 10)}, 0.15, {0, 1}},
      {"canto com canto", {quadrado(0, 0, 10), quadrado(10.1, 10.1, 10)}, 0.15, {0, 0}},
      {"caixas que se cruzam, anéis longe",
       {{{0, 0}, {10, 0}, {0, 10}}, {{10, 10}, {10, 2}, {2, 10}}}, 0.15, {0, 1}},
      {"círculo de muitos pontos com um quadrado junto ao seu lado de dentro",
       {circulo({0, 0}, 100, 400), quadrado(99.85, -0.5, 0.1), quadrado(0, 0, 1)}, 0.1, {0, 0, 2}},
      {"unidos por um terceiro", {quadrado(0, 0, 10), quadrado(10.1, 0, 10), quadrado(20.2, 0, 10)}, 0.15, {0, 0, 0}},
      {"um ponto só", {{{5, 5}}, quadrado(5.1, 5, 1)}, 0.15, {0, 0}},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(grupos_de_aneis(ponteiros(c.aneis), c.distancia).grupo, c.grupos) << c.nome;
    EXPECT_EQ(por_forca_bruta(c.aneis, c.distancia), c.grupos) << c.nome;
  }
  // Slanted slots 1 mm apart across (0.71 mm square to their sides): each on its own at a
  // small distance, all together past their gap, the plate always on its own.
  const std::vector<Contour> rasgos = chapa_de_rasgos_inclinados(40);
  const auto sozinhos = grupos_de_aneis(ponteiros(rasgos), 0.15).grupo;
  for (std::size_t i = 0; i < rasgos.size(); ++i) EXPECT_EQ(sozinhos[i], i);
  const auto juntos = grupos_de_aneis(ponteiros(rasgos), 0.75).grupo;
  EXPECT_EQ(juntos[0], 0u);
  for (std::size_t i = 1; i < rasgos.size(); ++i) EXPECT_EQ(juntos[i], 1u);
  // Slots at 60°, 1.6 mm apart across, looked up in the frame along their edges.
  const std::vector<Contour> longos = chapa_de_rasgos_longos(30);
  for (const double d : {0.15, 1.5, 1.7}) EXPECT_EQ(grupos_de_aneis(ponteiros(longos), d).grupo, por_forca_bruta(longos, d)) << d;
  EXPECT_EQ(grupos_de_aneis(ponteiros(longos), 1.7).grupo[30], 1u);
}

TEST(AneisProximos, AneisAoAcasoComoAForcaBruta) {
  std::mt19937_64 gerador(41);
  std::uniform_real_distribution<double> u(0, 1);
  for (int caso = 0; caso < 300; ++caso) {
    std::vector<Contour> aneis(2 + caso % 9);
    for (Contour& a : aneis) {
      const Point c{20 * u(gerador), 20 * u(gerador)};
      const double r = 0.5 + 4 * u(gerador), alongado = 0.1 + u(gerador), giro = u(gerador) * M_PI;
      for (std::size_t k = 0, n = 3 + gerador() % (caso % 4 == 0 ? 60 : 8); k < n; ++k) {
        const double t = 2 * M_PI * k / static_cast<double>(n), x = r * std::cos(t), y = alongado * r * std::sin(t);
        const double s = 0.6 + 0.4 * u(gerador);  // not always convex
        a.push_back({c.x + s * (x * std::cos(giro) - y * std::sin(giro)), c.y + s * (x * std::sin(giro) + y * std::cos(giro))});
      }
    }
    const double d = caso % 2 ? 0.3 : 1.5;
    ASSERT_EQ(grupos_de_aneis(ponteiros(aneis), d).grupo, por_forca_bruta(aneis, d)) << "caso " << caso;
  }
}

// Long slots laid along a diagonal have boxes that all meet: each is looked up in the frame
// turned 45° (or, slanted otherwise, in the one along its edges), where it meets only its own,
// so the search does not grow with the square of them.
TEST(AneisProximos, RasgosNaDiagonalNaoSeComparamTodos) {
  const std::vector<Contour> rasgos = chapa_de_rasgos_inclinados(400);
  const GruposDeAneis g = grupos_de_aneis(ponteiros(rasgos), 0.15);
  EXPECT_LT(g.pares, 4 * rasgos.size());
  // Nor those at 60°, whose boxes meet in both frames: each looked up along its edges.
  const std::vector<Contour> longos = chapa_de_rasgos_longos(400);
  EXPECT_LT(grupos_de_aneis(ponteiros(longos), 0.15).pares, 4 * longos.size());
  // Past the ceiling the search stops.
  EXPECT_LE(grupos_de_aneis(ponteiros(chapa_de_furos_redondos(400)), 0.15, 10).pares, 10u + 400u);
}

}  // namespace
}  // namespace ravelin
