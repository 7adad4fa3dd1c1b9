#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/faixas.h"
#include "core/geometry.h"

#include "recusa.h"

namespace ravelin {
namespace {

TEST(Faixas, NumerosLidosPresosAFaixa) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(na_faixa(0.0, FAIXA_KERF_MM, "kerf_mm"), 0.0);
  EXPECT_EQ(na_faixa(50.0, FAIXA_KERF_MM, "kerf_mm"), 50.0);
  EXPECT_EQ(medida_utilizavel(-LIMITE_COORDENADA_MM, "x_mm"), -LIMITE_COORDENADA_MM);
  EXPECT_EQ(finito(1e308, "angulo_graus"), 1e308);
  struct Caso {
    std::function<void()> ler;
    std::string mensagem;
  };
  const Caso casos[] = {
      {[] { na_faixa(1e308, FAIXA_KERF_MM, "kerf_mm"); }, "kerf_mm vale 1e+308, fora da faixa de 0 a 50 mm"},
      {[] { na_faixa(50.000001, FAIXA_KERF_MM, "kerf_mm"); }, "kerf_mm vale 50.000001, fora da faixa de 0 a 50 mm"},
      {[] { na_faixa(-1, FAIXA_SOBRAS_POR_CHAPA, "n"); }, "n vale -1.0, fora da faixa de 0 a 20"},
      {[&] { na_faixa(nan, FAIXA_TEMPO_LIMITE_S, "tempo_limite_s"); }, "tempo_limite_s não é um número finito"},
      {[] { medida_utilizavel(1e308, "largura_mm da chapa 1"); },
       "largura_mm da chapa 1 vale 1e+308, fora do intervalo suportado, de -2.30584e+14 a 2.30584e+14 mm"},
      {[&] { medida_utilizavel(-inf, "y_mm"); }, "y_mm não é um número finito"},
      {[&] { finito(nan, "angulo_graus"); }, "angulo_graus não é um número finito"},
  };
  for (const Caso& c : casos) EXPECT_EQ(mensagem_de_recusa<ForaDaFaixa>(c.ler), c.mensagem);
}

}  // namespace
}  // namespace ravelin
