#include "core/geometry_minkowski.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/distancia_2d.h"

namespace ravelin {
namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
using Wide = __int128;

// A neck of the reduced sum's outer ring, in units: two of its edges this close, though this far
// apart along the ring. The rounding of the union opens necks below one unit, which leave their
// sides this close and a hole's whole outline between them.
constexpr double FOLGA_DO_GARGALO = 8.0;
constexpr double SEPARACAO_DO_GARGALO = 1000.0;

Wide cross(const IntPoint& u, const IntPoint& v) {
  return static_cast<Wide>(u.X) * v.Y - static_cast<Wide>(u.Y) * v.X;
}

IntPoint edge(const Path& ring, std::size_t i) {
  const IntPoint& a = ring[i];
  const IntPoint& b = ring[(i + 1) % ring.size()];
  return {b.X - a.X, b.Y - a.Y};
}

// Repeated and collinear vertices removed: the region is the same, and every vertex left
// turns strictly one way or the other.
Path cleaned(const Path& ring) {
  Path out;
  out.reserve(ring.size());
  for (const IntPoint& p : ring)
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  while (out.size() > 1 && out.front() == out.back()) out.pop_back();
  bool changed = true;
  while (changed && out.size() >= 3) {
    changed = false;
    for (std::size_t i = 0; i < out.size() && out.size() >= 3;) {
      const std::size_t n = out.size();
      const IntPoint& prev = out[(i + n - 1) % n];
      const IntPoint& next = out[(i + 1) % n];
      const IntPoint u{out[i].X - prev.X, out[i].Y - prev.Y};
      const IntPoint w{next.X - out[i].X, next.Y - out[i].Y};
      if (cross(u, w) == 0 && static_cast<Wide>(u.X) * w.X + static_cast<Wide>(u.Y) * w.Y >= 0) {
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      } else {
        ++i;
      }
    }
  }
  return out;
}

// For each edge of `edges_of`, the parallelograms (edge, neighbour edge of `vertices_of`)
// at each convex vertex of `vertices_of` whose turn spans the edge's direction.
void mark(const Path& edges_of, const Path& vertices_of, bool edges_first,
          std::vector<char>& keep, std::size_t m_cols) {
  const std::size_t n = edges_of.size();
  const std::size_t m = vertices_of.size();
  for (std::size_t j = 0; j < m; ++j) {
    const std::size_t in = (j + m - 1) % m;
    const IntPoint u = edge(vertices_of, in);
    const IntPoint w = edge(vertices_of, j);
    if (cross(u, w) <= 0) continue;  // reflex vertices carry no boundary
    for (std::size_t i = 0; i < n; ++i) {
      const IntPoint e = edge(edges_of, i);
      if (cross(u, e) < 0 || cross(e, w) < 0) continue;
      for (std::size_t k : {in, j}) {
        const std::size_t row = edges_first ? i : k;
        const std::size_t col = edges_first ? k : i;
        keep[row * m_cols + col] = 1;
      }
    }
  }
}

// Simple on the integer grid: rounding to Clipper units can make a sliver of a valid outline
// cross itself, and the reduced sum holds only for simple rings.
bool simple(const Path& ring) {
  Paths out;
  ClipperLib::SimplifyPolygon(ring, out, ClipperLib::pftNonZero);
  if (out.size() != 1) return false;
  // Twice an area on the grid is a whole number: anything beyond rounding is a crossing.
  const double a = ClipperLib::Area(ring);
  return std::abs(ClipperLib::Area(out[0]) - a) <= std::max(1.0, 1e-12 * std::abs(a));
}


// Two edges of a closed ring that come within `folga` units of each other though the ring
// between them, either way round, is longer than `separacao`: where the swept band is thinner
// than the grid, rounding can open it and join a hole of the band to the outside, and the
// outer ring then runs in and out of that hole past itself. Short edges in a row (a small arc)
// come as close without being a neck.
bool tem_gargalo(const Path& anel, double folga, double separacao) {
  const std::size_t n = anel.size();
  if (n < 4) return false;
  struct Aresta {
    double x0, x1, y0, y1;
    std::size_t i;
  };
  std::vector<Aresta> arestas;
  std::vector<double> percorrido(n + 1, 0.0);  // along the ring up to each vertex
  arestas.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const IntPoint& p = anel[i];
    const IntPoint& q = anel[(i + 1) % n];
    arestas.push_back({static_cast<double>(std::min(p.X, q.X)), static_cast<double>(std::max(p.X, q.X)),
                       static_cast<double>(std::min(p.Y, q.Y)), static_cast<double>(std::max(p.Y, q.Y)), i});
    percorrido[i + 1] = percorrido[i] + std::hypot(static_cast<double>(q.X - p.X), static_cast<double>(q.Y - p.Y));
  }
  const double perimetro = percorrido[n];
  std::sort(arestas.begin(), arestas.end(), [](const Aresta& a, const Aresta& b) { return a.x0 < b.x0; });
  const auto ponto = [&](std::size_t k) {
    return Point{static_cast<double>(anel[k % n].X), static_cast<double>(anel[k % n].Y)};
  };
  std::vector<const Aresta*> ativas;
  for (const Aresta& e : arestas) {
    std::erase_if(ativas, [&](const Aresta* a) { return a->x1 + folga < e.x0; });
    for (const Aresta* a : ativas) {
      if (a->y0 > e.y1 + folga || e.y0 > a->y1 + folga) continue;
      const std::size_t i = std::min(a->i, e.i), j = std::max(a->i, e.i);
      const double entre = std::min(percorrido[j] - percorrido[i + 1], perimetro - (percorrido[j + 1] - percorrido[i]));
      if (entre <= separacao) continue;
      if (distancia2_entre_segmentos(ponto(i), ponto(i + 1), ponto(j), ponto(j + 1)) <= folga * folga) return true;
    }
    ativas.push_back(&e);
  }
  return false;
}

// The largest ring of the sum as the no-fit polygon takes it, after the simplification; null
// when there is none. `positivos` counts the rings of positive area.
const Path* externo(const Paths& simplificada, int* positivos = nullptr) {
  const Path* maior = nullptr;
  double area = 0.0;
  for (const Path& r : simplificada) {
    const double a = ClipperLib::Area(r);
    if (positivos && a > 0) ++*positivos;
    if (!maior || std::abs(a) > area) {
      maior = &r;
      area = std::abs(a);
    }
  }
  return maior;
}

double area_externa(Paths soma) {
  ClipperLib::SimplifyPolygons(soma, ClipperLib::pftNonZero);
  const Path* e = externo(soma);
  return e ? std::abs(ClipperLib::Area(*e)) : 0.0;
}

// The reduced band can miss the outer ring in two ways: it falls apart into pieces that touch
// only at corners (parallel edges make some of its parallelograms flat), or one of its holes
// joins the outside where the band is thinner than the grid, by the union's rounding or by the
// simplification that follows. Either leaves translations that overlap outside the ring.
bool suspeita(Paths soma, double* area) {
  ClipperLib::SimplifyPolygons(soma, ClipperLib::pftNonZero);
  int positivos = 0;
  const Path* e = externo(soma, &positivos);
  *area = e ? std::abs(ClipperLib::Area(*e)) : 0.0;
  return positivos > 1 || (e && tem_gargalo(*e, FOLGA_DO_GARGALO, SEPARACAO_DO_GARGALO));
}

}  // namespace

Paths minkowski_sum(const Path& pattern_in, const Path& path_in) {
  const Path a = cleaned(pattern_in);
  const Path b = cleaned(path_in);
  if (a.size() < 3 || b.size() < 3 || !simple(a) || !simple(b)) {
    Paths solution;
    ClipperLib::MinkowskiSum(pattern_in, path_in, solution, true);
    return solution;
  }
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  std::vector<char> keep(n * m, 0);  // (edge i of a, edge k of b)
  mark(a, b, true, keep, m);
  mark(b, a, false, keep, m);

  Paths quads;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < m; ++k) {
      if (!keep[i * m + k]) continue;
      const IntPoint& a0 = a[i];
      const IntPoint& a1 = a[(i + 1) % n];
      const IntPoint& b0 = b[k];
      const IntPoint& b1 = b[(k + 1) % m];
      Path quad{{a0.X + b0.X, a0.Y + b0.Y},
                {a1.X + b0.X, a1.Y + b0.Y},
                {a1.X + b1.X, a1.Y + b1.Y},
                {a0.X + b1.X, a0.Y + b1.Y}};
      if (!ClipperLib::Orientation(quad)) ClipperLib::ReversePath(quad);
      quads.push_back(std::move(quad));
    }
  }
  ClipperLib::Clipper clipper;
  clipper.AddPaths(quads, ClipperLib::ptSubject, true);
  Paths solution;
  clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  double area = 0.0;
  if (!suspeita(solution, &area)) return solution;
  // Clipper's full sweep decides; where it agrees, the reduced sum stays, vertex for vertex.
  Paths cheia;
  ClipperLib::MinkowskiSum(pattern_in, path_in, cheia, true);
  return area_externa(cheia) > area * (1.0 + 1e-7) ? cheia : solution;
}

}  // namespace ravelin
