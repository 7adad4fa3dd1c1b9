#include "core/numeros.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/random.h"

namespace ravelin {
namespace {

struct CasoTexto {
  double valor;
  const char* curto;
  const char* plano;
  const char* decimal;  // the plain form without an exponent
};

const CasoTexto CASOS_TEXTO[] = {
    {2500000.0, "2.5e+06", "2500000.0", "2500000.0"},
    {1500.0, "1500", "1500.0", "1500.0"},
    {3000.0, "3000", "3000.0", "3000.0"},
    {1.5, "1.5", "1.5", "1.5"},
    {100000.0, "100000", "100000.0", "100000.0"},
    {0.1, "0.1", "0.1", "0.1"},
    {0.0001, "0.0001", "0.0001", "0.0001"},
    {0.00001, "1e-05", "1e-05", "0.00001"},
    {1e16, "1e+16", "1e+16", "10000000000000000.0"},
    {1234567.0, "1.23457e+06", "1234567.0", "1234567.0"},
    {-0.5, "-0.5", "-0.5", "-0.5"},
    {0.0, "0", "0.0", "0.0"},
    {123.456789, "123.457", "123.456789", "123.456789"},
    {999999.5, "1e+06", "999999.5", "999999.5"},
    {1e15, "1e+15", "1000000000000000.0", "1000000000000000.0"},
    {-1.5e-7, "-1.5e-07", "-1.5e-07", "-0.00000015"},
    {1e17, "1e+17", "1e+17", "100000000000000000.0"},
};

void verificar_textos() {
  for (const auto& c : CASOS_TEXTO) {
    EXPECT_EQ(texto_curto(c.valor), c.curto) << c.valor;
    EXPECT_EQ(texto_plano(c.valor), c.plano) << c.valor;
    EXPECT_EQ(texto_decimal(c.valor), c.decimal) << c.valor;
  }
  EXPECT_EQ(texto_plano(std::int64_t{1500}), "1500");
  EXPECT_EQ(texto_plano(0.1 + 0.2), "0.30000000000000004");
}

struct CasoFixo {
  double valor;
  int casas;
  const char* texto;
  double arredondado;
};

const CasoFixo CASOS_FIXO[] = {
    {2.5, 0, "2", 2.0},   {3.5, 0, "4", 4.0},       {0.125, 2, "0.12", 0.12},
    {0.375, 2, "0.38", 0.38}, {2.675, 2, "2.67", 2.67},  // 2.675 is below the tie in binary
    {1.005, 2, "1.00", 1.0},  {-2.5, 0, "-2", -2.0},     {10.5, 1, "10.5", 10.5},
    {1234.5678, 3, "1234.568", 1234.568},
};

void verificar_fixos() {
  for (const auto& c : CASOS_FIXO) {
    EXPECT_EQ(texto_fixo(c.valor, c.casas), c.texto) << c.valor;
    EXPECT_EQ(arredondar(c.valor, c.casas), c.arredondado) << c.valor;
  }
}

TEST(NumerosTexto, FormasCurtaPlanaEFixa) {
  verificar_textos();
  verificar_fixos();
}

// The widest double at the most decimals is a whole text with no NUL byte; a decimals
// count outside 0..12 is refused rather than clamped or overrun.
TEST(NumerosTexto, FixoNosExtremosERecusaCasasForaDoIntervalo) {
  const double maximo = std::numeric_limits<double>::max();
  for (double v : {maximo, -maximo}) {
    const std::string t = texto_fixo(v, CASAS_MAXIMAS);
    EXPECT_EQ(t.find('\0'), std::string::npos);
    EXPECT_EQ(t.size(), (v < 0 ? 1u : 0u) + 309u + 1u + 12u) << t;
    EXPECT_EQ(t.substr(t.size() - 13), ".000000000000");
  }
  for (int casas : {-1, 13, 100}) EXPECT_THROW(texto_fixo(1e308, casas), std::invalid_argument) << casas;
  EXPECT_EQ(texto_fixo(std::nan(""), 3), "nan");
}

// Rounding by arithmetic gives the text's value to the bit (sign of zero included), on values
// of every size and on those a few ulps from a half, where it has to fall back to the text.
TEST(NumerosTexto, ArredondarPorContaDaOMesmoQueOTexto) {
  std::vector<std::pair<double, int>> casos{{-0.0, 0},   {-0.0000004, 6}, {0.0000005, 6}, {-2.5, 0},
                                            {0.5, 0},    {1.5, 0},        {2.675, 2},     {4503599627370495.5, 0},
                                            {1e15, 6},   {123456.7890125, 6}, {0.1 + 0.2, 1}, {1e-300, 12}};
  GeradorAleatorio g(20260807);
  for (int i = 0; i < 20000; ++i) {
    const int casas = static_cast<int>(g.inteiro_abaixo(CASAS_MAXIMAS + 1));
    const double v = (g.uniforme() < 0.5 ? -1.0 : 1.0) * std::pow(10.0, g.uniforme(-9.0, 10.0));
    casos.emplace_back(v, casas);
    // A half of the last kept decimal, and its neighbours a few ulps away.
    double meio = (std::floor(v * std::pow(10.0, casas)) + 0.5) / std::pow(10.0, casas);
    for (int k = 0; k < 6; ++k) {
      casos.emplace_back(meio, casas);
      meio = std::nextafter(meio, k % 2 ? -INFINITY : INFINITY);
    }
  }
  for (const auto& [v, casas] : casos)
    ASSERT_EQ(std::bit_cast<std::uint64_t>(arredondar(v, casas)),
              std::bit_cast<std::uint64_t>(arredondar_pelo_texto(v, casas)))
        << texto_plano(v) << " a " << casas << " casas";
  EXPECT_THROW(arredondar(1.0, CASAS_MAXIMAS + 1), std::invalid_argument);
}

TEST(NumerosTexto, AgrupadoEmMilharesComOsDoisPares) {
  struct Caso {
    double valor;
    int casas;
    const char* ingles;
    const char* brasileiro;
  };
  const Caso casos[] = {
      {1310.4, 2, "1,310.40", "1.310,40"},   {43.68, 2, "43.68", "43,68"},
      {999.996, 2, "1,000.00", "1.000,00"},  {-1234567.5, 0, "-1,234,568", "-1.234.568"},
      {100000.0, 0, "100,000", "100.000"},   {0.0, 2, "0.00", "0,00"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(texto_agrupado(c.valor, c.casas), c.ingles);
    EXPECT_EQ(texto_agrupado(c.valor, c.casas, '.', ','), c.brasileiro);
  }
  EXPECT_EQ(texto_agrupado(std::numeric_limits<double>::infinity(), 2), "inf");
}

// As many decimals as the figure has, up to the form's precision: a half millimetre or a
// quarter is never printed away, and a whole figure prints none (or the least asked).
TEST(NumerosTexto, CasasDoNumeroSaoAsQueEleTem) {
  struct Caso {
    double valor;
    int maximo, minimo, casas;
  };
  const Caso casos[] = {
      {1750.5, 2, 0, 1}, {455.25, 2, 0, 2}, {10.0, 2, 0, 0}, {1800.0, 2, 1, 1},
      // Past the precision it rounds there (half to even), then drops the zeros that leaves.
      {455.257, 2, 0, 2}, {9.996, 2, 0, 0}, {0.004, 2, 0, 0}, {-12.5, 2, 0, 1},
      {std::nan(""), 2, 0, 0},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(casas_do_numero(c.valor, c.maximo, c.minimo), c.casas) << texto_plano(c.valor) << " até " << c.maximo;
}

// Qt sets the C locale from the environment; a Brazilian locale must not change any text.
TEST(NumerosTexto, NaoDependemDaLocalidade) {
  const char* antes = std::setlocale(LC_ALL, nullptr);
  std::string anterior = antes ? antes : "C";
  ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr)
      << "a localidade pt_BR.UTF-8 precisa estar instalada (scripts/install-deps.sh)";
  verificar_textos();
  verificar_fixos();
  EXPECT_EQ(ler_numero("2.65"), 2.65);
  EXPECT_EQ(ler_numero("2,65"), std::nullopt);
  std::setlocale(LC_ALL, anterior.c_str());
}

TEST(NumerosModulo, PisoFicaNoIntervalo) {
  EXPECT_EQ(mod_piso(-90, 360), 270);
  EXPECT_EQ(mod_piso(720, 360), 0);
  EXPECT_EQ(mod_piso(-10, 400), 390);
  EXPECT_EQ(mod_piso(400, 400), 0);
  double r = mod_piso(-1e-20, 360);
  EXPECT_GE(r, 0.0);
  EXPECT_LT(r, 360.0);
}

TEST(NumerosLiteral, TextosEntreAspasENumeros) {
  EXPECT_EQ(literal("MM"), "'MM'");
  EXPECT_EQ(literal("d'água"), "\"d'água\"");
  EXPECT_EQ(literal("a\nb"), "'a\\nb'");
  EXPECT_EQ(literal(std::int64_t{7}), "7");
  EXPECT_EQ(literal(2.0), "2.0");
}

TEST(NumerosLeitura, AceitaDecimaisERecusaNaoFinitos) {
  struct Caso {
    const char* texto;
    std::optional<double> valor;
  };
  const Caso casos[] = {
      {"1.5", 1.5},      {" -2 ", -2.0},   {"+3e2", 300.0}, {".5", 0.5},      {"5.", 5.0},
      {"1e-400", 0.0},   {"nan", {}},      {"NaN", {}},     {"-inf", {}},     {"Infinity", {}},
      {"1e400", {}},     {"0x10", {}},     {"", {}},        {"1,5", {}},      {"1.5.2", {}},
      {"e5", {}},        {"--1", {}},      {"1e", {}},
  };
  for (const auto& c : casos) EXPECT_EQ(ler_numero(c.texto), c.valor) << c.texto;
  EXPECT_EQ(ler_inteiro(" 42 "), 42);
  EXPECT_EQ(ler_inteiro("4.2"), std::nullopt);
}

}  // namespace
}  // namespace ravelin
