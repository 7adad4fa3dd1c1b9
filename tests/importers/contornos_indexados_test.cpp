// The indexed joining and nesting give exactly what the plain scans gave: the scans, as
// they were first written, run beside them on random drawings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

#include "core/exceptions.h"
#include "core/preenchimento.h"
#include "importers/contornos.h"

namespace ravelin {
namespace referencia {

// The joining and nesting as first written (plain scans).
namespace {

double distancia(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Each point is measured against the last kept one, not its neighbour in the input, so a run of
// tiny steps still leaves a point once the drift passes a tenth of the tolerance. The 1e-9 floor
// makes tolerance 0 drop exact repeats too.
Contour limpar(const Contour& caminho, double tolerancia) {
  const double minimo = std::max(tolerancia / 10.0, 1e-9);
  Contour limpo;
  limpo.reserve(caminho.size());
  for (const auto& p : caminho)
    if (limpo.empty() || distancia(p, limpo.back()) > minimo) limpo.push_back(p);
  return limpo;
}

// Two points never count as closed, however near they lie; a short segment has to stay open so
// that it can still be joined.
bool pontas_juntas(const Contour& c, double tolerancia) {
  return c.size() >= 3 && distancia(c.front(), c.back()) <= tolerancia;
}

// Joins `outro` to the chain when one of their ends meets, in the fixed order of tests.
bool juntar_ao(Contour& cadeia, const Contour& outro, double tol) {
  // The order of the four tests decides the result when several ends meet, so it must match the
  // code under test. In this first case the chain keeps its own end and skips the first point of
  // `outro`, so the joint appears once.
  if (distancia(cadeia.back(), outro.front()) <= tol) {
    cadeia.insert(cadeia.end(), outro.begin() + 1, outro.end());
  } else if (distancia(cadeia.back(), outro.back()) <= tol) {
    cadeia.insert(cadeia.end(), outro.rbegin() + 1, outro.rend());
  } else if (distancia(cadeia.front(), outro.back()) <= tol) {
    // Joining at the front builds a new contour with `outro` first. Here the chain loses its first
    // point and the joint takes the coordinates of `outro`, which matters when the ends meet only
    // within the tolerance.
    Contour novo(outro);
    novo.insert(novo.end(), cadeia.begin() + 1, cadeia.end());
    cadeia = std::move(novo);
  } else if (distancia(cadeia.front(), outro.front()) <= tol) {
    Contour novo(outro.rbegin(), outro.rend());
    novo.insert(novo.end(), cadeia.begin() + 1, cadeia.end());
    cadeia = std::move(novo);
  } else {
    return false;
  }
  return true;
}

}  // namespace

ContornosEncadeados encadear_segmentos(const std::vector<Contour>& caminhos, double tolerancia_mm) {
  ContornosEncadeados saida;
  std::vector<Contour> pendentes;
  for (const auto& bruto : caminhos) {
    Contour c = limpar(bruto, tolerancia_mm);
    if (c.size() < 2) continue;
    if (pontas_juntas(c, tolerancia_mm)) {
      // A path that arrives closed loses its last point only when it repeats the first within TOL.
      // A wider gap that is still inside the tolerance keeps both points.
      if (distancia(c.front(), c.back()) <= TOL) c.pop_back();
      saida.fechados.push_back(std::move(c));
    } else {
      pendentes.push_back(std::move(c));
    }
  }
  while (!pendentes.empty()) {
    // Chains start from the last pending path, so open chains come out roughly from the end of the
    // input to its start.
    Contour cadeia = std::move(pendentes.back());
    pendentes.pop_back();
    while (!pontas_juntas(cadeia, tolerancia_mm)) {
      // The predicate changes the chain: when it returns true the join is already done, and
      // find_if stops there. The path is then erased and the scan restarts from the first one,
      // since the chain has a new end. Erasing keeps the order of the rest, which settles later
      // ties.
      auto achado = std::find_if(pendentes.begin(), pendentes.end(),
                                 [&](const Contour& outro) { return juntar_ao(cadeia, outro, tolerancia_mm); });
      if (achado == pendentes.end()) break;
      pendentes.erase(achado);
    }
    if (pontas_juntas(cadeia, tolerancia_mm)) {
      // A chain that closes by joining drops its last point whatever the gap, unlike a path that
      // was closed on arrival.
      cadeia.pop_back();
      saida.fechados.push_back(std::move(cadeia));
    } else {
      saida.abertos.push_back(std::move(cadeia));
    }
  }
  return saida;
}

namespace {

struct Candidato {
  Polygon poligono;
  double area = 0.0;
  std::size_t ordem = 0;  // contour order
  // Index in the input; the pieces of one crossing contour share it, which lets them nest in each
  // other when holes are off.
  std::size_t contorno = 0;
  int profundidade = 0;
  std::optional<std::size_t> pai;  // contour order of the parent
};

// A contour as it is, or when it crosses itself the outlines and gaps of its winding's pieces,
// when a piece is large enough.
std::vector<Polygon> pedacos(const Contour& c, double area_minima) {
  const Polygon bruto = raw_polygon(c);
  if (is_valid(bruto)) return {bruto};
  std::vector<Polygon> out;
  for (const Polygon& p : pedacos_do_preenchimento(c)) {
    if (area(p) < area_minima) continue;
    // Outline and gaps leave as separate rings without holes. The nesting by depth later puts a
    // gap back as a hole of its outline.
    out.push_back(raw_polygon(p.exterior()));
    for (const Contour& f : p.holes())
      if (area(raw_polygon(f)) >= area_minima) out.push_back(raw_polygon(f));
  }
  return out;
}

}  // namespace

PoligonosMontados montar_poligonos(const std::vector<Contour>& fechados, bool furos_como_furos,
                                   double area_minima_mm2) {
  PoligonosMontados saida;
  std::vector<Candidato> candidatos;
  for (std::size_t k = 0; k < fechados.size(); ++k) {
    const auto& c = fechados[k];
    std::vector<Polygon> ps;
    // Fewer than three points, or a ring the geometry code throws on, leaves `ps` empty, and the
    // contour is counted as discarded below.
    if (c.size() >= 3) try {
        ps = pedacos(c, area_minima_mm2);
      } catch (const RavelinError&) {
      }
    if (ps.empty() || area(ps[0]) < area_minima_mm2) {
      ++saida.descartados;
      continue;
    }
    for (const Polygon& p : ps) candidatos.push_back({p, area(p), candidatos.size(), k, 0, std::nullopt});
  }
  std::vector<std::size_t> por_area(candidatos.size());
  for (std::size_t i = 0; i < por_area.size(); ++i) por_area[i] = i;
  // Largest first, so a container comes before what it holds and its depth is already known. Equal
  // areas keep the input order: of two identical contours, the later one nests in the earlier.
  std::stable_sort(por_area.begin(), por_area.end(),
                   [&](std::size_t a, std::size_t b) { return candidatos[a].area > candidatos[b].area; });
  for (std::size_t k = 0; k < por_area.size(); ++k) {
    Candidato& c = candidatos[por_area[k]];
    const Point dentro = representative_point(c.poligono);
    // Walking back from the nearest larger area to the largest, the first hit is the smallest
    // container, hence the direct parent. Areas 6000, 707 and 100, one inside the other, get
    // depths 0, 1 and 2.
    for (std::size_t j = k; j-- > 0;) {
      const Candidato& maior = candidatos[por_area[j]];
      // Without holes, only the rings of one contour nest, in each other.
      if (!furos_como_furos && maior.contorno != c.contorno) continue;
      if (contains_point(maior.poligono, dentro)) {
        c.pai = maior.ordem;
        c.profundidade = maior.profundidade + 1;
        break;
      }
    }
  }
  for (const auto& c : candidatos) {
    // Even depth is material and odd depth is a gap, which is emitted only as a hole of its
    // parent. Depth 2 is therefore a new part inside a hole.
    if (c.profundidade % 2 != 0) continue;
    std::vector<Contour> furos;
    for (const auto& f : candidatos)
      if (f.pai == c.ordem && f.profundidade % 2 != 0) furos.push_back(f.poligono.exterior());
    if (furos.empty()) {
      saida.contornos.push_back(c.poligono);
      continue;
    }
    // Holes that cross the outline or each other are cut from it, every piece kept.
    const Polygon bruto = raw_polygon(c.poligono.exterior(), furos);
    if (is_valid(bruto)) {
      saida.contornos.push_back(bruto);
      continue;
    }
    std::vector<Polygon> buracos;
    for (const Contour& f : furos) buracos.push_back(raw_polygon(f));
    bool algum = false;
    for (const Polygon& p : difference({raw_polygon(c.poligono.exterior())}, buracos))
      if (area(p) >= area_minima_mm2) saida.contornos.push_back(p), algum = true;
    // Counted only when cutting the holes leaves no piece of the least area.
    if (!algum) ++saida.descartados;
  }
  return saida;
}

}  // namespace referencia

namespace {

std::vector<Contour> segmentos_ao_acaso(std::mt19937_64& gerador, int n) {
  // Ends on a coarse lattice with a little noise: many meet, some almost meet.
  std::uniform_int_distribution<int> grade(0, 6);
  std::uniform_real_distribution<double> ruido(-0.03, 0.03);
  std::uniform_int_distribution<int> pontos(2, 4);
  std::vector<Contour> out;
  for (int i = 0; i < n; ++i) {
    Contour c;
    const int k = pontos(gerador);
    // Two ends on the same lattice node differ by up to 0.06 on each axis, so about 0.085 at most,
    // while different nodes are almost 10 apart.
    for (int j = 0; j < k; ++j) c.push_back({grade(gerador) * 10 + ruido(gerador), grade(gerador) * 10 + ruido(gerador)});
    out.push_back(c);
  }
  return out;
}

TEST(ContornosIndexados, EncadearIgualAVarreduraSimples) {
  std::mt19937_64 gerador(20260807);
  for (int rodada = 0; rodada < 300; ++rodada) {
    const auto caminhos = segmentos_ao_acaso(gerador, 1 + rodada % 40);
    // At 0.05 some ends on one node meet and others miss, at 0 only equal points meet, and at 1.5
    // all ends on one node do.
    for (double tol : {0.05, 0.0, 1.5}) {
      const auto novo = encadear_segmentos(caminhos, tol);
      const auto antigo = referencia::encadear_segmentos(caminhos, tol);
      // Order and coordinates must agree, not just the shapes: choosing another partner among
      // several candidates already fails here.
      ASSERT_EQ(novo.fechados, antigo.fechados) << rodada << " " << tol;
      ASSERT_EQ(novo.abertos, antigo.abertos) << rodada << " " << tol;
    }
  }
}

TEST(ContornosIndexados, MontarIgualAVarreduraSimples) {
  std::mt19937_64 gerador(7);
  std::uniform_real_distribution<double> pos(0, 300), lado(0.5, 120);
  std::uniform_int_distribution<int> forma(0, 2);
  for (int rodada = 0; rodada < 25; ++rodada) {
    std::vector<Contour> fechados;
    // From 5 contours in the first round to 53 in the last, crowded enough to overlap and nest.
    for (int i = 0; i < 5 + 2 * rodada; ++i) {
      const double x = pos(gerador), y = pos(gerador), w = lado(gerador), h = lado(gerador);
      switch (forma(gerador)) {
        case 0: fechados.push_back({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}); break;
        case 1: {
          Contour c;
          for (int k = 0; k < 24; ++k) c.push_back({x + w * std::cos(k * M_PI / 12), y + w * std::sin(k * M_PI / 12)});
          fechados.push_back(c);
          break;
        }
        default: fechados.push_back({{x, y}, {x + w, y + h}, {x + w, y}, {x, y + h}});  // a bow tie, rebuilt
      }
    }
    for (bool furos : {true, false}) {
      const auto novo = montar_poligonos(fechados, furos, 1.0);
      const auto antigo = referencia::montar_poligonos(fechados, furos, 1.0);
      ASSERT_EQ(novo.descartados, antigo.descartados) << rodada;
      // Stops the test on a different count, so the loop below can index both results.
      ASSERT_EQ(novo.contornos.size(), antigo.contornos.size()) << rodada;
      for (std::size_t i = 0; i < novo.contornos.size(); ++i) {
        EXPECT_EQ(novo.contornos[i].exterior(), antigo.contornos[i].exterior()) << rodada << " " << i;
        EXPECT_EQ(novo.contornos[i].holes(), antigo.contornos[i].holes()) << rodada << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace ravelin
