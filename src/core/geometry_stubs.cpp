// Temporary: every function links and throws until its implementation lands.
#include <stdexcept>

#include "core/geometry.h"

namespace ravelin {
namespace {
// The [[noreturn]] mark lets a stub with a return type end in this call without a return
// statement. No made-up value can reach a caller, since control leaves by std::logic_error.
[[noreturn]] void ainda_nao() { throw std::logic_error("geometry: not implemented yet"); }
}  // namespace

// The parameter types must match the declaration in core/geometry.h. A different type would define
// a new overload and leave the declared function unresolved at link time. When a real definition
// is added elsewhere, its stub has to go in the same change, or the linker finds two definitions.
ClipperPath to_clipper(const Contour&) { ainda_nao(); }
Contour from_clipper(const ClipperPath&) { ainda_nao(); }
std::vector<ClipperPath> polygon_to_clipper(const Polygon&) { ainda_nao(); }
std::vector<Polygon> polygons_from_clipper(const std::vector<ClipperPath>&) { ainda_nao(); }
Contour prepare_ring(const Contour&, bool) { ainda_nao(); }
double signed_area(const Contour&) { ainda_nao(); }
Polygon make_polygon(const Contour&, const std::vector<Contour>&) { ainda_nao(); }
Polygon rectangle(double, double, Point) { ainda_nao(); }
Polygon raw_polygon(const Contour&, const std::vector<Contour>&) { ainda_nao(); }
// The yes-or-no functions throw as well, so a caller never mistakes a stub for the answer false.
bool is_valid(const Polygon&) { ainda_nao(); }
Polygon sanitize(const Geometry&) { ainda_nao(); }
std::vector<Polygon> explode(const Geometry&) { ainda_nao(); }
Polygon simplify(const Polygon&, double) { ainda_nao(); }
Polygon translate(const Polygon&, double, double) { ainda_nao(); }
Polygon rotate(const Polygon&, double, Point) { ainda_nao(); }
// This overload differs from the one above only in its third argument, text instead of a Point, so
// both need a definition of their own.
Polygon rotate(const Polygon&, double, std::string_view) { ainda_nao(); }
std::pair<Polygon, Point> move_to_origin(const Polygon&) { ainda_nao(); }
Bounds bounds(const Polygon&) { ainda_nao(); }
Bounds bounds(const Geometry&) { ainda_nao(); }
std::pair<double, double> size(const Polygon&) { ainda_nao(); }
std::pair<double, double> size(const Geometry&) { ainda_nao(); }
double area(const Polygon&) { ainda_nao(); }
double area(const Geometry&) { ainda_nao(); }
double total_area(const std::vector<Polygon>&) { ainda_nao(); }
double perimeter(const Polygon&) { ainda_nao(); }
Polygon bounding_box_polygon(const Polygon&) { ainda_nao(); }
Polygon bounding_box_polygon(const Geometry&) { ainda_nao(); }
bool is_rectangle(const Polygon&, double) { ainda_nao(); }
std::vector<Contour> contour_points(const Polygon&, bool) { ainda_nao(); }
PolygonSignature polygon_signature(const Polygon&, int) { ainda_nao(); }
double distance_between(const Polygon&, const Polygon&) { ainda_nao(); }
Point representative_point(const Polygon&) { ainda_nao(); }
bool contains_point(const Polygon&, Point) { ainda_nao(); }
double boundary_distance(const Polygon&, Point) { ainda_nao(); }
std::vector<Polygon> offset_polygon(const Polygon&, double, std::string_view, double, double) {
  ainda_nao();
}
Polygon offset_single(const Polygon&, double, std::string_view, double, double) { ainda_nao(); }
// The trailing underscore is needed because union is a C++ keyword.
std::vector<Polygon> union_(const std::vector<Polygon>&) { ainda_nao(); }
std::vector<Polygon> difference(const std::vector<Polygon>&, const std::vector<Polygon>&) {
  ainda_nao();
}
std::vector<Polygon> intersection(const std::vector<Polygon>&, const std::vector<Polygon>&) {
  ainda_nao();
}
Geometry geos_union(const std::vector<Polygon>&) { ainda_nao(); }
// The exception is distinct from an empty optional: a caller that tests for nullopt does not get
// that far.
std::optional<Polygon> no_fit_polygon(const Polygon&, const Polygon&) { ainda_nao(); }
std::optional<Bounds> inner_fit_rectangle(const Polygon&, double, double, Point) { ainda_nao(); }
std::vector<double> edge_aligned_angles(const Polygon&, int) { ainda_nao(); }
bool fits_within(const Polygon&, double, double, bool) { ainda_nao(); }
bool polygons_overlap(const Polygon&, const Polygon&, double) { ainda_nao(); }
std::vector<std::uint8_t> to_wkb(const Polygon&) { ainda_nao(); }
Geometry geometry_from_wkb(const std::vector<std::uint8_t>&) { ainda_nao(); }

}  // namespace ravelin
