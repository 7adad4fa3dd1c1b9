/*
 * Exercises two ways of treating a number that may be out of range: na_faixa, medida_utilizavel
 * and contagem_na_faixa refuse it by throwing ForaDaFaixa, whereas no_limite_da_faixa and
 * contagem_no_limite move it to the nearest limit and append a warning. A value that is not finite
 * is refused either way. The Portuguese texts are compared whole, so number formatting is part of
 * what is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/faixas.h"
#include "core/geometry.h"

#include "recusa.h"

namespace ravelin {
namespace {

TEST(Faixas, NumerosLidosPresosAFaixa) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // Both ends belong to the range: 0 and 50 pass unchanged, 50.000001 below does not.
  EXPECT_EQ(na_faixa(0.0, FAIXA_KERF_MM, "kerf_mm"), 0.0);
  EXPECT_EQ(na_faixa(50.0, FAIXA_KERF_MM, "kerf_mm"), 50.0);
  EXPECT_EQ(medida_utilizavel(-LIMITE_COORDENADA_MM, "x_mm"), -LIMITE_COORDENADA_MM);
  // finito sets no range, so even 1e308 passes.
  EXPECT_EQ(finito(1e308, "angulo_graus"), 1e308);
  struct Caso {
    std::function<void()> ler;
    std::string mensagem;
  };
  // Finiteness is judged before the range: -inf is reported as no finite number, not as below the
  // minimum. na_faixa writes its figures as doubles, hence -1.0 for the integer -1.
  const Caso casos[] = {
      {[] { na_faixa(1e308, FAIXA_KERF_MM, "kerf_mm"); }, "kerf_mm vale 1e+308, fora da faixa de 0.0 a 50.0 mm"},
      {[] { na_faixa(50.000001, FAIXA_KERF_MM, "kerf_mm"); }, "kerf_mm vale 50.000001, fora da faixa de 0.0 a 50.0 mm"},
      {[] { na_faixa(-1, FAIXA_SOBRAS_POR_CHAPA, "n"); }, "n vale -1.0, fora da faixa de 0.0 a 20.0"},
      {[&] { na_faixa(nan, FAIXA_TEMPO_LIMITE_S, "tempo_limite_s"); }, "tempo_limite_s não é um número finito"},
      {[] { medida_utilizavel(1e308, "largura_mm da chapa 1"); },
       "largura_mm da chapa 1 vale 1e+308, fora do intervalo suportado, de -230584300921369.4 a 230584300921369.4 mm"},
      {[&] { medida_utilizavel(-inf, "y_mm"); }, "y_mm não é um número finito"},
      {[&] { finito(nan, "angulo_graus"); }, "angulo_graus não é um número finito"},
  };
  for (const Caso& c : casos) EXPECT_EQ(mensagem_de_recusa<ForaDaFaixa>(c.ler), c.mensagem);
}

// One form for every figure of a message: the value exactly as held, so that one just past a
// limit never reads as the limit; a count's figures whole.
TEST(Faixas, FigurasNaFormaPlana) {
  // Doubles of this size lie 0.03125 apart, so the neighbour prints as .44 where the limit prints
  // as .4.
  const double logo_alem = std::nextafter(LIMITE_COORDENADA_MM, 1e300);
  EXPECT_EQ(mensagem_de_recusa<ForaDaFaixa>([&] { medida_utilizavel(logo_alem, "x_mm"); }),
            "x_mm vale 230584300921369.44, fora do intervalo suportado, de -230584300921369.4 a 230584300921369.4 mm");
  EXPECT_EQ(mensagem_de_recusa<ForaDaFaixa>([] { medida_utilizavel(1e15, "profundidade_mm"); }),
            "profundidade_mm vale 1000000000000000.0, fora do intervalo suportado, de -230584300921369.4 a "
            "230584300921369.4 mm");
  // The same range reads 0.0 a 20.0 through na_faixa; the count version drops the decimals.
  EXPECT_EQ(mensagem_de_recusa<ForaDaFaixa>([] { contagem_na_faixa(21, FAIXA_SOBRAS_POR_CHAPA, "n"); }),
            "n vale 21, fora da faixa de 0 a 20");
  EXPECT_EQ(contagem_na_faixa(20, FAIXA_SOBRAS_POR_CHAPA, "n"), 20);
}

// A reader's way with a figure a form sets: the nearest limit and a warning naming the field,
// the value and the value used; nothing said of one in the range; no number is still refused.
TEST(Faixas, ForaDaFaixaLidoComoOLimiteMaisProximo) {
  // One list serves all the calls below, so the warnings must stand in call order.
  std::vector<std::string> avisos;
  EXPECT_EQ(no_limite_da_faixa(900, FAIXA_TEMPO_LIMITE_S, "tempo_limite_s", avisos), 600.0);
  EXPECT_EQ(no_limite_da_faixa(0.5, FAIXA_TEMPO_LIMITE_S, "tempo_limite_s", avisos), 1.0);
  EXPECT_EQ(no_limite_da_faixa(600, FAIXA_TEMPO_LIMITE_S, "tempo_limite_s", avisos), 600.0);
  EXPECT_EQ(no_limite_da_faixa(1, FAIXA_TEMPO_LIMITE_S, "tempo_limite_s", avisos), 1.0);
  EXPECT_EQ(contagem_no_limite(-3, FAIXA_SOBRAS_POR_CHAPA, "maximo_sobras_por_chapa", avisos), 0);
  EXPECT_EQ(no_limite_da_faixa(0.25, FAIXA_RAZAO_MAXIMA_SOBRA, "razao_maxima_sobra", avisos), 0.25);
  EXPECT_EQ(avisos, (std::vector<std::string>{
                        "tempo_limite_s vale 900.0, fora da faixa de 1.0 a 600.0 s; foi usado 600.0 s em seu lugar.",
                        "tempo_limite_s vale 0.5, fora da faixa de 1.0 a 600.0 s; foi usado 1.0 s em seu lugar.",
                        "maximo_sobras_por_chapa vale -3, fora da faixa de 0 a 20; foi usado 0 em seu lugar.",
                    }));
  const double inf = std::numeric_limits<double>::infinity();
  // Infinity is not brought down to 50 mm: the call throws and leaves the list at three warnings.
  EXPECT_EQ(mensagem_de_recusa<ForaDaFaixa>([&] { no_limite_da_faixa(inf, FAIXA_KERF_MM, "kerf_mm", avisos); }),
            "kerf_mm não é um número finito");
  EXPECT_EQ(avisos.size(), 3u);
}

}  // namespace
}  // namespace ravelin
