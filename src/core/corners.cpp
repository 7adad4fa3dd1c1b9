/*
 * Replaces chosen corners of a polygon's outer contour with short runs of points and rebuilds the
 * polygon around them. Each treatment checks its sizes, then the outline, turns the corner numbers
 * into indices, and passes `tratar` a function that maps one corner to its new points. Corners are
 * all computed from the original contour and assembled only afterwards, so the result doesn't
 * depend on the order they are handled in. Neighbouring corners affect each other only through the
 * share of the edge between them.
 */
#include "core/corners.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <string>

#include "core/exceptions.h"

namespace ravelin {

namespace {

// How much of an edge one treated corner may take when the corner at its other end is not
// treated; when both are, each takes at most half.
constexpr double FRACAO_DA_ARESTA = 0.98;
// Two segments give an arc at least one point between its tangent points; with one it would be a
// plain chamfer.
constexpr int MINIMO_DE_SEGMENTOS = 2;

Point mais(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point menos(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point vezes(Point a, double k) { return {a.x * k, a.y * k}; }
double comprimento(Point a) { return std::hypot(a.x, a.y); }

// One corner as the treatments see it: unit vectors towards the previous and the next
// corner, and how far along either edge the treatment may go.
struct Canto {
  Point vertice;
  Point u;
  Point w;
  double limite;
};

// Points that replace the corner; empty leaves it unchanged.
using Tratamento = std::function<std::vector<Point>(const Canto&)>;

void exigir_positivo(double v, const char* mensagem) {
  // Written as a negation so that NaN, for which every comparison is false, is rejected too.
  if (!(v > 0.0)) throw ValidationError(mensagem);
}

std::vector<Point> cantos_sem_fechamento(const Polygon& poly) {
  if (!poly) return {};
  std::vector<Point> cantos = poly.exterior();
  if (cantos.size() > 1) {
    const Point a = cantos.front(), b = cantos.back();
    if (std::fabs(a.x - b.x) <= TOL && std::fabs(a.y - b.y) <= TOL) cantos.pop_back();
  }
  return cantos;
}

// Being a set, it merges repeats and two names for one corner: with n = 4, both −1 and 3 give 3,
// −4 gives 0, and 4 or −5 throws.
std::set<int> escolhidos(const Cantos& cantos, int n) {
  std::set<int> r;
  if (!cantos) {
    for (int i = 0; i < n; ++i) r.insert(i);
    return r;
  }
  for (int c : *cantos) {
    if (c < -n || c >= n)
      throw ValidationError("A peça tem " + std::to_string(n) + " cantos; não existe canto " +
                            std::to_string(c) + ".");
    r.insert(c < 0 ? c + n : c);
  }
  return r;
}

// Counts corners after the closing point is dropped, so a triangle stored with four points passes;
// an empty polygon throws here.
std::vector<Point> validar_cantos(const Polygon& poly) {
  std::vector<Point> cantos = cantos_sem_fechamento(poly);
  if (cantos.size() < 3) throw ValidationError("O contorno precisa de ao menos três vértices.");
  return cantos;
}

Polygon tratar(const Polygon& poly, const std::vector<Point>& cantos, const std::set<int>& alvo,
               const Tratamento& tratamento) {
  const int n = static_cast<int>(cantos.size());
  std::vector<std::vector<Point>> troca(static_cast<std::size_t>(n));
  bool mudou = false;
  for (int i : alvo) {
    // Adding n first keeps the index of corner 0's predecessor from going negative, as % keeps the
    // sign.
    const int ia = (i - 1 + n) % n, ip = (i + 1) % n;
    const Point c = cantos[i];
    const Point para_anterior = menos(cantos[ia], c), para_proximo = menos(cantos[ip], c);
    const double la = comprimento(para_anterior), lp = comprimento(para_proximo);
    if (la < TOL || lp < TOL) continue;
    const Point u = vezes(para_anterior, 1.0 / la), w = vezes(para_proximo, 1.0 / lp);
    if (std::fabs(u.x * w.y - u.y * w.x) <= TOL) continue;  // straight through, or a spike
    // The half share depends on the neighbour being chosen, even if that neighbour is then skipped
    // as straight. With edges of 100 and 40, the limit is min(50, 20) = 20 when both neighbours
    // are chosen and min(98, 39.2) = 39.2 when neither is.
    const auto parte = [&](int vizinho, double lado) {
      return lado * (alvo.count(vizinho) ? 0.5 : FRACAO_DA_ARESTA);
    };
    const double limite = std::min(parte(ia, la), parte(ip, lp));
    if (limite <= TOL) continue;
    std::vector<Point> pontos = tratamento(Canto{c, u, w, limite});
    if (pontos.empty()) continue;
    troca[static_cast<std::size_t>(i)] = std::move(pontos);
    mudou = true;
  }
  if (!mudou) return poly;

  Contour contorno;
  for (int i = 0; i < n; ++i) {
    const auto& t = troca[static_cast<std::size_t>(i)];
    if (t.empty()) contorno.push_back(cantos[i]);
    else contorno.insert(contorno.end(), t.begin(), t.end());
  }
  return make_polygon(contorno, poly.holes());
}

// h is half the angle between the edges, and the arc touches each edge at raio / tan(h) from the
// vertex. If that exceeds the limit, the radius shrinks by the same relation, keeping the arc
// tangent: at a right angle, radius 10 with limit 6 becomes radius 6.
std::vector<Point> arco(const Canto& k, double raio, double tolerancia) {
  // Rounding can push the dot product just past ±1, where acos would return NaN.
  const double cosseno = std::clamp(k.u.x * k.w.x + k.u.y * k.w.y, -1.0, 1.0);
  const double h = std::acos(cosseno) / 2.0;
  if (std::fabs(h) <= TOL || std::fabs(std::tan(h)) <= TOL) return {};
  double recuo = raio / std::tan(h);
  if (recuo > k.limite) {
    recuo = k.limite;
    raio = k.limite * std::tan(h);
  }
  if (raio <= TOL) return {};

  const Point t1 = mais(k.vertice, vezes(k.u, recuo));
  const Point t2 = mais(k.vertice, vezes(k.w, recuo));
  // The unit vectors add up to the bisector, on which the centre lies at raio / sin(h) from the
  // vertex.
  const Point soma = mais(k.u, k.w);
  // On a re-entrant corner the centre lies outside the part: the inner corner is rounded too.
  const Point centro = mais(k.vertice, vezes(soma, raio / std::sin(h) / comprimento(soma)));
  const double inicio = std::atan2(t1.y - centro.y, t1.x - centro.x);
  const double fim = std::atan2(t2.y - centro.y, t2.x - centro.x);
  // atan2 jumps at ±π, so the difference is brought back to the short way round: from 170° to
  // −100° is −270°, which becomes +90°.
  double varredura = fim - inicio;
  while (varredura >= std::numbers::pi) varredura -= 2.0 * std::numbers::pi;
  while (varredura < -std::numbers::pi) varredura += 2.0 * std::numbers::pi;

  // The count follows the radius: a 3 mm corner needs far fewer points than a 300 mm one.
  int segmentos = MINIMO_DE_SEGMENTOS;
  // A chord spanning `passo` strays from the arc by exactly the tolerance. Radius 10 with
  // tolerance 0.05 gives a step of about 0.2 rad, so a quarter turn takes 8 segments. A radius
  // within the tolerance keeps the minimum.
  if (raio > tolerancia) {
    const double passo = 2.0 * std::acos(std::clamp(1.0 - tolerancia / raio, -1.0, 1.0));
    if (passo > TOL)
      segmentos = std::max(MINIMO_DE_SEGMENTOS,
                           static_cast<int>(std::ceil(std::fabs(varredura) / passo)));
  }
  std::vector<Point> pontos{t1};
  for (int s = 1; s < segmentos; ++s) {
    const double a = inicio + varredura * s / segmentos;
    pontos.push_back({centro.x + raio * std::cos(a), centro.y + raio * std::sin(a)});
  }
  pontos.push_back(t2);  // the tangent points exactly, not as the trigonometry gives them
  return pontos;
}

}  // namespace

// Uses the same helper as the treatments, so its positions are the corner numbers they accept; an
// empty polygon gives an empty list instead of throwing.
std::vector<Point> cantos_de(const Polygon& poly) { return cantos_sem_fechamento(poly); }

Polygon arredondar(const Polygon& poly, double raio_mm, const Cantos& cantos,
                   double tolerancia_mm) {
  exigir_positivo(raio_mm, "O raio do canto deve ser maior que zero.");
  const auto pontos = validar_cantos(poly);
  return tratar(poly, pontos, escolhidos(cantos, static_cast<int>(pontos.size())),
                [&](const Canto& k) { return arco(k, raio_mm, tolerancia_mm); });
}

Polygon chanfrar(const Polygon& poly, double tamanho_mm, const Cantos& cantos) {
  exigir_positivo(tamanho_mm, "O tamanho do chanfro deve ser maior que zero.");
  const auto pontos = validar_cantos(poly);
  return tratar(poly, pontos, escolhidos(cantos, static_cast<int>(pontos.size())),
                [&](const Canto& k) -> std::vector<Point> {
                  // One setback serves both edges, so a reduced chamfer stays symmetric.
                  const double recuo = std::min(tamanho_mm, k.limite);
                  if (recuo <= TOL) return {};
                  return {mais(k.vertice, vezes(k.u, recuo)), mais(k.vertice, vezes(k.w, recuo))};
                });
}

Polygon entalhar(const Polygon& poly, double largura_mm, std::optional<double> altura_mm,
                 const Cantos& cantos) {
  exigir_positivo(largura_mm, "A largura do entalhe deve ser maior que zero.");
  const double altura = altura_mm.value_or(largura_mm);
  exigir_positivo(altura, "A altura do entalhe deve ser maior que zero.");
  const auto pontos = validar_cantos(poly);
  return tratar(poly, pontos, escolhidos(cantos, static_cast<int>(pontos.size())),
                [&](const Canto& k) -> std::vector<Point> {
                  // Width and height are capped separately, by the limit of the tighter edge: 30 ×
                  // 10 with limit 20 becomes 20 × 10, so proportions may change.
                  const double a = std::min(largura_mm, k.limite);
                  const double b = std::min(altura, k.limite);
                  if (a <= TOL || b <= TOL) return {};
                  const Point p1 = mais(k.vertice, vezes(k.u, a));
                  const Point p2 = mais(k.vertice, vezes(k.w, b));
                  // The middle point completes the parallelogram: vertex (0, 0), p1 (10, 0) and p2
                  // (0, 5) give (10, 5).
                  return {p1, menos(mais(p1, p2), k.vertice), p2};
                });
}

}  // namespace ravelin
