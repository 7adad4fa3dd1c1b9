/*
 * Checks how version texts are parsed, ordered and matched. The function chave turns a text into a
 * comparable key, or into nothing if it isn't a version; mais_nova asks for strictly newer and
 * pelo_menos also accepts equal. Two tables of pairs cover order and equality, and the single
 * tests cover odd parses, rejected texts and very long input.
 */
#include "updates/versioning.h"

#include <gtest/gtest.h>

#include <string>

namespace ravelin {
namespace {

struct Comparacao {
  const char* mais_velha;
  const char* mais_nova;
};

class VersaoOrdenada : public ::testing::TestWithParam<Comparacao> {};

TEST_P(VersaoOrdenada, ASegundaEMaisNovaQueAPrimeira) {
  const auto& c = GetParam();
  // Both functions are asked in both directions, so one that always gave the same answer would
  // fail.
  EXPECT_TRUE(mais_nova(c.mais_nova, c.mais_velha)) << c.mais_nova << " > " << c.mais_velha;
  EXPECT_FALSE(mais_nova(c.mais_velha, c.mais_nova));
  EXPECT_TRUE(pelo_menos(c.mais_nova, c.mais_velha));
  EXPECT_FALSE(pelo_menos(c.mais_velha, c.mais_nova));
}

// Number groups compare by value, so 0.10.0 beats 0.9.0. A label piece with letters compares as
// text, so rc10 comes before rc9, and a purely numeric piece sorts before one with letters.
// 18446744073709551615 is 2^64 - 1, so its pair fails if digits are squeezed into 64 bits.
INSTANTIATE_TEST_SUITE_P(Casos, VersaoOrdenada,
                         ::testing::Values(Comparacao{"0.9.0", "0.10.0"}, Comparacao{"0.3.0-rc1", "0.3.0"},
                                           Comparacao{"0.3.0rc1", "0.3.0"}, Comparacao{"0.3.0.rc1", "0.3.0"},
                                           Comparacao{"1.0-1", "1.0-rc"}, Comparacao{"1.0-rc", "1.0-rc.1"},
                                           Comparacao{"1.0-rc.1", "1.0-rc.x"}, Comparacao{"1.0-rc10", "1.0-rc9"},
                                           Comparacao{"1.2.3-", "1.2.3"}, Comparacao{"1.2.3-", "1.2.4-a"},
                                           Comparacao{"1.18446744073709551615", "1.18446744073709551616"},
                                           Comparacao{"1.0-rc.99999999999999999999", "1.0-rc.100000000000000000000"}));

class VersaoIgual : public ::testing::TestWithParam<Comparacao> {};

TEST_P(VersaoIgual, TemAMesmaChave) {
  const auto& c = GetParam();
  // Both keys must exist before they are dereferenced below.
  ASSERT_TRUE(chave(c.mais_velha) && chave(c.mais_nova));
  EXPECT_EQ(*chave(c.mais_velha), *chave(c.mais_nova));
  EXPECT_FALSE(mais_nova(c.mais_nova, c.mais_velha));
  EXPECT_TRUE(pelo_menos(c.mais_nova, c.mais_velha));
}

// Missing groups count as zero, groups after the fourth are ignored, and so is whatever follows a
// plus sign.
INSTANTIATE_TEST_SUITE_P(Casos, VersaoIgual,
                         ::testing::Values(Comparacao{"0.2", "0.2.0"}, Comparacao{"1.2.3.4.5", "1.2.3.4"},
                                           Comparacao{"01.02", "1.2"}, Comparacao{"0.3.0+abc123", "0.3.0"},
                                           Comparacao{"1.0-RC1", "1.0-rc1"}, Comparacao{"v1.0", "1.0"},
                                           Comparacao{"  1.0\t", "1.0"}, Comparacao{"1.0 + build 7", "1.0"}));

TEST(Versao, UmHifenFinalDevolveOUltimoGrupoAoRotulo) {
  // The 3 moves into the label, leaving 1.2.0 with label 3, which is why the table above puts
  // "1.2.3-" before "1.2.3".
  auto k = chave("1.2.3-");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->numeros[0].digitos, "1");
  EXPECT_EQ(k->numeros[1].digitos, "2");
  EXPECT_EQ(k->numeros[2].digitos, "0");
  EXPECT_EQ(k->final, 0);
  ASSERT_EQ(k->pedacos.size(), 1u);
  EXPECT_EQ(std::get<NumeroDeVersao>(k->pedacos[0]).digitos, "3");
}

TEST(Versao, TextosQueNaoSaoVersao) {
  // A lowercase "v" prefix is accepted, but a capital one or a "v" alone is not.
  for (const char* t : {"V1.0", "1.0 beta", "1..2", "", "   ", "+1.0", "v", "1.0-_x", ".1", "1.0-rc_1", "x1"})
    EXPECT_FALSE(valida(t)) << "'" << t << "'";
  EXPECT_FALSE(valida(std::nullopt));
}

TEST(Versao, ComparacaoComTextoQueNaoEVersaoDizNao) {
  EXPECT_FALSE(mais_nova("abc", "0.1"));
  EXPECT_FALSE(mais_nova("9.0", "abc"));
  EXPECT_FALSE(pelo_menos("9.0", "abc"));
  EXPECT_FALSE(pelo_menos("abc", "0.1"));
  // A blank minimum is met by any text, even one that isn't a version.
  EXPECT_TRUE(pelo_menos("abc", ""));
  EXPECT_TRUE(pelo_menos("abc", "  "));
}

TEST(Versao, TextosLongosNaoEstouramAPilha) {
  // Input this long would exhaust the stack of a matcher that recurses once per character.
  const std::string longo(100000, '1');
  EXPECT_TRUE(valida(longo));
  std::string com_ponto = longo + ".1";
  EXPECT_TRUE(mais_nova(com_ponto, longo));
  EXPECT_FALSE(valida(std::string(100000, 'x')));
  std::string pontos;
  for (int i = 0; i < 50000; ++i) pontos += "1.";
  EXPECT_TRUE(valida(pontos + "-"));
  // The fault comes at the very end, after 50000 good groups, so rejecting it also has to work
  // without deep recursion.
  EXPECT_FALSE(valida(pontos + "1 x"));
}

}  // namespace
}  // namespace ravelin
