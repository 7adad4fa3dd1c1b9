#include "core/corners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "core/exceptions.h"

#include "recusa.h"

namespace ravelin {
namespace {

const Polygon RETANGULO = rectangle(100, 50);  // corners (0,0) (100,0) (100,50) (0,50)

double distancia(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Points of the outline lying on the circle; an arc keeps its radius when all its points do.
int pontos_no_circulo(const Polygon& p, Point centro, double raio) {
  int n = 0;
  for (const Point& q : cantos_de(p))
    if (std::fabs(distancia(q, centro) - raio) < 1e-9) ++n;
  return n;
}

struct CasoArredondar {
  const char* nome;
  double raio;
  Cantos cantos;
  std::vector<Point> centros;  // of the rounded corners
  double raio_efetivo;
  int pontos_por_arco;  // 0: not checked (arcs meeting at an edge's middle share a point)
  int pontos;           // of the whole outline; 0: not checked
};

TEST(Corners, ArredondarReduzORaioAoQueAsArestasPermitem) {
  const std::vector<CasoArredondar> casos = {
      // 8 segments of a 90° arc keep the chords within 0.05 mm of a 10 mm radius.
      {"raio 10 nos quatro", 10, std::nullopt, {{10, 10}, {90, 10}, {90, 40}, {10, 40}}, 10, 9,
       36},
      // Both ends of the 50 mm edges are treated: each corner may take only 25 mm.
      {"raio 30 nos quatro", 30, std::nullopt, {{25, 25}, {75, 25}}, 25, 0, 0},
      // Alone, the corner may take 0.98 of the 50 mm edge: 30 is kept.
      {"raio 30 num canto", 30, std::vector<int>{0}, {{30, 30}}, 30, 15, 3 + 15},
      {"canto -1 e o ultimo", 10, std::vector<int>{-1}, {{10, 40}}, 10, 9, 3 + 9},
  };
  const auto originais = cantos_de(RETANGULO);
  for (const auto& c : casos) {
    const Polygon r = arredondar(RETANGULO, c.raio, c.cantos);
    const auto pontos = cantos_de(r);
    if (c.pontos) {
      EXPECT_EQ(static_cast<int>(pontos.size()), c.pontos) << c.nome;
    }
    for (const Point& q : pontos) {
      bool no_arco = false;
      for (const Point& centro : c.centros)
        no_arco = no_arco || std::fabs(distancia(q, centro) - c.raio_efetivo) < 1e-9;
      const bool original = std::find(originais.begin(), originais.end(), q) != originais.end();
      EXPECT_TRUE(no_arco || original) << c.nome << " (" << q.x << ", " << q.y << ")";
    }
    for (const Point& centro : c.centros) {
      if (c.pontos_por_arco) {
        EXPECT_EQ(pontos_no_circulo(r, centro, c.raio_efetivo), c.pontos_por_arco) << c.nome;
      }
    }
    EXPECT_EQ(bounds(r), bounds(RETANGULO)) << c.nome;
  }
}

TEST(Corners, ArredondarOCantoReentranteDeUmL) {
  const Polygon l = make_polygon({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}});
  const Polygon r = arredondar(l, 10, std::vector<int>{3});
  // The centre lies outside the part; the fillet adds r² less the inscribed sector.
  EXPECT_EQ(pontos_no_circulo(r, {60, 60}, 10), 9);
  const double setor = 0.5 * 10 * 10 * 8 * std::sin(std::numbers::pi / 2 / 8);
  EXPECT_NEAR(area(r) - area(l), 100 - setor, 1e-6);
}

TEST(Corners, ChanfroEEntalheSeguemAsArestas) {
  EXPECT_EQ(cantos_de(chanfrar(RETANGULO, 5)),
            (std::vector<Point>{{0, 5}, {5, 0}, {95, 0}, {100, 5}, {100, 45}, {95, 50}, {5, 50},
                                {0, 45}}));

  // On a 45° corner the chamfer is still measured 5 mm along each edge.
  const Polygon triangulo = make_polygon({{0, 0}, {100, 0}, {0, 100}});
  const auto pontos = cantos_de(chanfrar(triangulo, 5, std::vector<int>{1}));
  ASSERT_EQ(pontos.size(), 4u);
  EXPECT_NEAR(distancia(pontos[1], {100, 0}), 5, 1e-9);
  EXPECT_NEAR(distancia(pontos[2], {100, 0}), 5, 1e-9);

  const Polygon quadrado = entalhar(RETANGULO, 10, std::nullopt, std::vector<int>{0});
  EXPECT_EQ(cantos_de(quadrado),
            (std::vector<Point>{{0, 10}, {10, 10}, {10, 0}, {100, 0}, {100, 50}, {0, 50}}));
  EXPECT_NEAR(area(RETANGULO) - area(quadrado), 100, 1e-9);

  // Width along the edge arriving from the previous corner, height along the leaving one.
  const Polygon retangular = entalhar(RETANGULO, 10, 20, std::vector<int>{0});
  EXPECT_EQ(cantos_de(retangular)[2], (Point{20, 0}));
  EXPECT_NEAR(area(RETANGULO) - area(retangular), 200, 1e-9);
}

TEST(Corners, SemCantoAlteradoDevolveOMesmoPoligono) {
  const Polygon reto = make_polygon({{0, 0}, {50, 0}, {100, 0}, {100, 50}, {0, 50}});
  EXPECT_TRUE(arredondar(reto, 5, std::vector<int>{1}).is(reto));  // three points in line
  EXPECT_TRUE(chanfrar(RETANGULO, 5, std::vector<int>{}).is(RETANGULO));
  EXPECT_FALSE(chanfrar(RETANGULO, 5, std::vector<int>{0}).is(RETANGULO));
}

TEST(Corners, FurosFicamComoEstao) {
  const Polygon com_furo = make_polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                        {{{40, 40}, {40, 60}, {60, 60}, {60, 40}}});
  const Polygon r = arredondar(com_furo, 10);
  ASSERT_EQ(r.holes().size(), 1u);
  EXPECT_EQ(r.holes(), com_furo.holes());
  EXPECT_LT(area(r), area(com_furo));
}

struct CasoErro {
  std::function<void()> chamada;
  std::string mensagem;
};


TEST(Corners, RecusasNaOrdemTamanhoContornoCanto) {
  const Polygon r = RETANGULO;
  const CasoErro casos[] = {
      {[&] { arredondar(r, 0); }, "O raio do canto deve ser maior que zero."},
      {[&] { arredondar(r, NAN); }, "O raio do canto deve ser maior que zero."},
      {[&] { chanfrar(r, -1); }, "O tamanho do chanfro deve ser maior que zero."},
      {[&] { entalhar(r, 0, 0); }, "A largura do entalhe deve ser maior que zero."},
      {[&] { entalhar(r, 10, 0); }, "A altura do entalhe deve ser maior que zero."},
      {[&] { entalhar(r, -1, std::nullopt); }, "A largura do entalhe deve ser maior que zero."},
      {[&] { arredondar(r, 0, std::vector<int>{9}); }, "O raio do canto deve ser maior que zero."},
      {[&] { arredondar(Polygon{}, 5, std::vector<int>{9}); },
       "O contorno precisa de ao menos três vértices."},
      {[&] { arredondar(r, 5, std::vector<int>{0, 4}); },
       "A peça tem 4 cantos; não existe canto 4."},
      {[&] { entalhar(r, 5, 5, std::vector<int>{-5}); },
       "A peça tem 4 cantos; não existe canto -5."},
  };
  for (const auto& c : casos) EXPECT_EQ(mensagem_de_recusa(c.chamada), c.mensagem);
  EXPECT_NO_THROW(chanfrar(r, 5, std::vector<int>{-4, 3}));
}

}  // namespace
}  // namespace ravelin
