/*
 * Converts mm² or mm³ to m² or m³ before applying the rate: 500,000 mm² at 80 per m² costs 40.
 */
#include "core/material.h"

namespace ravelin {

std::optional<double> Material::custo(double area_mm2) const {
  if (!custo_por_m2) return std::nullopt;
  return area_mm2 / 1'000'000.0 * *custo_por_m2;
}

std::optional<double> Material::peso_kg(double area_mm2, double espessura_mm) const {
  if (!densidade_kg_m3) return std::nullopt;
  return area_mm2 * espessura_mm / 1'000'000'000.0 * *densidade_kg_m3;
}

}  // namespace ravelin
