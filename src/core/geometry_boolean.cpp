// Offsets and booleans on Clipper integers; GEOS union for callers that stay in GEOS.
#include <cmath>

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
  if (subject.empty()) return {};
  ClipperLib::Paths subject_paths;
  ClipperLib::Paths clip_paths;
  add_clipper_paths(subject_paths, subject);
  add_clipper_paths(clip_paths, clip);
  ClipperLib::Clipper clipper;
  clipper.AddPaths(subject_paths, ClipperLib::ptSubject, true);
  clipper.AddPaths(clip_paths, ClipperLib::ptClip, true);
  ClipperLib::Paths solution;
  if (!clipper.Execute(op, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
    throw GeometryError("Falha na operação booleana de polígonos.");
  return polygons_from_paths(solution);
}

}  // namespace

std::vector<Polygon> offset_polygon(const Polygon& polygon, double distance_mm,
                                    std::string_view join, double miter_limit,
                                    double arc_tolerance_mm) {
  if (std::abs(distance_mm) < TOL) return {polygon};
  ClipperLib::ClipperOffset offsetter(miter_limit,
                                      std::max(arc_tolerance_mm, 0.0001) * CLIPPER_SCALE);
  offsetter.AddPaths(clipper_paths(polygon), join_type(join), ClipperLib::etClosedPolygon);
  ClipperLib::Paths solution;
  offsetter.Execute(solution, distance_mm * CLIPPER_SCALE);
  std::vector<Polygon> out = polygons_from_paths(solution);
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
  std::size_t best = 0;
  for (std::size_t i = 1; i < pieces.size(); ++i)
    if (area(pieces[i]) > area(pieces[best])) best = i;
  return pieces[best];
}

std::vector<Polygon> union_(const std::vector<Polygon>& polygons) {
  if (polygons.size() <= 1) return polygons;
  return run_boolean(ClipperLib::ctUnion, polygons, {});
}

std::vector<Polygon> difference(const std::vector<Polygon>& subject,
                                const std::vector<Polygon>& clip) {
  if (clip.empty()) return subject;
  return run_boolean(ClipperLib::ctDifference, subject, clip);
}

std::vector<Polygon> intersection(const std::vector<Polygon>& subject,
                                  const std::vector<Polygon>& clip) {
  if (clip.empty()) return {};
  return run_boolean(ClipperLib::ctIntersection, subject, clip);
}

Geometry geos_union(const std::vector<Polygon>& polygons) {
  if (polygons.empty()) return Geometry();
  GeosGeom all = geos_of(Geometry(polygons));
  return geometry_from_geos(
      geos_checked(GEOSUnaryUnion_r(geos_context(), all.get()), "união"));
}

}  // namespace ravelin
