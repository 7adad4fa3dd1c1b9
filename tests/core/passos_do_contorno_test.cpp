#include "core/passos_do_contorno.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/aneis_proximos.h"
#include "core/exceptions.h"
#include "core/geometry.h"
#include "core/validade_por_aneis.h"

#include "chapas_furadas.h"
#include "pente.h"

namespace ravelin {
namespace {

std::vector<const Contour*> ponteiros(const std::vector<Contour>& aneis) {
  std::vector<const Contour*> p;
  for (const Contour& a : aneis) p.push_back(&a);
  return p;
}

struct Caixa {
  double x0, y0, x1, y1;
};

// Douglas-Peucker on the closed ring without flattening anything: the distances it computes.
std::uint64_t distancias(const Contour& q, std::size_t i, std::size_t j) {
  if (j <= i + 1) return 0;
  auto em = [&](std::size_t k) { return q[k % q.size()]; };
  double longe = 0;
  std::size_t k = i;
  for (std::size_t m = i + 1; m < j; ++m) {
    const Point a = em(i), b = em(j), p = em(m);
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y, d = ex * ex + ey * ey;
    if (d > longe) longe = d, k = m;
  }
  const std::uint64_t aqui = j - i - 1;
  return k == i ? aqui : aqui + distancias(q, i, k) + distancias(q, k, j);
}

// Every pair of edges' boxes tried, every height and every local minimum against every edge.
PassosDoContorno por_forca_bruta(const std::vector<Contour>& aneis) {
  std::vector<Caixa> caixas;
  std::vector<double> alturas, todas;
  PassosDoContorno p;
  for (const Contour& a : aneis) {
    for (std::size_t i = 0; i < a.size() && a.size() > 1; ++i) {
      const Point u = a[i], v = a[(i + 1) % a.size()];
      caixas.push_back({std::min(u.x, v.x), std::min(u.y, v.y), std::max(u.x, v.x), std::max(u.y, v.y)});
      const Point antes = a[(i + a.size() - 1) % a.size()];
      if (u.y <= antes.y && u.y <= v.y) alturas.push_back(u.y);  // a local minimum
      if (std::find(todas.begin(), todas.end(), u.y) == todas.end()) todas.push_back(u.y);
    }
    if (a.size() >= 3) p.distancias += distancias(a, 0, a.size());
  }
  for (std::size_t i = 0; i < caixas.size(); ++i)
    for (std::size_t j = i + 1; j < caixas.size(); ++j)
      p.caixas += caixas[i].x0 <= caixas[j].x1 && caixas[j].x0 <= caixas[i].x1 && caixas[i].y0 <= caixas[j].y1 &&
                  caixas[j].y0 <= caixas[i].y1;
  alturas.insert(alturas.end(), todas.begin(), todas.end());  // and every height once
  for (double y : alturas)
    for (const Caixa& c : caixas) p.alturas += c.y0 <= y && y <= c.y1;
  return p;
}

// Rings on small grids, whose boxes touch at sides and corners and share heights, each an
// outline of its own: each group of rings near each other counts its own pairs and heights,
// the pairs across groups apart.
TEST(PassosDoContorno, IgualAForcaBrutaEmAneisPequenos) {
  std::mt19937_64 gerador(17);
  for (int caso = 0; caso < 500; ++caso) {
    std::uniform_int_distribution<int> coordenada(0, 2 + caso % 9);
    std::vector<Contour> aneis(1 + static_cast<std::size_t>(caso) % 3);
    for (Contour& a : aneis) {
      for (std::size_t n = 3 + gerador() % 25; a.size() < n;)
        a.push_back({static_cast<double>(coordenada(gerador)), static_cast<double>(coordenada(gerador))});
      if (a.back() == a.front()) a.back().x += 0.5;  // open rings: the closing point is the first
    }
    const std::vector<std::size_t> grupo =
        grupos_de_aneis(ponteiros(aneis), distancia_de_afastados(ponteiros(aneis))).grupo;
    PassosDoContorno esperado;
    for (std::size_t g = 0; g < aneis.size(); ++g) {
      std::vector<Contour> seus;
      for (std::size_t i = 0; i < aneis.size(); ++i)
        if (grupo[i] == g) seus.push_back(aneis[i]);
      if (seus.empty()) continue;
      const PassosDoContorno dele = por_forca_bruta(seus);
      esperado.caixas += dele.caixas;
      esperado.alturas += dele.alturas;
      esperado.distancias += dele.distancias;
    }
    if (aneis.size() > 1) esperado.caixas_entre_grupos = por_forca_bruta(aneis).caixas - esperado.caixas;
    const PassosDoContorno medido = medir_passos(ponteiros(aneis), std::uint64_t{1} << 40, 0.0, false);
    ASSERT_EQ(medido.caixas, esperado.caixas) << "caso " << caso;
    ASSERT_EQ(medido.caixas_entre_grupos, esperado.caixas_entre_grupos) << "caso " << caso;
    ASSERT_EQ(medido.alturas, esperado.alturas) << "caso " << caso;
    ASSERT_EQ(medido.distancias, esperado.distancias) << "caso " << caso;
  }
}

// Rings of a few long runs, each a random walk of unit steps (across, up or both) from one
// corner to the next on a small grid: flat and upright runs, shared heights, boxes that
// touch and chains that cross. Where the runs bound the counts, each bound holds.
TEST(PassosDoContorno, CotaPorCadeiasNuncaAbaixoDaForcaBruta) {
  std::mt19937_64 gerador(29);
  int com_cota = 0;
  for (int caso = 0; caso < 400; ++caso) {
    std::uniform_int_distribution<int> coordenada(0, 12 + caso % 20);
    std::vector<Contour> aneis(1 + static_cast<std::size_t>(caso) % 3);
    for (Contour& a : aneis) {
      std::vector<Point> cantos(3 + gerador() % 4);
      for (Point& c : cantos) c = {static_cast<double>(coordenada(gerador)), static_cast<double>(coordenada(gerador))};
      Point aqui = cantos.front();
      for (std::size_t k = 1; k <= cantos.size(); ++k) {
        const Point alvo = cantos[k % cantos.size()];
        while (!(aqui == alvo)) {
          const int passo = static_cast<int>(gerador() % 3);
          const bool anda_x = aqui.x != alvo.x && (passo != 1 || aqui.y == alvo.y);
          const bool anda_y = aqui.y != alvo.y && (passo != 0 || aqui.x == alvo.x);
          if (anda_x) aqui.x += alvo.x > aqui.x ? 1 : -1;
          if (anda_y) aqui.y += alvo.y > aqui.y ? 1 : -1;
          a.push_back(aqui);
        }
      }
    }
    const auto cota = passos_por_cadeias(ponteiros(aneis), std::uint64_t{1} << 40);
    if (!cota) continue;
    ++com_cota;
    const PassosDoContorno exato = por_forca_bruta(aneis);
    ASSERT_GE(cota->caixas, exato.caixas) << "caso " << caso;
    ASSERT_GE(cota->alturas, exato.alturas) << "caso " << caso;
    ASSERT_EQ(cota->distancias, exato.distancias) << "caso " << caso;
  }
  EXPECT_GT(com_cota, 200);

  // A stair climbed in diagonal steps and closed by one edge back: each height holds one vertex
  // and two of the climb's edges.
  Contour escada;
  for (int i = 0; i <= 50; ++i) escada.push_back({static_cast<double>(i), static_cast<double>(i)});
  const std::vector<Contour> subida{escada};
  const auto cota = passos_por_cadeias(ponteiros(subida), std::uint64_t{1} << 40);
  ASSERT_TRUE(cota);
  EXPECT_GE(cota->caixas, por_forca_bruta(subida).caixas);
  EXPECT_GE(cota->alturas, por_forca_bruta(subida).alturas);

  // A point met twice in a row has an edge of no length: no bound.
  const std::vector<Contour> repetido{{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}};
  EXPECT_FALSE(passos_por_cadeias(ponteiros(repetido), std::uint64_t{1} << 40));
  // Many short runs (a gear's teeth): the sweep decides.
  Contour dentes;
  for (int i = 0; i < 400; ++i) dentes.push_back({static_cast<double>(i), static_cast<double>(i % 2)});
  dentes.push_back({399, -5});
  dentes.push_back({0, -5});
  EXPECT_FALSE(passos_por_cadeias(ponteiros({dentes}), std::uint64_t{1} << 40));
}

// A circle at the project file's most points of one outline is accepted from its runs: within
// the limit, and above the sweep's own counts (which weigh its round holes as convex, with no
// simplification of their own).
TEST(PassosDoContorno, CirculoGrandeCabePelasCadeias) {
  auto circulo = [](int pontos, double raio) {
    Contour c;
    for (int i = 0; i < pontos; ++i) {
      const double a = 2 * M_PI * i / pontos;
      c.push_back({raio * std::cos(a), raio * std::sin(a)});
    }
    return c;
  };
  const std::vector<Contour> grande{circulo(500000, 500)};
  const auto cota = passos_por_cadeias(ponteiros(grande), LIMITE_PASSOS + 1, 0.05);
  ASSERT_TRUE(cota);
  EXPECT_LE(cota->total(), LIMITE_PASSOS);
  const std::vector<Contour> furado{circulo(100000, 500), circulo(20000, 100), circulo(20000, 50)};
  const auto c = passos_por_cadeias(ponteiros(furado), std::uint64_t{1} << 40, 0.05);
  ASSERT_TRUE(c);
  const PassosDoContorno exato = medir_passos(ponteiros(furado), std::uint64_t{1} << 40, 0.05);
  EXPECT_GE(c->caixas, exato.caixas);
  EXPECT_GE(c->alturas, exato.alturas);
  EXPECT_GE(c->distancias, exato.distancias);
  EXPECT_EQ(exato.aneis_convexos, 2u);
}

// Outlines drawn as parts are drawn stay far below the limit (bench/contornos_que_se_cruzam
// shows it up to the project file's most points of one outline); those that cost the kernel
// the square of their points do not. Each kind weighs what it really costs: about the limit,
// a comb, a plate of slots and a gear are refused past two seconds of the check and the
// preparation and read below it, and a plate's many holes or slots, prepared ring by ring,
// cost only their own rings.
TEST(PassosDoContorno, SoOQueCustaOQuadradoDosPontosPassaDoLimite) {
  Contour circulo;
  for (int i = 0; i < 100000; ++i) {
    const double a = 2 * M_PI * i / 100000;
    circulo.push_back({500 * std::cos(a), 500 * std::sin(a)});
  }
  auto engrenagem_de = [](int pontos) {  // a tooth every four points, 20 mm tall
    Contour e;
    for (int i = 0; i < pontos; ++i) {
      const double a = 2 * M_PI * (i / 4 + (i % 4) / 4.0) / (pontos / 4), r = (i % 4 == 1 || i % 4 == 2) ? 520 : 500;
      e.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return e;
  };
  struct Caso {
    const char* nome;
    std::vector<Contour> aneis;
    bool cabe;
  };
  const Caso casos[] = {
      {"círculo de 100000 pontos", {circulo}, true},
      {"engrenagem de 20000 pontos", {engrenagem_de(20000)}, true},
      {"engrenagem de 25000 pontos", {engrenagem_de(25000)}, true},  // 1.6 s
      {"engrenagem de 50000 pontos", {engrenagem_de(50000)}, false},  // 4.7 s
      // 25000 teeth: Clipper took 9 s to offset it, GEOS 10 s to simplify it
      {"engrenagem de 100000 pontos", {engrenagem_de(100000)}, false},
      {"pente inclinado de 1000 pontos", {pente_inclinado(1000)}, true},
      {"pente inclinado de 2000 pontos", {pente_inclinado(2000)}, true},
      {"pente inclinado de 2500 pontos", {pente_inclinado(2500)}, false},  // 2.6 s
      {"pente inclinado de 20000 pontos", {pente_inclinado(20000)}, false},
      {"dentes crescentes de 4000 pontos", {dentes_crescentes(4000)}, true},
      {"dentes crescentes de 20000 pontos", {dentes_crescentes(20000)}, false},
      {"800 rasgos inclinados", chapa_de_rasgos_inclinados(800), true},
      {"1000 rasgos inclinados", chapa_de_rasgos_inclinados(1000), true},
      {"2000 rasgos inclinados", chapa_de_rasgos_inclinados(2000), true},
      // Boxes that hold each other in the sheet's frame and the one turned 45°; prepared in 0.03 s
      {"2000 rasgos longos a 60°", chapa_de_rasgos_longos(2000), true},
      {"4000 rasgos longos a 60°", chapa_de_rasgos_longos(4000), true},
      {"tela de 2238 rasgos", tela_de_rasgos(2238), true},
      {"30000 furos redondos", chapa_de_furos_redondos(30000), true},
  };
  for (const Caso& c : casos) {
    std::vector<const Contour*> aneis;
    for (const Contour& a : c.aneis) aneis.push_back(&a);
    EXPECT_EQ(passos_do_contorno(aneis, LIMITE_PASSOS + 1) <= LIMITE_PASSOS, c.cabe) << c.nome;
  }
}

// The simplification is measured at the tolerance it runs at: teeth that grow one by one by
// a few nanometres (an edge traced with noise) are peeled one at a time without a tolerance,
// and flattened whole at 0.05 mm, where the outline is accepted; so is a square turned 45°
// traced on a 0.05 mm pixel grid.
TEST(PassosDoContorno, SimplificacaoMedidaNaToleranciaEmVigor) {
  Contour ruido = dentes_crescentes(20000);
  for (Point& p : ruido)
    if (p.x > 0) p.x *= 4e-6;
  EXPECT_GT(passos_do_contorno({&ruido}, LIMITE_PASSOS + 1), LIMITE_PASSOS);
  EXPECT_LT(medir_passos({&ruido}, LIMITE_PASSOS + 1, 0.05).distancias, 1000000u);
  EXPECT_NO_THROW(exigir_contorno_tratavel(raw_polygon(ruido)));
  // A run that simplifies finer splits it one tooth at a time again; none or coarser is cheaper.
  EXPECT_THROW(exigir_contorno_tratavel(raw_polygon(ruido), 0.001), ExcessoDePassos);
  EXPECT_NO_THROW(exigir_contorno_tratavel(raw_polygon(ruido), 0.0));
  EXPECT_NO_THROW(exigir_contorno_tratavel(raw_polygon(ruido), 0.5));
  const Contour escada = escada_de_pixels(32000);
  ASSERT_EQ(escada.size(), 32000u);
  EXPECT_NO_THROW(exigir_contorno_tratavel(raw_polygon(escada)));
}

TEST(PassosDoContorno, RecusaDizOLimiteEValeParaOPoligonoDepois) {
  const Polygon pente = raw_polygon(pente_inclinado(20000));
  for (int vez = 0; vez < 2; ++vez) {
    try {
      exigir_contorno_tratavel(pente);
      ADD_FAILURE() << "aceito na vez " << vez;
    } catch (const ExcessoDePassos& e) {
      EXPECT_EQ(e.limite(), LIMITE_PASSOS);
      EXPECT_EQ(e.mensagem("O contorno da peça 'Pente'"),
                "O contorno da peça 'Pente' pede mais de " + std::to_string(LIMITE_PASSOS) +
                    " passos de cálculo para ser conferido e preparado, além do que o Ravelin consegue fazer sem "
                    "travar. Simplifique o desenho da peça: menos pontos, sem arestas longas que se estendam umas "
                    "sobre as outras.");
    }
  }
  EXPECT_NO_THROW(exigir_contorno_tratavel(rectangle(10, 10)));
  // Several polygons count together, as the rings of one outline.
  const Polygon metade = raw_polygon(pente_inclinado(2000));
  EXPECT_NO_THROW(exigir_contorno_tratavel(Geometry(metade)));
  EXPECT_THROW(exigir_contorno_tratavel(Geometry(std::vector<Polygon>{metade, translate(metade, 0, 2e6)})),
               ExcessoDePassos);
  // Past the limit and crossing itself past its limit too: the crossings are the truer reason.
  Contour zigue;
  for (int i = 0; i < 4001; ++i) zigue.push_back({i % 2 ? 100.0 : 0.0, 0.0});
  EXPECT_THROW(exigir_contorno_tratavel(raw_polygon(zigue)), ExcessoDeCruzamentos);
}

}  // namespace
}  // namespace ravelin
