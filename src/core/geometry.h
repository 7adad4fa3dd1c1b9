#pragma once
// Polygon geometry in millimetres: GEOS for predicates, validity and measures, Clipper
// (integers, mm x CLIPPER_SCALE) for offsets, booleans and Minkowski sums. Y up, angles in
// degrees counter-clockwise, outer rings counter-clockwise and holes clockwise.
//
// No GEOS or Clipper header here: this header is included everywhere. Code that needs the
// GEOS form of a polygon includes core/geos_polygon.h.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace ravelin {

inline constexpr double CLIPPER_SCALE = 10000.0;
// The largest coordinate magnitude the kernel holds: Clipper's integer range at CLIPPER_SCALE.
inline constexpr double MAX_COORD_MM = 4611686018427387903.0 / CLIPPER_SCALE;
// Largest coordinate or size, in millimetres, of what is read from a file (a drawing's point,
// a sheet's width, a placement): half the kernel's range, so that the span of an outline built
// from such points, the mirror of one, and a part placed at such a point stay within it.
inline constexpr double LIMITE_COORDENADA_MM = MAX_COORD_MM / 2;
inline bool coordenada_utilizavel(double v) { return v >= -LIMITE_COORDENADA_MM && v <= LIMITE_COORDENADA_MM; }
inline constexpr double TOL = 1e-7;
inline constexpr double TOUCH_TOL = 1e-4;
inline constexpr double EDGE_DIR_TOL_DEG = 0.5;

struct Point {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const Point&, const Point&) = default;
};

using Contour = std::vector<Point>;

struct Bounds {
  double minx = 0.0;
  double miny = 0.0;
  double maxx = 0.0;
  double maxy = 0.0;
  double width() const { return maxx - minx; }
  double height() const { return maxy - miny; }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// One Clipper integer point (mm x CLIPPER_SCALE); paths are lists of them.
struct ClipperPoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
  friend bool operator==(const ClipperPoint&, const ClipperPoint&) = default;
};
using ClipperPath = std::vector<ClipperPoint>;

struct PolygonData;

// Immutable shared handle to a polygon (shell + holes). Rings are stored closed, as GEOS
// keeps them (last point equal to the first). Area, bounds and perimeter are computed once
// when the value is built; the GEOS form is built once, on first use, and shared by every
// thread. "The same polygon" is handle identity (`is`); `==` compares the coordinates.
// A default-constructed handle holds no polygon: only `operator bool` may be asked of it.
class Polygon {
 public:
  Polygon() = default;
  explicit Polygon(std::shared_ptr<const PolygonData> data) : data_(std::move(data)) {}

  explicit operator bool() const { return data_ != nullptr; }
  bool is(const Polygon& other) const { return data_ == other.data_; }
  friend bool operator==(const Polygon& a, const Polygon& b);

  const Contour& exterior() const;
  const std::vector<Contour>& holes() const;
  bool empty() const;  // a polygon without any shell point (only GEOS can make one)

  const std::shared_ptr<const PolygonData>& data() const { return data_; }

 private:
  std::shared_ptr<const PolygonData> data_;
};

// Polygonal geometry: empty, one polygon or several (the result of a GEOS union, a repair,
// or WKB read from outside).
class Geometry {
 public:
  Geometry() = default;
  Geometry(Polygon polygon);  // NOLINT: a polygon is a geometry
  explicit Geometry(std::vector<Polygon> polygons) : polygons_(std::move(polygons)) {}

  bool empty() const;  // no polygon with any point
  const std::vector<Polygon>& polygons() const { return polygons_; }

 private:
  std::vector<Polygon> polygons_;
};

// --- Conversions to and from Clipper -------------------------------------------------
ClipperPath to_clipper(const Contour& contour);
Contour from_clipper(const ClipperPath& path);
std::vector<ClipperPath> polygon_to_clipper(const Polygon& polygon);
std::vector<Polygon> polygons_from_clipper(const std::vector<ClipperPath>& paths);

// Ring preparation: closing point dropped, orientation made counter-clockwise (ccw true)
// or clockwise; a ring of signed area exactly 0 is never reversed.
Contour prepare_ring(const Contour& ring, bool ccw);
double signed_area(const Contour& ring);  // shoelace; fewer than 3 points give 0

// --- Construction and repair ---------------------------------------------------------
Polygon make_polygon(const Contour& shell, const std::vector<Contour>& holes = {});
Polygon rectangle(double width_mm, double height_mm, Point origin = {0.0, 0.0});
// The rings as given (closed if needed), neither checked nor repaired: for outlines read
// from outside that go through `sanitize` next.
Polygon raw_polygon(const Contour& shell, const std::vector<Contour>& holes = {});
bool is_valid(const Polygon& polygon);
Polygon sanitize(const Geometry& geometry);
std::vector<Polygon> explode(const Geometry& geometry);
Polygon simplify(const Polygon& polygon, double tolerance_mm);

// --- Moves and measures --------------------------------------------------------------
Polygon translate(const Polygon& polygon, double dx, double dy);
Polygon rotate(const Polygon& polygon, double angle_deg, Point origin = {0.0, 0.0});
// origin "center" (centre of the bounding box) or "centroid"; another word is a
// std::invalid_argument.
Polygon rotate(const Polygon& polygon, double angle_deg, std::string_view origin);
std::pair<Polygon, Point> move_to_origin(const Polygon& polygon);

Bounds bounds(const Polygon& polygon);
Bounds bounds(const Geometry& geometry);  // InvalidPolygonError "Geometria vazia." if empty
std::pair<double, double> size(const Polygon& polygon);
std::pair<double, double> size(const Geometry& geometry);
double area(const Polygon& polygon);
double area(const Geometry& geometry);
double total_area(const std::vector<Polygon>& polygons);
double perimeter(const Polygon& polygon);
Polygon bounding_box_polygon(const Polygon& polygon);
Polygon bounding_box_polygon(const Geometry& geometry);
bool is_rectangle(const Polygon& polygon, double tolerance_mm = 1e-6);
std::vector<Contour> contour_points(const Polygon& polygon, bool close = true);

struct PolygonSignature {
  Contour shell;
  std::vector<Contour> holes;
  friend bool operator==(const PolygonSignature&, const PolygonSignature&) = default;
};
PolygonSignature polygon_signature(const Polygon& polygon, int decimals = 4);

double distance_between(const Polygon& a, const Polygon& b);
// Centre of mass of the area, holes taken out.
Point centroid(const Polygon& polygon);
// A point guaranteed to lie inside the polygon (GEOS point on surface).
Point representative_point(const Polygon& polygon);
// Strictly inside: a point on the outline is not contained.
bool contains_point(const Polygon& polygon, Point p);
// Every point of `b` lies in `a` or on its outline.
bool covers(const Polygon& a, const Polygon& b);
// Distance from the point to the nearest ring (outer or hole) of the polygon.
double boundary_distance(const Polygon& polygon, Point p);

// --- Offsets and booleans (Clipper) --------------------------------------------------
// join: "round", "miter" or "square"; any other text means round.
std::vector<Polygon> offset_polygon(const Polygon& polygon, double distance_mm,
                                    std::string_view join = "round", double miter_limit = 2.0,
                                    double arc_tolerance_mm = 0.01);
Polygon offset_single(const Polygon& polygon, double distance_mm, std::string_view join = "round",
                      double miter_limit = 2.0, double arc_tolerance_mm = 0.01);
// `union` is a C++ keyword.
std::vector<Polygon> union_(const std::vector<Polygon>& polygons);
std::vector<Polygon> difference(const std::vector<Polygon>& subject,
                                const std::vector<Polygon>& clip);
std::vector<Polygon> intersection(const std::vector<Polygon>& subject,
                                  const std::vector<Polygon>& clip);
Geometry geos_union(const std::vector<Polygon>& polygons);
// The area two outlines share, measured on Clipper's grid without building a polygon of it:
// cheap enough to ask of every pair of outlines whose boxes meet.
double area_da_intersecao(const Polygon& a, const Polygon& b);

// --- Nesting geometry ----------------------------------------------------------------
std::optional<Polygon> no_fit_polygon(const Polygon& fixed, const Polygon& moving);
// (tx_min, ty_min, tx_max, ty_max) of the translations that keep the part in the area.
std::optional<Bounds> inner_fit_rectangle(const Polygon& part, double sheet_width_mm,
                                          double sheet_height_mm, Point origin = {0.0, 0.0});
std::vector<double> edge_aligned_angles(const Polygon& polygon, int limit = 8);
bool fits_within(const Polygon& part, double width_mm, double height_mm, bool allow_rotation);
bool polygons_overlap(const Polygon& a, const Polygon& b, double tolerance_mm = TOUCH_TOL);
// The area two outlines share, in the exact coordinates the nesting tests overlap in (Clipper's
// grid only where GEOS's overlay gives up).
double area_em_comum(const Polygon& a, const Polygon& b);

// --- Well-known binary (two-dimensional, little-endian, no SRID) -----------------------
std::vector<std::uint8_t> to_wkb(const Polygon& polygon);
// Either byte order; a polygon or multipolygon (or a collection of them), not repaired.
// Bytes that are no WKB raise GeometryError.
Geometry geometry_from_wkb(const std::vector<std::uint8_t>& bytes);

}  // namespace ravelin
