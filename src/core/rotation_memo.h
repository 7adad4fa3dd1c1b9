#pragma once
// Rotated outlines and their boxes, computed once per angle key. The memo is written on
// first read, so it is guarded: a part may be read by the interface and a worker at once.
#include <map>
#include <mutex>

#include "core/geometry.h"

namespace ravelin {

// The angle floored modulo 360 and rounded half to even to 6 decimals: the rotation that is
// really applied (−90 and 270 share a key; angles are quantised to a millionth of a degree).
double chave_de_rotacao(double angulo_graus);

class MemoDeRotacao {
 public:
  // `fonte` rotated about (0, 0) by the key of the angle and moved back to the origin; the
  // very same polygon for every angle of one key.
  Polygon rotated(const Polygon& fonte, double angulo_graus);
  Bounds rotated_bounds(const Polygon& fonte, double angulo_graus);
  // The lower-left corner of `fonte`'s box rotated about (0, 0), before the move back to the
  // origin: two outlines of one frame rotated alike keep their relative place through it.
  Point canto_girado(const Polygon& fonte, double angulo_graus);

 private:
  struct Girado {
    Polygon poligono;
    Point canto;
  };
  const Girado& por_chave(const Polygon& fonte, double chave);

  std::mutex mutex_;
  std::map<double, Girado> girados_;
  std::map<double, Bounds> caixas_;
};

}  // namespace ravelin
