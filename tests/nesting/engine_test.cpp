/*
 * Drives whole jobs through the engine and compares messages, counts and positions. A run
 * validates its input, picks a strategy, lets it place parts on sheets that carry the edge
 * setback, then checks the finished plan again and takes out conflicting placements before it
 * reports completion. Several tests inject a fixed or stepping clock so that time cannot change
 * the outcome. The strategy registry outlives each test, so one that replaces a factory has to put
 * a built-in one back, or later runs would use it.
 */
#include "nesting/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/exceptions.h"
#include "pedidos.h"
#include "nesting/strategies/irregular.h"
#include "nesting/strategies/rectangular.h"

namespace ravelin {
namespace {

using teste::chapa;
using teste::config;
using teste::peca;

// A 100 mm square with a 20 mm square hole, the shape that makes the engine choose the irregular
// strategy by itself. The quantity is a parameter because a part with quantity 0 must not count in
// that choice.
PartPtr com_furo(const std::string& nome, int qtd) {
  return Part::criar({.nome = nome,
                      .geometry = make_polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                               {{{40, 40}, {40, 60}, {60, 60}, {60, 40}}}),
                      .quantidade = qtd});
}

struct CasoDeValidacao {
  const char* nome;
  std::vector<PartPtr> parts;
  std::vector<SheetPtr> sheets;
  NestingConfig config;
  bool parte_grande;  // PartTooLargeError rather than ValidationError
  // A std::string, so that EXPECT_EQ compares the text; with two C strings it would compare
  // pointers.
  std::string mensagem;
};

TEST(NestingEngine, ValidacoesNaOrdemComAsMensagensExatas) {
  // Margin and setback apply on both sides: 100 - 2 x 50 leaves nothing, and 20 + 30.5 on each
  // side takes 101 of 100 mm. The "Pequena" row fails although that sheet has no stock and the
  // other one is usable. In the oversized row the 5000 x 5000 sheet could hold the part but has
  // stock 0, so the message names 3000 x 1500.
  const std::vector<CasoDeValidacao> casos{
      {"sem peças", {}, {chapa(100, 100)}, config(), false, "Informe ao menos uma peça para otimizar."},
      {"sem chapas", {peca("A", 10, 10)}, {}, config(), false, "Informe ao menos uma chapa de matéria-prima."},
      {"quantidades zero", {peca("A", 10, 10, 0), peca("B", 10, 10, 0)}, {chapa(100, 100)}, config(), false,
       "Todas as peças estão com quantidade zero."},
      {"estoques zero", {peca("A", 10, 10)}, {chapa(100, 100, 0), chapa(100, 100, -1)}, config(), false,
       "Todas as chapas estão com estoque zero."},
      {"margem, mesmo sem estoque",
       {peca("A", 10, 10)},
       {chapa(500, 500), chapa(100, 100, 0, 50.0, "Pequena")},
       config(),
       false,
       "A margem de 50 mm consome toda a chapa 'Pequena'."},
      {"distância da borda",
       {peca("A", 10, 10)},
       {chapa(100, 100, 1, 0.0, "C")},
       config([](auto& c) { c.distancia_borda_mm = 50; }),
       false,
       "A distância da borda de 50 mm consome toda a chapa 'C'."},
      {"margem com distância",
       {peca("A", 10, 10)},
       {chapa(100, 100, 1, 20.0, "D")},
       config([](auto& c) { c.distancia_borda_mm = 30.5; }),
       false,
       "A margem de 20 mm com a distância da borda de 30.5 mm consome toda a chapa 'D'."},
      {"peça maior que toda chapa",
       {peca("A", 10, 10), peca("Grande", 3100, 200)},
       {chapa(3000, 1500), chapa(2000, 1000), chapa(5000, 5000, 0)},
       config(),
       true,
       "A peça 'Grande' não cabe em nenhuma chapa disponível (3100 x 200 mm com kerf, maior que a área útil "
       "disponível (3000 x 1500 mm))."},
      {"estratégia desconhecida", {peca("A", 10, 10)}, {chapa(100, 100)},
       config([](auto& c) { c.estrategia = "xyz"; }), false,
       "Estratégia de nesting desconhecida: 'xyz'. Disponíveis: irregular, retangular."},
  };
  for (const CasoDeValidacao& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Counts progress reports: validation has to throw before the first one.
    int relatos = 0;
    try {
      NestingEngine().nest(caso.parts, caso.sheets, caso.config, [&](const std::string&, double) { ++relatos; });
      ADD_FAILURE() << "não falhou";
    } catch (const PartTooLargeError& e) {
      // The flag pins which of the two exception types was thrown, which the message alone would
      // not show.
      EXPECT_TRUE(caso.parte_grande);
      EXPECT_EQ(e.what(), caso.mensagem);
    } catch (const ValidationError& e) {
      EXPECT_FALSE(caso.parte_grande);
      EXPECT_EQ(e.what(), caso.mensagem);
    }
    EXPECT_EQ(relatos, 0);
  }
}

// Builds a layout by hand, overlaps included, so that sanear_resultado can run on known conflicts
// without a search.
Layout layout_com(std::vector<Placement> postas, double lado = 1000) {
  return Layout{.sheet = chapa(lado, lado), .placements = std::move(postas)};
}

// Every warning the engine itself adds, verbatim. The clock stands still: on a slow machine
// the search window would add its own warning.
TEST(NestingEngine, AvisosDoMotor) {
  const PartPtr a = peca("A", 100, 100);
  struct Caso {
    const char* nome;
    // Kept as a function so that each case runs under its own SCOPED_TRACE. The lambdas hold a by
    // reference, which stays alive until the loop below is done.
    std::function<std::vector<std::string>()> avisos;
    std::vector<std::string> esperados;
  };
  const std::vector<Caso> casos{
      {"distância da borda sem efeito",
       [&] {
         // Half of the 6 mm gap falls on each side of a part, so 3 mm already separate it from the
         // edge and the requested 2 mm add nothing.
         return NestingEngine()
             .nest({a}, {chapa(1000, 1000)}, config([](auto& c) {
                     c.distancia_borda_mm = 2;
                     c.separacao_mm = 6;
                   }),
                   {}, [] { return 0.0; })
             .avisos;
       },
       {"A folga entre peças (6 mm) já mantém 3 mm da borda da chapa — mais que a distância da borda pedida "
        "(2 mm), que por isso não teve efeito."}},
      {"distância zero não avisa",
       [&] {
         // The same 3 mm bring no warning here, since no setback was asked for that could lose its
         // effect.
         return NestingEngine()
             .nest({a}, {chapa(1000, 1000)}, config([](auto& c) { c.separacao_mm = 6; }), {}, [] { return 0.0; })
             .avisos;
       },
       {}},
      {"peças retiradas por conflito",
       [&] {
         // The second square overlaps the first by 50 x 50 mm and the third reaches x = 950 + 100
         // = 1050 on a 1000 mm sheet. Two units go, and one warning counts both causes together.
         NestingResult r{.layouts = {layout_com({Placement(a, 0, 0), Placement(a, 50, 50, 0, 1),
                                                 Placement(a, 950, 0, 0, 2)})}};
         sanear_resultado(r);
         return r.avisos;
       },
       {"2 peça(s) foram retiradas do plano por conflito de posição e não serão cortadas — confira as não "
        "posicionadas."}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(caso.avisos(), caso.esperados);
  }
}

// Both strategies place a part that only a narrow sheet or remnant holds, and set aside one
// that no sheet holds at the turns its policy allows, naming the sheet it overshoots least.
TEST(NestingEngine, PecaQueSoUmaChapaDoEstoqueComporta) {
  const PartPtr perfil = peca("Perfil", 1200, 80), a = peca("A", 500, 500);
  // Two strips of 100 mm fill the 200 mm height of the 4000 x 200 sheet exactly. With
  // RotationPolicy::NONE they cannot stand upright in the 150 x 3600 sheet, yet the job passes
  // validation, since they would fit there if turned.
  const PartPtr tira = peca("Tira", 3500, 100, 2, RotationPolicy::NONE);
  const SheetPtr sobra = Sheet::criar({.largura_mm = 1220, .altura_mm = 83.4, .eh_sobra = true});
  const NestingConfig kerf3 = config([](auto& c) { c.kerf_mm = 3; });
  using Fora = std::tuple<std::string, int, std::string>;
  const struct {
    const char* nome;
    std::vector<PartPtr> parts;
    std::vector<SheetPtr> sheets;
    NestingConfig config;
    int posicionadas;
    // Expected name, quantity and reason. For the strip the reason names 3400 x 120, which it
    // exceeds by 100 mm, rather than 3000 x 1500, which it exceeds by 500 mm.
    std::vector<Fora> fora;
    std::vector<std::string> avisos;
  } casos[] = {
      // 1203 x 83 with the kerf: only the remnant holds it
      {"sobra estreita", {perfil}, {chapa(613.7, 297.3), sobra}, kerf3, 1, {}, {}},
      {"tira numa chapa estreita", {a, tira}, {chapa(3000, 1500), chapa(4000, 200)}, config(), 3, {}, {}},
      {"só girada caberia",
       {a, tira},
       {chapa(3000, 1500), chapa(3400, 120), chapa(150, 3600)},
       config(),
       1,
       {{"Tira", 2, "3500 x 100 mm com kerf, maior que a área útil disponível (3400 x 120 mm)"}},
       {"2 peça(s) maiores que a chapa ficaram de fora do plano."}},
  };
  for (const char* estrategia : {"retangular", "irregular"}) {
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(estrategia) + ": " + c.nome);
      NestingConfig cfg = c.config;
      cfg.estrategia = estrategia;
      // This quality evaluates a single arrangement. With the clock standing still no time limit
      // would end a longer irregular search.
      cfg.qualidade = NestingQuality::RAPIDA;
      const NestingResult r = NestingEngine().nest(c.parts, c.sheets, cfg, {}, [] { return 0.0; });
      EXPECT_EQ(r.total_pecas_posicionadas(), c.posicionadas);
      std::vector<Fora> fora;
      // Flattened to tuples so that one EXPECT_EQ covers the part, the quantity, the reason and
      // the order of the entries.
      for (const UnplacedPart& u : r.nao_posicionadas) fora.emplace_back(u.part->nome, u.quantidade, u.motivo);
      EXPECT_EQ(fora, c.fora);
      EXPECT_EQ(r.avisos, c.avisos);
      for (const Layout& l : r.layouts) EXPECT_TRUE(l.eh_valido());
    }
  }
  // Runs once more without naming a strategy, to see that the part lands on the remnant and not
  // merely on some sheet.
  const NestingResult r = NestingEngine().nest({perfil}, {chapa(613.7, 297.3), sobra}, kerf3);
  ASSERT_EQ(r.layouts.size(), 1u);
  EXPECT_TRUE(r.layouts[0].sheet->eh_sobra);
}

TEST(NestingEngine, SaneamentoRetiraSoOMaisConflitante) {
  const PartPtr a = peca("A", 100, 100, 3);
  const PartPtr b = peca("B", 100, 100, 2);

  // Two overlapping placements of one part: the later goes, with the conflict reason.
  NestingResult dois{.layouts = {layout_com({Placement(a, 0, 0), Placement(a, 50, 0, 0, 1)})}};
  // Each square has one conflict, so the tie goes against the later placement and instance 0
  // stays.
  sanear_resultado(dois);
  ASSERT_EQ(dois.layouts[0].placements.size(), 1u);
  EXPECT_EQ(dois.layouts[0].placements[0].instancia, 0);
  ASSERT_EQ(dois.nao_posicionadas.size(), 1u);
  EXPECT_EQ(dois.nao_posicionadas[0].part, a);
  EXPECT_EQ(dois.nao_posicionadas[0].quantidade, 1);
  EXPECT_EQ(dois.nao_posicionadas[0].motivo, "Retirada do plano por conflito de posição (segurança).");
  EXPECT_EQ(dois.avisos.size(), 1u);
  // The warning opens with the number of units removed.
  EXPECT_EQ(dois.avisos[0].substr(0, 2), "1 ");

  // B overlaps both A placements: only B goes; its existing entry grows and keeps its reason.
  NestingResult tres{.layouts = {layout_com({Placement(a, 0, 0), Placement(b, 50, 0), Placement(a, 100, 0, 0, 1)})},
                     .nao_posicionadas = {UnplacedPart{b, 1, "Sem espaco nas chapas disponiveis"}}};
  // B covers x from 50 to 150 and meets both A squares, 0 to 100 and 100 to 200, which only touch
  // each other. With two conflicts against one apiece B goes first, and that already clears the
  // sheet. Its entry rises from 1 to 2 instead of a second entry being added.
  sanear_resultado(tres);
  ASSERT_EQ(tres.layouts[0].placements.size(), 2u);
  EXPECT_EQ(tres.layouts[0].placements[0].part, a);
  EXPECT_EQ(tres.layouts[0].placements[1].part, a);
  ASSERT_EQ(tres.nao_posicionadas.size(), 1u);
  EXPECT_EQ(tres.nao_posicionadas[0].quantidade, 2);
  EXPECT_EQ(tres.nao_posicionadas[0].motivo, "Sem espaco nas chapas disponiveis");

  // Outside the usable area on one sheet, clean on the next; an emptied layout stays.
  NestingResult fora{.layouts = {layout_com({Placement(a, 950, 0)}), layout_com({Placement(b, 0, 0)})}};
  // The emptied layout keeps its place, so index 1 still refers to the second sheet.
  sanear_resultado(fora);
  ASSERT_EQ(fora.layouts.size(), 2u);
  EXPECT_TRUE(fora.layouts[0].placements.empty());
  EXPECT_EQ(fora.layouts[1].placements.size(), 1u);
  ASSERT_EQ(fora.nao_posicionadas.size(), 1u);
  EXPECT_EQ(fora.nao_posicionadas[0].part, a);

  // A clean result is left alone, without a warning.
  NestingResult limpo{.layouts = {layout_com({Placement(a, 0, 0), Placement(a, 100, 0, 0, 1)})}};
  // Squares that share the edge at x = 100 touch without overlapping, and that must not count as a
  // conflict.
  sanear_resultado(limpo);
  EXPECT_EQ(limpo.layouts[0].placements.size(), 2u);
  EXPECT_TRUE(limpo.avisos.empty());
}

TEST(NestingEngine, EscolhaDaEstrategia) {
  const std::vector<SheetPtr> sheets{chapa(1000, 1000)};
  // F has a hole but quantity 0: it is not placed, and it must not tip the choice toward the
  // irregular strategy.
  const NestingResult r = NestingEngine().nest({peca("A", 100, 50, 2), com_furo("F", 0)}, sheets, config());
  EXPECT_EQ(r.estrategia, "retangular");
  EXPECT_EQ(r.total_pecas_posicionadas(), 2);

  // One part with a hole sends the job to the irregular strategy; so do the configuration
  // and the engine's fixed name.
  const auto rapida = [](auto& c) { c.qualidade = NestingQuality::RAPIDA; };
  for (const auto& [engine, parts, cfg] :
       std::vector<std::tuple<NestingEngine, std::vector<PartPtr>, NestingConfig>>{
           {NestingEngine(), {peca("A", 100, 50), com_furo("F", 1)}, config(rapida)},
           {NestingEngine(), {peca("A", 100, 50)}, config([&](auto& c) { rapida(c); c.estrategia = "irregular"; })},
           {NestingEngine("irregular"), {peca("A", 100, 50)}, config(rapida)},
       }) {
    // The bindings are const, so nest has to stay callable on a const engine.
    const NestingResult ri = engine.nest(parts, sheets, cfg);
    EXPECT_EQ(ri.estrategia, "irregular");
    EXPECT_EQ(ri.total_pecas_posicionadas(), static_cast<int>(parts.size()));
  }
  // The engine's fixed strategy wins over the configuration's.
  EXPECT_EQ(NestingEngine("retangular").nest({peca("A", 100, 50)}, sheets, config([](auto& c) {
                                           c.estrategia = "irregular";
                                         })).estrategia,
            "retangular");
  // A fixed name is checked in the constructor, whereas an unknown name in the configuration fails
  // only when nest validates the job.
  EXPECT_THROW(NestingEngine("nada"), ValidationError);
}

TEST(NestingEngine, RegistroDeEstrategias) {
  EXPECT_EQ(available_strategies(),
            (std::vector<std::pair<std::string, std::string>>{{"irregular", "Irregular (No-Fit Polygon + genético)"},
                                                               {"retangular", "Retangular (bin packing 2D)"}}));
  // Registering a name again replaces its factory; the engine resolves names through it.
  int criadas = 0;
  // The factory holds criadas by reference, so it must be replaced before this test returns; the
  // last registration below does that.
  register_strategy("retangular", [&] {
    ++criadas;
    return std::make_shared<RectangularBinPackingStrategy>();
  });
  // Naming the strategy in the configuration sends the lookup through the registry, and one run
  // makes one instance.
  NestingEngine().nest({peca("A", 100, 50)}, {chapa(1000, 1000)}, config([](auto& c) { c.estrategia = "retangular"; }));
  EXPECT_EQ(criadas, 1);
  register_strategy("retangular", [] { return std::make_shared<RectangularBinPackingStrategy>(); });
  EXPECT_EQ(available_strategies().size(), 2u);
}

// The automatic choice builds both built-ins directly: a factory registered again under
// their names runs only in jobs that name it.
TEST(NestingEngine, EscolhaAutomaticaNaoUsaFabricaRegistradaDeNovo) {
  int criadas = 0;
  // Both names get a counting factory that builds the rectangular strategy. If the automatic
  // choice went through the registry, criadas would rise above 0.
  for (const char* nome : {"retangular", "irregular"})
    register_strategy(nome, [&] {
      ++criadas;
      return std::make_shared<RectangularBinPackingStrategy>();
    });
  const auto rapida = [](auto& c) { c.qualidade = NestingQuality::RAPIDA; };
  const NestingResult irregular =
      NestingEngine().nest({peca("A", 100, 50), com_furo("F", 1)}, {chapa(1000, 1000)}, config(rapida));
  const NestingResult retangular = NestingEngine().nest({peca("A", 100, 50)}, {chapa(1000, 1000)}, config(rapida));
  // The built-in strategies go back before the checks, because the factories above refer to the
  // local criadas and the registry outlives this test.
  register_strategy("retangular", [] { return std::make_shared<RectangularBinPackingStrategy>(); });
  register_strategy("irregular", [] { return std::make_shared<IrregularNFPStrategy>(); });
  EXPECT_EQ(criadas, 0);
  EXPECT_EQ(irregular.estrategia, "irregular");
  EXPECT_EQ(retangular.estrategia, "retangular");
}

TEST(NestingEngine, CarimboDeRecuoNaoMudaAsChapasDoChamador) {
  const SheetPtr s = chapa(1000, 1000);
  const NestingResult r =
      NestingEngine().nest({peca("A", 100, 100)}, {s}, config([](auto& c) { c.distancia_borda_mm = 10; }));
  // The setback is stamped on a separate sheet object; written to the caller's, it would carry
  // over into the next job.
  EXPECT_EQ(s->recuo_borda_mm, 0.0);
  ASSERT_EQ(r.layouts.size(), 1u);
  EXPECT_EQ(r.layouts[0].sheet->recuo_borda_mm, 10.0);
  // The 10 mm setback alone moves the first part off the corner.
  EXPECT_EQ(r.layouts[0].placements[0].x_mm, 10.0);
  EXPECT_TRUE(r.layouts[0].eh_valido());
}

TEST(NestingEngine, ConcluidoAoFimEFalsoAliCancela) {
  std::vector<std::pair<std::string, double>> relatos;
  // This callback returns nothing and the run goes on. The one below returns a bool, where false
  // means cancel; the engine accepts both forms.
  NestingEngine().nest({peca("A", 100, 100)}, {chapa(1000, 1000)}, config(), [&](const std::string& m, double f) {
    relatos.emplace_back(m, f);
  });
  ASSERT_FALSE(relatos.empty());
  EXPECT_EQ(relatos.back(), (std::pair<std::string, double>{"Concluído", 1.0}));

  EXPECT_THROW(NestingEngine().nest({peca("A", 100, 100)}, {chapa(1000, 1000)}, config(),
                                    [](const std::string& m, double) { return m != "Concluído"; }),
               NestingCancelledError);
}

// Hands back a plan made beforehand after one report, so that the engine's last check is all
// that runs: 1200 squares apart on a grid, two placements that overlap others and one that
// leaves the sheet, in the middle of the list.
struct PlanoPronto : BaseNestingStrategy {
  NestingResult plano;
  // The time the strategy itself reported, kept so that a test can show that the engine's check
  // adds to it.
  double tempo_da_busca = 0.0;

  PlanoPronto() {
    const PartPtr q = peca("Q", 10, 10, 1200);
    std::vector<Placement> postas;
    // The grid steps 12 mm for 10 mm squares, leaving 2 mm between them, and ends at 478 x 358 mm,
    // inside the 1000 x 500 sheet. The size is read before the element is added, so instances run
    // from 0 to 1199.
    for (int i = 0; i < 40; ++i)
      for (int j = 0; j < 30; ++j) postas.emplace_back(q, 12.0 * i, 12.0 * j, 0.0, static_cast<int>(postas.size()));
    const PartPtr x = peca("X", 10, 10, 3);
    postas.insert(postas.begin() + 100, Placement(x, 5, 0));  // across the first two squares
    // Reaches x = 995 + 10 = 1005 on a 1000 mm sheet.
    postas.insert(postas.begin() + 700, Placement(x, 995, 0, 0, 1));
    // Covers y from 350 to 360 and overlaps only the square at (0, 348). That is one conflict
    // each, so X goes because it stands later in the list than the square.
    postas.insert(postas.begin() + 900, Placement(x, 2, 350, 0, 2));
    plano.layouts = {Layout{.sheet = chapa(1000, 500), .placements = std::move(postas)}};
  }
  NestingResult nest(NestingRequest& r) override {
    r.iniciar_cronometro();
    // The engine repeats this last report while it checks the plan, and the cancel test below
    // relies on that.
    r.reportar("Plano pronto", 0.5);
    // A copy, because a test runs the same strategy object twice and the plan must survive the
    // first run.
    NestingResult saida = plano;
    saida.tempo_s = tempo_da_busca = r.decorrido_s();
    return saida;
  }
};

TEST(NestingEngine, UltimaConferenciaIgualEmQualquerNumeroDeThreads) {
  using Posicoes = std::vector<std::tuple<std::string, int, double, double>>;
  std::optional<Posicoes> primeira;
  for (int threads : {1, 2, 4, 8}) {
    SCOPED_TRACE(threads);
    NestingEngine motor(std::make_shared<PlanoPronto>());
    motor.definir_threads(threads);
    // The request is just a small valid job to get past validation; the layouts come from
    // PlanoPronto whatever parts are asked for.
    const NestingResult r = motor.nest({peca("A", 10, 10)}, {chapa(1000, 500)}, config(), {}, [] { return 0.0; });
    ASSERT_EQ(r.layouts.size(), 1u);
    Posicoes posicoes;
    for (const Placement& p : r.layouts[0].placements) posicoes.emplace_back(p.part->nome, p.instancia, p.x_mm, p.y_mm);
    EXPECT_EQ(posicoes.size(), 1200u);
    // The run with one thread sets the reference; the others must give the same placements in the
    // same order.
    if (!primeira) primeira = posicoes;
    EXPECT_EQ(posicoes, *primeira);
    ASSERT_EQ(r.nao_posicionadas.size(), 1u);
    EXPECT_EQ(r.nao_posicionadas[0].part->nome, "X");
    // The three X units are removed at different places in the list but share one entry.
    EXPECT_EQ(r.nao_posicionadas[0].quantidade, 3);
    ASSERT_EQ(r.avisos.size(), 1u);
    EXPECT_EQ(r.avisos[0].substr(0, 2), "3 ");
  }
}

// The check is timed on the run's clock and watched like the search: it repeats the last
// report, and a cancel there ends the run.
TEST(NestingEngine, UltimaConferenciaContaNoTempoEObedeceAoCancelar) {
  for (int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    double agora = 0.0;
    const auto relogio = [&] { return agora += 1.0; };  // every reading a second later
    auto estrategia = std::make_shared<PlanoPronto>();
    NestingEngine motor(estrategia);
    motor.definir_threads(threads);
    std::vector<std::pair<std::string, double>> relatos;
    const NestingResult r = motor.nest({peca("A", 10, 10)}, {chapa(1000, 500)}, config(),
                                       [&](const std::string& m, double f) { relatos.emplace_back(m, f); }, relogio);
    // The clock moves at every reading, so a time taken again after the check must exceed the one
    // the strategy stored.
    EXPECT_GT(r.tempo_s, estrategia->tempo_da_busca);
    // At least the strategy's report, its repetition during the check and the final "Concluído".
    ASSERT_GE(relatos.size(), 3u);
    EXPECT_EQ(relatos[1], (std::pair<std::string, double>{"Plano pronto", 0.5}));
    EXPECT_EQ(relatos.back().first, "Concluído");

    // The first "Plano pronto" comes from the strategy and the second from the engine's check, so
    // refusing the second cancels inside the check.
    int vistos = 0;
    EXPECT_THROW(motor.nest({peca("A", 10, 10)}, {chapa(1000, 500)}, config(),
                            [&](const std::string& m, double) { return !(m == "Plano pronto" && ++vistos == 2); },
                            relogio),
                 NestingCancelledError);
  }
  // Nothing placed, nothing to check: the strategy's time stands.
  struct Vazia : BaseNestingStrategy {
    NestingResult nest(NestingRequest& r) override {
      r.iniciar_cronometro();
      return {};
    }
  };
  double agora = 0.0;
  const NestingResult vazio = NestingEngine(std::make_shared<Vazia>())
                                  .nest({peca("A", 10, 10)}, {chapa(1000, 500)}, config(), {}, [&] { return agora += 1.0; });
  // The clock keeps stepping here, so 0 shows that the engine did not overwrite the strategy's
  // tempo_s.
  EXPECT_EQ(vazio.tempo_s, 0.0);
}

}  // namespace
}  // namespace ravelin
