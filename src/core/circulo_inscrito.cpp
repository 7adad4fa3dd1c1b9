#include "core/circulo_inscrito.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <queue>
#include <vector>

namespace ravelin {

namespace {

// A corner turning back by this much less than half a turn is a spike: its bisector runs off.
constexpr double GIRO_MAXIMO_RAD = std::numbers::pi - 1e-9;
// A corner turning the other way by no more than this is straight (rounding of drawn points).
constexpr double GIRO_AO_CONTRARIO_RAD = 1e-9;
// Two sides whose inward normals are this near to opposite have met along a line.
constexpr double OPOSTOS = 1e-12;

struct Lado {
  Point t, n;         // direction of travel and inward normal, unit
  int antes, depois;  // the sides it meets at its start and at its end
  Point inicio;       // its start corner at the time `desde`, moving at `velocidade`
  double desde = 0.0;
  Point velocidade;
  unsigned versao = 0;
  bool vivo = true;
};

double produto(Point a, Point b) { return a.x * b.x + a.y * b.y; }

// The speed of the corner between two sides pushed inwards at unit speed: it stays on both.
Point velocidade_do_canto(Point n1, Point n2) {
  const double k = 1.0 + produto(n1, n2);
  return {(n1.x + n2.x) / k, (n1.y + n2.y) / k};
}

Point canto_em(const Lado& l, double r) {
  return {l.inicio.x + (r - l.desde) * l.velocidade.x, l.inicio.y + (r - l.desde) * l.velocidade.y};
}

// The counter-clockwise ring without repeated points, when it is convex, simple and has a
// corner that turns.
std::optional<std::vector<Point>> anel_convexo(const Contour& anel) {
  std::vector<Point> v;
  for (const Point& p : anel)
    if (v.empty() || !(p == v.back())) v.push_back(p);
  while (v.size() > 1 && v.front() == v.back()) v.pop_back();
  if (v.size() < 3) return std::nullopt;
  double s = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Point a = v[i], b = v[(i + 1) % v.size()];
    s += a.x * b.y - b.x * a.y;
  }
  if (!(std::abs(s) > 0.0)) return std::nullopt;
  if (s < 0.0) std::reverse(v.begin(), v.end());
  double giro_total = 0.0;
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point p = v[(i + n - 1) % n], q = v[i], r = v[(i + 1) % n];
    const double ux = q.x - p.x, uy = q.y - p.y, wx = r.x - q.x, wy = r.y - q.y;
    const double giro = std::atan2(ux * wy - uy * wx, ux * wx + uy * wy);
    if (!(giro >= -GIRO_AO_CONTRARIO_RAD) || giro > GIRO_MAXIMO_RAD) return std::nullopt;
    giro_total += giro;
  }
  if (std::abs(giro_total - 2 * std::numbers::pi) > 1e-6) return std::nullopt;  // wound more than once
  return v;
}

}  // namespace

std::optional<double> raio_inscrito_convexo(const Contour& anel) {
  const std::optional<std::vector<Point>> v = anel_convexo(anel);
  if (!v) return std::nullopt;
  const int n = static_cast<int>(v->size());
  std::vector<Lado> lados(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Point a = (*v)[static_cast<std::size_t>(i)], b = (*v)[static_cast<std::size_t>((i + 1) % n)];
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    Lado& lado = lados[static_cast<std::size_t>(i)];
    lado.t = {(b.x - a.x) / l, (b.y - a.y) / l};
    lado.n = {-lado.t.y, lado.t.x};
    lado.antes = (i + n - 1) % n;
    lado.depois = (i + 1) % n;
    lado.inicio = a;
  }
  for (Lado& l : lados) l.velocidade = velocidade_do_canto(lados[static_cast<std::size_t>(l.antes)].n, l.n);

  // When a side's two corners meet, from the time r on.
  const auto fim_do_lado = [&](int i, double r) {
    const Lado& l = lados[static_cast<std::size_t>(i)];
    const Lado& d = lados[static_cast<std::size_t>(l.depois)];
    const Point a = canto_em(l, r), b = canto_em(d, r);
    const double comprimento = std::max(0.0, produto(l.t, {b.x - a.x, b.y - a.y}));
    const double encurta = produto(l.t, {l.velocidade.x - d.velocidade.x, l.velocidade.y - d.velocidade.y});
    return encurta > 0.0 ? r + comprimento / encurta : std::numeric_limits<double>::infinity();
  };
  struct Evento {
    double r;
    int lado;
    unsigned versao;
    bool operator>(const Evento& o) const { return r > o.r || (r == o.r && lado > o.lado); }
  };
  std::priority_queue<Evento, std::vector<Evento>, std::greater<>> eventos;
  for (int i = 0; i < n; ++i) eventos.push({fim_do_lado(i, 0.0), i, 0});

  int vivos = n;
  double r = 0.0;
  while (!eventos.empty()) {
    const Evento e = eventos.top();
    eventos.pop();
    Lado& l = lados[static_cast<std::size_t>(e.lado)];
    if (!l.vivo || e.versao != l.versao) continue;
    if (!std::isfinite(e.r)) return std::nullopt;  // nothing left shrinks: not a closed convex ring
    r = std::max(r, e.r);
    Lado& antes = lados[static_cast<std::size_t>(l.antes)];
    Lado& depois = lados[static_cast<std::size_t>(l.depois)];
    if (1.0 + produto(antes.n, depois.n) <= OPOSTOS) return r;  // two opposite sides met
    l.vivo = false;
    if (--vivos < 3) return r;
    const Point a = canto_em(l, r), b = canto_em(depois, r);
    antes.depois = l.depois;
    depois.antes = l.antes;
    depois.inicio = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    depois.desde = r;
    depois.velocidade = velocidade_do_canto(antes.n, depois.n);
    eventos.push({fim_do_lado(l.antes, r), l.antes, ++antes.versao});
    eventos.push({fim_do_lado(l.depois, r), l.depois, ++depois.versao});
  }
  return std::nullopt;
}

}  // namespace ravelin
