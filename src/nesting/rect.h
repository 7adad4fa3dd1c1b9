#pragma once
// Axis-aligned rectangles of the free-rectangle packers, sheet millimetres, Y up.
#include <optional>

namespace ravelin {

// Tolerance of every fit, containment and intersection test of the packers.
inline constexpr double FIT_TOL = 1e-6;

struct Rect {
  double x = 0.0;
  double y = 0.0;
  double w = 0.0;
  double h = 0.0;

  double right() const { return x + w; }
  double top() const { return y + h; }
  double area() const { return w * h; }

  bool contains(const Rect& o) const {
    return x <= o.x + FIT_TOL && y <= o.y + FIT_TOL && right() >= o.right() - FIT_TOL &&
           top() >= o.top() - FIT_TOL;
  }
  // Touching, or overlapping by less than the tolerance, is no intersection.
  bool intersects(const Rect& o) const {
    return !(o.x >= right() - FIT_TOL || o.right() <= x + FIT_TOL || o.y >= top() - FIT_TOL ||
             o.top() <= y + FIT_TOL);
  }

  bool operator==(const Rect&) const = default;
};

// Where a successful insert put the box; `girada` when it went in turned a quarter.
struct Insertion {
  double x = 0.0;
  double y = 0.0;
  bool girada = false;

  bool operator==(const Insertion&) const = default;
};

}  // namespace ravelin
