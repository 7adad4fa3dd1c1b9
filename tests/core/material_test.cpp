#include "core/material.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

TEST(Material, CustoEPesoSoComDadoCadastrado) {
  Material aco{.nome = "Aço", .densidade_kg_m3 = 7850.0, .custo_por_m2 = 120.0};
  EXPECT_DOUBLE_EQ(*aco.custo(2'000'000), 240.0);
  // 1 m² of 2 mm steel weighs 15.7 kg.
  EXPECT_DOUBLE_EQ(*aco.peso_kg(1'000'000, 2.0), 15.7);
  Material mdf{.nome = "MDF"};
  EXPECT_FALSE(mdf.custo(1'000'000).has_value());
  EXPECT_FALSE(mdf.peso_kg(1'000'000, 15).has_value());
  // A registered price of 0 is a price, not "not registered".
  Material brinde{.nome = "Brinde", .custo_por_m2 = 0.0};
  EXPECT_EQ(brinde.custo(5).value(), 0.0);
}

}  // namespace
}  // namespace ravelin
