#include "core/edge_banding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/exceptions.h"
#include "core/part.h"

#include "recusa.h"

namespace ravelin {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::DoubleNear;

constexpr double EPS = 1e-9;


TEST(EdgeBanding, PecaDe700Por400EmDuasUnidades) {
  const ItemFita item("Lateral", 700, 400, 2);
  EXPECT_DOUBLE_EQ(item.fita_por_peca_mm(), 2280.0);
  EXPECT_DOUBLE_EQ(item.maior_borda_mm(), 720.0);

  const ResumoFita r = resumo({item});
  EXPECT_NEAR(r.metros_liquidos, 4.56, EPS);
  EXPECT_NEAR(r.metros_com_perda, 4.788, EPS);
  EXPECT_EQ(r.aplicacoes, 8);
  // 8 pieces of 720/720/420/420 plus one loss piece of 570 mm: 5130 mm off a 50 m roll.
  EXPECT_EQ(r.rolos, 1);
  EXPECT_NEAR(r.sobra_do_ultimo_rolo_m, 44.87, EPS);
  EXPECT_FALSE(r.custo.has_value());
  EXPECT_THAT(r.por_item, ElementsAre(Pair("Lateral", DoubleNear(4.56, EPS))));

  EXPECT_NEAR(*resumo({item}, SOBRA_PADRAO_MM, PERDA_PADRAO_PCT, ROLO_PADRAO_M, 2.5).custo,
              4.788 * 2.5, EPS);
}

TEST(EdgeBanding, ItensSemBordaOuSemQuantidadeFicamNaListaComZero) {
  const ResumoFita r = resumo({ItemFita("Porta", 500, 300, 1, {}), ItemFita("Tampo", 800, 600, 0),
                               ItemFita("Fundo", 500, 300, 1, {"C1", "C1"})});
  EXPECT_EQ(r.aplicacoes, 2);  // an edge named twice counts twice
  EXPECT_THAT(r.por_item, ElementsAre(Pair("Porta", 0.0), Pair("Tampo", 0.0),
                                      Pair("Fundo", DoubleNear(1.04, EPS))));

  for (const auto& itens : {std::vector<ItemFita>{}, {ItemFita("Porta", 500, 300, 3, {})}}) {
    const ResumoFita vazio = resumo(itens);
    EXPECT_EQ(vazio.rolos, 0);
    EXPECT_EQ(vazio.sobra_do_ultimo_rolo_m, 0.0);
    EXPECT_EQ(vazio.metros_com_perda, 0.0);
  }
}

// The loss pieces show in the rest of the roll: each is the average piece (net / count).
struct CasoPerda {
  const char* nome;
  std::vector<ItemFita> itens;
  double perda_pct;
  double sobra_esperada_m;  // on a 50 m roll
};

TEST(EdgeBanding, PecasDePerdaArredondadasParaCima) {
  const std::vector<CasoPerda> casos = {
      // 4 pieces of 100 mm (80 + 20), no loss piece.
      {"perda zero", {ItemFita("A", 80, 80)}, 0.0, 50.0 - 0.4},
      // 3 pieces × 5 % = 0.15 → 1 extra piece of 100 mm.
      {"3 pecas a 5%", {ItemFita("A", 80, 80, 1, {"C1", "C2", "L1"})}, 5.0, 50.0 - 0.4},
      // 100 × (7 ÷ 100) is 7.000000000000001 in binary: 7 extra pieces, not 8.
      {"100 pecas a 7%", {ItemFita("A", 80, 80, 25)}, 7.0, 50.0 - 10.7},
      // 101 pieces × 7 % = 7.07 → 8.
      {"101 pecas a 7%", {ItemFita("A", 80, 80, 25), ItemFita("B", 80, 80, 1, {"C1"})}, 7.0,
       50.0 - 10.9},
      // 1000 pieces fill two rolls; 1000 × (1.1 ÷ 100) is 11.000000000000002: 11 on a third.
      {"1000 pecas a 1.1%", {ItemFita("A", 80, 80, 250)}, 1.1, 50.0 - 1.1},
  };
  for (const auto& c : casos) {
    const ResumoFita r = resumo(c.itens, SOBRA_PADRAO_MM, c.perda_pct);
    EXPECT_NEAR(r.sobra_do_ultimo_rolo_m, c.sobra_esperada_m, 1e-6) << c.nome;
  }
}

struct CasoRolos {
  std::vector<double> pedacos_mm;
  double rolo_m;
  int rolos;
  double sobra_m;
};

TEST(EdgeBanding, RolosNuncaVoltamAoRestoDeUmRoloAnterior) {
  const CasoRolos casos[] = {
      {{600, 600, 300, 300}, 1.0, 3, 0.7},  // not 2: the 400 mm rests are lost
      {{300, 600, 300, 600}, 1.0, 3, 0.7},  // same pieces in any order
      {{1000, 1000}, 1.0, 2, 0.0},          // an exact fit leaves nothing, no extra roll
      {{0, -5, 250}, 1.0, 1, 0.75},         // pieces of 0 or less are dropped
      {{0, -5}, 1.0, 0, 0.0},
      {{}, 50.0, 0, 0.0},
  };
  for (const auto& c : casos) {
    const RolosNecessarios r = rolos_necessarios(c.pedacos_mm, c.rolo_m);
    EXPECT_EQ(r.rolos, c.rolos);
    EXPECT_NEAR(r.sobra_m, c.sobra_m, EPS);
  }
}

struct CasoErro {
  std::function<void()> chamada;
  const char* mensagem;
};

TEST(EdgeBanding, EntradasRecusadasComAMensagemDoSistema) {
  const CasoErro casos[] = {
      {[] { ItemFita("Tampo", 0, 300); }, "'Tampo': as medidas da peça devem ser maiores que zero."},
      {[] { ItemFita("Tampo", 500, -1, -1); },
       "'Tampo': as medidas da peça devem ser maiores que zero."},
      {[] { ItemFita("Tampo", 500, 300, -1); }, "'Tampo': a quantidade não pode ser negativa."},
      {[] { ItemFita("Tampo", 500, 300, 1, {"C1", "X9", "c2", "X9"}); },
       "'Tampo': borda desconhecida ['X9', 'c2']. Use C1, C2, L1, L2."},
      {[] { resumo({}, -1); }, "A sobra por borda não pode ser negativa."},
      {[] { resumo({}, -1, -1, 0); }, "A sobra por borda não pode ser negativa."},
      {[] { resumo({}, 20, -1, 0); }, "A perda não pode ser negativa."},
      {[] { resumo({}, 20, 5, 0); }, "O comprimento do rolo deve ser maior que zero."},
      {[] { rolos_necessarios({100}, -2); }, "O comprimento do rolo deve ser maior que zero."},
      // 2000 mm plus the default 20 mm extra does not fit a 1 m roll.
      {[] { resumo({ItemFita("Tampo", 2000, 300, 1, {"C1"})}, 20, 5, 1); },
       "Uma borda de 2.02 m não cabe num rolo de 1 m. Escolha um rolo maior."},
      // 2.625 is exact in binary: the tie goes to the even digit.
      {[] { rolos_necessarios({2625}, 2.5); },
       "Uma borda de 2.62 m não cabe num rolo de 2.5 m. Escolha um rolo maior."},
  };
  for (const auto& c : casos) EXPECT_EQ(mensagem_de_recusa(c.chamada), c.mensagem);
  EXPECT_NO_THROW(ItemFita("Tampo", 500, 300, 0));
}

TEST(EdgeBanding, MedidasQueNaoSaoNumerosSaoRecusadas) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_THROW(ItemFita("A", nan, 300), ValidationError);
  EXPECT_THROW(ItemFita("A", 500, inf), ValidationError);
  EXPECT_THROW(resumo({}, nan), ValidationError);
  EXPECT_THROW(resumo({}, 20, nan), ValidationError);
  EXPECT_THROW(resumo({}, 20, 5, nan), ValidationError);
}

TEST(EdgeBanding, ItensDasPecasPelaCaixaEnvolvente) {
  const std::vector<PartPtr> pecas = {
      Part::retangular("Lateral", 400, 700, {.quantidade = 3}),  // taller than wide
      Part::criar({.nome = "Mão-francesa", .geometry = make_polygon({{0, 0}, {300, 0}, {0, 120}}),
                   .quantidade = 0}),
  };
  const auto itens = itens_de_pecas(pecas, {"C1", "L2"});
  ASSERT_EQ(itens.size(), 2u);
  EXPECT_EQ(itens[0].nome, "Lateral");
  EXPECT_EQ(itens[0].comprimento_mm, 700);
  EXPECT_EQ(itens[0].largura_mm, 400);
  EXPECT_EQ(itens[0].quantidade, 3);
  EXPECT_EQ(itens[0].bordas, (std::vector<std::string>{"C1", "L2"}));
  EXPECT_EQ(itens[1].comprimento_mm, 300);
  EXPECT_EQ(itens[1].largura_mm, 120);
  EXPECT_EQ(itens[1].quantidade, 0);
  EXPECT_EQ(itens_de_pecas(pecas)[1].bordas.size(), 4u);
}

}  // namespace
}  // namespace ravelin
