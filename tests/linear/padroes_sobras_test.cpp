/*
 * Checks what is derived from finished bar layouts: groups of repeated patterns with their labels,
 * and the reusable remnants at the bar ends. Layouts come from montar_layout, so no strategy runs.
 * For remnants they are wrapped by resultado and passed to identificar_sobras, whose output feeds
 * agrupar_por_medida; extrair_sobras gives the remnants as bars. The expected positions depend on
 * trim, piece lengths and saw width together.
 */
#include <gtest/gtest.h>

#include "fabrica.h"
#include "linear/base_strategy.h"
#include "linear/padroes.h"
#include "linear/sobras.h"

namespace ravelin {
namespace {

using teste::barra;
using teste::peca;
using teste::perfil;

TEST(AgruparPadroes, RotulosEContagem) {
  auto bar = barra(6000);
  auto a = peca("A", 1000, 20);
  std::vector<BarLayout> layouts;
  // The seven layouts differ only in bar number and piece instances (2 and 3, then 4 and 5, and so
  // on), and neither may split the group.
  for (int n = 1; n <= 7; ++n) layouts.push_back(montar_layout(bar, {{a, 2 * n}, {a, 2 * n + 1}}, 3, n));
  auto grupos = agrupar_padroes(layouts);
  ASSERT_EQ(grupos.size(), 1u);
  EXPECT_EQ(grupos[0].repeticoes, 7);
  EXPECT_EQ(grupos[0].numeros, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(grupos[0].layout.numero, 1);
  // The label pads numbers to two digits and lists six at most; the seventh turns into an
  // ellipsis, while the count still says 7x. The cases below pin exactly six, which has no
  // ellipsis.
  EXPECT_EQ(grupos[0].rotulo(), "Barras 01, 02, 03, 04, 05, 06, ... (7x)");

  struct Caso {
    PadraoRepetido padrao;
    const char* rotulo;
  };
  const Caso casos[] = {
      {{montar_layout(bar, {{a, 0}}, 3, 12), 1, {12}}, "Barra 12"},
      {{montar_layout(bar, {{a, 0}}, 3, 100), 1, {100}}, "Barra 100"},
      {{montar_layout(bar, {{a, 0}}, 3, 3), 3, {3, 4, 7}}, "Barras 03, 04, 07 (3x)"},
      {{montar_layout(bar, {{a, 0}}, 3, 1), 6, {1, 2, 3, 4, 5, 6}}, "Barras 01, 02, 03, 04, 05, 06 (6x)"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.padrao.rotulo(), c.rotulo);
}

TEST(AgruparPadroes, ChaveEPerfilComprimentoSobraEPecas) {
  auto a = peca("A", 1000, 4);
  auto b = peca("B", 2000, 4);
  auto inteira = barra(6000);
  // Same length as the whole bar, so the remnant flag alone has to keep the two patterns apart.
  auto sobra = barra(6000, {.quantidade = 1, .sobra = true});
  auto com_refile = barra(6000, {.refile_inicial = 15});
  const std::vector<BarLayout> layouts{
      montar_layout(inteira, {{a, 0}, {b, 0}}, 3, 1),
      montar_layout(sobra, {{a, 1}, {b, 1}}, 3, 2),          // a remnant is another pattern
      montar_layout(com_refile, {{b, 2}, {a, 2}}, 5, 3),     // trims, saw and order do not count
      montar_layout(inteira, {{a, 3}}, 3, 4),
  };
  // Groups are read by index, in the order in which their first bar appears: bars 1, 2 and 4.
  auto grupos = agrupar_padroes(layouts);
  ASSERT_EQ(grupos.size(), 3u);
  EXPECT_EQ(grupos[0].numeros, (std::vector<int>{1, 3}));
  EXPECT_EQ(grupos[1].numeros, std::vector<int>{2});
  EXPECT_EQ(grupos[2].numeros, std::vector<int>{4});
  EXPECT_EQ(grupos[1].rotulo(), "Barra 02");
}

// Leaving config empty makes identificar_sobras fall back on its default minimum, unless the test
// passes a configuration of its own.
LinearResult resultado(std::vector<BarLayout> layouts, std::optional<LinearConfig> config = std::nullopt) {
  LinearResult r;
  r.layouts = std::move(layouts);
  r.config = std::move(config);
  return r;
}

TEST(Sobras, RetalhoNoFimDaBarra) {
  auto bar = barra(6000, {.refile_inicial = 10});
  const BarLayout l = montar_layout(bar, {{peca("A", 2100), 0}, {peca("B", 1750), 0}}, 3);
  // Trim 10 + 2100 + saw 3 + 1750 ends at 3863. Freeing the remnant takes one more 3 mm cut, so it
  // starts at 3866 and measures 6000 - 3866 = 2134.
  EXPECT_DOUBLE_EQ(l.fim_ocupado_mm(), 3863.0);
  EXPECT_DOUBLE_EQ(inicio_da_sobra_mm(l), 3866.0);
  const auto sobras = identificar_sobras(resultado({l}));
  ASSERT_EQ(sobras.size(), 1u);
  const SobraLinear& s = sobras[0];
  EXPECT_EQ(s.numero_barra, 1);
  EXPECT_DOUBLE_EQ(s.inicio_mm, 3866.0);
  EXPECT_DOUBLE_EQ(s.comprimento_mm, 2134.0);
  EXPECT_DOUBLE_EQ(s.fim_mm(), 6000.0);
  EXPECT_EQ(s.descricao(), "2134 mm");
  EXPECT_EQ(s.perfil(), "");
  // The bar has no profile, so there is no weight to give and the profile name is empty.
  EXPECT_FALSE(s.peso_kg().has_value());
  ASSERT_TRUE(s.bar);
  EXPECT_EQ(s.bar->nome, "Retalho 2134 mm (barra 01)");
  EXPECT_TRUE(s.bar->eh_sobra);
  EXPECT_EQ(s.bar->quantidade, 1);
  const auto barras = extrair_sobras(resultado({l}));
  ASSERT_EQ(barras.size(), 1u);
  EXPECT_EQ(barras[0]->nome, s.bar->nome);
}

TEST(Sobras, QuandoHaRetalho) {
  struct Caso {
    const char* nome;
    double peca;
    double serra;
    std::optional<double> minimo;  // absent: the result's configuration decides
    bool tem;
  };
  const Caso casos[] = {
      {"última peça no fim útil", 6000, 3, std::nullopt, false},
      {"sobra menor que a serra", 5998, 3, 0.0, false},
      {"299,5 mm com mínimo 300", 5700.5, 0, 300.0, false},
      {"exatamente 300 mm", 5700, 0, 300.0, true},
      {"mínimo do resultado", 5000, 0, std::nullopt, false},
  };
  // A 1500 mm minimum in the result. The last case leaves 1000 mm, which the 300 mm default would
  // keep, so getting no remnant shows that this configuration was read.
  LinearConfigCampos exigente;
  exigente.comprimento_minimo_sobra_mm = 1500;
  for (const auto& c : casos) {
    const BarLayout l = montar_layout(barra(6000), {{peca("A", c.peca), 0}}, c.serra);
    std::optional<LinearConfig> config;
    // A configuration passed explicitly wins over the one in the result: exactly 300 mm is kept
    // although the result asks for 1500. The minimum is inclusive, and 299.5 falls short.
    if (c.minimo) {
      LinearConfigCampos cc;
      cc.comprimento_minimo_sobra_mm = *c.minimo;
      config = LinearConfig(cc);
    }
    EXPECT_EQ(identificar_sobras(resultado({l}, LinearConfig(exigente)), config).size(), c.tem ? 1u : 0u) << c.nome;
  }
  // Without any configuration the default minimum of 300 mm holds.
  const BarLayout l = montar_layout(barra(6000), {{peca("A", 5600), 0}}, 0);
  EXPECT_EQ(identificar_sobras(resultado({l})).size(), 1u);
}

// All three bars leave 2000 mm, two from the tube and one from a bar without profile, so length
// alone must not merge them.
TEST(Sobras, AgruparPorMedida) {
  auto tubo = perfil("Tubo 40x40");
  auto a = peca("A", 4000, 3, tubo);
  const std::vector<BarLayout> layouts{
      montar_layout(barra(6000, {.perfil = tubo}), {{a, 0}}, 0, 1),
      montar_layout(barra(5000), {{peca("B", 3000), 0}}, 0, 2),
      montar_layout(barra(6000, {.perfil = tubo}), {{a, 1}}, 0, 3),
  };
  const auto sobras = identificar_sobras(resultado(layouts));
  ASSERT_EQ(sobras.size(), 3u);
  EXPECT_EQ(sobras[0].perfil(), "Tubo 40x40");
  EXPECT_EQ(sobras[0].bar->nome, "Retalho Tubo 40x40 2000 mm (barra 01)");
  const auto medidas = agrupar_por_medida(sobras);
  ASSERT_EQ(medidas.size(), 2u);
  EXPECT_EQ(medidas[0].first, (std::pair<std::string, double>{"Tubo 40x40", 2000.0}));
  EXPECT_EQ(medidas[0].second, 2);
  EXPECT_EQ(medidas[1].first, (std::pair<std::string, double>{"", 2000.0}));
  EXPECT_EQ(medidas[1].second, 1);
}

}  // namespace
}  // namespace ravelin
