/*
 * Grows each chosen rectangle by uniting it with the free rectangles one after another, in the
 * order given. An arm is kept when the union stays simple, has few enough vertices, gains enough
 * area and keeps off the other chosen regions. A grown region replaces its rectangle in the shared
 * list, so later remnants are tested against it and earlier ones win disputed ground.
 */
#include "nesting/crescer_sobra.h"

#include <cmath>
#include <optional>

#include "core/nesting_config.h"
#include "nesting/sobras.h"

namespace ravelin {

namespace {

Polygon caixa(const Rect& r) { return rectangle(r.w, r.h, {r.x, r.y}); }

Contour contorno_externo(const Polygon& p) { return contour_points(p, false).front(); }

// The region united with one more free rectangle, when the result is still one simple
// polygon; absent otherwise.
std::optional<Polygon> unir(const Polygon& regiao, const Rect& livre) {
  const std::vector<Polygon> uniao = union_({regiao, caixa(livre)});
  if (uniao.size() != 1 || !uniao.front().holes().empty()) return std::nullopt;
  // Vertices left where the two outlines met would otherwise count against the vertex limit.
  const Contour anel = sem_vertices_colineares(contorno_externo(uniao.front()));
  if (anel.size() < 3) return std::nullopt;
  return make_polygon(anel);
}

double area_comum(const Polygon& a, const Polygon& b) { return total_area(intersection({a}, {b})); }

}  // namespace

Contour sem_vertices_colineares(const Contour& anel) {
  Contour c = anel;
  if (c.size() > 1 && c.front() == c.back()) c.pop_back();
  bool mudou = true;
  // Removing a vertex gives its neighbours new edges, so passes repeat until one removes nothing.
  while (mudou && c.size() >= 3) {
    mudou = false;
    for (std::size_t i = 0; i < c.size() && c.size() >= 3; ++i) {
      const Point& a = c[(i + c.size() - 1) % c.size()];
      const Point& b = c[i];
      const Point& d = c[(i + 1) % c.size()];
      const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - b.x, vy = d.y - b.y;
      const double cruz = ux * vy - uy * vx;
      const double escala = std::hypot(ux, uy) * std::hypot(vx, vy);
      // The tolerance is relative to both edge lengths, so it limits the angle and not a distance.
      // In (0,0), (5,0), (10,0) the cross product is 0 and the middle vertex goes; a repeated
      // vertex has a zero-length edge and goes too.
      if (std::fabs(cruz) <= 1e-9 * escala) {
        c.erase(c.begin() + static_cast<std::ptrdiff_t>(i));
        mudou = true;
        // At index 0 this wraps round and the loop's increment brings it back to 0, so the vertex
        // that moved into the gap is examined next.
        --i;
      }
    }
  }
  return c;
}

std::vector<Contour> crescer_sobras(const std::vector<Rect>& escolhidos,
                                    const std::vector<Rect>& livres, const NestingConfig& config) {
  std::vector<Polygon> regioes;
  for (const Rect& r : escolhidos) regioes.push_back(caixa(r));
  std::vector<Contour> contornos(escolhidos.size());

  for (std::size_t i = 0; i < escolhidos.size(); ++i) {
    Polygon regiao = regioes[i];
    bool cresceu = false;
    for (const Rect& livre : livres) {
      if (livre == escolhidos[i]) continue;
      const std::optional<Polygon> uniao = unir(regiao, livre);
      if (!uniao) continue;
      if (static_cast<int>(contorno_externo(*uniao).size()) > MAX_VERTICES_SOBRA) continue;
      // Every arm must be worth separating on its own.
      if (area(*uniao) - area(regiao) < config.area_minima_sobra_mm2) continue;
      bool invade = false;
      for (std::size_t j = 0; j < regioes.size() && !invade; ++j)
        invade = j != i && area_comum(*uniao, regioes[j]) > SOBREPOSICAO_MAXIMA_MM2;
      if (invade) continue;
      regiao = *uniao;
      cresceu = true;
    }
    if (cresceu) {
      regioes[i] = regiao;
      contornos[i] = contorno_externo(regiao);
    }
  }
  return contornos;
}

}  // namespace ravelin
