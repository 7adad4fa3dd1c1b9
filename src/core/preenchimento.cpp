#include "core/preenchimento.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "core/cruzamentos.h"
#include "core/exceptions.h"
#include "core/geometry_clipper.h"
#include "core/geos_polygon.h"
#include "core/indice_espacial.h"

namespace ravelin {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

struct Espalhar {
  std::size_t operator()(const IntPoint& p) const {
    return std::hash<cInt>()(p.X) ^ (std::hash<cInt>()(p.Y) * 0x9E3779B97F4A7C15ull);
  }
};

// Clipper's union leaves a ring that touches itself whole (a sunburst's petals come back
// as one ring through the centre); its option to split them compares every pair of points.
// Walking the ring once with the points still open, a point met again closes the loop
// since its first visit.
void lacos(const Path& anel, Paths& saida) {
  std::vector<IntPoint> pilha;
  std::unordered_map<IntPoint, std::size_t, Espalhar> onde;
  auto emitir = [&](std::size_t de) {
    if (pilha.size() - de < 3) return;
    Path laco(pilha.begin() + static_cast<std::ptrdiff_t>(de), pilha.end());
    if (ClipperLib::Area(laco) != 0) saida.push_back(std::move(laco));
  };
  for (const IntPoint& q : anel) {
    auto it = onde.find(q);
    if (it == onde.end()) {
      onde.emplace(q, pilha.size());
      pilha.push_back(q);
      continue;
    }
    const std::size_t i = it->second;
    emitir(i);
    for (std::size_t k = i + 1; k < pilha.size(); ++k) onde.erase(pilha[k]);
    pilha.resize(i + 1);
  }
  emitir(0);
}

// Directions in the order of a turn counter-clockwise from +x, exactly: the points lie in
// the ring's own frame, so their differences and products fit.
bool na_metade_de_baixo(const IntPoint& d) { return d.Y < 0 || (d.Y == 0 && d.X < 0); }
bool antes_no_giro(const IntPoint& a, const IntPoint& b) {
  const bool ma = na_metade_de_baixo(a), mb = na_metade_de_baixo(b);
  if (ma != mb) return mb;
  return static_cast<__int128>(a.X) * b.Y - static_cast<__int128>(a.Y) * b.X > 0;
}

// The boundaries of the fill's faces. The union's rings keep the filled side on their left;
// where several meet at one point, an edge that comes in goes on along the first edge that
// leaves clockwise from it, which bounds the same filled corner: pieces that touch at a point
// come apart, and a gap that touches its piece at two points splits it. A gap that touches its
// piece at one point stays in its boundary, for `lacos` to split off. None when the edges at
// some point do not alternate in and out, as the union's never fail to.
std::optional<Paths> contornos_das_faces(const Paths& aneis) {
  struct Aresta {
    IntPoint de, para;
  };
  std::vector<Aresta> arestas;
  for (const Path& p : aneis)
    for (std::size_t i = 0; i < p.size(); ++i) arestas.push_back({p[i], p[(i + 1) % p.size()]});
  auto direcao = [&](std::size_t e) { return IntPoint(arestas[e].para.X - arestas[e].de.X, arestas[e].para.Y - arestas[e].de.Y); };
  // The edges that leave each point, in the order of their directions.
  std::vector<std::size_t> saindo(arestas.size());
  std::iota(saindo.begin(), saindo.end(), std::size_t{0});
  std::sort(saindo.begin(), saindo.end(), [&](std::size_t a, std::size_t b) {
    const IntPoint &p = arestas[a].de, &q = arestas[b].de;
    if (p.X != q.X || p.Y != q.Y) return p.X < q.X || (p.X == q.X && p.Y < q.Y);
    return antes_no_giro(direcao(a), direcao(b));
  });
  std::unordered_map<IntPoint, std::pair<std::size_t, std::size_t>, Espalhar> de_ponto;
  for (std::size_t i = 0; i < saindo.size();) {
    std::size_t fim = i + 1;
    while (fim < saindo.size() && arestas[saindo[fim]].de == arestas[saindo[i]].de) ++fim;
    de_ponto.emplace(arestas[saindo[i]].de, std::pair{i, fim});
    i = fim;
  }
  std::vector<std::size_t> seguinte(arestas.size());
  std::vector<bool> tomada(arestas.size(), false);
  for (std::size_t e = 0; e < arestas.size(); ++e) {
    const auto it = de_ponto.find(arestas[e].para);
    if (it == de_ponto.end()) return std::nullopt;
    const auto [ini, fim] = it->second;
    std::size_t k = ini;
    if (fim - ini > 1) {
      const IntPoint volta(arestas[e].de.X - arestas[e].para.X, arestas[e].de.Y - arestas[e].para.Y);
      const auto primeiro = saindo.begin() + static_cast<std::ptrdiff_t>(ini);
      const auto pos = std::lower_bound(primeiro, saindo.begin() + static_cast<std::ptrdiff_t>(fim), volta,
                                        [&](std::size_t s, const IntPoint& d) { return antes_no_giro(direcao(s), d); });
      k = (pos == primeiro ? fim : static_cast<std::size_t>(pos - saindo.begin())) - 1;
    }
    if (tomada[saindo[k]]) return std::nullopt;
    tomada[saindo[k]] = true;
    seguinte[e] = saindo[k];
  }
  Paths faces;
  std::vector<bool> visitada(arestas.size(), false);
  for (std::size_t e0 = 0; e0 < arestas.size(); ++e0) {
    if (visitada[e0]) continue;
    Path face;
    for (std::size_t e = e0; !visitada[e]; e = seguinte[e]) {
      visitada[e] = true;
      face.push_back(arestas[e].de);
    }
    faces.push_back(std::move(face));
  }
  return faces;
}

struct Casca {
  Contour anel;
  Polygon so;  // the ring alone
  double area;
  std::vector<Contour> furos;
};

// Each gap goes to the smallest piece whose outline holds a point inside it: pieces are
// nested or apart, and an island inside the gap is smaller than the gap.
void dar_furos(std::vector<Casca>& cascas, std::vector<Contour> furos) {
  std::vector<Bounds> caixas;
  for (const Casca& c : cascas) caixas.push_back(bounds(c.so));
  const IndiceEspacial indice(caixas);
  for (Contour& f : furos) {
    const Polygon so = raw_polygon(f);
    const Point dentro = representative_point(so);
    const double a = area(so);
    Casca* melhor = nullptr;
    indice.visitar(Bounds{dentro.x, dentro.y, dentro.x, dentro.y}, [&](int i) {
      Casca& c = cascas[static_cast<std::size_t>(i)];
      if ((!melhor || c.area < melhor->area) && c.area > a && contains_point(c.so, dentro)) melhor = &c;
    });
    if (melhor) melhor->furos.push_back(std::move(f));
  }
}

}  // namespace

std::vector<Polygon> pedacos_do_preenchimento(const Contour& anel, bool par_impar) {
  if (custo_da_uniao({&anel}, LIMITE_CRUZAMENTOS + 1) > LIMITE_CRUZAMENTOS)
    throw ExcessoDeCruzamentos(LIMITE_CRUZAMENTOS);
  if (anel.empty()) return {};
  // In the ring's own frame: Clipper rounds the points where edges cross to its grid, and
  // copies of one drawing placed anywhere must come out the same, to be grouped as copies.
  Point canto = anel.front();
  for (const Point& p : anel) canto = {std::min(canto.x, p.x), std::min(canto.y, p.y)};
  Contour aberto;
  aberto.reserve(anel.size());
  for (const Point& p : anel) aberto.push_back({p.x - canto.x, p.y - canto.y});
  if (aberto.size() > 1 && aberto.front() == aberto.back()) aberto.pop_back();
  const Path caminho = clipper_path(aberto);
  std::unordered_map<IntPoint, Point, Espalhar> desenhado;  // the drawn points stay as drawn
  for (std::size_t i = 0; i < caminho.size(); ++i) desenhado.emplace(caminho[i], anel[i]);
  ClipperLib::Clipper uniao;
  uniao.AddPath(caminho, ClipperLib::ptSubject, true);
  Paths feitos;
  const auto regra = par_impar ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
  uniao.Execute(ClipperLib::ctUnion, feitos, regra, regra);
  auto como_desenhado = [&](const Path& laco) {
    Contour c;
    c.reserve(laco.size() + 1);
    for (const IntPoint& q : laco) {
      auto it = desenhado.find(q);
      c.push_back(it != desenhado.end() ? it->second
                                        : Point{static_cast<double>(q.X) / CLIPPER_SCALE + canto.x,
                                                static_cast<double>(q.Y) / CLIPPER_SCALE + canto.y});
    }
    return c;
  };
  // Where the faces cannot be traced, the kernel's assembly of the rings keeps every piece too.
  auto como_no_nucleo = [&] {
    std::vector<Polygon> saida;
    for (const Polygon& p : polygons_from_paths(feitos)) saida.push_back(translate(p, canto.x, canto.y));
    return saida;
  };
  const std::optional<Paths> faces = contornos_das_faces(feitos);
  if (!faces) return como_no_nucleo();
  Paths simples;
  for (const Path& f : *faces) lacos(f, simples);
  std::vector<Casca> cascas;
  std::vector<Contour> furos;
  for (const Path& laco : simples) {
    Contour c = como_desenhado(laco);
    if (ClipperLib::Area(laco) > 0) {
      const Polygon so = raw_polygon(c);
      cascas.push_back({std::move(c), so, area(so), {}});
    } else {
      furos.push_back(std::move(c));
    }
  }
  dar_furos(cascas, std::move(furos));
  std::vector<Polygon> saida;
  for (Casca& c : cascas) {
    const Polygon p = c.furos.empty() ? c.so : raw_polygon(c.anel, c.furos);
    if (is_valid(p)) {
      saida.push_back(p);
      continue;
    }
    // The drawn points put back may cross where the grid's did not: the repair keeps every piece.
    const Geometry reparado = with_geos(p, [&](const GEOSGeometry* g) { return repaired({p}, g); });
    for (const Polygon& q : explode(reparado))
      if (area(q) > TOL) saida.push_back(q);
  }
  return saida;
}

}  // namespace ravelin
