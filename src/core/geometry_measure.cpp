// Moves and measures. Measures read the value computed when the polygon was built;
// only predicates that need topology go to GEOS.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "core/distancia_2d.h"
#include "core/exceptions.h"
#include "core/geos_polygon.h"
#include "core/numeros.h"

namespace ravelin {
namespace {

// Maps every ring point by point in the same order. Equal first and last points map to equal
// points, so closed rings stay closed, and polygon_data computes area and box afresh for the moved
// rings.
template <class F>
Polygon transformed(const Polygon& polygon, F&& f) {
  auto move = [&](const Contour& ring) {
    Contour out;
    out.reserve(ring.size());
    for (const Point& p : ring) out.push_back(f(p));
    return out;
  };
  std::vector<Contour> holes;
  holes.reserve(polygon.holes().size());
  for (const Contour& hole : polygon.holes()) holes.push_back(move(hole));
  return Polygon(polygon_data(move(polygon.exterior()), std::move(holes)));
}

// Leaves out the last point, which in a closed ring repeats the first. The size test before
// reserve matters because size() - 1 would wrap around on an empty ring.
Contour rounded(const Contour& ring, int decimals) {
  Contour out;
  if (ring.size() > 1) out.reserve(ring.size() - 1);
  for (std::size_t i = 0; i + 1 < ring.size(); ++i)
    out.push_back({arredondar(ring[i].x, decimals), arredondar(ring[i].y, decimals)});
  return out;
}

}  // namespace

// Centre of the area as GEOS measures it, holes taken out; for a concave or holed polygon it may
// lie outside the material, unlike representative_point.
Point centroid(const Polygon& polygon) {
  return with_geos(polygon, [](const GEOSGeometry* g) {
    GEOSContextHandle_t h = geos_context();
    GeosGeom c = geos_checked(GEOSGetCentroid_r(h, g), "centroide");
    Point p;
    if (!GEOSGeomGetX_r(h, c.get(), &p.x) || !GEOSGeomGetY_r(h, c.get(), &p.y))
      geos_fail("centroide");
    return p;
  });
}

Polygon translate(const Polygon& polygon, double dx, double dy) {
  // Whether every sum is exact (Knuth's two-sum leaves no error): then the moved rings are the
  // same figure, and GEOS, whose predicates are exact, finds them valid or not alike.
  bool exato = true;
  // The error term is zero only when nothing was lost. For v = 1.5, d = 2: s = 3.5, dd = 2, and
  // both differences are 0. For v = 1, d = 2^60 the sum swallows v and the term is 1, so `exato`
  // turns false and stays false for the whole polygon.
  auto somar = [&](double v, double d) {
    const double s = v + d, dd = s - v;
    exato = exato && (v - (s - dd)) + (d - dd) == 0.0;
    return s;
  };
  Polygon movido = transformed(polygon, [&](Point p) { return Point{somar(p.x, dx), somar(p.y, dy)}; });
  // A move changes nothing of what checking the outline costs: a part read and moved to the
  // origin is not measured twice, nor, moved exactly, checked twice.
  const PolygonData& antes = *polygon.data();
  movido.data()->tratavel.store(antes.tratavel.load(std::memory_order_relaxed), std::memory_order_relaxed);
  // After an inexact move `valid` keeps its initial -1, since rounding may have made edges touch
  // or cross. A source still at -1 passes on just that, not yet known.
  if (exato) movido.data()->valid.store(antes.valid.load(std::memory_order_relaxed), std::memory_order_relaxed);
  return movido;
}

Polygon rotate(const Polygon& polygon, double angle_deg, Point origin) {
  const double r = mod_piso(angle_deg, 360.0);
  // No rotation hands back the same polygon, with whatever has already been computed for it.
  if (r == 0.0) return polygon;
  // Quarter turns are exact: no cos(90°) = 6e-17 noise in the coordinates.
  double c;
  double s;
  if (r == 90.0) {
    c = 0.0, s = 1.0;
  } else if (r == 180.0) {
    c = -1.0, s = 0.0;
  } else if (r == 270.0) {
    c = 0.0, s = -1.0;
  } else {
    const double rad = r * std::numbers::pi / 180.0;
    c = std::cos(rad);
    s = std::sin(rad);
  }
  const double ox = origin.x;
  const double oy = origin.y;
  return transformed(polygon, [&](Point p) {
    // Turns counter-clockwise about the origin: with origin (10,10) and 90 degrees, (12,10) has x
    // = 2, y = 0 and lands on (10,12).
    const double x = p.x - ox;
    const double y = p.y - oy;
    return Point{ox + c * x - s * y, oy + s * x + c * y};
  });
}

// "center" is the middle of the bounding box, "centroid" the centre of the area; they differ for
// most asymmetric shapes. Another name throws, even when the angle is zero.
Polygon rotate(const Polygon& polygon, double angle_deg, std::string_view origin) {
  if (origin == "center") {
    const Bounds& b = polygon.data()->box;
    return rotate(polygon, angle_deg, Point{(b.minx + b.maxx) / 2.0, (b.miny + b.maxy) / 2.0});
  }
  if (origin == "centroid") {
    // Tested before calling centroid, so that a null rotation costs no GEOS work.
    if (mod_piso(angle_deg, 360.0) == 0.0) return polygon;
    return rotate(polygon, angle_deg, centroid(polygon));
  }
  throw std::invalid_argument("rotate: origin must be a point, \"center\" or \"centroid\"");
}

// Also returns the shift that was applied, for callers that must map back: a box whose minimum is
// (5,-3) gives the offset (-5,3), and subtracting it restores the old position up to rounding.
std::pair<Polygon, Point> move_to_origin(const Polygon& polygon) {
  const Bounds& b = polygon.data()->box;
  const Point offset{-b.minx, -b.miny};
  return {translate(polygon, offset.x, offset.y), offset};
}

Bounds bounds(const Polygon& polygon) { return polygon.data()->box; }

// Union of the boxes of all pieces. An empty geometry has no box and throws, and so do the size
// and bounding_box_polygon overloads built on this one.
Bounds bounds(const Geometry& geometry) {
  const std::vector<Polygon> pieces = explode(geometry);
  if (pieces.empty()) throw InvalidPolygonError("Geometria vazia.");
  Bounds b = bounds(pieces[0]);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const Bounds& o = pieces[i].data()->box;
    b = {std::min(b.minx, o.minx), std::min(b.miny, o.miny), std::max(b.maxx, o.maxx),
         std::max(b.maxy, o.maxy)};
  }
  return b;
}

std::pair<double, double> size(const Polygon& polygon) {
  const Bounds& b = polygon.data()->box;
  return {b.maxx - b.minx, b.maxy - b.miny};
}

std::pair<double, double> size(const Geometry& geometry) {
  const Bounds b = bounds(geometry);
  return {b.maxx - b.minx, b.maxy - b.miny};
}

double area(const Polygon& polygon) { return polygon.data()->area; }

double area(const Geometry& geometry) { return total_area(geometry.polygons()); }

// Null handles count as zero. Areas are simply added, so a region shared by two polygons counts
// twice.
double total_area(const std::vector<Polygon>& polygons) {
  double sum = 0.0;
  for (const Polygon& p : polygons)
    if (p) sum += area(p);
  return sum;
}

double perimeter(const Polygon& polygon) { return perimetro(*polygon.data()); }

Polygon bounding_box_polygon(const Polygon& polygon) {
  const Bounds& b = polygon.data()->box;
  return rectangle(b.maxx - b.minx, b.maxy - b.miny, {b.minx, b.miny});
}

Polygon bounding_box_polygon(const Geometry& geometry) {
  const Bounds b = bounds(geometry);
  return rectangle(b.maxx - b.minx, b.maxy - b.miny, {b.minx, b.miny});
}

// Decides by area alone: an outline without holes that fills its own bounding box is a rectangle.
// One turned off the axes fails, because its box is larger.
bool is_rectangle(const Polygon& polygon, double tolerance_mm) {
  if (!polygon.holes().empty()) return false;
  const auto [w, h] = size(polygon);
  const double box_area = w * h;
  // The negated comparisons also reject a NaN size.
  if (!(w > 0.0) || !(h > 0.0) || box_area <= TOL) return false;
  // The tolerance bounds a difference of areas. The relative part takes over on large boxes: 10000
  // by 10000 allows 1e8 * 1e-9 = 0.1.
  return std::abs(box_area - area(polygon)) <= std::max(tolerance_mm, box_area * 1e-9);
}

// Exterior first and counter-clockwise, then the holes clockwise. With `close` the first point is
// repeated at the end and an empty ring is left out; without it an empty ring stays as an empty
// entry.
std::vector<Contour> contour_points(const Polygon& polygon, bool close) {
  std::vector<Contour> out;
  auto add = [&](const Contour& ring, bool ccw) {
    Contour prepared = prepare_ring(ring, ccw);
    if (close) {
      if (prepared.empty()) return;
      prepared.push_back(prepared.front());
    }
    out.push_back(std::move(prepared));
  };
  add(polygon.exterior(), true);
  for (const Contour& hole : polygon.holes()) add(hole, false);
  return out;
}

// Start vertex, direction and hole order are taken as stored, so the same figure listed from
// another vertex gives a different signature.
PolygonSignature polygon_signature(const Polygon& polygon, int decimals) {
  PolygonSignature sig;
  sig.shell = rounded(polygon.exterior(), decimals);
  for (const Contour& hole : polygon.holes()) sig.holes.push_back(rounded(hole, decimals));
  return sig;
}

// Zero when the polygons touch or overlap.
double distance_between(const Polygon& a, const Polygon& b) {
  return with_geos(a, b, [](const GEOSGeometry* ga, const GEOSGeometry* gb) {
    double d = 0.0;
    if (!GEOSDistance_r(geos_context(), ga, gb, &d)) geos_fail("distância");
    return d;
  });
}

Point representative_point(const Polygon& polygon) {
  return with_geos(polygon, [](const GEOSGeometry* g) {
    GEOSContextHandle_t h = geos_context();
    GeosGeom pt = geos_checked(GEOSPointOnSurface_r(h, g), "ponto interior");
    Point p;
    // An empty polygon yields an empty point, which has no coordinates to read and is reported as
    // a failure.
    if (GEOSisEmpty_r(h, pt.get()) == 1 || !GEOSGeomGetX_r(h, pt.get(), &p.x) ||
        !GEOSGeomGetY_r(h, pt.get(), &p.y))
      geos_fail("ponto interior");
    return p;
  });
}

bool contains_point(const Polygon& polygon, Point p) {
  const Bounds& b = polygon.data()->box;
  // Points on the box edge are refused too: they can be at best on the boundary, which GEOS's
  // "contains" does not count as inside.
  if (p.x <= b.minx || p.x >= b.maxx || p.y <= b.miny || p.y >= b.maxy) return false;
  return with_prepared(polygon, [&](const GEOSPreparedGeometry* prep) {
    GEOSContextHandle_t h = geos_context();
    GeosGeom pt = geos_checked(GEOSGeom_createPointFromXY_r(h, p.x, p.y), "ponto");
    const char r = GEOSPreparedContains_r(h, prep, pt.get());
    // GEOS predicates answer 0 or 1, and 2 when they fail; a failure must not pass for a plain no.
    if (r == 2) geos_fail("contém");
    return r == 1;
  });
}

// Unlike contains_point, shared boundary counts here, so only a box that sticks out is refused
// early and equal boxes go on to GEOS.
bool covers(const Polygon& a, const Polygon& b) {
  const Bounds &ba = a.data()->box, &bb = b.data()->box;
  if (bb.minx < ba.minx || bb.maxx > ba.maxx || bb.miny < ba.miny || bb.maxy > ba.maxy) return false;
  return with_prepared(a, b, [](const GEOSPreparedGeometry* prep, const GEOSGeometry* g) {
    const char r = GEOSPreparedCovers_r(geos_context(), prep, g);
    if (r == 2) geos_fail("cobre");
    return r == 1;
  });
}

// Distance to the nearest edge of any ring, holes included, without a sign for inside or outside.
// The pairs (i - 1, i) reach every edge because the rings are closed; infinity is left when there
// is no edge.
double boundary_distance(const Polygon& polygon, Point p) {
  double best = std::numeric_limits<double>::infinity();
  auto ring = [&](const Contour& c) {
    for (std::size_t i = 1; i < c.size(); ++i) best = std::min(best, distancia_ponto_segmento(p, c[i - 1], c[i]));
  };
  ring(polygon.exterior());
  for (const Contour& hole : polygon.holes()) ring(hole);
  return best;
}

}  // namespace ravelin
