#include "core/anel_convexo.h"

#include <cmath>
#include <cstddef>

namespace ravelin {

namespace {

// GEOS's own distance from a point to a segment, operation for operation, so that ties and
// the tolerance fall as GEOS has them.
double distancia_como_o_geos(Point p, Point a, Point b) {
  if (a == b) {
    const double dx = p.x - a.x, dy = p.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
  }
  const double len2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
  const double r = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / len2;
  if (r <= 0.0) {
    const double dx = p.x - a.x, dy = p.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
  }
  if (r >= 1.0) {
    const double dx = p.x - b.x, dy = p.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
  }
  const double s = ((a.y - p.y) * (b.x - a.x) - (a.x - p.x) * (b.y - a.y)) / len2;
  return std::fabs(s) * std::sqrt(len2);
}

struct Simplificacao {
  const Contour& pontos;
  double tolerancia;
  Contour resultado;
  std::size_t segmentos = 0;

  std::size_t tamanho() const { return segmentos == 0 ? 0 : segmentos + 1; }
  void juntar(std::size_t i, std::size_t j) {
    if (segmentos == 0) resultado.push_back(pontos[i]);
    resultado.push_back(pontos[j]);
    ++segmentos;
  }
  void secao(std::size_t i, std::size_t j, std::size_t profundidade) {
    ++profundidade;
    if (i + 1 == j) return juntar(i, j);
    bool achatar = !(tamanho() < 4 && profundidade + 1 < 4);
    double mais_longe = -1.0;
    std::size_t k = i;
    for (std::size_t m = i + 1; m < j; ++m) {
      const double d = distancia_como_o_geos(pontos[m], pontos[i], pontos[j]);
      if (d > mais_longe) {
        mais_longe = d;
        k = m;
      }
    }
    if (mais_longe > tolerancia) achatar = false;
    if (achatar) return juntar(i, j);
    secao(i, k, profundidade);
    secao(k, j, profundidade);
  }
};

}  // namespace

bool estritamente_convexo(const Contour& anel) {
  const std::size_t n = anel.size() - (anel.size() > 1 && anel.back() == anel.front() ? 1 : 0);
  if (n < 3) return false;
  int sinal = 0, viradas_em_x = 0, dx_antes = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point a = anel[i], b = anel[(i + 1) % n], c = anel[(i + 2) % n];
    const double u = (b.x - a.x) * (c.y - a.y), v = (b.y - a.y) * (c.x - a.x);
    const double det = u - v;
    // Past the rounding of the products and their difference: the turn's sign is certain.
    if (!(std::fabs(det) > 1e-14 * (std::fabs(u) + std::fabs(v)))) return false;
    const int s = det > 0 ? 1 : -1;
    if (sinal != 0 && s != sinal) return false;
    sinal = s;
  }
  // Turning one way, it winds once when x turns back twice along it.
  auto lado = [&](std::size_t i) {
    const double dx = anel[(i + 1) % n].x - anel[i].x;
    return (dx > 0) - (dx < 0);
  };
  for (std::size_t i = 0; i < n; ++i)
    if (lado(i) != 0) dx_antes = lado(i);
  for (std::size_t i = 0; i < n; ++i) {
    const int d = lado(i);
    if (d == 0) continue;
    viradas_em_x += d != dx_antes;
    dx_antes = d;
  }
  return viradas_em_x == 2;
}

Contour simplificar_anel_convexo(const Contour& anel, double tolerancia_mm) {
  Simplificacao s{anel, tolerancia_mm, {}, 0};
  if (anel.size() < 2) return anel;
  s.resultado.reserve(anel.size());
  s.secao(0, anel.size() - 1, 0);
  return s.resultado;
}

}  // namespace ravelin
