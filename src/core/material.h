#pragma once
// A raw material of the catalogue. Shared by the sheets that are made of it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ravelin {

struct Material {
  std::string nome{};
  std::optional<double> densidade_kg_m3{};  // absent = not registered
  std::optional<double> custo_por_m2{};     // absent = not registered
  std::string observacoes{};
  std::optional<std::int64_t> id{};

  // Price of an area in mm²; absent without a price per m².
  std::optional<double> custo(double area_mm2) const;
  // Weight of an area in mm² at a thickness in mm; absent without a density.
  std::optional<double> peso_kg(double area_mm2, double espessura_mm) const;

  bool operator==(const Material&) const = default;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace ravelin
