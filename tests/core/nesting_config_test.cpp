/*
 * Builds configurations from tables that name only the fields under test, so the remaining fields
 * keep their defaults. The tests compare the lengths derived from separation and edge distance,
 * the message of a refused value, the search budget of each quality and the set-back stamped on a
 * sheet. The last two cover how two configurations are compared and the two lists that decide
 * whether a changed field forces a new nesting or only changes what is read from the plan.
 */
#include "core/nesting_config.h"

#include <gtest/gtest.h>

#include "core/exceptions.h"
#include "recusa.h"

namespace ravelin {
namespace {

TEST(ConfigNesting, FigurasDeBordaEInflacao) {
  struct Caso {
    double separacao, borda;
    double inflacao, recuo, efetiva;
  };
  // The rows fit half the separation plus 0.1 for the inflation, and the edge distance less half
  // the separation, floored at 0, for the set-back. With 6 and 6 that gives 3.1 and 3; with 6 and
  // 2 the set-back would be -1 and becomes 0. The effective distance is set-back plus half the
  // separation, so the last row gets 3 although 2 was asked.
  const Caso casos[] = {
      {0, 0, 0.1, 0, 0},
      {6, 6, 3.1, 3, 6},
      {6, 2, 3.1, 0, 3},
  };
  for (const auto& c : casos) {
    NestingConfig cfg({.separacao_mm = c.separacao, .distancia_borda_mm = c.borda});
    EXPECT_DOUBLE_EQ(cfg.inflacao_mm(), c.inflacao);
    EXPECT_EQ(cfg.recuo_de_borda_mm(), c.recuo);
    EXPECT_EQ(cfg.distancia_borda_efetiva_mm(), c.efetiva);
  }
}

TEST(ConfigNesting, RecusasNaOrdem) {
  struct Caso {
    NestingConfigCampos campos;
    const char* mensagem;
  };
  // The first row breaks two rules at once and expects the kerf message, which fixes the order of
  // the checks. The other rows break one rule each.
  const Caso casos[] = {
      {{.kerf_mm = -0.1, .separacao_mm = -1}, "O kerf não pode ser negativo."},
      {{.separacao_mm = -1}, "A separação entre peças não pode ser negativa."},
      {{.distancia_borda_mm = -1}, "A distância da borda não pode ser negativa."},
      {{.tempo_limite_s = 0}, "O tempo limite deve ser positivo."},
      {{.maximo_sobras_por_chapa = -1}, "O número de sobras por chapa não pode ser negativo."},
      {{.razao_maxima_sobra = 0.5},
       "A razão máxima entre os lados da sobra deve ser 1 ou maior (use 0 para não limitar)."},
      {{.razao_maxima_sobra = -1},
       "A razão máxima entre os lados da sobra deve ser 1 ou maior (use 0 para não limitar)."},
  };
  for (const auto& c : casos) EXPECT_EQ(mensagem_de_recusa([&] { NestingConfig{c.campos}; }), c.mensagem);
  // The ratio has a gap in its range: 0 means no limit and 1 is the smallest real limit, while
  // anything between them is refused.
  EXPECT_NO_THROW(NestingConfig({.razao_maxima_sobra = 0}));
  EXPECT_NO_THROW(NestingConfig({.razao_maxima_sobra = 1}));
  // These three fields accept negative values, so a constructed configuration does not prove them
  // non-negative.
  EXPECT_NO_THROW(NestingConfig({.margem_chapa_mm = -5, .passos_rotacao_livre = -2, .simplificacao_mm = -1}));
}

TEST(ConfigNesting, OrcamentosPorQualidade) {
  struct Caso {
    NestingQuality q;
    int iteracoes;
    double fracao;
    int paciencia, populacao, refinados;
  };
  const Caso casos[] = {
      {NestingQuality::RAPIDA, 1, 0.0, 1, 4, 1},
      {NestingQuality::EQUILIBRADA, 800, 0.35, 80, 10, 3},
      {NestingQuality::ALTA, 6000, 0.8, 250, 20, 5},
  };
  for (const auto& c : casos) {
    NestingConfig cfg({.qualidade = c.q});
    EXPECT_EQ(cfg.orcamento_iteracoes(), c.iteracoes);
    EXPECT_EQ(cfg.fracao_tempo_busca(), c.fracao);
    EXPECT_EQ(cfg.paciencia_avaliacoes(), c.paciencia);
    EXPECT_EQ(cfg.tamanho_populacao(), c.populacao);
    EXPECT_EQ(cfg.candidatos_refinados(), c.refinados);
  }
}

TEST(ConfigNesting, RecuoDeBordaCarimbadoNaChapa) {
  NestingConfig cfg({.distancia_borda_mm = 10});
  // A remnant is exempt from the edge set-back: the same object comes back and its usable inset
  // stays at its own 4 mm margin, not the 10 mm configured.
  auto sobra = Sheet::criar({.largura_mm = 500, .altura_mm = 300, .margem_mm = 4, .eh_sobra = true});
  EXPECT_EQ(cfg.com_recuo_de_borda(sobra).get(), sobra.get());
  EXPECT_EQ(sobra->recuo_util_mm(), 4.0);

  auto chapa = Sheet::criar({.largura_mm = 3000, .altura_mm = 1500});
  // The stamp goes on a new sheet and the one passed in keeps 0, so other holders of that sheet
  // see no change.
  auto vista = cfg.com_recuo_de_borda(chapa);
  EXPECT_NE(vista.get(), chapa.get());
  EXPECT_EQ(vista->recuo_borda_mm, 10.0);
  EXPECT_EQ(chapa->recuo_borda_mm, 0.0);
  // A sheet that already carries the right set-back is returned as it is, so repeated calls make
  // no further copies.
  EXPECT_EQ(cfg.com_recuo_de_borda(vista).get(), vista.get());
  // A job without set-back strips the stamp of an earlier job.
  EXPECT_EQ(NestingConfig().com_recuo_de_borda(vista)->recuo_borda_mm, 0.0);
}

TEST(ConfigNesting, ListasDeMudanca) {
  using L = std::vector<std::string_view>;
  NestingConfig base;
  struct Caso {
    NestingConfigCampos outra;
    L alterados, recalculo;
  };
  // The second list holds those changed fields that move parts. Changing the kerf and its
  // compensation mode reports both, but only the kerf asks for a new nesting; the remnant filters
  // ask for none.
  const Caso casos[] = {
      {{}, {}, {}},
      {{.kerf_mm = 0.3, .compensacao_kerf = KerfCompensationMode::MAQUINA},
       {"kerf_mm", "compensacao_kerf"},
       {"kerf_mm"}},
      {{.area_minima_sobra_mm2 = 5, .sobras_irregulares = true},
       {"area_minima_sobra_mm2", "sobras_irregulares"},
       {}},
      {{.rotacao_forcada = RotationPolicy::NONE, .semente = std::nullopt, .estrategia = "retangular"},
       {"rotacao_forcada", "semente", "estrategia"},
       {"rotacao_forcada", "semente", "estrategia"}},
      {{.gravidade = "esquerda", .razao_maxima_sobra = 2},
       {"gravidade", "razao_maxima_sobra"},
       {"gravidade"}},
  };
  for (const auto& c : casos) {
    NestingConfig outra(c.outra);
    EXPECT_EQ(base.campos_alterados(outra), c.alterados);
    EXPECT_EQ(base.exige_recalculo(outra), c.recalculo);
    // The changed fields must come out the same, in the same order, whichever configuration is
    // asked.
    EXPECT_EQ(outra.campos_alterados(base), c.alterados);
  }
  EXPECT_TRUE(base == NestingConfig());
}

TEST(ConfigNesting, ClassificacaoDosCampos) {
  EXPECT_EQ(CAMPOS_DE_NESTING().size(), 14u);
  EXPECT_EQ(CAMPOS_DERIVADOS().size(), 6u);
  // 14 nesting fields and 6 derived ones add up to the 20 labels, so a new field has to enter one
  // of the lists and the label table, and these counts change with it.
  ASSERT_EQ(ROTULO_DO_CAMPO().size(), 20u);
  EXPECT_EQ(ROTULO_DO_CAMPO().front().first, "kerf_mm");
  EXPECT_EQ(ROTULO_DO_CAMPO().back().second, "Aceitar retalho em L");
  EXPECT_EQ(rotulo_do_campo("preferir_sobras"), "Usar as sobras do estoque antes de chapa nova");
  // An unknown name comes back unchanged instead of failing.
  EXPECT_EQ(rotulo_do_campo("xyz"), "xyz");

  std::vector<std::string_view> campos;
  for (const auto& [nome, rotulo] : ROTULO_DO_CAMPO()) campos.push_back(nome);
  EXPECT_FALSE(verificar_classificacao(campos, CAMPOS_DE_NESTING(), CAMPOS_DERIVADOS()).has_value());

  // The names are added as zeta, alfa and expected as alfa, zeta: the message sorts them.
  auto com_novos = campos;
  com_novos.push_back("zeta");
  com_novos.push_back("alfa");
  EXPECT_EQ(
      verificar_classificacao(com_novos, CAMPOS_DE_NESTING(), CAMPOS_DERIVADOS()),
      "Campo de NestingConfig sem classificação: alfa, zeta. Acrescente a CAMPOS_DE_NESTING (muda onde a "
      "peça vai parar) ou a CAMPOS_DERIVADOS (só muda o que se lê do plano).");
  // The check also runs the other way: a listed name that is no longer a field is reported. The
  // name is added to a local copy of the list.
  auto derivados = CAMPOS_DERIVADOS();
  derivados.push_back("velho");
  EXPECT_EQ(verificar_classificacao(campos, CAMPOS_DE_NESTING(), derivados),
            "Campo classificado que não existe mais em NestingConfig: velho");
}

}  // namespace
}  // namespace ravelin
