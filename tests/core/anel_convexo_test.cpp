#include "core/anel_convexo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/geometry_data.h"

#include "chapas_furadas.h"

namespace ravelin {
namespace {

Contour fechado(Contour c) {
  close_ring(c);
  return c;
}

TEST(AnelConvexo, SoOQueViraSempreParaOMesmoLadoUmaVez) {
  struct Caso {
    const char* nome;
    Contour anel;
    bool convexo;
  };
  const Caso casos[] = {
      {"triângulo", {{0, 0}, {1, 0}, {0, 1}}, true},
      {"quadrado no sentido horário", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
      {"lado vertical", {{0, 0}, {2, 0}, {2, 1}, {1, 3}, {0, 1}}, true},
      {"ponto no meio de um lado", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, false},
      {"ponto repetido", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, false},
      {"côncavo", {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, false},
      {"estrela de cinco pontas, que dá duas voltas",
       {{1, 0}, {-0.809, 0.588}, {0.309, -0.951}, {0.309, 0.951}, {-0.809, -0.588}}, false},
      {"dois pontos", {{0, 0}, {1, 0}}, false},
      {"três pontos em linha até o arredondamento", {{0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}, {0.1, 0.3}}, false},
      {"uma volta mínima, ainda certa", {{0, 0}, {1e6, -1e-4}, {2e6, 0}, {1e6, 1}}, true},
  };
  for (const Caso& c : casos) EXPECT_EQ(estritamente_convexo(fechado(c.anel)), c.convexo) << c.nome;
}

// The ring simplified on its own is what GEOS's topology-preserving simplification makes of it,
// point for point, as a hole far inside a box and as an outline: regular polygons (whose
// farthest points tie), ellipses of few and many points, rings about the tolerance and smaller,
// where the rule of four points decides, and the holes of the drawings.
TEST(AnelConvexo, ComoOGeosOSimplifica) {
  std::mt19937_64 gerador(7);
  std::uniform_real_distribution<double> u(0, 1);
  auto conferir = [](const Contour& anel, double tolerancia, const std::string& nome) {
    const Contour c = fechado(anel);
    ASSERT_TRUE(estritamente_convexo(c)) << nome;
    const Contour meu = simplificar_anel_convexo(c, tolerancia);
    Bounds b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Point& p : c) b = {std::min(b.minx, p.x), std::min(b.miny, p.y), std::max(b.maxx, p.x), std::max(b.maxy, p.y)};
    const double m = 1 + 4 * tolerancia;
    const Polygon furado = raw_polygon({{b.minx - m, b.miny - m}, {b.maxx + m, b.miny - m}, {b.maxx + m, b.maxy + m}, {b.minx - m, b.maxy + m}}, {c});
    const Polygon s = simplify(furado, tolerancia);
    ASSERT_EQ(s.holes().size(), 1u) << nome;
    EXPECT_EQ(s.holes()[0], meu) << nome;
    EXPECT_EQ(simplify(raw_polygon(c), tolerancia).exterior(), meu) << nome;
  };
  for (int caso = 0; caso < 1500; ++caso) {
    const int n = 3 + static_cast<int>(gerador() % 50);
    const double r = std::pow(10.0, -1 + 3 * u(gerador)), achatado = 0.2 + u(gerador);
    const Point centro{1000 * u(gerador), 1000 * u(gerador)};
    const double giro = u(gerador) * 2 * M_PI;
    std::vector<double> angulos;
    for (int k = 0; k < n; ++k) angulos.push_back(caso % 3 == 0 ? 2 * M_PI * k / n : u(gerador) * 2 * M_PI);
    std::sort(angulos.begin(), angulos.end());
    angulos.erase(std::unique(angulos.begin(), angulos.end()), angulos.end());
    Contour anel;
    for (double a : angulos) anel.push_back({centro.x + r * std::cos(a + giro), centro.y + r * achatado * std::sin(a + giro)});
    if (caso % 2 == 0) std::reverse(anel.begin(), anel.end());
    if (!estritamente_convexo(fechado(anel))) continue;  // three angles too close for the turn to be certain
    const double tolerancias[] = {0.05, 0.001, r * 0.01, r * 0.1, r * 0.5, r, 3 * r};
    conferir(anel, tolerancias[caso % 7], "caso " + std::to_string(caso));
  }
  const std::vector<Contour> furos = chapa_de_furos_redondos(100), rasgos = tela_de_rasgos(100);
  for (std::size_t i = 1; i < furos.size(); ++i) conferir(furos[i], 0.05, "furo " + std::to_string(i));
  for (std::size_t i = 1; i < rasgos.size(); ++i) conferir(rasgos[i], 0.025, "rasgo " + std::to_string(i));
}

}  // namespace
}  // namespace ravelin
