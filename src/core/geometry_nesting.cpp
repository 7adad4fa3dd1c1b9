// Nesting geometry: no-fit polygons, inner-fit rectangles, rotation candidates, fit and
// overlap tests.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "core/exceptions.h"
#include "core/geometry_clipper.h"
#include "core/geometry_minkowski.h"
#include "core/geos_polygon.h"
#include "core/numeros.h"

namespace ravelin {
namespace {

// An area in units carries the scale twice, hence the square. The sign follows the ring's
// orientation.
double path_area(const ClipperLib::Path& path) {
  return ClipperLib::Area(path) / (CLIPPER_SCALE * CLIPPER_SCALE);
}

// Overlap area by Clipper, for the rare inputs on which the GEOS overlay gives up.
double clipper_overlap_area(const Polygon& a, const Polygon& b) {
  return total_area(intersection({a}, {b}));
}

}  // namespace

// Sums the fixed outline with the moving one negated, which gives the translations of `moving`
// that make the two overlap. A fixed square 0..10 and a moving one 0..2 give -2..10 on each axis:
// a shift of 10 only touches. Holes play no part, as only exteriors are read.
std::optional<Polygon> no_fit_polygon(const Polygon& fixed, const Polygon& moving) {
  Contour pattern = prepare_ring(moving.exterior(), true);
  // Negating both coordinates is a half turn, so the ring stays counter-clockwise as minkowski_sum
  // expects.
  for (Point& p : pattern) p = {-p.x, -p.y};
  ClipperLib::Path pattern_path = clipper_path(pattern);
  ClipperLib::Path fixed_path = clipper_path(prepare_ring(fixed.exterior(), true));
  if (pattern_path.size() < 3 || fixed_path.size() < 3) return std::nullopt;

  ClipperLib::Paths sum = minkowski_sum(pattern_path, fixed_path);
  if (sum.empty()) return std::nullopt;
  ClipperLib::SimplifyPolygons(sum, ClipperLib::pftNonZero);

  const ClipperLib::Path* best = nullptr;
  double best_area = 0.0;
  for (const ClipperLib::Path& ring : sum) {
    if (ring.size() < 3) continue;
    // The outer ring is the one of largest area whatever its sign; the other rings of the sum are
    // dropped. `best` points into `sum`, which must not change until the shell is copied out.
    const double a = std::abs(path_area(ring));
    if (!best || a > best_area) {
      best = &ring;
      best_area = a;
    }
  }
  if (!best || best_area <= TOL) return std::nullopt;
  Contour shell = contour_from_path(*best);
  close_ring(shell);
  Polygon nfp(polygon_data(std::move(shell), {}));
  if (!is_valid(nfp)) return sanitize(nfp);
  return nfp;
}

// Range of translations that keep the part's box on the sheet. With the sheet 100 wide from x = 0
// and a box from 10 to 40, tx runs from -10 to 60.
std::optional<Bounds> inner_fit_rectangle(const Polygon& part, double sheet_width_mm,
                                          double sheet_height_mm, Point origin) {
  const Bounds& b = part.data()->box;
  const double tx_min = origin.x - b.minx;
  const double ty_min = origin.y - b.miny;
  const double tx_max = origin.x + sheet_width_mm - b.maxx;
  const double ty_max = origin.y + sheet_height_mm - b.maxy;
  if (tx_max < tx_min - TOL || ty_max < ty_min - TOL) return std::nullopt;
  // A part up to TOL too large passes the test above with max below min; the range then collapses
  // to a single value instead of being inverted.
  return Bounds{tx_min, ty_min, std::max(tx_max, tx_min), std::max(ty_max, ty_min)};
}

// Candidate rotations in order of preference: the quarter turns, then those that lay the longest
// edge directions along an axis.
std::vector<double> edge_aligned_angles(const Polygon& polygon, int limit) {
  std::vector<double> angles;
  std::set<long long> keys;
  auto add = [&](double a) {
    const double r = std::fmod(std::fmod(a, 360.0) + 360.0, 360.0);
    // Angles equal to a hundredth of a degree are one candidate, and the rounded value is what is
    // returned.
    const auto key = static_cast<long long>(arredondar(r * 100.0));
    if (keys.insert(key).second) angles.push_back(static_cast<double>(key) / 100.0);
  };
  for (double a : {0.0, 90.0, 180.0, 270.0}) add(a);

  // Directions live on a circle of period 90: average them as angles (scaled by 4 onto a
  // full turn), so that 89.99 and 0.01 average to 0, not 45.
  struct Bucket {
    double length = 0.0;
    double c = 0.0;
    double s = 0.0;
  };
  std::vector<Bucket> buckets(180);
  const Contour& ring = polygon.exterior();
  const std::size_t n = ring.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point& a = ring[i];
    const Point& b = ring[(i + 1) % n];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // Also skips the zero-length edge from the closing point back to the first.
    if (len <= TOL) continue;
    const double d = mod_piso(std::atan2(b.y - a.y, b.x - a.x) * 180.0 / std::numbers::pi, 90.0);
    const auto k = static_cast<long long>(arredondar(d / EDGE_DIR_TOL_DEG));
    // The wrap keeps a direction rounded up to the end of the range inside the table.
    Bucket& bucket = buckets[static_cast<std::size_t>(((k % 180) + 180) % 180)];
    const double t = d * 4.0 * std::numbers::pi / 180.0;
    bucket.length += len;
    bucket.c += len * std::cos(t);
    bucket.s += len * std::sin(t);
  }
  std::vector<std::pair<double, double>> ranked;
  for (const Bucket& b : buckets) {
    if (b.length <= TOL) continue;
    double mean = mod_piso(std::atan2(b.s, b.c) * 180.0 / std::numbers::pi / 4.0, 90.0);
    // Snap the round-off of an axis direction, so that its rotations stay quarter turns.
    if (std::abs(mean) < 1e-9 || std::abs(mean - 90.0) < 1e-9) mean = 0.0;
    ranked.emplace_back(b.length, mean);
  }
  // Longest total length first; equal lengths fall back to the larger angle, so the order does not
  // depend on the bucket.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& x, const auto& y) { return x > y; });
  for (const auto& [length, d] : ranked) {
    (void)length;
    if (static_cast<int>(angles.size()) >= limit) break;
    // Turning by -d brings the edge onto an axis: direction 30 gives 330, 60, 150 and 240.
    for (double q : {0.0, 90.0, 180.0, 270.0}) add(-d + q);
  }
  // The limit is checked only between groups of four, so the excess is cut here. A limit of zero
  // or less still leaves one angle, 0.
  const std::size_t keep = static_cast<std::size_t>(std::max(1, limit));
  if (angles.size() > keep) angles.resize(keep);
  return angles;
}

// Compares bounding box sizes only; the rotation considered is a quarter turn, which swaps width
// and height.
bool fits_within(const Polygon& part, double width_mm, double height_mm, bool allow_rotation) {
  const auto [w, h] = size(part);
  if (w <= width_mm + TOL && h <= height_mm + TOL) return true;
  return allow_rotation && h <= width_mm + TOL && w <= height_mm + TOL;
}

double area_em_comum(const Polygon& a, const Polygon& b) {
  const Bounds& ba = a.data()->box;
  const Bounds& bb = b.data()->box;
  if (ba.maxx < bb.minx || bb.maxx < ba.minx || ba.maxy < bb.miny || bb.maxy < ba.miny) return 0.0;
  double shared = 0.0;
  with_geos(a, b, [&](const GEOSGeometry* ga, const GEOSGeometry* gb) {
    GEOSContextHandle_t h = geos_context();
    // The prepared test settles disjoint pairs without paying for the overlay.
    const char r = GEOSPreparedIntersects_r(h, geos_cached_prepared(*a.data()), gb);
    if (r == 2) geos_fail("interseção");
    if (r != 1) return false;
    GEOSGeometry* common = GEOSIntersection_r(h, ga, gb);
    if (!common) {
      shared = -1.0;  // overlay failed: measured by Clipper below
      return true;
    }
    GeosGeom owned(common);
    if (GEOSisEmpty_r(h, common) == 1) return false;
    if (!GEOSArea_r(h, common, &shared)) geos_fail("área");
    return true;
  });
  return shared < 0.0 ? clipper_overlap_area(a, b) : shared;
}

// The allowance grows with the larger polygon's linear size: areas 10000 and 400 with tolerance
// 0.1 allow 0.1 * 100 = 10 of shared area.
bool polygons_overlap(const Polygon& a, const Polygon& b, double tolerance_mm) {
  const double shared = area_em_comum(a, b);
  if (shared <= TOL) return false;
  return shared > tolerance_mm * std::sqrt(std::max(area(a), area(b)));
}

}  // namespace ravelin
