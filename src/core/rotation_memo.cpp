#include "core/rotation_memo.h"

#include <cmath>

#include "core/numeros.h"

namespace ravelin {

double chave_de_rotacao(double angulo_graus) {
  // A non-finite angle would break the ordering of the memo's map.
  if (!std::isfinite(angulo_graus)) return 0.0;
  return arredondar(mod_piso(angulo_graus, 360.0), 6);
}

Polygon MemoDeRotacao::rotated(const Polygon& fonte, double angulo_graus) {
  return por_chave(fonte, chave_de_rotacao(angulo_graus)).poligono;
}

Point MemoDeRotacao::canto_girado(const Polygon& fonte, double angulo_graus) {
  return por_chave(fonte, chave_de_rotacao(angulo_graus)).canto;
}

// Entries are never erased, so a reference stays valid once the lock is released.
const MemoDeRotacao::Girado& MemoDeRotacao::por_chave(const Polygon& fonte, double chave) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = girados_.find(chave); it != girados_.end()) return it->second;
  }
  // Computed outside the lock; when two threads race, the first stored polygon wins so
  // that every reader gets the same object.
  auto [girado, deslocamento] = move_to_origin(rotate(fonte, chave));
  std::lock_guard lock(mutex_);
  return girados_.emplace(chave, Girado{std::move(girado), Point{-deslocamento.x, -deslocamento.y}}).first->second;
}

Bounds MemoDeRotacao::rotated_bounds(const Polygon& fonte, double angulo_graus) {
  double chave = chave_de_rotacao(angulo_graus);
  {
    std::lock_guard lock(mutex_);
    if (auto it = caixas_.find(chave); it != caixas_.end()) return it->second;
  }
  Bounds caixa = bounds(por_chave(fonte, chave).poligono);
  std::lock_guard lock(mutex_);
  return caixas_.emplace(chave, caixa).first->second;
}

}  // namespace ravelin
