#pragma once
// Outlines with no crossing that still cost the kernel the square of their points: a comb of
// long slanted teeth side by side, each tooth's box holding most others (GEOS compared every
// pair of its edges to check it), and a staircase of teeth that grow one by one, which a
// Douglas-Peucker simplification splits one tooth at a time.
#include <cstddef>

#include "core/geometry.h"

namespace ravelin {

inline Contour pente_inclinado(std::size_t pontos, double altura = 1e6) {
  Contour c;
  const std::size_t dentes = pontos / 2 - 1;
  for (std::size_t i = 0; i < dentes; ++i) {
    c.push_back({static_cast<double>(i), 0});
    c.push_back({static_cast<double>(i) + altura, altura});
  }
  c.push_back({static_cast<double>(dentes), -1});
  c.push_back({0, -1});
  return c;
}

inline Contour dentes_crescentes(std::size_t pontos) {
  Contour c;
  const std::size_t dentes = pontos / 2 - 1;
  for (std::size_t i = 0; i < dentes; ++i) {
    c.push_back({0, 2.0 * static_cast<double>(i)});
    c.push_back({1.0 + static_cast<double>(i), 2.0 * static_cast<double>(i) + 1});
  }
  c.push_back({-1, 2.0 * static_cast<double>(dentes)});
  c.push_back({-1, 0});
  return c;
}

}  // namespace ravelin
