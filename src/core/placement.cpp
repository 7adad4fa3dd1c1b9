/*
 * Copies a placement, gives its outline and box on the sheet, and derives changed copies. The
 * outline is kept in a memo keyed by x, y and angle, so writing those public fields needs no
 * reset: the next call sees the mismatch and rebuilds. The mutex guards only the memo, not the
 * fields.
 */
#include "core/placement.h"

#include "core/numeros.h"

namespace ravelin {

Placement::Placement(const Placement& o)
    : part(o.part),
      x_mm(o.x_mm),
      y_mm(o.y_mm),
      angulo_graus(o.angulo_graus),
      instancia(o.instancia),
      id(o.id),
      abas_mm(o.abas_mm) {
  std::lock_guard lock(o.mutex_);
  memo_ = o.memo_;
}

Placement& Placement::operator=(const Placement& o) {
  if (this == &o) return *this;
  // The source's lock is released before this object's own is taken, so two threads assigning a to
  // b and b to a cannot deadlock.
  std::optional<Memo> memo;
  {
    std::lock_guard lock(o.mutex_);
    memo = o.memo_;
  }
  part = o.part;
  x_mm = o.x_mm;
  y_mm = o.y_mm;
  angulo_graus = o.angulo_graus;
  instancia = o.instancia;
  id = o.id;
  abas_mm = o.abas_mm;
  std::lock_guard lock(mutex_);
  memo_ = std::move(memo);
  return *this;
}

Polygon Placement::geometry() const {
  {
    std::lock_guard lock(mutex_);
    if (memo_ && memo_->x == x_mm && memo_->y == y_mm && memo_->angulo == angulo_graus)
      return memo_->poligono;
  }
  // Built outside the lock so other readers are not held up; two threads may both build it,
  // storing equal results.
  Polygon p = translate(part->rotated(angulo_graus), x_mm, y_mm);
  std::lock_guard lock(mutex_);
  memo_ = Memo{x_mm, y_mm, angulo_graus, p};
  return p;
}

Bounds Placement::bounds() const {
  Bounds b = part->rotated_bounds(angulo_graus);
  return {b.minx + x_mm, b.miny + y_mm, b.maxx + x_mm, b.maxy + y_mm};
}

Placement Placement::moved(double novo_x_mm, double novo_y_mm) const {
  Placement p = *this;
  p.x_mm = novo_x_mm;
  p.y_mm = novo_y_mm;
  return p;
}

Placement Placement::rotated(double novo_angulo_graus) const {
  Placement p = *this;
  // -90 becomes 270 and 370 becomes 10.
  p.angulo_graus = mod_piso(novo_angulo_graus, 360.0);
  return p;
}

Placement Placement::com_abas(std::optional<std::vector<double>> abas) const {
  Placement p = *this;
  p.abas_mm = std::move(abas);
  return p;
}

bool Placement::operator==(const Placement& o) const {
  bool mesma_peca = part == o.part || (part && o.part && *part == *o.part);
  return mesma_peca && x_mm == o.x_mm && y_mm == o.y_mm && angulo_graus == o.angulo_graus &&
         instancia == o.instancia && id == o.id && abas_mm == o.abas_mm;
}

}  // namespace ravelin
