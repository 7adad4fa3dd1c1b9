#include "nesting/kerf.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <tuple>

#include "core/aneis_proximos.h"
#include "core/anel_convexo.h"
#include "core/distancia_2d.h"
#include "core/exceptions.h"
#include "core/geometry_data.h"
#include "core/nesting_config.h"
#include "core/part.h"

namespace ravelin {

namespace {

constexpr double LIMITE_INFLACAO_MM = 1e-7;

// Largest distance from the original ring's vertices to the chord that replaced them, the
// simplified ring's vertices being a subsequence of the original's (Douglas–Peucker keeps
// vertices), traced from `inicio`, the first vertex of the original equal to the simplified
// ring's first. Absent when the simplified ring cannot be traced in the original.
std::optional<double> desvio_do_anel(const Contour& original, const Contour& simplificado, std::size_t inicio) {
  const std::size_t n = original.size(), m = simplificado.size();
  if (m == 0 || n == 0) return std::nullopt;
  double desvio = 0.0;
  std::size_t k = inicio;
  for (std::size_t s = 0; s < m; ++s) {
    const Point a = simplificado[s], b = simplificado[(s + 1) % m];
    std::size_t passos = 0;
    std::size_t j = (k + 1) % n;
    while (!(original[j] == b)) {
      desvio = std::max(desvio, distancia_ponto_segmento(original[j], a, b));
      j = (j + 1) % n;
      if (++passos > n) return std::nullopt;
    }
    k = j;
  }
  return k == inicio ? std::optional<double>(desvio) : std::nullopt;
}

// Mitre joins keep a rectangle a rectangle and never come out smaller than a round
// offset (past the limit the corner is squared, tangent to the round one).
Polygon crescer(const Polygon& p, double distancia, const Part& part) {
  try {
    return offset_single(p, distancia, "miter", 2.0);
  } catch (const GeometryError& e) {
    throw DegenerateGeometryError("Falha ao aplicar kerf na peça '" + part.nome + "': " + e.what());
  }
}

}  // namespace

namespace {

// The simplified polygon with how far the original lies outside it (see simplificar_medindo).
SimplificacaoMedida medir_simplificacao(const Polygon& polygon, const Polygon& s) {
  if (s.is(polygon) || s == polygon) return {polygon, 0.0};
  const std::vector<Contour> originais = contour_points(polygon, false);
  // Every original vertex by position, then ring, then place in the ring: a simplified ring is
  // traced in the rings that hold its first point, in ring order, from the first such vertex
  // of each, so the match costs a search, never a walk over every ring.
  struct Vertice {
    Point p;
    std::size_t anel, k;
  };
  auto antes = [](const Vertice& a, const Vertice& b) {
    return std::tie(a.p.x, a.p.y, a.anel, a.k) < std::tie(b.p.x, b.p.y, b.anel, b.k);
  };
  std::vector<Vertice> indice;
  for (std::size_t a = 0; a < originais.size(); ++a)
    for (std::size_t k = 0; k < originais[a].size(); ++k) indice.push_back({originais[a][k], a, k});
  std::sort(indice.begin(), indice.end(), antes);
  double desvio = 0.0;
  for (const Contour& anel : contour_points(s, false)) {
    std::optional<double> d;
    if (!anel.empty()) {
      const Point p0 = anel[0];
      auto it = std::lower_bound(indice.begin(), indice.end(), Vertice{p0, 0, 0}, antes);
      for (; !d && it != indice.end() && it->p == p0; ++it)
        if (it == indice.begin() || !(std::prev(it)->p == p0 && std::prev(it)->anel == it->anel))
          d = desvio_do_anel(originais[it->anel], anel, it->k);
    }
    if (!d) return {polygon, 0.0};
    desvio = std::max(desvio, *d);
  }
  return {s, desvio};
}

}  // namespace

SimplificacaoMedida simplificar_medindo(const Polygon& polygon, double tolerancia_mm) {
  if (!(tolerancia_mm > 0.0)) return {polygon, 0.0};
  return medir_simplificacao(polygon, simplify(polygon, tolerancia_mm));
}

namespace {

Bounds caixa_dos_aneis(const std::vector<Contour>& aneis) {
  const Point p0 = aneis.front().front();
  Bounds b{p0.x, p0.y, p0.x, p0.y};
  for (const Contour& a : aneis)
    for (const Point& p : a) b = {std::min(b.minx, p.x), std::min(b.miny, p.y), std::max(b.maxx, p.x), std::max(b.maxy, p.y)};
  return b;
}

bool caixas_tocam(const Bounds& a, const Bounds& b) {
  return a.minx <= b.maxx && b.minx <= a.maxx && a.miny <= b.maxy && b.miny <= a.maxy;
}

// The place of a point along a Z curve over the box: groups near each other come near in it.
std::uint64_t ordem_z(Point p, const Bounds& em) {
  auto passo = [](double t) {
    const double f = std::clamp(t, 0.0, 1.0) * 65535.0;
    std::uint64_t v = static_cast<std::uint64_t>(f);
    v = (v | (v << 8)) & 0x00FF00FFu;
    v = (v | (v << 4)) & 0x0F0F0F0Fu;
    v = (v | (v << 2)) & 0x33333333u;
    return (v | (v << 1)) & 0x55555555u;
  };
  const double w = em.width() > 0 ? em.width() : 1.0, h = em.height() > 0 ? em.height() : 1.0;
  return passo((p.x - em.minx) / w) | (passo((p.y - em.miny) / h) << 1);
}

// Groups of holes prepared in one polygon, inside a box far from them: at most this many, and
// no two whose boxes meet, so that the kernel's work on the polygon is its rings' own.
constexpr std::size_t GRUPOS_POR_LOTE = 32;
constexpr std::size_t PONTOS_POR_LOTE = 4096;

// A piece of the outline prepared on its own. In a piece whose rings are each a group of its
// own, far from the others and from the box, a strictly convex ring is simplified as GEOS
// would simplify it, without GEOS (anel_convexo.h).
struct Pedaco {
  Polygon poligono;
  bool aneis_isolados = false;
};

bool todos_convexos(const Polygon& p) {
  if (!estritamente_convexo(p.exterior())) return false;
  return std::all_of(p.holes().begin(), p.holes().end(), [](const Contour& f) { return estritamente_convexo(f); });
}

Polygon simplificar_pedaco(const Pedaco& pedaco, double tolerancia_mm) {
  if (!pedaco.aneis_isolados || !todos_convexos(pedaco.poligono)) return simplify(pedaco.poligono, tolerancia_mm);
  std::vector<Contour> furos;
  furos.reserve(pedaco.poligono.holes().size());
  for (const Contour& f : pedaco.poligono.holes()) furos.push_back(simplificar_anel_convexo(f, tolerancia_mm));
  return Polygon(polygon_data(simplificar_anel_convexo(pedaco.poligono.exterior(), tolerancia_mm), std::move(furos)));
}

// The outline in pieces prepared each on its own: the exterior with the holes that come near
// it, then the groups of holes near each other, which stay apart through both simplifications
// (distancia_de_agrupar), so that each piece comes out as it would in the whole outline.
std::vector<Pedaco> pedacos_do_contorno(const Polygon& contorno, double tolerancia_mm) {
  const std::vector<Contour>& furos = contorno.holes();
  if (furos.empty()) return {{contorno}};
  std::vector<const Contour*> aneis{&contorno.exterior()};
  for (const Contour& f : furos) aneis.push_back(&f);
  std::vector<std::size_t> grupo(aneis.size());
  if (tolerancia_mm > 0.0)
    grupo = grupos_de_aneis(aneis, distancia_de_agrupar(tolerancia_mm)).grupo;
  else
    for (std::size_t i = 0; i < grupo.size(); ++i) grupo[i] = i;
  std::vector<std::vector<Contour>> membros(aneis.size());
  for (std::size_t i = 1; i < aneis.size(); ++i) membros[grupo[i]].push_back(*aneis[i]);
  if (membros[0].size() == furos.size()) return {{contorno}};
  std::vector<Pedaco> pedacos{{Polygon(polygon_data(contorno.exterior(), std::move(membros[0])))}};
  struct Grupo {
    std::size_t indice;
    Bounds caixa;
    std::uint64_t ordem;
    bool isolado;  // a ring on its own
  };
  std::vector<Grupo> grupos;
  const Bounds todo = bounds(contorno);
  for (std::size_t i = 1; i < membros.size(); ++i) {
    if (membros[i].empty()) continue;
    const Bounds c = caixa_dos_aneis(membros[i]);
    grupos.push_back({i, c, ordem_z({(c.minx + c.maxx) / 2, (c.miny + c.maxy) / 2}, todo), membros[i].size() == 1});
  }
  std::stable_sort(grupos.begin(), grupos.end(), [](const Grupo& a, const Grupo& b) { return a.ordem < b.ordem; });
  const double margem = 1.0 + 4 * tolerancia_mm;
  struct Lote {
    std::vector<Contour> aneis;
    std::vector<Bounds> caixas;
    std::size_t pontos = 0;
  };
  Lote lotes[2];  // rings on their own, groups of several
  auto fechar = [&](Lote& lote, bool isolados) {
    if (lote.aneis.empty()) return;
    const Bounds b = caixa_dos_aneis(lote.aneis);
    Contour caixa{{b.minx - margem, b.miny - margem}, {b.maxx + margem, b.miny - margem}, {b.maxx + margem, b.maxy + margem},
                  {b.minx - margem, b.maxy + margem}, {b.minx - margem, b.miny - margem}};
    pedacos.push_back({Polygon(polygon_data(std::move(caixa), std::move(lote.aneis))), isolados});
    lote = Lote();
  };
  for (const Grupo& g : grupos) {
    Lote& lote = lotes[g.isolado ? 0 : 1];
    std::size_t seus = 0;
    for (const Contour& a : membros[g.indice]) seus += a.size();
    const bool cabe = lote.caixas.size() < GRUPOS_POR_LOTE && lote.pontos + seus <= PONTOS_POR_LOTE &&
                      std::none_of(lote.caixas.begin(), lote.caixas.end(), [&](const Bounds& c) { return caixas_tocam(c, g.caixa); });
    if (!cabe) fechar(lote, g.isolado);
    for (Contour& a : membros[g.indice]) lote.aneis.push_back(std::move(a));
    lote.caixas.push_back(g.caixa);
    lote.pontos += seus;
  }
  fechar(lotes[0], true);
  fechar(lotes[1], false);
  return pedacos;
}

// The exterior piece with the holes of every piece.
Polygon juntar(const std::vector<Pedaco>& pedacos) {
  if (pedacos.size() == 1) return pedacos.front().poligono;
  std::vector<Contour> furos;
  for (const Pedaco& p : pedacos) furos.insert(furos.end(), p.poligono.holes().begin(), p.poligono.holes().end());
  return Polygon(polygon_data(pedacos.front().poligono.exterior(), std::move(furos)));
}

}  // namespace

Polygon inflar_para_nesting(const Part& part, const NestingConfig& config) {
  const double s = config.simplificacao_mm;
  std::vector<Pedaco> pedacos = pedacos_do_contorno(part.geometry(), s);
  // Every piece grows by the same distance, the outline's: the inflation and the largest
  // deviation of any ring.
  auto simplificar = [&](double tolerancia) {
    double desvio = 0.0;
    if (!(tolerancia > 0.0)) return desvio;
    for (Pedaco& p : pedacos) {
      SimplificacaoMedida m = medir_simplificacao(p.poligono, simplificar_pedaco(p, tolerancia));
      p.poligono = std::move(m.polygon);
      desvio = std::max(desvio, m.desvio_mm);
    }
    return desvio;
  };
  const double distancia = config.inflacao_mm() + simplificar(s);
  if (distancia <= LIMITE_INFLACAO_MM) return juntar(pedacos);
  for (Pedaco& p : pedacos) p.poligono = crescer(p.poligono, distancia, part);
  if (!(s > 0.0)) return juntar(pedacos);
  const double desvio_final = simplificar(s / 2);
  if (desvio_final <= LIMITE_INFLACAO_MM) return juntar(pedacos);
  for (Pedaco& p : pedacos) p.poligono = crescer(p.poligono, desvio_final, part);
  return juntar(pedacos);
}

std::vector<Polygon> compensar_contorno_para_corte(const Polygon& poly, double kerf_mm,
                                                   KerfCompensationMode modo) {
  if (modo != KerfCompensationMode::SOFTWARE || kerf_mm <= LIMITE_INFLACAO_MM) return {poly};
  try {
    std::vector<Polygon> r = offset_de_corte(poly, kerf_mm / 2, kerf_mm);
    if (r.empty()) return {poly};  // never cut nothing
    return r;
  } catch (const DegenerateGeometryError&) {
    return {poly};
  }
}

}  // namespace ravelin
