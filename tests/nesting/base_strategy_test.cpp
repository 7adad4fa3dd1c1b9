/*
 * Exercises the steps nesting strategies share, from the request's clock and progress hook to the
 * instances a strategy would place. A NestingRequest carries parts, sheets, config, hook and
 * clock; expandir_instancias turns it into one PartInstance per copy, with the kerf already in the
 * outline. That list then feeds separar_grandes_demais, ordenar_por_dificuldade and angulos_de.
 * Where a step looks at rotation, a policy forced in the config outranks the part's own. The
 * config helper starts from kerf zero, so expected sizes are nominal unless a case sets a kerf.
 */
#include "nesting/base_strategy.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/exceptions.h"

namespace ravelin {
namespace {

// The change is applied to the plain fields before NestingConfig is built from them. The test for
// an empty function matters: calling an empty std::function throws std::bad_function_call.
NestingConfig config(std::function<void(NestingConfigCampos&)> mudar = {}) {
  NestingConfigCampos c;
  c.kerf_mm = 0;
  if (mudar) mudar(c);
  return NestingConfig(c);
}

PartPtr peca(const std::string& nome, double w, double h, int qtd = 1,
             RotationPolicy r = RotationPolicy::QUARTER, int prioridade = 0) {
  return Part::retangular(nome, w, h, {.quantidade = qtd, .rotacao_permitida = r, .prioridade = prioridade});
}

// The smallest strategy: places nothing, so the shared steps can be read.
struct Nada : BaseNestingStrategy {
  NestingResult nest(NestingRequest& r) override {
    r.iniciar_cronometro();
    return {};
  }
};

TEST(NestingRequest, CronometroInjetadoEJanelaDeBusca) {
  double agora = 100.0;
  // The clock lambda captures agora by reference, so assigning to agora moves the request's time
  // without any waiting.
  NestingRequest r({}, {}, config([](auto& c) { c.tempo_limite_s = 10; }), {}, [&] { return agora; });
  EXPECT_EQ(r.decorrido_s(), 0.0);
  EXPECT_FALSE(r.tempo_de_busca_esgotado());
  // The start is taken at 100.0, and later readings are relative to it: at 103.4 the elapsed time
  // is 3.4 s, just under the 3.5 s search window.
  r.iniciar_cronometro();
  agora = 103.4;
  EXPECT_NEAR(r.decorrido_s(), 3.4, 1e-12);
  EXPECT_FALSE(r.tempo_de_busca_esgotado());  // equilibrada: 35 % of 10 s
  // The bound is inclusive: exactly 3.5 s closes the search window, while the whole limit of 10 s
  // is still open.
  agora = 103.5;
  EXPECT_TRUE(r.tempo_de_busca_esgotado());
  EXPECT_FALSE(r.tempo_esgotado());
  // Raising the fraction moves the window to 9 s, so the same 3.5 s is inside it again; the answer
  // is worked out at each call, not latched.
  r.fracao_busca = 0.9;
  EXPECT_FALSE(r.tempo_de_busca_esgotado());
  agora = 110.0;
  EXPECT_TRUE(r.tempo_esgotado());

  NestingRequest rapida({}, {}, config([](auto& c) { c.qualidade = NestingQuality::RAPIDA; }));
  EXPECT_TRUE(rapida.tempo_de_busca_esgotado());  // no search at all, even before the start
}

TEST(NestingRequest, ReportarCancelaSoComFalso) {
  std::vector<double> fracoes;
  // An empty optional means the hook has no opinion and the run goes on; only an explicit false
  // cancels.
  NestingRequest r({}, {}, config(), [&](const std::string&, double f) {
    fracoes.push_back(f);
    return f < 0.9 ? std::optional<bool>() : std::optional<bool>(false);
  });
  // Fractions are clamped to 0..1 before the hook sees them: -0.5 arrives as 0.0 and 1.7 as 1.0.
  // The last one is recorded before the throw, because the hook itself returns the false that
  // causes it.
  r.reportar("a", -0.5);
  r.reportar("b", 0.5);
  EXPECT_THROW(r.reportar("c", 1.7), NestingCancelledError);
  EXPECT_EQ(fracoes, (std::vector<double>{0.0, 0.5, 1.0}));
  NestingRequest sem_gancho({}, {});
  EXPECT_NO_THROW(sem_gancho.reportar("x", 2));
}

TEST(NestingRequest, PecasEfetivasSaoAsDoProjetoComAPoliticaDaRodada) {
  const PartPtr a = peca("A", 10, 10, 2, RotationPolicy::FREE), zero = peca("Z", 10, 10, 0),
                b = peca("B", 10, 10, 1, RotationPolicy::QUARTER);
  // Z has quantity zero and yields no entry, so B follows A directly. The forced policy lands in
  // the entry's rotacao, and the shared part keeps its FREE.
  NestingRequest r({a, zero, b}, {}, config([](auto& c) { c.rotacao_forcada = RotationPolicy::NONE; }));
  const std::vector<PecaEfetiva> e = r.pecas_efetivas();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].part, a);  // the project's own record, never a copy
  EXPECT_EQ(e[1].part, b);
  EXPECT_EQ(e[0].rotacao, RotationPolicy::NONE);
  EXPECT_EQ(a->rotacao_permitida, RotationPolicy::FREE);
  NestingRequest livre({a}, {});
  EXPECT_EQ(livre.pecas_efetivas()[0].rotacao, RotationPolicy::FREE);
}

TEST(BaseNestingStrategy, ExpandirInstanciasPorPecaEIndiceComContornoCompartilhado) {
  const PartPtr a = peca("A", 100, 50, 3), b = peca("B", 20, 20, 1);
  NestingRequest r({a, peca("Z", 5, 5, 0), b}, {}, NestingConfig(),  {});
  // The config is replaced after the request is built, so expandir_instancias must read kerf and
  // policy when it is called.
  r.config = config([](auto& c) {
    c.kerf_mm = 0.2;
    c.rotacao_forcada = RotationPolicy::NONE;
  });
  const std::vector<PartInstance> inst = BaseNestingStrategy::expandir_instancias(r);
  ASSERT_EQ(inst.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(inst[i].part, a);
    EXPECT_EQ(inst[i].indice, i);
    // Copies of one part share a single grown outline; code that changed it through one instance
    // would affect the others.
    EXPECT_TRUE(inst[i].nesting_geometry().is(inst[0].nesting_geometry()));
  }
  EXPECT_EQ(inst[3].part, b);
  // The index restarts at 0 for each part. Z contributes nothing, so B sits right after A's three
  // copies.
  EXPECT_EQ(inst[3].indice, 0);
  const auto [w, h] = size(inst[0].nesting_geometry());
  // A kerf of 0.2 adds 0.2 to each full dimension, not to each edge: 100 becomes 100.2 and 50
  // becomes 50.2.
  EXPECT_NEAR(w, 100.2, 1e-9);
  EXPECT_NEAR(h, 50.2, 1e-9);
}

// With sobra set the sheet is a remnant, which comes ahead of whole sheets in supply order unless
// preferir_sobras is false.
SheetPtr chapa(double w, double h, bool sobra = false) {
  return Sheet::criar({.largura_mm = w, .altura_mm = h, .eh_sobra = sobra});
}

// A part is set aside only when no sheet of the stock holds it at the turns its policy allows;
// the reason names the sheet it overshoots least, the first in supply order on a tie.
TEST(BaseNestingStrategy, SepararGrandesDemaisPerguntaATodoOEstoque) {
  const PartPtr longa = peca("Longa", 2500, 400, 2), fixa = peca("Fixa", 2500, 400, 1, RotationPolicy::NONE);
  const PartPtr cabe = peca("Cabe", 100, 100, 1);
  NestingRequest r({longa, fixa, cabe}, {}, config());
  const auto inst = BaseNestingStrategy::expandir_instancias(r);
  const NestingConfig forcada = config([](auto& c) { c.rotacao_forcada = RotationPolicy::NONE; });
  const NestingConfig inteiras_primeiro = config([](auto& c) { c.preferir_sobras = false; });
  using Fora = std::tuple<std::string, int, std::string>;
  // Both long parts measure 2500 x 400 at kerf zero, so only the sheet's area varies between
  // reasons.
  const auto motivo = [](const char* area) {
    return std::string("2500 x 400 mm com kerf, maior que a área útil disponível (") + area + " mm)";
  };
  // Overshoot decides the sheet named. In the tie cases 2500 exceeds 2400 by 100 on both sheets,
  // while turning Longa would exceed the height by at least 1500, so supply order settles it.
  const struct {
    const char* nome;
    std::vector<SheetPtr> sheets;
    NestingConfig config;
    std::vector<std::string> ficam;
    std::vector<Fora> fora;
  } casos[] = {
      {"uma chapa: só girada a longa cabe", {chapa(1000, 3000)}, config(), {"Longa", "Longa", "Cabe"},
       {{"Fixa", 1, motivo("1000 x 3000")}}},
      {"rotação forçada nenhuma", {chapa(1000, 3000)}, forcada, {"Cabe"},
       {{"Longa", 2, motivo("1000 x 3000")}, {"Fixa", 1, motivo("1000 x 3000")}}},
      // the wide sheet has the larger area, yet the narrow one holds both
      {"uma larga e uma estreita", {chapa(2000, 1500), chapa(3000, 450)}, config(),
       {"Longa", "Longa", "Fixa", "Cabe"}, {}},
      {"uma sobra estreita", {chapa(2000, 1500), chapa(2600, 410, true)}, config(),
       {"Longa", "Longa", "Fixa", "Cabe"}, {}},
      // only the standing sheet holds the part, and only turned: the closest unturned is the
      // remnant 100 short, not the sheet of largest area
      {"a rotação que só uma permite", {chapa(2000, 1500), chapa(2400, 420, true), chapa(450, 2600)}, config(),
       {"Longa", "Longa", "Cabe"}, {{"Fixa", 1, motivo("2400 x 420")}}},
      {"empate: a sobra vem primeiro no estoque", {chapa(2400, 1000), chapa(2400, 500, true)}, config(), {"Cabe"},
       {{"Longa", 2, motivo("2400 x 500")}, {"Fixa", 1, motivo("2400 x 500")}}},
      {"empate: sem preferir sobras, a chapa inteira", {chapa(2400, 1000), chapa(2400, 500, true)},
       inteiras_primeiro, {"Cabe"}, {{"Longa", 2, motivo("2400 x 1000")}, {"Fixa", 1, motivo("2400 x 1000")}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Kept parts come back one per instance in input order, while rejected ones are grouped per
    // part with a count: two copies of Longa give a single entry with quantity 2.
    const auto [ficam, fora] = BaseNestingStrategy::separar_grandes_demais(inst, c.sheets, c.config);
    std::vector<std::string> nomes;
    for (const PartInstance& i : ficam) nomes.push_back(i.part->nome);
    EXPECT_EQ(nomes, c.ficam);
    std::vector<Fora> lidas;
    for (const UnplacedPart& u : fora) lidas.emplace_back(u.part->nome, u.quantidade, u.motivo);
    EXPECT_EQ(lidas, c.fora);
  }
}

TEST(BaseNestingStrategy, OrdemDeDificuldade) {
  const PartPtr b = peca("B", 100, 100, 1, RotationPolicy::QUARTER, 0);
  const PartPtr a = peca("A", 10, 10, 1, RotationPolicy::QUARTER, 1);
  const PartPtr y = peca("Y", 50, 20, 2), x = peca("X", 50, 20, 2), longa = peca("L", 100, 10, 1);
  // Y is listed before X, so keeping the input order on a tie would fail the expected names. A has
  // the smallest area, 100, and leads only through its priority.
  NestingRequest r({b, y, x, a, longa}, {}, config());
  std::vector<std::string> nomes;
  for (const PartInstance& i : BaseNestingStrategy::ordenar_por_dificuldade(BaseNestingStrategy::expandir_instancias(r)))
    nomes.push_back(i.nome());
  // priority first; then area (B 10000, X/Y/L 1000); then the longer side (L 100); then name, index
  EXPECT_EQ(nomes, (std::vector<std::string>{"A#1", "B#1", "L#1", "X#1", "X#2", "Y#1", "Y#2"}));
}

TEST(BaseNestingStrategy, AngulosDaPoliticaEfetiva) {
  const PartPtr livre = peca("F", 100, 30, 1, RotationPolicy::FREE);
  NestingRequest r({livre, peca("Q", 10, 10), peca("N", 10, 10, 1, RotationPolicy::NONE)}, {}, config());
  const auto inst = BaseNestingStrategy::expandir_instancias(r);
  EXPECT_EQ(BaseNestingStrategy::angulos_de(inst[0], r.config), (std::vector<double>{0, 90, 180, 270}));
  // Two free steps give 0 and 90, not 0 and 180, so this 100 x 30 part still gets its turned
  // bounding box.
  EXPECT_EQ(BaseNestingStrategy::angulos_de(inst[0], config([](auto& c) { c.passos_rotacao_livre = 2; })),
            (std::vector<double>{0, 90}));
  EXPECT_EQ(BaseNestingStrategy::angulos_de(inst[1], r.config), (std::vector<double>{0, 90, 180, 270}));
  EXPECT_EQ(BaseNestingStrategy::angulos_de(inst[2], r.config), (std::vector<double>{0}));
  const NestingConfig fixa = config([](auto& c) { c.rotacao_forcada = RotationPolicy::NONE; });
  for (const auto& i : inst) EXPECT_EQ(BaseNestingStrategy::angulos_de(i, fixa), (std::vector<double>{0}));
}

TEST(BaseNestingStrategy, NomeRotuloESuporte) {
  // Nada overrides only nest, so these values are the base class defaults that a strategy inherits
  // until it overrides them.
  Nada n;
  EXPECT_EQ(n.nome(), "base");
  EXPECT_EQ(n.rotulo(), "Estrategia base");
  NestingRequest r({}, {});
  EXPECT_TRUE(n.suporta(r));
}

}  // namespace
}  // namespace ravelin
