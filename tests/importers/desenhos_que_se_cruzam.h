#pragma once
// Rings that cross or touch themselves, as people and programs draw them: random rings of up
// to 20 points on a 2 m square, figure-eights and lobes that touch at a point or along an
// edge, and whether a ring crosses or touches itself at all (found edge by edge, without the
// kernel).
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "../core/chapas_furadas.h"
#include "core/geometry.h"
#include "core/random.h"

namespace ravelin::teste {

struct DesenhoQueSeCruza {
  std::string nome;
  Contour anel;
};

// The smallest ring whose gaps touch its outline at two points: its fill is two pieces.
inline const Contour& anel_de_8_pontos() {
  static const Contour c{{609, 697}, {974, 1704}, {391, 1329}, {1176, 915}, {1143, 1689}, {478, 1690}, {749, 1504}, {1654, 428}};
  return c;
}

inline Contour em_volta(Point centro, double raio, std::size_t n, double de_graus, bool horario) {
  Contour c;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = (de_graus + (horario ? -1.0 : 1.0) * 360.0 * static_cast<double>(i) / static_cast<double>(n)) * M_PI / 180;
    c.push_back({centro.x + raio * std::cos(a), centro.y + raio * std::sin(a)});
  }
  return c;
}

inline std::vector<DesenhoQueSeCruza> desenhos_que_se_cruzam(std::size_t aleatorios = 200) {
  std::vector<DesenhoQueSeCruza> d;
  GeradorAleatorio g(20240611);
  for (std::size_t i = 0; i < aleatorios; ++i) {
    const auto n = static_cast<std::size_t>(g.inteiro_entre(4, 20));
    Contour c;
    for (std::size_t k = 0; k < n; ++k)
      c.push_back({static_cast<double>(g.inteiro_entre(0, 2000)), static_cast<double>(g.inteiro_entre(0, 2000))});
    d.push_back({"aleatório " + std::to_string(i + 1) + " de " + std::to_string(n) + " pontos", c});
  }
  // A lemniscate: one loop counter-clockwise, the other clockwise.
  auto lemniscata = [](std::size_t n, double giro) {
    Contour c;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n), s = std::sin(t), k = std::cos(t);
      const double x = 300 * k / (1 + s * s), y = 300 * s * k / (1 + s * s);
      c.push_back({x * std::cos(giro) - y * std::sin(giro), x * std::sin(giro) + y * std::cos(giro)});
    }
    return c;
  };
  // Two round loops through each other, the second run the other way round.
  auto oito_de_circulos = [](bool contrario) {
    Contour c = em_volta({0, 0}, 100, 36, 0, false);
    const Contour b = em_volta({150, 0}, 100, 36, 180, !contrario);
    c.insert(c.end(), b.begin(), b.end());
    return c;
  };
  const std::vector<DesenhoQueSeCruza> feitos{
      {"gravata", {{0, 0}, {200, 200}, {200, 0}, {0, 200}}},
      {"gravata torta", {{0, 0}, {300, 120}, {280, 10}, {20, 140}}},
      {"lemniscata", lemniscata(48, 0)},
      {"lemniscata girada", lemniscata(49, 0.5)},
      {"oito de círculos", oito_de_circulos(false)},
      {"oito de círculos no mesmo sentido", oito_de_circulos(true)},
      // Two squares drawn as one ring through their common corner.
      {"lobos num canto", {{0, 0}, {100, 0}, {100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}, {0, 100}}},
      {"trevo de três lobos", sol_de_petalas(3, 100, 0.5)},
      {"quatro lobos num ponto", sol_de_petalas(4, 100, 0.45)},
      // A lobe whose tip lies on the middle of the square's bottom edge.
      {"lobo que toca uma aresta", {{0, 0}, {100, 0}, {150, -80}, {200, -80}, {100, 0}, {200, 0}, {200, 200}, {0, 200}}},
      // A square that runs in along a slit to trace a loop the other way round: a gap touching it.
      {"laço interno ao contrário",
       {{0, 0}, {200, 0}, {200, 200}, {0, 200}, {0, 100}, {40, 100}, {40, 160}, {160, 160}, {160, 40}, {40, 40}, {40, 100}, {0, 100}}},
  };
  d.insert(d.end(), feitos.begin(), feitos.end());
  return d;
}

// Whether two edges of the ring meet anywhere but at the one end two consecutive edges share.
inline bool se_cruza_ou_toca(const Contour& anel) {
  auto lado = [](Point a, Point b, Point c) {
    const double v = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
  };
  auto sobre = [](Point a, Point b, Point p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
  };
  auto encontram = [&](Point a, Point b, Point c, Point e) {
    const int d1 = lado(c, e, a), d2 = lado(c, e, b), d3 = lado(a, b, c), d4 = lado(a, b, e);
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    return (d1 == 0 && sobre(c, e, a)) || (d2 == 0 && sobre(c, e, b)) || (d3 == 0 && sobre(a, b, c)) ||
           (d4 == 0 && sobre(a, b, e));
  };
  const std::size_t n = anel.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      const Point a = anel[i], b = anel[(i + 1) % n], c = anel[j], e = anel[(j + 1) % n];
      const bool vizinhas = j == i + 1 || (i == 0 && j == n - 1);
      if (!vizinhas) {
        if (encontram(a, b, c, e)) return true;
        continue;
      }
      // Consecutive edges share one end; they touch elsewhere only folding back along a line.
      const Point comum = j == i + 1 ? b : a, p = j == i + 1 ? a : b, q = j == i + 1 ? e : c;
      if (lado(p, comum, q) == 0 && ((p.x - comum.x) * (q.x - comum.x) + (p.y - comum.y) * (q.y - comum.y)) > 0) return true;
    }
  return false;
}

}  // namespace ravelin::teste
