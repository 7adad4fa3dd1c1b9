#pragma once
// Drawings of real shops that once lost their holes or were refused: a plate of parallel
// slanted slots (every slot's box holds most others), a sunburst of petals that all meet at
// one centre (every pair of its edges touches there), and a square turned 45° traced on a
// pixel grid (a Douglas-Peucker simplification without tolerance peels it a point at a time),
// and plates of many slots or round holes, among them a pegboard of holes narrower than a
// router's usual cutter.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/geometry.h"

namespace ravelin {

// The plate first, then its `rasgos` slots 2 mm wide and 3 mm apart, slanted at 45° across
// the whole row: every slot's box holds every other's.
inline std::vector<Contour> chapa_de_rasgos_inclinados(std::size_t rasgos) {
  const double n = static_cast<double>(rasgos), subida = 3 * n + 100;
  const double largura = 20 + 3 * n + subida + 10, altura = subida + 20;
  std::vector<Contour> aneis{{{0, 0}, {largura, 0}, {largura, altura}, {0, altura}}};
  for (std::size_t i = 0; i < rasgos; ++i) {
    const double x = 10 + 3 * static_cast<double>(i);
    aneis.push_back({{x, 10}, {x + 2, 10}, {x + 2 + subida, 10 + subida}, {x + subida, 10 + subida}});
  }
  return aneis;
}

// `petalas` thin triangles from the centre (0, 0), one ring through the centre once per petal,
// each petal `abertura` of the angle between two.
inline Contour sol_de_petalas(std::size_t petalas, double raio = 100, double abertura = 1.0 / 3) {
  Contour c;
  const double passo = 2 * M_PI / static_cast<double>(petalas);
  for (std::size_t i = 0; i < petalas; ++i) {
    const double a = passo * static_cast<double>(i);
    c.push_back({0, 0});
    c.push_back({raio * std::cos(a), raio * std::sin(a)});
    c.push_back({raio * std::cos(a + passo * abertura), raio * std::sin(a + passo * abertura)});
  }
  return c;
}

// `n` slots of 40 x 8 mm with round ends, in rows across a 3000 x 1500 screen.
inline std::vector<Contour> tela_de_rasgos(std::size_t n) {
  std::vector<Contour> aneis{{{0, 0}, {3000, 0}, {3000, 1500}, {0, 1500}}};
  const auto colunas = static_cast<std::size_t>(std::ceil(std::sqrt(2.0 * static_cast<double>(n))));
  const double dx = 2960.0 / static_cast<double>(colunas);
  const double dy = 1460.0 / std::ceil(static_cast<double>(n) / static_cast<double>(colunas));
  for (std::size_t i = 0; i < n; ++i) {
    const double x = 20 + dx * static_cast<double>(i % colunas);
    const double y = 20 + dy * static_cast<double>(i / colunas);
    const double c = std::min(40.0, dx - 4) - 8;  // between the centres of the ends
    Contour r;
    for (int k = 0; k <= 8; ++k) {
      const double a = -M_PI / 2 + M_PI * k / 8;
      r.push_back({x + 4 + c + 4 * std::cos(a), y + 4 + 4 * std::sin(a)});
    }
    for (int k = 0; k <= 8; ++k) {
      const double a = M_PI / 2 + M_PI * k / 8;
      r.push_back({x + 4 + 4 * std::cos(a), y + 4 + 4 * std::sin(a)});
    }
    aneis.push_back(r);
  }
  return aneis;
}

// `n` round holes of 24 points on a square plate of 1500 mm, in rows: the rings' own work
// grows with their number, never with its square.
inline std::vector<Contour> chapa_de_furos_redondos(std::size_t n) {
  std::vector<Contour> aneis{{{0, 0}, {1500, 0}, {1500, 1500}, {0, 1500}}};
  const auto lado = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
  const double passo = 1480.0 / static_cast<double>(lado), raio = passo / 3;
  for (std::size_t i = 0; i < n; ++i) {
    const double cx = 10 + passo * (static_cast<double>(i % lado) + 0.5);
    const double cy = 10 + passo * (static_cast<double>(i / lado) + 0.5);
    Contour c;
    for (int k = 0; k < 24; ++k)
      c.push_back({cx + raio * std::cos(2 * M_PI * k / 24), cy + raio * std::sin(2 * M_PI * k / 24)});
    aneis.push_back(c);
  }
  return aneis;
}

// The board first, then its colunas × linhas round holes of 5 mm (16 sides) on a 20 mm grid.
inline std::vector<Contour> pegboard(int colunas, int linhas) {
  constexpr double PASSO_MM = 20.0;
  const double w = PASSO_MM * colunas, h = PASSO_MM * linhas;
  std::vector<Contour> aneis{{{0, 0}, {w, 0}, {w, h}, {0, h}}};
  for (int j = 0; j < linhas; ++j)
    for (int i = 0; i < colunas; ++i) {
      const double cx = PASSO_MM * (i + 0.5), cy = PASSO_MM * (j + 0.5);
      Contour c;
      for (int k = 0; k < 16; ++k) c.push_back({cx + 2.5 * std::cos(2 * M_PI * k / 16), cy + 2.5 * std::sin(2 * M_PI * k / 16)});
      aneis.push_back(std::move(c));
    }
  return aneis;
}

// A plate of largura x altura with `n` slots 1 mm wide and `comprimento` long, upright, in
// rows 100 mm apart: narrower than a plasma's kerf, so every one is left out of the program.
inline std::vector<Contour> chapa_de_rasgos_de_1mm(double largura, double altura, std::size_t n,
                                                    double comprimento = 600) {
  std::vector<Contour> aneis{{{0, 0}, {largura, 0}, {largura, altura}, {0, altura}}};
  if (n == 0) return aneis;
  const auto linhas = static_cast<std::size_t>(std::max(1.0, std::floor((altura - 100) / (comprimento + 100))));
  const std::size_t colunas = (n + linhas - 1) / linhas;
  const double dx = (largura - 100) / static_cast<double>(colunas);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = 50 + dx * (static_cast<double>(i % colunas) + 0.5);
    const double y = 100 + (comprimento + 100) * static_cast<double>(i / colunas);
    aneis.push_back({{x, y}, {x + 1, y}, {x + 1, y + comprimento}, {x, y + comprimento}});
  }
  return aneis;
}

// A square turned 45° traced on a 0.05 mm pixel grid: `n` points of steps of one pixel.
inline Contour escada_de_pixels(std::size_t n) {
  const long degraus = static_cast<long>(n / 8);
  Contour c;
  long x = 0, y = -degraus;
  const int dx[4] = {1, -1, -1, 1}, dy[4] = {1, 1, -1, -1};
  for (int lado = 0; lado < 4; ++lado)
    for (long k = 0; k < degraus; ++k) {
      c.push_back({0.05 * static_cast<double>(x), 0.05 * static_cast<double>(y)});
      (lado % 2 == 0 ? x : y) += lado % 2 == 0 ? dx[lado] : dy[lado];
      c.push_back({0.05 * static_cast<double>(x), 0.05 * static_cast<double>(y)});
      (lado % 2 == 0 ? y : x) += lado % 2 == 0 ? dy[lado] : dx[lado];
    }
  return c;
}

// A plate with `rasgos` slots 1 mm wide and 8 000 mm long, one every 3 mm along x, all slanted
// at 60°: every slot's box holds most others, in the sheet's frame and in the one turned 45°.
inline std::vector<Contour> chapa_de_rasgos_longos(std::size_t rasgos) {
  const double comprimento = 8000, c = std::cos(M_PI / 3), s = std::sin(M_PI / 3);
  const double dx = comprimento * c, dy = comprimento * s, n = static_cast<double>(rasgos);
  std::vector<Contour> aneis{{{0, 0}, {20 + 3 * n + dx + 10, 0}, {20 + 3 * n + dx + 10, dy + 20}, {0, dy + 20}}};
  for (std::size_t i = 0; i < rasgos; ++i) {
    const double x = 10 + 3 * static_cast<double>(i);
    aneis.push_back({{x, 10}, {x + 1 / s, 10}, {x + 1 / s + dx, 10 + dy}, {x + dx, 10 + dy}});
  }
  return aneis;
}

// `n` circles of 32 points and radii from 5 to 40 mm, at random on a square that holds them a
// few deep: most cross several others. Each circle its own ring, in no order.
inline std::vector<Contour> circulos_sobrepostos(std::size_t n, std::uint64_t semente = 1) {
  std::vector<Contour> aneis;
  std::uint64_t x = semente * 0x9E3779B97F4A7C15ull + 1;
  auto sorteio = [&] {  // splitmix64 in [0, 1)
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<double>((z ^ (z >> 31)) >> 11) / 9007199254740992.0;
  };
  const double lado = 40 * std::sqrt(static_cast<double>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const double cx = lado * sorteio(), cy = lado * sorteio(), r = 5 + 35 * sorteio();
    Contour c;
    for (int k = 0; k < 32; ++k) c.push_back({cx + r * std::cos(2 * M_PI * k / 32), cy + r * std::sin(2 * M_PI * k / 32)});
    aneis.push_back(std::move(c));
  }
  return aneis;
}

}  // namespace ravelin
