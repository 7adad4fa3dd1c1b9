#pragma once
// One part put on a sheet. A value: every change makes a new placement, so that a list
// kept for undo is never altered by a later edit.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/part.h"

namespace ravelin {

class Placement {
 public:
  Placement(PartPtr part, double x_mm, double y_mm, double angulo_graus = 0.0, int instancia = 0)
      : part(std::move(part)), x_mm(x_mm), y_mm(y_mm), angulo_graus(angulo_graus), instancia(instancia) {}
  Placement(const Placement& outro);
  Placement& operator=(const Placement& outro);

  PartPtr part;
  double x_mm;  // lower-left corner of the rotated part's box, sheet coordinates
  double y_mm;
  double angulo_graus = 0.0;  // counter-clockwise
  int instancia = 0;          // unit number within the part, from 0
  std::optional<std::int64_t> id;
  // Starts of hand-placed holding tabs along the outer contour; absent = automatic tabs.
  std::optional<std::vector<double>> abas_mm;

  std::string nome() const { return part->nome + "#" + std::to_string(instancia + 1); }
  // The nominal outline on the sheet; rebuilt only when the position or angle changed.
  Polygon geometry() const;
  // The placed box from the part's memoised rotated box, without building the polygon.
  Bounds bounds() const;
  double area_mm2() const { return part->area_mm2(); }
  bool eh_gravacao() const { return part->eh_gravacao(); }

  Placement moved(double novo_x_mm, double novo_y_mm) const;
  // The angle floored modulo 360 into [0, 360); the position stays the new box's corner.
  Placement rotated(double novo_angulo_graus) const;
  Placement com_abas(std::optional<std::vector<double>> abas) const;

  // The declared fields; the part by identity, else by value. Never the memo.
  bool operator==(const Placement& outro) const;

 private:
  struct Memo {
    double x, y, angulo;
    Polygon poligono;
  };
  mutable std::mutex mutex_;
  mutable std::optional<Memo> memo_;
};

}  // namespace ravelin
