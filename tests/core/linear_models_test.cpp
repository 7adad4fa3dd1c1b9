/*
 * Checks the records used for cutting bars: profiles, stock bars, pieces, the plan of one bar, the
 * settings and the result over several bars. Profiles, bars, pieces and settings are checked when
 * built, and falha turns a refusal into its message, so inputs with two faults also pin which
 * check runs first. The plan tests place pieces by position through plano and follow the saw width
 * and end trims into cuts, losses and remnants. A result then adds up its plans, and remnants long
 * enough to keep are turned back into bars for stock.
 */
#include "core/linear_models.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/concatenar.h"
#include "core/exceptions.h"

namespace ravelin {
namespace {

// Runs a constructor and returns the message of the ValidationError it throws, or a fixed text
// when it throws nothing. An exception of another type is not caught here and fails the test.
template <class F>
std::string falha(F construir) {
  try {
    construir();
  } catch (const ValidationError& e) {
    return e.what();
  }
  return "(no error)";
}

LinearPartPtr peca(std::string nome, double comprimento) {
  return LinearPart::criar({.nome = std::move(nome), .comprimento_mm = comprimento});
}

// The 6000 mm bar with 10 mm trims and a 3 mm saw, pieces at the given positions.
BarLayout plano(std::vector<std::pair<double, double>> posicao_e_comprimento, double serra = 3.0,
                BarCampos barra = {.comprimento_mm = 6000, .refile_inicial_mm = 10, .refile_final_mm = 10}) {
  // Pieces are named P1, P2 and so on in the order given, not by position, so a test can pass them
  // out of order and still tell them apart. Positions are taken as they are, with no room added
  // for the saw.
  BarLayout l{.bar = Bar::criar(barra), .serra_mm = serra};
  int i = 0;
  for (const auto& [pos, comp] : posicao_e_comprimento) {
    l.placements.push_back({.part = peca(concatenar("P", std::to_string(++i)), comp), .posicao_mm = pos});
  }
  return l;
}

TEST(LinearModels, ProfileKey) {
  // The key ignores case, spaces and hyphens and drops accents, so different spellings of one
  // profile match.
  for (const char* nome : {"Tubo 40x40x2", "tubo 40 x 40 x 2", "TUBO 40X40X2", "  Tubo-40x40x2 "}) {
    EXPECT_EQ(normalizar_perfil(nome), "tubo40x40x2") << nome;
  }
  EXPECT_EQ(normalizar_perfil("Perfil Ú 100"), "perfilu100");
  EXPECT_EQ(normalizar_perfil(""), "");
  EXPECT_EQ(Profile({.nome = "Perfil Ú 100"}).chave(), "perfilu100");
}

TEST(LinearModels, ProfileConstructionAndFigures) {
  // A name made of a space counts as missing, and it is reported before the negative weight. In
  // the next call the weight is reported before the cost.
  EXPECT_EQ(falha([] { Profile({.nome = " ", .peso_kg_m = -1}); }), "O perfil precisa de um nome.");
  EXPECT_EQ(falha([] { Profile({.nome = "T", .peso_kg_m = -1, .custo_por_m = -1}); }),
            "Peso por metro negativo no perfil 'T'.");
  EXPECT_EQ(falha([] { Profile({.nome = "T", .custo_por_m = -1}); }), "Custo por metro negativo no perfil 'T'.");

  const Profile p({.nome = "T", .peso_kg_m = 2.5, .custo_por_m = 40});
  // Lengths are in mm and rates are per metre: 2.5 x 6 m is 15, and 40 x 0.5 m is 20.
  EXPECT_DOUBLE_EQ(*p.peso_kg(6000), 15.0);
  EXPECT_DOUBLE_EQ(*p.custo(500), 20.0);
  // Without a rate the figure is empty rather than zero, so an unknown weight is not taken for no
  // weight.
  EXPECT_FALSE(Profile({.nome = "T"}).peso_kg(6000));
  EXPECT_FALSE(Profile({.nome = "T"}).custo(6000));
}

TEST(LinearModels, BarConstruction) {
  EXPECT_EQ(falha([] { Bar({.comprimento_mm = 0, .refile_inicial_mm = -1}); }),
            "Barra com comprimento inválido: 0 mm.");
  EXPECT_EQ(falha([] { Bar({.comprimento_mm = -2.5}); }), "Barra com comprimento inválido: -2.5 mm.");
  EXPECT_EQ(falha([] { Bar({.comprimento_mm = 6000, .refile_final_mm = -1}); }),
            "O refile de ponta não pode ser negativo.");

  // A remnant is one physical bar, so a quantity of -1 becomes 1 and the bar is not unlimited.
  const Bar sobra({.comprimento_mm = 1500, .quantidade = -1, .eh_sobra = true});
  EXPECT_EQ(sobra.quantidade, 1);
  EXPECT_FALSE(sobra.ilimitada());
  // Ordinary stock with no quantity given is unlimited, and a bar without a name is named after
  // its length.
  const Bar estoque({.comprimento_mm = 6000});
  EXPECT_EQ(estoque.quantidade, ILIMITADO);
  EXPECT_TRUE(estoque.ilimitada());
  EXPECT_EQ(estoque.nome, "6000 mm");
  EXPECT_EQ(estoque.chave_perfil(), "");
}

TEST(LinearModels, BarFigures) {
  const auto perfil = Profile::criar({.nome = "Tubo 40x40", .peso_kg_m = 2, .custo_por_m = 10});
  const Bar b({.comprimento_mm = 6000, .perfil = perfil, .refile_inicial_mm = 10, .refile_final_mm = 15});
  // The usable length takes off both trims, 6000 - 10 - 15, and starts where the first one ends.
  EXPECT_DOUBLE_EQ(b.comprimento_util_mm(), 5975);
  EXPECT_DOUBLE_EQ(b.inicio_util_mm(), 10);
  EXPECT_EQ(b.chave_perfil(), "tubo40x40");
  EXPECT_EQ(b.descricao(), "Tubo 40x40 — 6000 mm");
  // Weight and cost use the full 6000 mm, since the trims are part of the bar: 2 x 6 and 10 x 6.
  EXPECT_DOUBLE_EQ(*b.peso_kg(), 12);
  EXPECT_DOUBLE_EQ(*b.custo(), 60);
  EXPECT_EQ(Bar({.comprimento_mm = 1234.5, .eh_sobra = true}).descricao(), "1234.5 mm (retalho)");
  // Trims of 16 mm on a bar of 10 mm would give -6, so the usable length stops at 0.
  EXPECT_DOUBLE_EQ(Bar({.comprimento_mm = 10, .refile_inicial_mm = 8, .refile_final_mm = 8}).comprimento_util_mm(), 0);
  EXPECT_FALSE(Bar({.comprimento_mm = 10}).peso_kg());

  // With the name cleared, the copy gets a new one from its new length. The profile object is
  // shared with the original, not duplicated.
  const auto copia = b.copy([](BarCampos& c) { c.nome = ""; c.comprimento_mm = 3000; });
  EXPECT_EQ(copia->nome, "3000 mm");
  EXPECT_EQ(copia->perfil, perfil);
  // A copy goes through the same checks as a new bar, so an edit cannot bring in an invalid
  // length.
  EXPECT_THROW(b.copy([](BarCampos& c) { c.comprimento_mm = 0; }), ValidationError);
}

TEST(LinearModels, LinearPartConstruction) {
  // The length is checked first, then the quantity, then the angles. The empty name appears as it
  // is because this message comes from a piece that was refused.
  EXPECT_EQ(falha([] { LinearPart({.nome = "", .comprimento_mm = 0, .quantidade = -1}); }),
            "Peça '': o comprimento deve ser positivo (recebido 0 mm).");
  EXPECT_EQ(falha([] { LinearPart({.nome = "A", .comprimento_mm = 10, .quantidade = -1}); }),
            "Quantidade negativa na peça 'A'.");
  // An angle must be above 0 and at most 180 degrees: 0 and 180.5 are refused, while 180 passes
  // below. A quantity of 0 is accepted there too.
  EXPECT_EQ(falha([] { LinearPart({.nome = "A", .comprimento_mm = 10, .angulo_inicial_graus = 0}); }),
            "Peça 'A': ângulo de esquadria inválido (0°).");
  EXPECT_EQ(falha([] { LinearPart({.nome = "A", .comprimento_mm = 10, .angulo_final_graus = 180.5}); }),
            "Peça 'A': ângulo de esquadria inválido (180.5°).");
  EXPECT_EQ(falha([] { LinearPart({.nome = "A", .comprimento_mm = 10, .quantidade = 0, .angulo_final_graus = 180}); }),
            "(no error)");
  EXPECT_EQ(LinearPart({.comprimento_mm = 1200.5}).nome, "1200.5 mm");
}

TEST(LinearModels, LinearPartFigures) {
  const auto perfil = Profile::criar({.nome = "Tubo 40x40", .peso_kg_m = 2});
  const LinearPart a({.nome = "Travessa", .comprimento_mm = 1200, .quantidade = 3, .perfil = perfil,
                      .angulo_inicial_graus = 45});
  // One end away from 90 degrees is enough to make a mitred piece. The end angle is not given here
  // and reads as 90.
  EXPECT_TRUE(a.em_esquadria());
  EXPECT_EQ(a.descricao_angulos(), "45° / 90°");
  EXPECT_DOUBLE_EQ(a.comprimento_total_mm(), 3600);
  // The weight is for one piece, 2 x 1.2 m, while the total length above covers all three.
  EXPECT_DOUBLE_EQ(*a.peso_kg(), 2.4);
  EXPECT_EQ(a.texto_depuracao(), "LinearPart('Travessa', 1200mm, qtd=3, Tubo 40x40)");

  // An angle off by 1e-10 still counts as square, so rounding does not turn a straight piece into
  // a mitred one.
  const LinearPart reta({.nome = "Reta", .comprimento_mm = 500, .angulo_final_graus = 90.0 + 1e-10});
  EXPECT_FALSE(reta.em_esquadria());
  EXPECT_EQ(reta.descricao_angulos(), "");
  EXPECT_FALSE(reta.peso_kg());
  EXPECT_EQ(reta.texto_depuracao(), "LinearPart('Reta', 500mm, qtd=1)");

  const auto outra = a.copy([](LinearPartCampos& c) { c.quantidade = 5; });
  EXPECT_EQ(outra->quantidade, 5);
  EXPECT_EQ(a.quantidade, 3);
}

TEST(LinearModels, Placement) {
  // Instances count from 0 and the label from 1, so instance 2 reads "#3".
  const LinearPlacement p{.part = peca("Montante", 800), .posicao_mm = 10, .instancia = 2};
  EXPECT_EQ(p.nome(), "Montante#3");
  EXPECT_DOUBLE_EQ(p.comprimento_mm(), 800);
  EXPECT_DOUBLE_EQ(p.fim_mm(), 810);
}

// One row: the pieces as position and length, then the figures expected from a 6000 mm bar with 10
// mm trims and a 3 mm saw.
struct CasoPlano {
  const char* nome;
  std::vector<std::pair<double, double>> pecas;
  double fim, bruta, corte_final, sobra;
  int cortes;
  double perda_serra;
};

TEST(LinearModels, LayoutFigures) {
  // The usable end is 5990. In the first row the pieces end at 3013, leaving 2977, and the last
  // cut takes 3 of that, so 2974 remain. Its three cuts are the squaring cut, the one between the
  // pieces and the last one. The loss is 6 because the squaring cut falls in the trim. In the
  // third row 1 mm is left, so the last cut can take no more than 1 and the loss is 3 + 1.
  const CasoPlano casos[] = {
      {"remnant after the pieces", {{10, 1000}, {1013, 2000}}, 3013, 2977, 3, 2974, 3, 6},
      {"last piece ends at the usable end", {{10, 1000}, {1013, 4977}}, 5990, 0, 0, 0, 2, 3},
      {"less than a saw left", {{10, 1000}, {1013, 4976}}, 5989, 1, 1, 0, 3, 4},
      {"no pieces", {}, 10, 5980, 3, 5977, 2, 3},
  };
  for (const auto& c : casos) {
    const BarLayout l = plano(c.pecas);
    EXPECT_DOUBLE_EQ(l.fim_ocupado_mm(), c.fim) << c.nome;
    EXPECT_DOUBLE_EQ(l.sobra_bruta_mm(), c.bruta) << c.nome;
    EXPECT_DOUBLE_EQ(l.corte_final_mm(), c.corte_final) << c.nome;
    EXPECT_DOUBLE_EQ(l.sobra_mm(), c.sobra) << c.nome;
    EXPECT_EQ(l.cortes(), c.cortes) << c.nome;
    EXPECT_DOUBLE_EQ(l.perda_serra_mm(), c.perda_serra) << c.nome;
    EXPECT_DOUBLE_EQ(l.refile_mm(), 20) << c.nome;
  }
  const BarLayout l = plano({{10, 1000}, {1013, 2000}});
  EXPECT_EQ(l.quantidade_pecas(), 2);
  EXPECT_DOUBLE_EQ(l.comprimento_pecas_mm(), 3000);
  // The yield is measured against the full 6000 mm, not the 5980 mm between the trims.
  EXPECT_DOUBLE_EQ(l.aproveitamento(), 0.5);
  // No squaring cut without a start trim.
  EXPECT_EQ(plano({{0, 1000}}, 3, {.comprimento_mm = 6000}).cortes(), 1);
}

TEST(LinearModels, RemnantWorthKeeping) {
  const BarLayout l = plano({{10, 1000}, {1013, 2000}});  // 2974 mm left
  // A remnant exactly as long as the minimum is kept. The negative minimum below accepts this one
  // as well, but a remnant of 0 is refused even when the minimum is 0.
  EXPECT_TRUE(l.sobra_aproveitavel(2974));
  EXPECT_FALSE(l.sobra_aproveitavel(2975));
  EXPECT_TRUE(l.sobra_aproveitavel(-5));
  EXPECT_FALSE(plano({{10, 1000}, {1013, 4977}}).sobra_aproveitavel(0));  // nothing left
}

TEST(LinearModels, CountsAndPattern) {
  const auto a = peca("A", 1000), b = peca("B", 500);
  const auto barra = Bar::criar({.comprimento_mm = 6000, .perfil = Profile::criar({.nome = "Tubo 40"})});
  // Each piece starts a saw width after the one before: 0 + 500 + 3 is 503, and 503 + 1000 + 3 is
  // 1506.
  BarLayout l{.bar = barra, .placements = {{.part = b, .posicao_mm = 0},
                                           {.part = a, .posicao_mm = 503},
                                           {.part = b, .posicao_mm = 1506, .instancia = 1}}};
  // Counts follow the order of appearance, so B leads here, while the pattern below lists its
  // pieces sorted, with A first.
  EXPECT_EQ(l.contagem_por_peca(), (std::vector<std::pair<std::string, int>>{{"B", 2}, {"A", 1}}));
  const PadraoDeBarra p = l.padrao();
  EXPECT_EQ(p.chave_perfil, "tubo40");
  EXPECT_EQ(p.comprimento_mm, 6000);
  EXPECT_FALSE(p.eh_sobra);
  EXPECT_EQ(p.pecas, (std::vector<std::pair<std::string, double>>{{"A", 1000}, {"B", 500}, {"B", 500}}));

  // Another order on another bar object of the same kind repeats the pattern.
  BarLayout outra{.bar = Bar::criar({.comprimento_mm = 6000.00001, .perfil = Profile::criar({.nome = "TUBO 40"})}),
                  .placements = {{.part = a, .posicao_mm = 0}, {.part = b, .posicao_mm = 1003},
                                 {.part = b, .posicao_mm = 1506}}};
  // The pattern leaves out positions, instances and piece order, compares profiles by key, and
  // takes 6000.00001 as 6000.
  EXPECT_EQ(outra.padrao(), p);
  // The new bar differs in two fields of the pattern: it is a remnant and it has no profile.
  outra.bar = Bar::criar({.comprimento_mm = 6000, .eh_sobra = true});
  EXPECT_NE(outra.padrao(), p);
}

TEST(LinearModels, PlanProblems) {
  EXPECT_TRUE(plano({{10, 1000}, {1013, 2000}}).eh_valido());
  // The problems are listed by position along the bar, not in the order given: P2 starts at 5, P1
  // at 1012 and P3 at 3013. P2 ends at 1010, which leaves 2 mm before P1, and P1 ends at 3012,
  // which leaves 1 mm. P3 ends at 5993, past the usable end at 5990.
  const BarLayout l = plano({{1012, 2000}, {5, 1005}, {3013, 2980}});
  EXPECT_EQ(l.problemas(), (std::vector<std::string>{
                               "'P2#1' começa dentro do refile da ponta.",
                               "'P2#1' e 'P1#1' estão a 2.000 mm — menos que a espessura da serra (3 mm).",
                               "'P1#1' e 'P3#1' estão a 1.000 mm — menos que a espessura da serra (3 mm).",
                               "'P3#1' ultrapassa o fim da barra.",
                           }));
  EXPECT_FALSE(l.eh_valido());
  // Within the tolerances: a hair into the trim, past the end or under the saw is sound.
  EXPECT_TRUE(plano({{10 - 1e-7, 1000}, {1013 - 0.00005, 4977}}).eh_valido());
}

TEST(LinearModels, ConfigConstructionAndBudget) {
  const LinearConfig padrao;
  EXPECT_EQ(padrao.espessura_serra_mm, 3.0);
  EXPECT_EQ(padrao.comprimento_minimo_sobra_mm, 300.0);
  EXPECT_EQ(padrao.tempo_limite_s, 10.0);
  EXPECT_EQ(padrao.semente, 20260807);
  EXPECT_TRUE(padrao.priorizar_sobras);
  EXPECT_EQ(padrao.orcamento_iteracoes(), 24);
  EXPECT_EQ(LinearConfig({.qualidade = NestingQuality::RAPIDA}).orcamento_iteracoes(), 1);
  EXPECT_EQ(LinearConfig({.qualidade = de_texto<NestingQuality>("alta")}).orcamento_iteracoes(), 120);
  // The text must match in case too, and a miss throws std::invalid_argument, not the
  // ValidationError that falha catches.
  EXPECT_THROW(de_texto<NestingQuality>("Alta"), std::invalid_argument);

  EXPECT_EQ(falha([] { LinearConfig({.espessura_serra_mm = -1, .refile_mm = -1}); }),
            "A espessura da serra não pode ser negativa.");
  EXPECT_EQ(falha([] { LinearConfig({.refile_mm = -1}); }), "O refile de ponta não pode ser negativo.");
  EXPECT_EQ(falha([] { LinearConfig({.comprimento_minimo_sobra_mm = -1}); }),
            "O comprimento mínimo de sobra não pode ser negativo.");
  // A limit of exactly 0 seconds is refused, unlike the saw, trim and remnant settings, whose
  // checks name only negative values.
  EXPECT_EQ(falha([] { LinearConfig({.tempo_limite_s = 0}); }), "O tempo limite deve ser positivo.");
}

TEST(LinearModels, ResultTotals) {
  const auto perfil = Profile::criar({.nome = "Tubo 40x40", .peso_kg_m = 2});
  BarCampos com_perfil{.comprimento_mm = 6000, .perfil = perfil, .refile_inicial_mm = 10, .refile_final_mm = 10};
  LinearResult r{.layouts = {plano({{10, 1000}, {1013, 2000}}, 3, com_perfil),  // 2974 left
                             plano({{10, 5000}}, 3),                             // 977 left
                             plano({{0, 900}}, 3, {.comprimento_mm = 1000, .eh_sobra = true})},  // 97 left
                 .nao_posicionadas = {{.part = peca("X", 7000), .quantidade = 2, .motivo = "grande demais"}},
                 .estrategia = "ffd",
                 .tempo_s = 0.256,
                 .config = LinearConfig({.comprimento_minimo_sobra_mm = 500})};
  EXPECT_EQ(r.barras_usadas(), 3);
  EXPECT_EQ(r.total_pecas_posicionadas(), 4);
  // The single unplaced entry stands for two pieces, so quantities are added up, not entries.
  EXPECT_EQ(r.total_pecas_nao_posicionadas(), 2);
  EXPECT_DOUBLE_EQ(r.comprimento_barras_mm(), 13000);
  EXPECT_DOUBLE_EQ(r.comprimento_pecas_mm(), 8900);
  EXPECT_DOUBLE_EQ(r.perda_serra_mm(), 6 + 3 + 3);
  EXPECT_DOUBLE_EQ(r.perda_refile_mm(), 40);
  EXPECT_EQ(r.total_cortes(), 3 + 2 + 1);
  EXPECT_DOUBLE_EQ(r.aproveitamento_global(), 8900.0 / 13000.0);
  // The 97 mm remnant falls below the minimum of 500 set in the configuration.
  ASSERT_EQ(r.sobras_aproveitaveis().size(), 2u);
  // The list points at the layouts held by the result itself, so it must not be used after that
  // vector changes.
  EXPECT_EQ(r.sobras_aproveitaveis()[1], &r.layouts[1]);
  EXPECT_DOUBLE_EQ(r.comprimento_sobras_mm(), 2974 + 977);
  // The 149 mm left over are 12 of saw, 40 of trim and the 97 mm remnant that is too short to
  // keep.
  EXPECT_DOUBLE_EQ(r.perda_efetiva_mm(), 13000 - 8900 - 3951);
  EXPECT_DOUBLE_EQ(r.aproveitamento_com_sobras(), (8900.0 + 3951) / 13000.0);
  EXPECT_FALSE(r.completo());
  // Only the first bar has a profile with a weight. The others are left out of the sum instead of
  // making it empty, but with no cost on any bar the total cost is empty.
  EXPECT_DOUBLE_EQ(*r.peso_total_kg(), 12);
  EXPECT_FALSE(r.custo_total());
  EXPECT_EQ(r.barras_por_tipo(), (std::vector<std::pair<std::string, int>>{
                                     {"Tubo 40x40 — 6000 mm", 1}, {"6000 mm", 1}, {"1000 mm (retalho)", 1}}));
  EXPECT_EQ(r.resumo(), "4 peça(s) em 3 barra(s) — aproveitamento 68.5% (0.26s, ffd) — 2 peça(s) NÃO posicionada(s)");

  // Without a configuration every remnant counts.
  r.config.reset();
  EXPECT_EQ(r.sobras_aproveitaveis().size(), 3u);

  const LinearResult vazio;
  EXPECT_EQ(vazio.aproveitamento_global(), 0);
  EXPECT_EQ(vazio.aproveitamento_com_sobras(), 0);
  EXPECT_FALSE(vazio.peso_total_kg());
  // With nothing left unplaced, an empty result counts as complete.
  EXPECT_TRUE(vazio.completo());
}

TEST(LinearModels, SummaryText) {
  LinearResult r{.estrategia = "X", .tempo_s = 0.3};
  for (int i = 0; i < 2; ++i) {
    BarLayout l = plano({}, 3, {.comprimento_mm = 4000});
    // Five pieces of 700 mm fill 3500 of each 4000 mm bar, so the yield is 7000 / 8000. The pieces
    // touch with no saw gap, which the totals do not check.
    for (int k = 0; k < 5; ++k) l.placements.push_back({.part = peca("P", 700), .posicao_mm = k * 700.0});
    r.layouts.push_back(l);
  }
  EXPECT_DOUBLE_EQ(r.aproveitamento_global(), 0.875);
  EXPECT_EQ(r.resumo(), "10 peça(s) em 2 barra(s) — aproveitamento 87.5% (0.30s, X)");
}

TEST(LinearModels, RemnantsAsStock) {
  const auto perfil = Profile::criar({.nome = "Tubo 40x40"});
  // The piece is sized so that 1234.56789 mm remain after the last cut. The new bar rounds this to
  // three decimals and its name to two.
  BarLayout l = plano({{0, 6000 - 1234.56789 - 3}}, 3, {.comprimento_mm = 6000, .perfil = perfil, .id = 77});
  l.numero = 3;
  const BarPtr sobra = sobra_da_barra(l, 300);
  ASSERT_TRUE(sobra);
  EXPECT_DOUBLE_EQ(sobra->comprimento_mm, 1234.568);
  EXPECT_EQ(sobra->nome, "Retalho Tubo 40x40 1234.57 mm (barra 03)");
  EXPECT_EQ(sobra->perfil, perfil);
  EXPECT_EQ(sobra->quantidade, 1);
  EXPECT_TRUE(sobra->eh_sobra);
  // The new bar keeps the id of the bar it was cut from, so the remnant can be traced back.
  EXPECT_EQ(sobra->id_sobra_origem, 77);
  EXPECT_FALSE(sobra_da_barra(l, 1300));

  BarLayout sem_perfil = plano({{0, 5000}}, 3, {.comprimento_mm = 6000});
  sem_perfil.numero = 12;
  EXPECT_EQ(sobra_da_barra(sem_perfil, 0)->nome, "Retalho 997 mm (barra 12)");
  // A sliver that rounds to nothing is no bar.
  EXPECT_FALSE(sobra_da_barra(plano({{0, 5996.9996}}, 3, {.comprimento_mm = 6000}), 0));

  LinearResult r{.layouts = {l, sem_perfil}};
  // The remnants are about 1234.57 and 997 mm, so a minimum of 300 keeps both, 1000 keeps one and
  // 2000 keeps none. The minimum comes from the argument or, when none is passed, from the
  // configuration in the result.
  EXPECT_EQ(sobras_como_barras(r).size(), 2u);  // default minimum 300
  EXPECT_EQ(sobras_como_barras(r, LinearConfig({.comprimento_minimo_sobra_mm = 1000})).size(), 1u);
  r.config = LinearConfig({.comprimento_minimo_sobra_mm = 2000});
  EXPECT_TRUE(sobras_como_barras(r).empty());
}

}  // namespace
}  // namespace ravelin
