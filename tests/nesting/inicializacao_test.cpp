/*
 * Checks that starting the nesting module connects its fit test to project validation, so that a
 * part no sheet can hold is reported with its measures. The start-up call has to come before the
 * projects are validated.
 */
#include "nesting/inicializacao.h"

#include <gtest/gtest.h>

#include "core/project.h"

namespace ravelin {
namespace {

TEST(IniciarNesting, ValidacaoDoProjetoUsaOEncaixeDoNesting) {
  iniciar_nesting();
  iniciar_nesting();  // a second start-up is harmless
  ASSERT_TRUE(verificador_de_encaixe());

  Project p;
  p.add_part(Part::retangular("Pequena", 100, 100));
  p.add_part(Part::retangular("Enorme", 5000, 100));
  p.add_sheet(Sheet::criar({.largura_mm = 3000, .altura_mm = 1500}));
  const std::vector<Problema> problemas = p.validar();
  // Only "Enorme" is reported: 5000 mm exceeds both sides of the sheet.
  ASSERT_EQ(problemas.size(), 1u);
  EXPECT_EQ(problemas[0].texto,
            "A peça 'Enorme' não cabe em nenhuma chapa disponível: 5000 x 100 mm com kerf, maior que a "
            "área útil disponível (3000 x 1500 mm). Corrija a medida da peça ou cadastre uma chapa maior.");

  // fits only turned, which its own policy forbids: no problem for validation
  Project q;
  // Turned, it measures 400 x 2500 and fits in 1000 x 3000.
  q.add_part(Part::retangular("Longa", 2500, 400, {.rotacao_permitida = RotationPolicy::NONE}));
  q.add_sheet(Sheet::criar({.largura_mm = 1000, .altura_mm = 3000}));
  EXPECT_TRUE(q.validar().empty());
}

}  // namespace
}  // namespace ravelin
