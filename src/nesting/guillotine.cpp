/*
 * Scores every free rectangle in each allowed orientation, takes the best fit, and puts the
 * remainders of its cut back as new free rectangles; when nothing fits, the list stays untouched.
 */
#include "nesting/guillotine.h"

#include <algorithm>
#include <utility>

namespace ravelin {

std::optional<Insertion> GuillotineBin::insert(double w, double h, bool permitir_giro) {
  bool achou = false;
  std::pair<double, double> melhor{};
  std::size_t indice = 0;
  double melhor_pw = 0.0, melhor_ph = 0.0;
  bool melhor_girada = false;
  for (std::size_t i = 0; i < livres_.size(); ++i) {
    const Rect& f = livres_[i];
    for (int giro = 0; giro < (permitir_giro ? 2 : 1); ++giro) {
      const bool girada = giro == 1;
      const double pw = girada ? h : w, ph = girada ? w : h;
      if (!cabe(pw, ph, f)) continue;
      // Leftover area first, then the tighter slack: in a 100 × 50 rectangle, a 40 × 30 box scores
      // (3800, 20) and turned (3800, 10), so turned wins.
      const std::pair<double, double> nota{f.area() - pw * ph, std::min(f.w - pw, f.h - ph)};
      if (achou && !(nota < melhor)) continue;
      achou = true;
      melhor = nota;
      indice = i;
      melhor_pw = pw;
      melhor_ph = ph;
      melhor_girada = girada;
    }
  }
  if (!achou) return std::nullopt;

  // A copy, because the erase would invalidate a reference.
  const Rect f = livres_[indice];
  livres_.erase(livres_.begin() + static_cast<std::ptrdiff_t>(indice));
  const double pw = melhor_pw, ph = melhor_ph;
  // One edge-to-edge cut along the free rectangle's shorter axis.
  Rect direita, topo;
  if (f.w <= f.h) {
    direita = {f.x + pw, f.y, f.w - pw, ph};
    topo = {f.x, f.y + ph, f.w, f.h - ph};
  } else {
    // In a 100 × 50 rectangle, a 30 × 40 placement leaves 70 × 50 and 30 × 10.
    direita = {f.x + pw, f.y, f.w - pw, f.h};
    topo = {f.x, f.y + ph, pw, f.h - ph};
  }
  for (const Rect& r : {direita, topo})
    if (r.w > FIT_TOL && r.h > FIT_TOL) livres_.push_back(r);
  return Insertion{f.x, f.y, melhor_girada};
}

}  // namespace ravelin
