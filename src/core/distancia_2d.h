#pragma once

// Distances between points and segments in the plane: one form for every layer, so the
// nesting's inflation, the tool path's checks and the outline measure agree to the bit.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "core/geometry.h"

namespace ravelin {

// Twice the signed area of o, a, b: positive when b lies to the left of o→a.
inline double produto_vetorial(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The sign of the turn o → a → b, 0 where the rounding of the products could change it.
inline int giro_certo(Point o, Point a, Point b) {
  const double u = (a.x - o.x) * (b.y - o.y), v = (a.y - o.y) * (b.x - o.x);
  const double det = u - v;
  if (!(std::fabs(det) > 1e-14 * (std::fabs(u) + std::fabs(v)))) return 0;
  return det > 0 ? 1 : -1;
}

// Parameter of the point of a→b nearest p, in [0, 1]; 0 for a zero-length segment.
inline double parametro_no_segmento(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double l2 = dx * dx + dy * dy;
  return l2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
}

inline double distancia2_ponto_segmento(Point p, Point a, Point b) {
  const double t = parametro_no_segmento(p, a, b);
  const double ex = p.x - (a.x + t * (b.x - a.x)), ey = p.y - (a.y + t * (b.y - a.y));
  return ex * ex + ey * ey;
}

inline double distancia_ponto_segmento(Point p, Point a, Point b) {
  const double t = parametro_no_segmento(p, a, b);
  return std::hypot(p.x - (a.x + t * (b.x - a.x)), p.y - (a.y + t * (b.y - a.y)));
}

// True when the segments cross at one point interior to both (not at an end, not collinear).
inline bool cruzam_propriamente(Point a, Point b, Point c, Point d) {
  const double o1 = produto_vetorial(a, b, c), o2 = produto_vetorial(a, b, d);
  const double o3 = produto_vetorial(c, d, a), o4 = produto_vetorial(c, d, b);
  return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
}

inline double distancia2_entre_segmentos(Point a, Point b, Point c, Point d) {
  if (cruzam_propriamente(a, b, c, d)) return 0.0;
  return std::min({distancia2_ponto_segmento(a, c, d), distancia2_ponto_segmento(b, c, d),
                   distancia2_ponto_segmento(c, a, b), distancia2_ponto_segmento(d, a, b)});
}

inline double distancia_entre_segmentos(Point a, Point b, Point c, Point d) {
  if (cruzam_propriamente(a, b, c, d)) return 0.0;
  return std::min({distancia_ponto_segmento(a, c, d), distancia_ponto_segmento(b, c, d),
                   distancia_ponto_segmento(c, a, b), distancia_ponto_segmento(d, a, b)});
}

// Whether p lies inside a closed ring (its last point equal to its first, or not), by the
// crossings of a ray; a point on the ring itself may fall either way.
inline bool ponto_dentro_do_anel(Point p, const std::vector<Point>& anel) {
  bool dentro = false;
  for (std::size_t i = 0, j = anel.size() - 1; i < anel.size(); j = i++) {
    const Point a = anel[i], b = anel[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) dentro = !dentro;
  }
  return dentro;
}

// The stretch of a→b (its parameters t0 ≤ t1 in [0, 1]) whose points lie nearer than `alcance`
// to the segment c→d; none where no point does. The points within reach of a segment form a
// convex capsule, so they are one stretch: the union of what its two end discs and its band
// hold of the line.
inline std::optional<std::pair<double, double>> trecho_ao_alcance(Point a, Point b, Point c, Point d, double alcance) {
  if (!(alcance > 0.0)) return std::nullopt;
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  if (!(l2 > 0.0)) {
    if (distancia2_ponto_segmento(a, c, d) < alcance * alcance) return std::pair{0.0, 0.0};
    return std::nullopt;
  }
  double de = INFINITY, ate = -INFINITY;
  const auto juntar = [&](double t0, double t1) {
    t0 = std::max(t0, 0.0);
    t1 = std::min(t1, 1.0);
    if (!(t0 < t1)) return;
    de = std::min(de, t0);
    ate = std::max(ate, t1);
  };
  for (const Point q : {c, d}) {
    const double ox = a.x - q.x, oy = a.y - q.y;
    const double meio_b = dx * ox + dy * oy, cc = ox * ox + oy * oy - alcance * alcance;
    const double disc = meio_b * meio_b - l2 * cc;
    if (disc > 0.0) juntar((-meio_b - std::sqrt(disc)) / l2, (-meio_b + std::sqrt(disc)) / l2);
  }
  const double ex = d.x - c.x, ey = d.y - c.y, m = std::hypot(ex, ey);
  if (m > 0.0) {
    const double ux = ex / m, uy = ey / m;
    // Along c→d (u) and across it (v), each a linear function of t.
    const double u0 = (a.x - c.x) * ux + (a.y - c.y) * uy, u1 = dx * ux + dy * uy;
    const double v0 = (a.x - c.x) * uy - (a.y - c.y) * ux, v1 = dx * uy - dy * ux;
    double t0 = 0.0, t1 = 1.0;
    const auto entre = [&](double f0, double f1, double menor, double maior) {
      if (f1 == 0.0) {
        if (!(f0 > menor && f0 < maior)) t1 = -1.0;
        return;
      }
      const double x = (menor - f0) / f1, y = (maior - f0) / f1;
      t0 = std::max(t0, std::min(x, y));
      t1 = std::min(t1, std::max(x, y));
    };
    entre(u0, u1, 0.0, m);
    entre(v0, v1, -alcance, alcance);
    juntar(t0, t1);
  }
  if (!(de <= ate)) return std::nullopt;
  return std::pair{de, ate};
}

}  // namespace ravelin
