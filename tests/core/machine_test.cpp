/*
 * Checks the machine record and its open list of parameters, whose values may be numbers, flags,
 * text or raw JSON. The typed getters read a value by key and fall back to the default passed in
 * when the key is missing or the value does not fit the type asked for. The output extension is
 * one such parameter, put into a standard form by normalizar_extensao.
 */
#include "core/machine.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// Outer spaces and leading stars and points are removed, then one point is put in front and the
// case is kept: "**. nc " becomes ".nc". What is left must have 1 to 8 characters, so "12345678"
// passes and "longext99" is refused. Inner spaces, path signs and accented letters are refused.
TEST(Extensao, Normalizar) {
  struct Caso {
    ValorParametro bruto;
    std::optional<std::string> esperado;
  };
  const Caso casos[] = {
      {std::string(" *.TAP "), ".TAP"},
      {std::string("tap"), ".tap"},
      {std::string(".tap"), ".tap"},
      {std::string("*.tap"), ".tap"},
      {std::string("..nc"), ".nc"},
      {std::string("**. nc "), ".nc"},
      {std::string("12345678"), ".12345678"},
      {std::int64_t{123}, ".123"},
      {std::string("tap file"), std::nullopt},
      {std::string("a/b"), std::nullopt},
      {std::string("c:nc"), std::nullopt},
      {std::string("longext99"), std::nullopt},
      {std::string(""), std::nullopt},
      {std::string("*."), std::nullopt},
      {std::string("ção"), std::nullopt},
      {nullptr, std::nullopt},
      {12.5, std::nullopt},  // the point inside the text refuses it
  };
  for (const auto& c : casos) EXPECT_EQ(normalizar_extensao(c.bruto), c.esperado) << como_texto(c.bruto);
  EXPECT_EQ(normalizar_extensao(std::string_view("NGC")), ".NGC");
}

TEST(Maquina, ParametrosPorChaveComPadrao) {
  Machine m{.nome = "Plasma 1",
            .parametros = {{"pierce_delay_s", 0.8},
                           {"passes_faca", std::int64_t{2}},
                           {"usar_thc", true},
                           {"codigo_tocha_liga", std::string("M03")},
                           {"altura_corte_mm", std::string("1.5")},
                           {"lista", JsonBruto{"[1,2]"}}}};
  EXPECT_EQ(m.param_numero("pierce_delay_s", 0.5), 0.8);
  EXPECT_EQ(m.param_numero("passes_faca", 1), 2.0);
  // Text that holds a number is read as one, so "1.5" gives 1.5 and not the default.
  EXPECT_EQ(m.param_numero("altura_corte_mm", 3), 1.5);
  EXPECT_EQ(m.param_numero("ausente", 7), 7.0);
  EXPECT_EQ(m.param_numero("codigo_tocha_liga", 7), 7.0);  // no number in it
  EXPECT_EQ(m.param_numero("usar_thc", 7), 7.0);           // a flag is no number
  EXPECT_TRUE(m.param_booleano("usar_thc", false));
  EXPECT_FALSE(m.param_booleano("ausente", false));
  EXPECT_EQ(m.param_texto("codigo_tocha_liga", "M07"), "M03");
  EXPECT_EQ(m.param_texto("ausente", "M07"), "M07");
  // Without a default, a missing key gives a null pointer, so the result must be tested before it
  // is read.
  EXPECT_EQ(m.param("ausente"), nullptr);
  EXPECT_EQ(m.param("ausente", std::int64_t{4}), ValorParametro(std::int64_t{4}));
  EXPECT_EQ(como_texto(*m.param("lista")), "[1,2]");
}

TEST(Maquina, OrdemDosParametrosPreservada) {
  Parametros p{{"b", 1.0}, {"a", 2.0}};
  p.definir("c", 3.0);
  // Setting an existing key changes its value in place and adds no second entry.
  p.definir("b", 9.0);  // keeps its place
  std::vector<std::string> chaves;
  for (const auto& [k, v] : p) chaves.push_back(k);
  EXPECT_EQ(chaves, (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(*p.procurar("b"), ValorParametro(9.0));
  EXPECT_TRUE(p.remover("a"));
  // Removing reports whether the key was there, so the second call returns false and changes
  // nothing.
  EXPECT_FALSE(p.remover("a"));
  EXPECT_EQ(p.size(), 2u);
  // Equality ignores order and compares numbers by value.
  EXPECT_EQ((Parametros{{"x", std::int64_t{1}}, {"y", true}}), (Parametros{{"y", true}, {"x", 1.0}}));
  // A flag differs from a number, even though true and 1 would compare equal as plain C++ values.
  EXPECT_NE((Parametros{{"x", true}}), (Parametros{{"x", std::int64_t{1}}}));
}

TEST(Maquina, ExtensaoDeSaidaEDescricao) {
  Machine m{.nome = "CNC",
            .tipo_processo = ProcessType::ROUTER_CNC,
            .dialeto_controlador = "MACH3",
            .fabricante = "Acme"};
  EXPECT_FALSE(m.extensao_saida().has_value());
  EXPECT_EQ(m.descricao(), "Acme CNC [Router CNC/MACH3]");
  m.parametros.definir("extensao_saida", std::string("*.Tap"));
  EXPECT_EQ(m.extensao_saida(), ".Tap");
  // A parameter that cannot be used as an extension gives the same empty result as one that is not
  // set.
  m.parametros.definir("extensao_saida", std::string("não"));
  EXPECT_FALSE(m.extensao_saida().has_value());
  Machine padrao{.nome = "L"};
  // Without a manufacturer the description starts at the name, with no space left in front.
  EXPECT_EQ(padrao.descricao(), "L [Laser/GRBL]");
  EXPECT_EQ(padrao.kerf_padrao_mm, 0.2);
  EXPECT_EQ(padrao.velocidade_deslocamento_mm_min, 3000.0);
}

}  // namespace
}  // namespace ravelin
