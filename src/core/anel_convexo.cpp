#include "core/anel_convexo.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/distancia_2d.h"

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
  std::vector<std::pair<std::size_t, std::size_t>>* trechos = nullptr;  // each kept segment's ends, when asked

  std::size_t tamanho() const { return segmentos == 0 ? 0 : segmentos + 1; }
  void juntar(std::size_t i, std::size_t j) {
    if (segmentos == 0) resultado.push_back(pontos[i]);
    resultado.push_back(pontos[j]);
    ++segmentos;
    if (trechos) trechos->push_back({i, j});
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

constexpr std::size_t NENHUM = static_cast<std::size_t>(-1);

struct Trecho {
  Point a, b;
  double x0, x1, y0, y1;
  std::size_t saida;  // place in the simplified ring, NENHUM for an edge a chord replaced
  std::size_t corda;  // the chord (its place) that replaced it, or that it is; NENHUM for a kept edge
};

Trecho trecho(Point a, Point b, std::size_t saida, std::size_t corda) {
  return {a, b, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y), saida, corda};
}

// Apart beyond any rounding: one lies wholly on one side of the other's line.
bool separados(const Trecho& p, const Trecho& q) {
  if (p.x1 < q.x0 || q.x1 < p.x0 || p.y1 < q.y0 || q.y1 < p.y0) return true;
  const int a = giro_certo(p.a, p.b, q.a), b = giro_certo(p.a, p.b, q.b);
  if (a != 0 && a == b) return true;
  const int c = giro_certo(q.a, q.b, p.a), d = giro_certo(q.a, q.b, p.b);
  return c != 0 && c == d;
}

// Apart, or meeting at one shared end alone: no point of one lies inside the other.
bool so_na_ponta(const Trecho& p, const Trecho& q) {
  if (separados(p, q)) return true;
  const int iguais = (p.a == q.a) + (p.a == q.b) + (p.b == q.a) + (p.b == q.b);
  if (iguais != 1) return false;
  const Point fora = q.a == p.a || q.a == p.b ? q.b : q.a;
  return giro_certo(p.a, p.b, fora) != 0;
}

}  // namespace

bool estritamente_convexo(const Contour& anel) {
  const std::size_t n = anel.size() - (anel.size() > 1 && anel.back() == anel.front() ? 1 : 0);
  if (n < 3) return false;
  int sinal = 0, viradas_em_x = 0, dx_antes = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int s = giro_certo(anel[i], anel[(i + 1) % n], anel[(i + 2) % n]);
    if (s == 0 || (sinal != 0 && s != sinal)) return false;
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

namespace {

// The segments of a ring (`m` of them kept) and the edges its chords replaced, met through a
// sweep along x: no kept segment meets another but a neighbour at their shared end, and no
// chord meets a replaced edge outside its own (GEOS's test) but at a shared end. False also
// past a few comparisons a segment.
bool trechos_apartados(std::vector<Trecho>& trechos, std::size_t m) {
  std::sort(trechos.begin(), trechos.end(), [](const Trecho& a, const Trecho& b) { return a.x0 < b.x0; });
  const std::size_t teto = 16 * trechos.size() + 256;
  std::size_t comparados = 0;
  for (std::size_t i = 0; i < trechos.size(); ++i)
    for (std::size_t j = i + 1; j < trechos.size() && trechos[j].x0 <= trechos[i].x1; ++j) {
      const Trecho &p = trechos[i], &q = trechos[j];
      if (++comparados > teto) return false;
      if (p.saida != NENHUM && q.saida != NENHUM) {
        const std::size_t d = p.saida > q.saida ? p.saida - q.saida : q.saida - p.saida;
        if (!(d == 1 || d == m - 1 ? so_na_ponta(p, q) : separados(p, q))) return false;
      } else if (p.saida != NENHUM || q.saida != NENHUM) {
        const Trecho& corda = p.saida != NENHUM ? p : q;
        const Trecho& aresta = p.saida != NENHUM ? q : p;
        if (corda.corda != NENHUM && aresta.corda != corda.corda && !so_na_ponta(corda, aresta)) return false;
      }
    }
  return true;
}

}  // namespace

bool anel_simples(const Contour& anel) {
  const std::size_t n = anel.size();
  if (n < 4 || !(anel.front() == anel.back())) return false;
  std::vector<Trecho> trechos;
  trechos.reserve(n - 1);
  for (std::size_t k = 0; k + 1 < n; ++k) trechos.push_back(trecho(anel[k], anel[k + 1], k, NENHUM));
  return trechos_apartados(trechos, n - 1);
}

std::optional<Contour> simplificar_anel_simples(const Contour& anel, double tolerancia_mm) {
  const std::size_t n = anel.size();
  if (n < 4 || !(anel.front() == anel.back())) return std::nullopt;
  std::vector<std::pair<std::size_t, std::size_t>> kept;
  Simplificacao s{anel, tolerancia_mm, {}, 0, &kept};
  s.resultado.reserve(n);
  s.secao(0, n - 1, 0);
  const std::size_t m = kept.size();
  if (m < 3) return std::nullopt;
  // GEOS tests each chord against the edges outside what it replaces and the chords made
  // before it: where none meets any of them but at a shared end, it stopped none of them.
  std::vector<Trecho> trechos;
  trechos.reserve(n + m);
  for (std::size_t o = 0; o < m; ++o) {
    const auto [i, j] = kept[o];
    const bool corda = j > i + 1;
    trechos.push_back(trecho(anel[i], anel[j], o, corda ? o : NENHUM));
    if (corda)
      for (std::size_t k = i; k < j; ++k) trechos.push_back(trecho(anel[k], anel[k + 1], NENHUM, o));
  }
  if (!trechos_apartados(trechos, m)) return std::nullopt;
  return s.resultado;
}

}  // namespace ravelin
