/*
 * Pins the exact wording of composed error messages, the base classes a handler may catch them by,
 * and the unit factors and millimetre text. Messages are compared whole, so a changed accent or
 * full stop fails.
 */
#include <gtest/gtest.h>

#include "core/exceptions.h"
#include "core/units.h"

namespace ravelin {
namespace {

TEST(Erros, MensagensCompostas) {
  EXPECT_STREQ(PartTooLargeError("Tampa").what(), "A peça 'Tampa' não cabe em nenhuma chapa disponível.");
  EXPECT_STREQ(PartTooLargeError("Tampa", "X").what(),
               "A peça 'Tampa' não cabe em nenhuma chapa disponível (X).");
  EXPECT_EQ(PartTooLargeError("Tampa").part_name(), "Tampa");
  // The names go in as MACH3, GRBL and come out sorted; an empty list drops the whole
  // 'Disponíveis' sentence.
  EXPECT_STREQ(UnknownDialectError("XYZ", std::vector<std::string>{"MACH3", "GRBL"}).what(),
               "Não há post-processor registrado para o dialeto 'XYZ'. Disponíveis: GRBL, MACH3.");
  EXPECT_STREQ(UnknownDialectError("XYZ", std::vector<std::string>{}).what(),
               "Não há post-processor registrado para o dialeto 'XYZ'.");
  EXPECT_STREQ(UnknownDialectError("XYZ").what(), "Não há post-processor registrado para o dialeto 'XYZ'.");
  // A numeric identifier appears bare, a text one in quotes.
  EXPECT_STREQ(EntityNotFoundError("Chapa", std::int64_t{7}).what(), "Chapa de identificador 7 não encontrado.");
  EXPECT_STREQ(EntityNotFoundError("Projeto", std::string("x")).what(),
               "Projeto de identificador 'x' não encontrado.");
}

TEST(Erros, Hierarquia) {
  // EXPECT_THROW also matches a base class, so naming the base proves the inheritance.
  EXPECT_THROW(throw UnknownDialectError("A"), PostProcessorError);
  EXPECT_THROW(throw UnknownDialectError("A"), ExportError);
  EXPECT_THROW(throw EntityNotFoundError("A", std::int64_t{1}), PersistenceError);
  EXPECT_THROW(throw ImportError_("x"), ImportFailure);
  EXPECT_THROW(throw InvalidPolygonError("x"), GeometryError);
  EXPECT_THROW(throw NestingCancelledError("x"), RavelinError);
  EXPECT_THROW(throw ValidationError("x"), std::runtime_error);
}

TEST(Unidades, Fatores) {
  EXPECT_EQ(factor_to_mm(Unit::PIXEL), 25.4 / 96.0);
  EXPECT_EQ(from_mm(25.4, Unit::INCH), 1.0);
  EXPECT_EQ(to_mm(2, "cm"), 20.0);
  EXPECT_EQ(factor_to_mm("plu"), 0.025);
  EXPECT_EQ(mm2_to_m2(2'500'000), 2.5);
  EXPECT_EQ(label(Unit::PIXEL), "pixel (SVG)");
  EXPECT_EQ(DXF_INSUNITS().at(6), Unit::M);
  // count is asked because at(2) would throw for a code without an entry.
  EXPECT_EQ(DXF_INSUNITS().count(2), 0u);
}

TEST(Unidades, PalavraDesconhecidaRecusada) {
  try {
    factor_to_mm("MM");
    FAIL();
  } catch (const ValidationError& e) {
    EXPECT_STREQ(e.what(), "Unidade desconhecida: 'MM'. Use uma de: mm, cm, m, in, plu, px.");
  }
  // The same word gives a different exception type here than through factor_to_mm.
  EXPECT_THROW(unit_de_texto("MM"), std::invalid_argument);
}

TEST(Unidades, FormatMm) {
  struct Caso {
    double v;
    int casas;
    const char* texto;
  };
  const Caso casos[] = {{2.5, 2, "2.5 mm"}, {3.0, 2, "3 mm"}, {100, 0, "100 mm"},
                        {0.001, 2, "0 mm"}, {0, 2, "0 mm"},   {10.50, 2, "10.5 mm"}};
  // casas is the most decimals shown: 10.50 loses its trailing zero, yet 100 with 0 decimals must
  // keep both of its own.
  for (const auto& c : casos) EXPECT_EQ(format_mm(c.v, c.casas), c.texto);
}

}  // namespace
}  // namespace ravelin
