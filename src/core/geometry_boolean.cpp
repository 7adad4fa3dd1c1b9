// Offsets and booleans on Clipper integers; GEOS union for callers that stay in GEOS.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/anel_convexo.h"
#include "core/exceptions.h"
#include "core/geometry_clipper.h"
#include "core/geos_polygon.h"
#include "core/numeros.h"

namespace ravelin {
namespace {

ClipperLib::JoinType join_type(std::string_view join) {
  if (join == "miter") return ClipperLib::jtMiter;
  if (join == "square") return ClipperLib::jtSquare;
  return ClipperLib::jtRound;
}

std::vector<Polygon> run_boolean(ClipperLib::ClipType op, const std::vector<Polygon>& subject,
                                 const std::vector<Polygon>& clip) {
  // Nothing to work on gives nothing, whatever the operation. Union passes all its polygons as
  // subject and leaves the clip list empty, so this test must look at the subject alone.
  if (subject.empty()) return {};
  ClipperLib::Paths subject_paths;
  ClipperLib::Paths clip_paths;
  add_clipper_paths(subject_paths, subject);
  add_clipper_paths(clip_paths, clip);
  ClipperLib::Clipper clipper;
  clipper.AddPaths(subject_paths, ClipperLib::ptSubject, true);
  clipper.AddPaths(clip_paths, ClipperLib::ptClip, true);
  ClipperLib::Paths solution;
  // Non-zero filling keeps an area covered by two subject outlines of the same direction (winding
  // 2), where even-odd filling would cut it out.
  if (!clipper.Execute(op, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
    throw GeometryError("Falha na operação booleana de polígonos.");
  return polygons_from_paths(solution);
}

// The area a simple ring shares with a strictly convex one (both closed): the ring cut by each
// edge of the convex one (Sutherland-Hodgman), in a few steps a point instead of a sweep. Where
// the ring is not convex the cut may leave edges running back along each other, which enclose
// nothing.
double area_cortada_por_convexo(const Contour& a, const Contour& b) {
  // Both rings lose their closing point and turn counter-clockwise. The side test below depends on
  // that direction for the cutting ring: run clockwise, it would keep the outside instead.
  Contour cortado = prepare_ring(a, true), proximo;
  const Contour faca = prepare_ring(b, true);
  // Each pass cuts what the previous one left by the line through one edge of the convex ring, and
  // the loop stops early once nothing is left.
  for (std::size_t i = 0; i < faca.size() && !cortado.empty(); ++i) {
    const Point p = faca[i], q = faca[(i + 1) % faca.size()];
    // Cross product of the edge with the vector to the point: positive to the left of the edge,
    // which is inside a counter-clockwise ring, and 0 on its line.
    auto lado = [&](Point r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    proximo.clear();
    for (std::size_t k = 0; k < cortado.size(); ++k) {
      const Point r = cortado[k], t = cortado[(k + 1) % cortado.size()];
      const double lr = lado(r), lt = lado(t);
      if (lr >= 0) proximo.push_back(r);
      // A crossing is added only when the ends lie strictly on opposite sides. A point exactly on
      // the line was already kept by the test above, so it is not added twice, and the divisor
      // below cannot be 0.
      if ((lr > 0 && lt < 0) || (lr < 0 && lt > 0)) {
        // Fraction of the way from r to t at which the line is met: lr = 3 and lt = -1 give 3 / 4
        // = 0.75.
        const double f = lr / (lr - lt);
        proximo.push_back({r.x + f * (t.x - r.x), r.y + f * (t.y - r.y)});
      }
    }
    std::swap(cortado, proximo);
  }
  // A remainder of fewer than 3 points measures 0, and a slightly negative sum from rounding is
  // raised to 0.
  return std::max(0.0, signed_area(cortado));
}

}  // namespace

std::vector<Polygon> offset_polygon(const Polygon& polygon, double distance_mm,
                                    std::string_view join, double miter_limit,
                                    double arc_tolerance_mm) {
  // A distance this small is under a thousandth of a Clipper unit, so the same polygon handle is
  // returned without a trip through the integer grid.
  if (std::abs(distance_mm) < TOL) return {polygon};
  // The arc tolerance is a length and is scaled: 0.01 mm becomes 100 units, and the floor of
  // 0.0001 mm is one unit. The miter limit is a ratio and stays unscaled.
  ClipperLib::ClipperOffset offsetter(miter_limit,
                                      std::max(arc_tolerance_mm, 0.0001) * CLIPPER_SCALE);
  offsetter.AddPaths(clipper_paths(polygon), join_type(join), ClipperLib::etClosedPolygon);
  ClipperLib::Paths solution;
  offsetter.Execute(solution, distance_mm * CLIPPER_SCALE);
  std::vector<Polygon> out = polygons_from_paths(solution);
  // Only an inward offset that leaves nothing throws here; an empty result for a positive distance
  // is returned as an empty list, which offset_single then rejects.
  if (out.empty() && distance_mm < 0.0)
    throw DegenerateGeometryError("Offset de " + texto_fixo(distance_mm, 3) +
                                  " mm consumiu toda a geometria (a compensação é maior que a "
                                  "própria peça).");
  return out;
}

Polygon offset_single(const Polygon& polygon, double distance_mm, std::string_view join,
                      double miter_limit, double arc_tolerance_mm) {
  std::vector<Polygon> pieces =
      offset_polygon(polygon, distance_mm, join, miter_limit, arc_tolerance_mm);
  if (pieces.empty())
    throw DegenerateGeometryError("Offset de " + texto_fixo(distance_mm, 3) +
                                  " mm não produziu geometria válida.");
  // An inward offset can split a part at a narrow neck. The largest piece wins, the first one on
  // equal areas, and the others are dropped.
  std::size_t best = 0;
  for (std::size_t i = 1; i < pieces.size(); ++i)
    if (area(pieces[i]) > area(pieces[best])) best = i;
  return pieces[best];
}

std::vector<Polygon> union_(const std::vector<Polygon>& polygons) {
  // A single polygon comes back as the same handle, not passed through Clipper.
  if (polygons.size() <= 1) return polygons;
  return run_boolean(ClipperLib::ctUnion, polygons, {});
}

std::vector<Polygon> difference(const std::vector<Polygon>& subject,
                                const std::vector<Polygon>& clip) {
  // With nothing to take away the subject returns untouched, so overlapping subject outlines stay
  // separate here, though run_boolean would merge them.
  if (clip.empty()) return subject;
  return run_boolean(ClipperLib::ctDifference, subject, clip);
}

double area_da_intersecao(const Polygon& a, const Polygon& b) {
  const Bounds &ba = a.data()->box, &bb = b.data()->box;
  // Boxes apart share no area, which spares the costlier work below. The comparisons are strict,
  // so boxes that merely touch go on and are measured.
  if (ba.maxx < bb.minx || bb.maxx < ba.minx || ba.maxy < bb.miny || bb.maxy < ba.miny) return 0.0;
  // Cut by a convex outline, the other's rings each give their common area: its holes lie
  // inside its exterior, apart from each other.
  for (const auto& [faca, outro] : {std::pair{&a, &b}, std::pair{&b, &a}})
    if (faca->holes().empty() && estritamente_convexo(faca->exterior())) {
      // The exterior's share comes first, then each hole's share is taken off: a 10 x 10 square
      // with a 4 x 4 hole, wholly under the cutting outline, gives 100 - 16 = 84.
      double comum = area_cortada_por_convexo(outro->exterior(), faca->exterior());
      for (const Contour& f : outro->holes()) comum -= area_cortada_por_convexo(f, faca->exterior());
      return std::max(0.0, comum);
    }
  ClipperLib::Clipper clipper;
  clipper.AddPaths(clipper_paths(a), ClipperLib::ptSubject, true);
  clipper.AddPaths(clipper_paths(b), ClipperLib::ptClip, true);
  ClipperLib::Paths comum;
  if (!clipper.Execute(ClipperLib::ctIntersection, comum, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
    throw GeometryError("Falha na operação booleana de polígonos.");
  double soma = 0.0;
  // Clipper's area is signed and hole paths come out negative, so the plain sum already leaves the
  // holes out.
  for (const ClipperLib::Path& p : comum) soma += ClipperLib::Area(p);
  // An area carries the scale twice: 100,000,000 square units make 1 mm².
  return std::max(0.0, soma / (CLIPPER_SCALE * CLIPPER_SCALE));
}

std::vector<Polygon> intersection(const std::vector<Polygon>& subject,
                                  const std::vector<Polygon>& clip) {
  if (clip.empty()) return {};
  return run_boolean(ClipperLib::ctIntersection, subject, clip);
}

// The result may hold several polygons, since it is returned without going through sanitize, which
// would keep only one.
Geometry geos_union(const std::vector<Polygon>& polygons) {
  if (polygons.empty()) return Geometry();
  GeosGeom all = geos_of(Geometry(polygons));
  return geometry_from_geos(
      geos_checked(GEOSUnaryUnion_r(geos_context(), all.get()), "união"));
}

}  // namespace ravelin
