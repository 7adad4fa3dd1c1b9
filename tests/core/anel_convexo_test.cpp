#include "core/anel_convexo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/geometry_data.h"
#include "core/geos_polygon.h"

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

// Any ring alone: a ring shown simple is valid for GEOS, and the kernel's check agrees with
// GEOS's; where the simplification's shortcut answers, it is GEOS's simplification point for
// point; it steps aside wherever GEOS's checks changed the plain Douglas-Peucker (teeth closer
// than the tolerance, spikes whose chords cross their neighbours). Stars of every
// depth, discs with bites taken out of them as a drawing of overlapping circles leaves them,
// combs and narrow gaps.
bool valido_para_o_geos(const Polygon& p) {
  return with_geos(p, [](const GEOSGeometry* g) { return GEOSisValid_r(geos_context(), g) == 1; });
}

TEST(AnelConvexo, UmAnelQualquerComoOGeosOSimplifica) {
  std::mt19937_64 gerador(11);
  std::uniform_real_distribution<double> u(0, 1);
  std::size_t atalhos = 0, geos_mudou = 0, simples = 0, invalidos = 0;
  auto conferir = [&](const Contour& anel, double tolerancia, const std::string& nome) {
    const Contour c = fechado(anel);
    const Polygon so = raw_polygon(c);
    const bool valido = valido_para_o_geos(so);
    if (anel_simples(c)) {
      ++simples;
      EXPECT_TRUE(valido) << nome;
    }
    EXPECT_EQ(is_valid(so), valido) << nome;
    if (!valido) {
      ++invalidos;
      return;
    }
    const Bounds b = bounds(so);
    const double m = 1 + 4 * tolerancia;
    const Polygon furado =
        raw_polygon({{b.minx - m, b.miny - m}, {b.maxx + m, b.miny - m}, {b.maxx + m, b.maxy + m}, {b.minx - m, b.maxy + m}}, {c});
    const Polygon pelo_geos = simplify(furado, tolerancia);
    ASSERT_EQ(pelo_geos.holes().size(), 1u) << nome;
    const Contour& dele = pelo_geos.holes()[0];
    geos_mudou += simplificar_anel_convexo(c, tolerancia) != dele;  // the plain Douglas-Peucker
    const std::optional<Contour> meu = simplificar_anel_simples(c, tolerancia);
    if (meu) {
      ++atalhos;
      EXPECT_EQ(*meu, dele) << nome;
      EXPECT_TRUE(is_valid(raw_polygon(*meu))) << nome;
    }
    EXPECT_EQ(simplify(so, tolerancia).exterior(), dele) << nome;
  };
  auto estrela = [&](int n, double fundo, bool em_ordem) {
    std::vector<double> angulos;
    for (int k = 0; k < n; ++k) angulos.push_back(u(gerador) * 2 * M_PI);
    if (em_ordem) std::sort(angulos.begin(), angulos.end());
    angulos.erase(std::unique(angulos.begin(), angulos.end()), angulos.end());
    Contour anel;
    for (double a : angulos) {
      const double r = 10 * (1 - fundo * u(gerador));
      anel.push_back({50 + r * std::cos(a), 50 + r * std::sin(a)});
    }
    return anel;
  };
  for (int caso = 0; caso < 1200; ++caso) {
    const double tolerancias[] = {0.05, 0.5, 2, 5};
    conferir(estrela(5 + static_cast<int>(gerador() % 80), (caso / 4) % 4 * 0.3, caso % 5 != 0), tolerancias[caso % 4],
             "estrela " + std::to_string(caso));
  }
  // Rings that touch or cross themselves, or fold back.
  const Contour tortos[] = {{{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}},
                            {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 15}, {5, 10}, {0, 10}},
                            {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}},
                            {{0, 0}, {10, 10}, {10, 0}, {0, 10}},
                            {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 7}},
                            {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {10, 5}}};
  for (const Contour& t : tortos) conferir(t, 0.05, "torto");
  // Discs with the bites of the circles that cross them.
  const std::vector<Contour> circulos = circulos_sobrepostos(400, 3);
  std::vector<Polygon> discos;
  for (const Contour& c : circulos) discos.push_back(raw_polygon(fechado(c)));
  for (std::size_t i = 0; i < discos.size(); ++i) {
    std::vector<Polygon> outros;
    for (std::size_t j = 0; j < discos.size(); ++j)
      if (j != i && area_da_intersecao(discos[i], discos[j]) > 0) outros.push_back(discos[j]);
    for (const Polygon& p : difference({discos[i]}, outros))
      if (p.holes().empty()) conferir(p.exterior(), 0.05, "disco " + std::to_string(i));
  }
  // A slit into a block whose walls have teeth that interleave without touching: where the
  // teeth are lower than the tolerance and reach past each other, the chord over one wall's
  // tips crosses the other's, and GEOS keeps the teeth.
  for (int caso = 0; caso < 300; ++caso) {
    const double h = 0.005 + 0.045 * u(gerador), ta = 2 * h * u(gerador), tb = 2 * h * u(gerador);
    const double passo = 0.05 + 2 * u(gerador), x0 = 5, c = 5;
    const int dentes = 2 + static_cast<int>(gerador() % 30);
    const double largura = x0 + passo * dentes;
    Contour anel{{0, 0}, {largura + 5, 0}, {largura + 5, c - h + ta}};
    for (int i = dentes; i >= 0; --i) {
      anel.push_back({x0 + passo * i, c - h + ta});
      if (i > 0) anel.push_back({x0 + passo * (i - 0.5), c - h});
    }
    for (int i = 0; i <= dentes; ++i) {
      anel.push_back({x0 + passo * i, c + h});
      if (i < dentes) anel.push_back({x0 + passo * (i + 0.5), c + h - tb});
    }
    anel.push_back({largura + 5, c + h});
    anel.push_back({largura + 5, 10});
    anel.push_back({0, 10});
    const double tolerancias[] = {0.02, 0.05, 0.1};
    conferir(anel, tolerancias[caso % 3], "fenda dentada " + std::to_string(caso));
  }
  EXPECT_GT(simples, 1500u);
  EXPECT_GT(invalidos, 200u);
  EXPECT_GT(atalhos, 1500u);
  EXPECT_GT(geos_mudou, 60u);  // and there it stepped aside
}

}  // namespace
}  // namespace ravelin
