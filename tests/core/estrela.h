#pragma once
// The star outline: n points on a circle, vertex i at i·(n/2) mod n. For odd n its ring
// crosses itself n(n-3)/2 times (n = 2001: about 2 million), almost all near the centre.
#include <cmath>
#include <cstddef>

#include "core/geometry.h"

namespace ravelin {

inline Contour estrela(std::size_t n, double raio = 500.0) {
  Contour c;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = 2 * M_PI * static_cast<double>(i * (n / 2) % n) / static_cast<double>(n);
    c.push_back({raio + raio * std::cos(a), raio + raio * std::sin(a)});
  }
  return c;
}

inline std::size_t cruzamentos_da_estrela(std::size_t n) { return n * (n - 3) / 2; }

}  // namespace ravelin
