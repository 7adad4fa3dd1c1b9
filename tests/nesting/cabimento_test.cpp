/*
 * Checks whether a part fits a usable area, and how a refusal is worded. peca_cabe honours the
 * rotation policy, while primeira_peca_grande_demais asks a physical question of the whole stock
 * and always allows a quarter turn, so the two can disagree about one part. Both count the kerf.
 * The text from motivo_nao_cabe also appears inside the error of validar_peca_cabe and as the
 * second half of the stock check's result.
 */
#include "nesting/cabimento.h"

#include <gtest/gtest.h>

#include "core/exceptions.h"
#include "core/nesting_config.h"
#include "core/part.h"
#include "core/sheet.h"

namespace ravelin {
namespace {

NestingConfig sem_kerf() {
  NestingConfigCampos c;
  c.kerf_mm = 0;
  return NestingConfig(c);
}

PartPtr peca(const std::string& nome, double w, double h, RotationPolicy r = RotationPolicy::QUARTER,
             int qtd = 1) {
  return Part::retangular(nome, w, h, {.quantidade = qtd, .rotacao_permitida = r});
}

// A quantity of zero or less stands for a sheet out of stock. The margin comes off both ends of
// each dimension, so 10 mm turns 3000 into 2980.
SheetPtr chapa(double w, double h, int qtd = 1, double margem = 0) {
  return Sheet::criar({.largura_mm = w, .altura_mm = h, .quantidade = qtd, .margem_mm = margem});
}

TEST(PecaCabe, GiroDeUmQuartoSoQuandoAPoliticaPermite) {
  const NestingConfig cfg = sem_kerf();
  const struct {
    RotationPolicy propria;
    std::optional<RotationPolicy> efetiva;
    bool cabe;
  } casos[] = {
      {RotationPolicy::NONE, std::nullopt, false},
      {RotationPolicy::QUARTER, std::nullopt, true},
      {RotationPolicy::FREE, std::nullopt, true},
      // the run's effective policy (a forced rotation) wins over the part's own
      {RotationPolicy::QUARTER, RotationPolicy::NONE, false},
      {RotationPolicy::NONE, RotationPolicy::QUARTER, true},
  };
  for (const auto& c : casos) {
    // Unturned, 2500 exceeds the width of 1000; turned, 400 x 2500 fits 1000 x 3000. The answer
    // therefore depends on the policy alone, and an empty efetiva falls back to the part's own.
    const PartPtr p = peca("Longa", 2500, 400, c.propria);
    EXPECT_EQ(peca_cabe(*p, 1000, 3000, cfg, c.efetiva), c.cabe) << valor(c.propria);
  }
  // the kerf counts: 1000 wide fits 1000 at kerf 0, not at kerf 0.2
  EXPECT_TRUE(peca_cabe(*peca("Justa", 1000, 100), 1000, 100, cfg));
  EXPECT_FALSE(peca_cabe(*peca("Justa", 1000, 100), 1000, 100, NestingConfig()));
}

TEST(MotivoNaoCabe, MedidasComKerfEmMilimetrosInteiros) {
  NestingConfigCampos c;
  c.kerf_mm = 1;
  const PartPtr p = peca("Grande", 3100, 200);
  // The kerf adds its full width once to each dimension, so 3100 x 200 reads 3101 x 201.
  EXPECT_EQ(motivo_nao_cabe(*p, 3000, 1500, NestingConfig(c)),
            "3101 x 201 mm com kerf, maior que a área útil disponível (3000 x 1500 mm)");
  // ties go to even: 2000.5 → 2000, 1000.5 → 1000
  EXPECT_EQ(motivo_nao_cabe(*peca("X", 2000, 1000), 2000.5, 1000.5, sem_kerf()),
            "2000 x 1000 mm com kerf, maior que a área útil disponível (2000 x 1000 mm)");
}

TEST(ValidarPecaCabe, RecusaComAMensagemComposta) {
  const PartPtr p = peca("Tampo", 3100, 200);
  EXPECT_NO_THROW(validar_peca_cabe(*p, 3200, 300, sem_kerf()));
  // The exception is caught by hand because its message and part name are both compared; FAIL
  // covers the case where nothing is thrown.
  try {
    validar_peca_cabe(*p, 3000, 1500, sem_kerf());
    FAIL();
  } catch (const PartTooLargeError& e) {
    EXPECT_STREQ(e.what(),
                 "A peça 'Tampo' não cabe em nenhuma chapa disponível (3100 x 200 mm com kerf, maior "
                 "que a área útil disponível (3000 x 1500 mm)).");
    EXPECT_EQ(e.part_name(), "Tampo");
  }
}

TEST(PrimeiraPecaGrandeDemais, PerguntaFisicaSobreOEstoque) {
  const NestingConfig cfg = sem_kerf();
  const PartPtr longa_fixa = peca("Longa", 2500, 400, RotationPolicy::NONE);
  // fits only turned, which its policy forbids: not an error here
  EXPECT_FALSE(primeira_peca_grande_demais({longa_fixa}, {chapa(1000, 3000)}, cfg));

  const PartPtr pequena = peca("Pequena", 100, 100), grande = peca("Grande", 3100, 200);
  // Pequena fits and is passed over, so the result holds the first part that fails, not the first
  // in the list. Grande exceeds 3000 by 100 and 2000 by 1100, hence the second sheet in the
  // reason.
  const auto r = primeira_peca_grande_demais({pequena, grande}, {chapa(2000, 1000), chapa(3000, 1500)}, cfg);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first, grande);
  EXPECT_EQ(r->second, "3100 x 200 mm com kerf, maior que a área útil disponível (3000 x 1500 mm)");

  // the usable area counts (margin taken off), and the first largest sheet on a tie
  const auto m = primeira_peca_grande_demais({peca("M", 2990, 10)}, {chapa(3000, 1500, 1, 10), chapa(1480, 2980)}, cfg);
  // The margin leaves 2980 x 1480, which 2990 exceeds by 10. Turned on the 1480 x 2980 sheet it
  // also exceeds by 10, and the earlier sheet wins the tie.
  ASSERT_TRUE(m);
  EXPECT_EQ(m->second, "2990 x 10 mm com kerf, maior que a área útil disponível (2980 x 1480 mm)");
}

TEST(PrimeiraPecaGrandeDemais, MotivoNomeiaAChapaQueAPecaMenosExcede) {
  const NestingConfig cfg = sem_kerf();
  const struct {
    const char* nome;
    PartPtr part;
    std::vector<SheetPtr> sheets;
    const char* area;
  } casos[] = {
      // 50 mm too long for the narrow sheet, 100 for the one of largest area
      {"a estreita, não a de maior área", peca("Grande", 3100, 200), {chapa(3000, 1500), chapa(3050, 250)},
       "3050 x 250"},
      // the refusal always allows the quarter turn, whatever the part's policy
      {"girada, mesmo sem giro permitido", peca("Fixa", 3100, 200, RotationPolicy::NONE),
       {chapa(3000, 1500), chapa(250, 3050)}, "250 x 3050"},
      {"sem estoque não conta", peca("Grande", 3100, 200), {chapa(3000, 1500), chapa(3050, 250, 0)}, "3000 x 1500"},
  };
  for (const auto& c : casos) {
    const auto r = primeira_peca_grande_demais({c.part}, c.sheets, cfg);
    ASSERT_TRUE(r) << c.nome;
    // The reason quotes the part unturned even when the turned position came closest: on 250 x
    // 3050 the turned part is 50 too long, against 100 on 3000 x 1500, yet the text still says
    // 3100 x 200.
    EXPECT_EQ(r->second, std::string("3100 x 200 mm com kerf, maior que a área útil disponível (") + c.area + " mm)")
        << c.nome;
  }
}

TEST(PrimeiraPecaGrandeDemais, SemEstoqueOuSemQuantidadeNaoAcusa) {
  const NestingConfig cfg = sem_kerf();
  const PartPtr enorme = peca("Enorme", 9000, 9000);
  // An empty result does not prove that everything fits: with no sheet in stock there is nothing
  // to compare against, and no part is blamed.
  EXPECT_FALSE(primeira_peca_grande_demais({enorme}, {chapa(3000, 1500, 0), chapa(3000, 1500, -1)}, cfg));
  EXPECT_FALSE(primeira_peca_grande_demais({enorme}, {}, cfg));
  // Here a sheet is in stock, but a part with quantity zero asks for no copies, so its size is not
  // held against it.
  EXPECT_FALSE(primeira_peca_grande_demais({peca("Zero", 9000, 9000, RotationPolicy::QUARTER, 0)},
                                           {chapa(3000, 1500)}, cfg));
}

}  // namespace
}  // namespace ravelin
