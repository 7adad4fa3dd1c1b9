// The neighbourhood answers most lines with float tests of its own and leaves only the
// close calls to GEOS; its answer must be GEOS's for every line, above all the close ones:
// a lead along an edge, from a vertex, through a vertex, over a sliver, on an outline
// that is not simple. The order of the parts is checked against its definition.
#include <gtest/gtest.h>

#include <geos_c.h>

#include <cmath>
#include <map>
#include <numbers>
#include <random>

#include "core/geos_context.h"
#include "core/geos_polygon.h"
#include "exporters/toolpath_geracao.h"
#include "exporters/toolpath_vizinhanca.h"
#include "toolpath_fixture.h"
#include "vizinhanca_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

// What the lead test means: the line's intersection with the outline is longer than 1e-6 mm.
bool entra_segundo_geos(const Polygon& p, const std::vector<Point>& linha) {
  GEOSContextHandle_t ctx = geos_context();
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(linha.size()), 2);
  for (unsigned i = 0; i < linha.size(); ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, linha[i].x, linha[i].y);
  const GeosGeom g = geos_checked(GEOSGeom_createLineString_r(ctx, seq), "linha");
  return with_geos(p, [&](const GEOSGeometry* poligono) {
    GEOSGeometry* dentro = GEOSIntersection_r(ctx, poligono, g.get());
    if (!dentro) return true;
    double comprimento = 0.0;
    const int ok = GEOSLength_r(ctx, dentro, &comprimento);
    GEOSGeom_destroy_r(ctx, dentro);
    return !ok || comprimento > 1e-6;
  });
}

// Lines from every vertex in many directions (exactly along and against each edge among
// them) and lengths, plus random segments and three-point polylines over the outline.
std::vector<std::vector<Point>> linhas_em_volta(const Polygon& p) {
  std::vector<Contour> aneis{p.exterior()};
  for (const Contour& h : p.holes()) aneis.push_back(h);
  std::vector<std::vector<Point>> linhas;
  for (const Contour& anel : aneis)
    for (std::size_t i = 0; i + 1 < anel.size(); ++i) {
      const Point v = anel[i];
      std::vector<Point> direcoes;
      for (int k = 0; k < 8; ++k) direcoes.push_back({std::cos(k * std::numbers::pi / 4), std::sin(k * std::numbers::pi / 4)});
      const Point prox = anel[i + 1], ant = anel[i == 0 ? anel.size() - 2 : i - 1];
      for (const Point o : {prox, ant}) {
        const double n = std::hypot(o.x - v.x, o.y - v.y);
        direcoes.push_back({(o.x - v.x) / n, (o.y - v.y) / n});
        direcoes.push_back({-(o.x - v.x) / n, -(o.y - v.y) / n});
      }
      for (const Point d : direcoes)
        for (double l : {1e-7, 0.5, 12.0}) {
          linhas.push_back({{v.x + d.x * l, v.y + d.y * l}, v});
          linhas.push_back({{v.x - d.x * l, v.y - d.y * l}, {v.x + d.x * l, v.y + d.y * l}});  // through it
        }
      linhas.push_back({v, prox});                                         // the edge itself
      linhas.push_back({{(v.x + prox.x) / 2, (v.y + prox.y) / 2}, prox});  // half of it
    }
  const Bounds b = bounds(p);
  std::mt19937 gerador(7);
  std::uniform_real_distribution<double> x(b.minx - 3, b.maxx + 3), y(b.miny - 3, b.maxy + 3);
  for (int k = 0; k < 150; ++k) linhas.push_back({{x(gerador), y(gerador)}, {x(gerador), y(gerador)}});
  for (int k = 0; k < 50; ++k)
    linhas.push_back({{x(gerador), y(gerador)}, {x(gerador), y(gerador)}, {x(gerador), y(gerador)}});
  return linhas;
}

TEST(ToolpathVizinhanca, MesmaRespostaQueOGeosEmCadaCasoDeBorda) {
  struct Caso {
    const char* nome;
    Polygon poligono;
  };
  const Caso casos[] = {
      {"quadrado com furo", make_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {{{3, 3}, {3, 7}, {7, 7}, {7, 3}, {3, 3}}})},
      {"lasca de 1 mm", make_polygon({{0, 0}, {20, 0}, {0, 1}, {0, 0}})},
      {"arestas colineares", make_polygon({{0, 0}, {5, 0}, {10, 0}, {10, 4}, {0, 4}, {0, 0}})},
      {"gravata que se cruza", make_polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}})},
      {"furo tocando a borda", make_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {{{0, 5}, {4, 7}, {4, 3}, {0, 5}}})},
      {"dente de 1e-7", make_polygon({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 5.0000001}, {0, 5.0000001}, {0, 0}})},
  };
  for (const Caso& c : casos) {
    const Vizinhanca viz({c.poligono});
    int divergencias = 0;
    for (const std::vector<Point>& linha : linhas_em_volta(c.poligono)) {
      const bool esperado = entra_segundo_geos(c.poligono, linha);
      // Also with a neighbourhood that does not cover the line: it is looked up again.
      if (viz.atravessa_alguma_peca(linha) != esperado || viz.atravessa_alguma_peca(linha, {}) != esperado) {
        if (++divergencias <= 3)
          ADD_FAILURE() << c.nome << ": (" << linha.front().x << ", " << linha.front().y << ") -> (" << linha.back().x
                        << ", " << linha.back().y << ") deveria " << (esperado ? "" : "não ") << "entrar";
      }
    }
    EXPECT_EQ(divergencias, 0) << c.nome;
  }
}

// On outlines of hundreds of holes, where only the rings near a line are looked at, and on
// ones that are not simple, where GEOS is asked of the rings near the line or of the whole:
// every line as GEOS answers it over each whole outline, and every point as GEOS locates it.
TEST(ToolpathVizinhanca, MesmaRespostaQueOGeosPertoDeMuitosFuros) {
  for (const Folha& f : folhas()) {
    // The owners' questions, and outlines GEOS itself cannot read, are the differential test's.
    if (!f.donos.empty() || !std::all_of(f.contornos.begin(), f.contornos.end(), [](const Polygon& p) { return is_valid(p); }))
      continue;
    SCOPED_TRACE(f.nome);
    const Vizinhanca viz(f.contornos);
    int divergencias = 0;
    for (const std::vector<Point>& linha : linhas_de(f.contornos)) {
      bool esperado = false;
      for (const Polygon& p : f.contornos) esperado = esperado || entra_segundo_geos(p, linha);
      if (viz.atravessa_alguma_peca(linha) != esperado && ++divergencias <= 3)
        ADD_FAILURE() << "(" << linha.front().x << ", " << linha.front().y << ") -> (" << linha.back().x << ", "
                      << linha.back().y << ") deveria " << (esperado ? "" : "não ") << "entrar";
      // A point clear of every edge lies in the outlines GEOS says hold it.
      const Point meio{(linha.front().x + linha.back().x) / 2, (linha.front().y + linha.back().y) / 2};
      std::vector<int> contem;
      bool na_borda = false;
      for (const Polygon& p : f.contornos) {
        na_borda = na_borda || boundary_distance(p, meio) <= 1e-6;
        if (contains_point(p, meio)) contem.push_back(Vizinhanca::NENHUM);
      }
      if (!na_borda) {
        EXPECT_EQ(viz.donos_contendo(meio), contem) << meio.x << " " << meio.y;
      }
    }
    EXPECT_EQ(divergencias, 0);
  }
}

TEST(ToolpathVizinhanca, OrdemEhSempreAPecaMaisProximaEEmEmpateAPrimeira) {
  // Squares on a lattice, so many starts lie at equal distances, some far off on their own.
  std::vector<Placement> pl;
  std::mt19937 gerador(3);
  std::uniform_int_distribution<int> celula(0, 29);
  for (int i = 0; i < 150; ++i) pl.emplace_back(retangulo("Q", 4, 4), celula(gerador) * 10.0, celula(gerador) * 10.0, 0, i);
  pl.emplace_back(retangulo("Q", 4, 4), 900, 900, 0, 150);
  pl.emplace_back(retangulo("Q", 4, 4), 0, 900, 0, 151);
  const NestingConfig cfg = sem_compensacao();
  const ToolPath tp = gerar_toolpath(layout(chapa(1000, 1000), pl), nullptr, &cfg);
  // Placements may overlap on the lattice; each one is still one group, in placement order.
  std::vector<std::pair<Ponto, Ponto>> grupos;  // first start, last end
  std::vector<int> ordem;
  for (const CutContour& c : tp.contornos) {
    ordem.push_back(c.instancia);
    grupos.push_back({c.inicio(), c.fim()});
  }
  ASSERT_EQ(ordem.size(), pl.size());
  std::map<int, Ponto> inicio_de;
  for (std::size_t k = 0; k < ordem.size(); ++k) inicio_de[ordem[k]] = grupos[k].first;
  Ponto aqui{0, 0};
  std::vector<bool> feito(pl.size(), false);
  for (std::size_t k = 0; k < ordem.size(); ++k) {
    int melhor = -1;
    double menor = INFINITY;
    for (int g = 0; g < static_cast<int>(pl.size()); ++g) {
      if (feito[g]) continue;
      const double d = std::hypot(inicio_de[g].x - aqui.x, inicio_de[g].y - aqui.y);
      if (d < menor) {
        menor = d;
        melhor = g;
      }
    }
    ASSERT_EQ(ordem[k], melhor) << "passo " << k;
    feito[melhor] = true;
    aqui = grupos[k].second;
  }
}

}  // namespace
}  // namespace ravelin
