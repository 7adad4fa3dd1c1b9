/*
 * Converts contours and polygons in millimetres to Clipper's integer paths and back, and rebuilds
 * polygons with holes from the flat lists of rings that Clipper returns. On the way out each
 * coordinate goes through to_units, which rounds it and throws when it is out of range; on the way
 * back the same scale divides it. Orientation carries the meaning between the two sides: positive
 * area marks a shell, negative area a hole. The last function thins nearly straight runs of points
 * in a path that is already in units. No state is kept between calls.
 */
#include "core/geometry_clipper.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/exceptions.h"
#include "core/geos_polygon.h"
#include "core/numeros.h"

namespace ravelin {
namespace {

// to_units tests against hiRange while the rest of the kernel speaks of MAX_COORD_MM, so the two
// must be one bound: changing the scale or the limit alone stops the build.
static_assert(static_cast<double>(ClipperLib::hiRange) / CLIPPER_SCALE == MAX_COORD_MM);

ClipperLib::cInt to_units(double mm) {
  // nearbyint under the default rounding mode: exact halves go to the even integer.
  const double scaled = std::nearbyint(mm * CLIPPER_SCALE);
  // Written as a negated <= so that NaN, for which every comparison is false, throws as well as
  // infinity and values too large.
  if (!(std::abs(scaled) <= static_cast<double>(ClipperLib::hiRange)))
    throw GeometryError("Coordenada fora do intervalo suportado: " + texto_plano(mm) + " mm.");
  return static_cast<ClipperLib::cInt>(scaled);
}

// Closing point dropped and orientation chosen, in Clipper units: prepare_ring's ring,
// converted as it is read instead of copied first.
ClipperLib::Path prepared_path(const Contour& ring, bool ccw) {
  std::size_t n = ring.size();
  // Closed means equal within TOL on each axis, not bit for bit. A ring of a single point keeps
  // it.
  if (n > 1 && std::abs(ring.back().x - ring.front().x) <= TOL && std::abs(ring.back().y - ring.front().y) <= TOL) --n;
  double a = 0.0;
  if (n >= 3) {
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const Point& p = ring[i];
      const Point& q = ring[(i + 1) % n];
      sum += p.x * q.y - q.x * p.y;
    }
    a = sum / 2.0;
  }
  ClipperLib::Path path;
  path.reserve(n);
  // Reading backwards gives the reversed ring without a second pass. With fewer than three points
  // `a` stays 0 and the input order is kept.
  if ((ccw && a < 0.0) || (!ccw && a > 0.0))
    for (std::size_t i = n; i-- > 0;) path.emplace_back(to_units(ring[i].x), to_units(ring[i].y));
  else
    for (std::size_t i = 0; i < n; ++i) path.emplace_back(to_units(ring[i].x), to_units(ring[i].y));
  return path;
}

}  // namespace

// Shoelace sum, positive when counter-clockwise: (0,0), (2,0), (2,1), (0,1) gives (0 + 2 + 2 + 0)
// / 2 = 2. The modulo closes the ring, and a repeated closing point adds a zero term, so open and
// closed rings measure the same.
double signed_area(const Contour& ring) {
  const std::size_t n = ring.size();
  if (n < 3) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point& a = ring[i];
    const Point& b = ring[(i + 1) % n];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum / 2.0;
}

// The result is open, whatever came in; contour_points relies on this when it appends the first
// point again.
Contour prepare_ring(const Contour& ring, bool ccw) {
  Contour out = ring;
  if (out.size() > 1 && std::abs(out.back().x - out.front().x) <= TOL &&
      std::abs(out.back().y - out.front().y) <= TOL)
    out.pop_back();
  const double a = signed_area(out);
  if ((ccw && a < 0.0) || (!ccw && a > 0.0)) std::reverse(out.begin(), out.end());
  return out;
}

// Keeps points, order and any closing point as given, so a caller that needs an open ring of known
// orientation runs prepare_ring first, as no_fit_polygon does.
ClipperLib::Path clipper_path(const Contour& contour) {
  ClipperLib::Path path;
  path.reserve(contour.size());
  for (const Point& p : contour) path.emplace_back(to_units(p.x), to_units(p.y));
  return path;
}

// The ring comes back open; close_ring must follow before it goes to polygon_data, which takes
// closed rings only.
Contour contour_from_path(const ClipperLib::Path& path) {
  Contour out;
  out.reserve(path.size() + 1);  // room for the closing point
  for (const ClipperLib::IntPoint& p : path)
    out.push_back({static_cast<double>(p.X) / CLIPPER_SCALE, static_cast<double>(p.Y) / CLIPPER_SCALE});
  return out;
}

ClipperLib::Paths clipper_paths(const Polygon& polygon) {
  ClipperLib::Paths paths;
  paths.reserve(1 + polygon.holes().size());
  paths.push_back(prepared_path(polygon.exterior(), true));
  for (const Contour& hole : polygon.holes()) paths.push_back(prepared_path(hole, false));
  return paths;
}

// Appends after whatever `out` already holds. If a coordinate is out of range the exception leaves
// the earlier polygons' paths in `out`.
void add_clipper_paths(ClipperLib::Paths& out, const std::vector<Polygon>& polygons) {
  for (const Polygon& p : polygons) {
    ClipperLib::Paths paths = clipper_paths(p);
    for (auto& path : paths) out.push_back(std::move(path));
  }
}

ClipperPath to_clipper(const Contour& contour) {
  ClipperPath out;
  out.reserve(contour.size());
  for (const Point& p : contour) out.push_back({to_units(p.x), to_units(p.y)});
  return out;
}

Contour from_clipper(const ClipperPath& path) {
  Contour out;
  out.reserve(path.size());
  for (const ClipperPoint& p : path)
    out.push_back({static_cast<double>(p.x) / CLIPPER_SCALE, static_cast<double>(p.y) / CLIPPER_SCALE});
  return out;
}

std::vector<ClipperPath> polygon_to_clipper(const Polygon& polygon) {
  std::vector<ClipperPath> out;
  out.push_back(to_clipper(prepare_ring(polygon.exterior(), true)));
  for (const Contour& hole : polygon.holes()) out.push_back(to_clipper(prepare_ring(hole, false)));
  return out;
}

// The points are already in units, so they are regrouped into Clipper's own type without scaling
// or range check.
std::vector<Polygon> polygons_from_clipper(const std::vector<ClipperPath>& paths) {
  ClipperLib::Paths in;
  in.reserve(paths.size());
  for (const ClipperPath& path : paths) {
    ClipperLib::Path p;
    p.reserve(path.size());
    for (const ClipperPoint& q : path) p.emplace_back(q.x, q.y);
    in.push_back(std::move(p));
  }
  return polygons_from_paths(in);
}

std::vector<Polygon> polygons_from_paths(const ClipperLib::Paths& paths) {
  struct Outer {
    Polygon polygon;
    double area;
    std::vector<Contour> holes;
  };
  std::vector<Outer> outers;
  std::vector<Contour> holes;
  for (const ClipperLib::Path& path : paths) {
    if (path.size() < 3) continue;
    Contour ring = contour_from_path(path);
    const double a = signed_area(ring);
    // Slivers that enclose next to nothing are dropped here, whichever way they turn.
    if (std::abs(a) < TOL) continue;
    close_ring(ring);
    if (a > 0.0) {
      Polygon shell(polygon_data(std::move(ring), {}));
      outers.push_back({std::move(shell), a, {}});
    } else {
      holes.push_back(std::move(ring));
    }
  }
  if (outers.empty()) return {};
  for (Contour& hole : holes) {
    const Polygon hole_polygon(polygon_data(hole, {}));
    // A point strictly inside is used because a vertex of the hole may touch its shell's boundary,
    // where contains_point answers false.
    const Point inside = representative_point(hole_polygon);
    // An island inside the hole also holds that point, but it is smaller than the hole:
    // only a larger ring can be the hole's parent.
    const double hole_area = area(hole_polygon);
    Outer* best = nullptr;
    for (Outer& o : outers) {
      // The smallest shell that qualifies wins: with nested shells of area 100 and 25 around a
      // hole of area 16, the hole goes to the one of 25.
      if ((!best || o.area < best->area) && o.area > hole_area && contains_point(o.polygon, inside))
        best = &o;
    }
    // A hole that no shell contains is discarded.
    if (best) best->holes.push_back(std::move(hole));
  }
  std::vector<Polygon> out;
  out.reserve(outers.size());
  for (Outer& o : outers) {
    Polygon candidate = o.holes.empty() ? o.polygon : Polygon(polygon_data(o.polygon.exterior(), std::move(o.holes)));
    if (is_valid(candidate)) {
      if (area(candidate) > TOL) out.push_back(candidate);
      continue;
    }
    // The repair may split the candidate, so each resulting piece is measured and kept on its own.
    const Geometry fixed =
        with_geos(candidate, [&](const GEOSGeometry* g) { return repaired({candidate}, g); });
    for (const Polygon& piece : explode(fixed))
      if (area(piece) > TOL) out.push_back(piece);
  }
  return out;
}

ClipperLib::Path sem_pontos_alinhados(const ClipperLib::Path& c, double desvio,
                                      const std::function<bool(const ClipperLib::IntPoint&)>& fixo) {
  using ClipperLib::IntPoint;
  const std::size_t m = c.size();
  if (m < 4) return c;
  std::size_t inicio = 0;
  while (inicio < m && !(fixo && fixo(c[inicio]))) ++inicio;
  // Starting at a fixed point keeps it in the output; with none, the first point serves as the
  // start and is kept.
  if (inicio == m) inicio = 0;
  const auto ponto = [&](std::size_t k) { return c[(inicio + k) % m]; };
  ClipperLib::Path out{ponto(0)};
  for (std::size_t a = 0; a < m;) {
    const IntPoint ancora = ponto(a);
    // [menor, maior] is the window of chord directions still allowed, as angles from (rx, ry), the
    // direction of the first point further than `desvio` from the anchor. It starts as the full
    // turn.
    double rx = 0, ry = 0, menor = -std::numbers::pi, maior = std::numbers::pi, antes = 0;
    std::size_t fim = a + 1;
    for (std::size_t j = a + 1; j <= m; ++j) {
      const double dx = static_cast<double>(ponto(j).X - ancora.X), dy = static_cast<double>(ponto(j).Y - ancora.Y);
      const double d = std::hypot(dx, dy);
      if (j > a + 1) {
        if (d < antes) break;
        if (d > desvio && (rx != 0 || ry != 0)) {
          const double angulo = std::atan2(rx * dy - ry * dx, rx * dx + ry * dy);
          if (angulo < menor || angulo > maior) break;
        }
      }
      // Reached only once the tests above have passed. The point right after the anchor skips
      // them, so `fim` moves at least one step and the outer loop ends.
      fim = j;
      antes = d;
      if (j == m || (fixo && fixo(ponto(j)))) break;
      // A nearer point sets no limit, as the chord starts at the anchor, already within `desvio`
      // of it. This also keeps the asin argument below 1.
      if (d > desvio) {
        if (rx == 0 && ry == 0) {
          rx = dx;
          ry = dy;
        }
        const double angulo = std::atan2(rx * dy - ry * dx, rx * dx + ry * dy), folga = std::asin(desvio / d);
        // Each point narrows the window by the angle `desvio` spans at its distance: for desvio 2
        // and d 10, asin(0.2), about 11.5 degrees to either side.
        menor = std::max(menor, angulo - folga);
        maior = std::min(maior, angulo + folga);
      }
    }
    // Index m is the starting point again, already in `out`.
    if (fim < m) out.push_back(ponto(fim));
    a = fim;
  }
  return out;
}

}  // namespace ravelin
