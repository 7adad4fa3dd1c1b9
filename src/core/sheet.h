#pragma once
// A stock sheet or a reusable remnant. Shared: the engines count stock per sheet object,
// so two equal sheets given as two objects are two stock items.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/geometry.h"
#include "core/material.h"

namespace ravelin {

struct SheetCampos {
  double largura_mm = 0.0;  // X
  double altura_mm = 0.0;   // Y
  double espessura_mm = 1.0;
  MaterialPtr material{};  // null = absent
  int quantidade = 1;      // 0 or less = none available
  double margem_mm = 0.0;  // unusable strip on every side, a property of the stock item
  bool eh_sobra = false;
  std::string nome{};  // filled at construction when empty
  std::optional<std::int64_t> id{};
  std::optional<std::int64_t> id_sobra_origem{};  // remnant: the layout it was cut from
  double recuo_borda_mm = 0.0;                    // the job's edge set-back, stamped by NestingConfig
};

class Sheet;
using SheetPtr = std::shared_ptr<Sheet>;

class Sheet : public SheetCampos {
 public:
  // ValidationError for a size not above 0, a negative margin or set-back.
  explicit Sheet(SheetCampos campos);
  static SheetPtr criar(SheetCampos campos) { return std::make_shared<Sheet>(std::move(campos)); }

  const SheetCampos& campos() const { return *this; }
  // A new sheet with the changed fields, checked and named again.
  SheetPtr copy(const std::function<void(SheetCampos&)>& mudar) const;

  double recuo_util_mm() const { return margem_mm + recuo_borda_mm; }
  double largura_util_mm() const;
  double altura_util_mm() const;
  Point origem_util() const { return {recuo_util_mm(), recuo_util_mm()}; }
  double area_mm2() const { return largura_mm * altura_mm; }
  double area_util_mm2() const { return largura_util_mm() * altura_util_mm(); }
  Polygon polygon() const;
  // InvalidPolygonError when nothing of the sheet is usable.
  Polygon polygon_util() const;
  // "<w> x <h> mm — <material> (sobra)".
  std::string descricao() const;

  // Field by field; materials by value.
  bool operator==(const Sheet& outra) const;
};

}  // namespace ravelin
