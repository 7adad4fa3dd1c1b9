#pragma once

// Distances between points and segments in the plane: one form for every layer, so the
// nesting's inflation, the tool path's checks and the outline measure agree to the bit.

#include <algorithm>
#include <cmath>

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

}  // namespace ravelin
