/*
 * Checks what the nesting service does around the engine: choosing the kerf, refusing impossible
 * jobs, putting leftover sheets first, redoing one sheet and collecting remnants. Where the input
 * to the engine matters, a recording strategy keeps the parts and sheets it receives and then lets
 * the rectangular one do the packing. The other tests run the real engine and hand its plans to
 * the export's cut check, so the spacing used for nesting and the bands the program cuts must
 * agree. Clocks are passed in where the time limit would otherwise make the outcome depend on the
 * machine's speed.
 */
#include "services/nesting_service.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../core/pente.h"
#include "../core/recusa.h"
#include "core/machine.h"
#include "core/passos_do_contorno.h"
#include "exporters/faixa_de_corte.h"

namespace ravelin {
namespace {

// Records what the engine hands its strategy, then packs rectangles for real.
class Gravadora : public BaseNestingStrategy {
 public:
  int chamadas = 0;
  std::vector<PartPtr> pecas;
  std::vector<SheetPtr> chapas;

  // Each call overwrites the recorded lists, so they describe the latest run, while the counter
  // adds up. The pointers are copied before the real strategy sees the request.
  NestingResult nest(NestingRequest& r) override {
    ++chamadas;
    pecas = r.parts;
    chapas = r.sheets;
    return get_strategy("retangular")->nest(r);
  }
  // Accepts every request, so the recorder is not turned down because of the shapes in a job.
  bool suporta(const NestingRequest&) const override { return true; }
};

struct Servico {
  // Declared before the service because the engine is built from it. The shared pointer lets a
  // test read the records after the run.
  std::shared_ptr<Gravadora> gravadora = std::make_shared<Gravadora>();
  NestingService servico{NestingEngine(gravadora)};
};

// Kerf 0 keeps spacing out of tests that are not about it, and the short limit of 2 seconds bounds
// a run.
NestingConfig rapida(bool preferir_sobras = true) {
  return NestingConfig({.kerf_mm = 0, .qualidade = NestingQuality::RAPIDA, .tempo_limite_s = 2,
                        .preferir_sobras = preferir_sobras});
}

// Each call makes a new object, so two sheets of "Aço" share a name but not a pointer.
MaterialPtr material(const std::string& nome) { return std::make_shared<Material>(Material{.nome = nome}); }

// A sheet without a material is the default, which the leftover filter treats as a case of its
// own.
SheetPtr chapa(double espessura, MaterialPtr m = nullptr, bool sobra = false, double w = 500, double h = 300) {
  return Sheet::criar({.largura_mm = w, .altura_mm = h, .espessura_mm = espessura, .material = std::move(m),
                       .eh_sobra = sobra});
}

// No machine and no earlier result are set; tests that need them add them afterwards.
Project projeto(std::vector<PartPtr> pecas, std::vector<SheetPtr> chapas, NestingConfig config = rapida()) {
  Project p;
  p.parts = std::move(pecas);
  p.sheets = std::move(chapas);
  p.config = config;
  return p;
}

MachiningConfig com_ferramenta(ToolCampos t) { return MachiningConfig(MachiningConfigCampos{.tool = Tool(t)}); }

// The parts are spaced by what the paths will cut with, not only by what was typed.
TEST(ServicoDeNesting, KerfDoNestingEOMaiorEntreODigitadoEODeCadaChapa) {
  // The router takes its kerf from the tool, while the laser keeps its default process and has a
  // kerf of its own to fall back on.
  Machine router;
  router.tipo_processo = ProcessType::ROUTER_CNC;
  Machine laser;
  laser.kerf_padrao_mm = 0.2;
  // Two thicknesses with different kerfs, so a job with both sheets has to choose between 1.5 and
  // 2.5.
  const TabelaDeCorte tabela({LinhaDeCorte({.material = "Aço", .espessura_mm = 3, .kerf_mm = 1.5}),
                              LinhaDeCorte({.material = "Aço", .espessura_mm = 6, .kerf_mm = 2.5})});
  const MachiningConfig fresa = com_ferramenta({.nome = "Reta 6", .diametro_mm = 6});
  const MachiningConfig v =
      com_ferramenta({.nome = "V 90", .tipo = ToolType::V_BIT, .diametro_mm = 12, .angulo_v_graus = 90.0});
  const auto kerf = [](double k) { return NestingConfig({.kerf_mm = k}); };
  const std::vector<SheetPtr> aco3{chapa(3, material("Aço"))};
  struct Caso {
    const char* nome;
    double digitado;
    const Machine* machine;
    std::vector<SheetPtr> chapas;
    CorteDoJob corte;
    double esperado;
  };
  // With the router the larger of typed value and cutter wins: 3 against 6 gives 6, 8 against 6
  // gives 8, and the V-bit's 12 mm diameter does not count. With the laser a typed value above
  // zero stands even when smaller, 0.1 against 1.5. Typed as 0 it falls to the table, taking the
  // largest row among the sheets, then to the machine, then to 0.
  const Caso casos[] = {
      {"fresa de 6 sobre 3 digitados", 3, &router, aco3, {.usinagem = fresa}, 6},
      {"digitado acima da fresa", 8, &router, aco3, {.usinagem = fresa}, 8},
      {"ponta em V não é kerf", 3, &router, aco3, {.usinagem = v}, 3},
      {"kerf 0: o da tabela", 0, &laser, aco3, {.tabela = tabela}, 1.5},
      {"kerf 0: a maior tabela entre as chapas", 0, &laser, {chapa(3, material("Aço")), chapa(6, material("Aço"))},
       {.tabela = tabela}, 2.5},
      {"kerf 0 sem tabela: o da máquina", 0, &laser, aco3, {}, 0.2},
      {"digitado vale sobre tabela e máquina", 0.1, &laser, aco3, {.tabela = tabela}, 0.1},
      {"sem máquina nem nada", 0, nullptr, aco3, {}, 0},
  };
  for (const Caso& c : casos) {
    // The trace names the case in a failure, as all of them share one comparison.
    SCOPED_TRACE(c.nome);
    EXPECT_DOUBLE_EQ(kerf_de_nesting(kerf(c.digitado), c.machine, c.chapas, c.corte), c.esperado);
  }
}

// A new plan for a 6 mm cutter typed as 3 mm: the plan keeps 6, the project what was typed,
// and no band of the program enters another part.
TEST(ServicoDeNesting, PlanoNovoAfastaPeloKerfDaFresa) {
  auto router = std::make_shared<Machine>();
  router->tipo_processo = ProcessType::ROUTER_CNC;
  router->dialeto_controlador = "GRBL";
  const MachiningConfig fresa = com_ferramenta({.nome = "Reta 6", .diametro_mm = 6});
  // The typed kerf is deliberately half the cutter's diameter; the plan must not be spaced by it.
  NestingConfig tres = rapida(false);
  tres.kerf_mm = 3;
  Project p =
      projeto({Part::retangular("Porta", 100, 50, {.quantidade = 6})}, {chapa(18, nullptr, false, 400, 200)}, tres);
  p.machine = router;
  const NestingResult r = NestingService().otimizar_projeto(p, {}, {}, {.usinagem = fresa});
  ASSERT_TRUE(r.config);
  EXPECT_DOUBLE_EQ(r.config->kerf_mm, 6);
  EXPECT_DOUBLE_EQ(p.config.kerf_mm, 3);
  // All six must be placed before the distances mean anything: with fewer parts the loop below
  // could pass without comparing them.
  ASSERT_EQ(r.total_pecas_posicionadas(), 6);
  // Compares each pair on a sheet once. The tolerance of 1e-6 allows for rounding in the geometry.
  for (const Layout& l : r.layouts)
    for (std::size_t i = 0; i < l.placements.size(); ++i)
      for (std::size_t j = i + 1; j < l.placements.size(); ++j)
        EXPECT_GE(distance_between(l.placements[i].geometry(), l.placements[j].geometry()), 6 - 1e-6);
  // The project's configuration still says 3 here. The check gets the same cutter as the run, so
  // it has to arrive at the same 6 mm band.
  EXPECT_TRUE(invasoes_do_corte(r.layouts, router.get(), &p.config, {.usinagem = fresa}, false).empty());
}

// Outlines of every kind, nested by the irregular search with the chart's kerf and turned
// freely: the plan is accepted by the export's check. The clock stands still, so the plan
// checked is the compressed one on every machine, never one whose compression the time limit
// cut short.
TEST(ServicoDeNesting, PlanoIrregularPassaPelaConferenciaDoCorte) {
  auto laser = std::make_shared<Machine>();
  laser->dialeto_controlador = "GRBL";
  const TabelaDeCorte tabela({LinhaDeCorte({.material = "Aço", .espessura_mm = 3, .kerf_mm = 1.5})});
  Contour disco, furo;
  // Forty-eight points make a disc of radius 40 around (40, 40) with a concentric hole of radius
  // 15. The first pair is (80, 40) on the rim and (55, 40) on the hole.
  for (int i = 0; i < 48; ++i) {
    const double a = 2 * 3.14159265358979 * i / 48;
    disco.push_back({40 + 40 * std::cos(a), 40 + 40 * std::sin(a)});
    furo.push_back({40 + 15 * std::cos(a), 40 + 15 * std::sin(a)});
  }
  // Three copies of each of the three outlines give the nine placements expected below.
  const auto peca = [](std::string nome, Polygon g) {
    return Part::criar(
        {.nome = std::move(nome), .geometry = std::move(g), .quantidade = 3, .rotacao_permitida = RotationPolicy::FREE});
  };
  NestingConfig cfg = rapida(false);
  cfg.estrategia = "irregular";
  Project p = projeto({peca("Disco", make_polygon(disco, {furo})),
                       peca("Esquadro", make_polygon({{0, 0}, {90, 0}, {90, 25}, {25, 25}, {25, 70}, {0, 70}})),
                       peca("Cunha", make_polygon({{0, 0}, {120, 0}, {0, 45}}))},
                      {chapa(3, material("Aço"), false, 600, 400)}, cfg);
  // The typed kerf is 0, so the 1.5 checked after the run can come only from the table's row for 3
  // mm steel.
  p.machine = laser;
  const NestingResult r =
      NestingService(NestingEngine(), [] { return 0.0; }).otimizar_projeto(p, {}, {}, {.tabela = tabela});
  ASSERT_TRUE(r.config);
  EXPECT_DOUBLE_EQ(r.config->kerf_mm, 1.5);
  ASSERT_EQ(r.total_pecas_posicionadas(), 9);
  EXPECT_TRUE(invasoes_do_corte(r.layouts, laser.get(), &p.config, {.tabela = tabela}, false).empty());
}

// The service's clock times every run it makes: past the search window from its first
// reading on, a run ends after its first attempt, with the time warning.
TEST(ServicoDeNesting, ORelogioDoServicoMedeCadaRodada) {
  NestingEngine motor;
  // With one thread the attempts follow one another, so the run can stop after exactly one. The
  // clock below also changes a plain variable without a lock.
  motor.definir_threads(1);
  double agora = 0.0;
  // Each reading moves on by 100 seconds: the first gives 100, the next 200, far beyond a limit of
  // 2.
  const NestingService servico(motor, [&] { return agora += 100.0; });
  NestingConfig config = rapida(false);
  config.qualidade = NestingQuality::EQUILIBRADA;
  Project p = projeto({Part::retangular("A", 120, 80, {.quantidade = 3})}, {chapa(6)}, config);
  const std::vector<std::string> aviso{"Tempo limite de 2s atingido após 1 tentativa(s)."};
  // Both entry points share one clock that never goes back. The second run starts at a later
  // reading and still gets its first attempt, so time is measured from each run's own start.
  for (const NestingResult& r : {servico.otimizar(p.parts, p.sheets, config), servico.otimizar_projeto(p)}) {
    EXPECT_EQ(r.iteracoes, 1);
    EXPECT_EQ(r.avisos, aviso);
  }
}

TEST(ServicoDeNesting, ProblemasQueImpedemARodada) {
  Servico s;
  // A marked earlier result, to show that a refused run does not clear or replace it.
  NestingResult anterior;
  anterior.estrategia = "anterior";
  struct Caso {
    const char* nome;
    Project p;
    std::string mensagem;
  };
  // An empty message means that only the beginning of the text is compared. The second case has
  // two problems at once, and both must appear in one message.
  Caso casos[] = {
      {"no part", projeto({}, {chapa(6)}), "O projeto não tem nenhuma peça cadastrada."},
      {"no sheet and every quantity zero", projeto({Part::retangular("A", 10, 10, {.quantidade = 0})}, {}),
       "Todas as peças estão com quantidade zero. O projeto não tem nenhuma chapa cadastrada."},
      {"a part that fits no sheet", projeto({Part::retangular("Grande", 900, 900)}, {chapa(6)}), ""},
  };
  for (auto& c : casos) {
    c.p.result = anterior;
    const std::string m = mensagem_de_recusa([&] { s.servico.otimizar_projeto(c.p); });
    if (c.mensagem.empty())
      EXPECT_TRUE(m.starts_with("A peça 'Grande' não cabe em nenhuma chapa disponível")) << m;
    else
      EXPECT_EQ(m, c.mensagem) << c.nome;
    EXPECT_EQ(c.p.result->estrategia, "anterior") << c.nome;
  }
  // All three jobs are refused before the strategy is called.
  EXPECT_EQ(s.gravadora->chamadas, 0);
}

// An outline read at the default simplification may cost more at a run's finer one: the run
// is refused naming the part, before the engine starts.
TEST(ServicoDeNesting, SimplificacaoMaisFinaMedidaNaRodada) {
  Contour ruido = dentes_crescentes(20000);
  // Points with x above 0 are pressed to four millionths of their distance, while those at 0 stay,
  // so the teeth keep their number but become very shallow.
  for (Point& q : ruido)
    if (q.x > 0) q.x *= 4e-6;
  // Creating the part must succeed here; only the run, with its finer setting of 0.001, may refuse
  // it.
  const PartPtr dentes = Part::criar({.nome = "Dentes", .geometry = raw_polygon(ruido)});
  Servico s;
  NestingConfig fina = rapida();
  fina.simplificacao_mm = 0.001;
  Project p = projeto({dentes}, {Sheet::criar({.largura_mm = 2000, .altura_mm = 50000})}, fina);
  const std::string m = mensagem_de_recusa([&] { s.servico.otimizar_projeto(p); });
  // The limit comes from the constant, so the expected text follows it if it changes.
  EXPECT_TRUE(m.starts_with("O contorno da peça 'Dentes', simplificado a 0.001 mm, pede mais de " +
                            std::to_string(LIMITE_PASSOS) + " passos de cálculo"))
      << m;
  EXPECT_EQ(s.gravadora->chamadas, 0);
}

TEST(ServicoDeNesting, SobrasCompativeisVemPrimeiro) {
  auto aco = material("Aço");
  auto a = Part::retangular("A", 100, 100, {.quantidade = 2});
  auto estoque = chapa(6, aco);
  // 6.0004 counts as the same thickness as 6, while 6.01 does not. The piece without a material is
  // let through, and the stainless one is not.
  auto fina = chapa(6.0004, aco, true), grossa = chapa(6.01, aco, true), sem = chapa(6, nullptr, true),
       inox = chapa(6, material("Inox"), true);

  Servico s;
  Project p = projeto({a}, {estoque});
  // Kept from before the run, because a successful run must move the project's modification time
  // forward.
  const auto antes = p.atualizado_em;
  NestingResult r = s.servico.otimizar_projeto(p, {}, {grossa, sem, fina, inox});
  // From the four offered, the too thick and the stainless pieces drop out. The other two keep the
  // order in which they were given, ahead of the project's own sheet.
  EXPECT_EQ(s.gravadora->chapas, (std::vector<SheetPtr>{sem, fina, estoque}));
  EXPECT_EQ(s.gravadora->pecas, (std::vector<PartPtr>{a}));
  // The result is both returned and stored in the project.
  ASSERT_TRUE(p.result);
  EXPECT_EQ(p.result->layouts.size(), r.layouts.size());
  EXPECT_TRUE(r.layouts.at(0).sheet->eh_sobra && !r.layouts.at(0).sheet->material);  // `sem`, as its layout's copy
  EXPECT_GT(p.atualizado_em, antes);

  // Not preferred: exactly the project's sheets; excluded parts never reach the engine.
  auto fora = Part::retangular("Fora", 10, 10, {.incluida = false});
  // The two leftovers offered next would both match the sheet, so their absence is due to the
  // preference alone.
  Project q = projeto({a, fora}, {estoque}, rapida(false));
  s.servico.otimizar_projeto(q, {}, {sem, fina});
  EXPECT_EQ(s.gravadora->chapas, (std::vector<SheetPtr>{estoque}));
  EXPECT_EQ(s.gravadora->pecas, (std::vector<PartPtr>{a}));
}

TEST(ServicoDeNesting, FiltroDeSobras) {
  auto aco = material("Aço");
  // The last piece has its own "Aço" object, so keeping it shows that materials are compared by
  // name and not by pointer.
  auto fina = chapa(6.0004, aco, true), grossa = chapa(6.01, aco, true), sem = chapa(6, nullptr, true),
       inox = chapa(6, material("Inox"), true), outro_aco = chapa(6, material("Aço"), true);
  const std::vector<SheetPtr> sobras{fina, grossa, sem, inox, outro_aco};
  struct Caso {
    const char* nome;
    std::vector<SheetPtr> do_projeto;
    std::vector<SheetPtr> esperadas;
  };
  // Thickness and material are matched separately over all the project's sheets. In the third case
  // 6 mm comes from one sheet and Inox from the other, so a 6 mm Inox piece passes although no
  // single sheet is both. The steel piece fails, because one named material is enough to make
  // names count.
  const Caso casos[] = {
      {"material named: same name or none", {chapa(6, aco)}, {fina, sem, outro_aco}},
      {"no material named: thickness only", {chapa(6)}, {fina, sem, inox, outro_aco}},
      {"one of two sheets names a material", {chapa(6), chapa(8, material("Inox"))}, {sem, inox}},
      {"no sheet: everything", {}, sobras},
  };
  // Comparing vectors of pointers checks identity and order: the filter returns the given pieces
  // themselves, in their given order.
  for (const auto& c : casos)
    EXPECT_EQ(NestingService::filtrar_sobras_compativeis(sobras, projeto({}, c.do_projeto)), c.esperadas) << c.nome;
}

TEST(ServicoDeNesting, ReotimizarChapa) {
  auto a = Part::retangular("A", 100, 100, {.quantidade = 5});
  auto b = Part::retangular("B", 80, 40, {.quantidade = 2});
  // A quantity of 4 lets the test see that redoing one sheet offers the engine just one.
  auto s1 = chapa(6, nullptr, false, 1000, 500);
  s1->quantidade = 4;
  NestingResult r;
  r.config = rapida();
  // The second layout holds A, B, A, A, which makes 3 of A and 1 of B, fewer than the job's
  // quantities of 5 and 2.
  r.layouts = {Layout{.sheet = s1, .placements = {Placement(b, 0, 0)}, .numero = 1},
               Layout{.sheet = s1,
                      .placements = {Placement(a, 500, 0), Placement(b, 600, 200), Placement(a, 0, 300),
                                     Placement(a, 800, 300)},
                      .numero = 2}};
  // A copy taken before the run, to compare with the first sheet afterwards.
  const auto primeiro = r.layouts[0].placements;

  Servico s;
  // Sheets are found by their number, not by position; an unknown number is refused before the
  // engine runs.
  EXPECT_EQ(mensagem_de_recusa([&] { s.servico.reotimizar_chapa(r, 7); }), "Chapa 7 não existe neste resultado.");
  EXPECT_EQ(s.gravadora->chamadas, 0);

  NestingResult& mesmo = s.servico.reotimizar_chapa(r, 2);
  // The given result is changed in place and returned by reference, so a caller holding it sees
  // the new layout.
  EXPECT_EQ(&mesmo, &r);
  ASSERT_EQ(s.gravadora->pecas.size(), 2u);
  // The engine receives one entry per part, in order of first appearance, with the quantity found
  // on this sheet and not the job's.
  EXPECT_EQ((std::pair(s.gravadora->pecas[0]->nome, s.gravadora->pecas[0]->quantidade)), (std::pair(std::string("A"), 3)));
  EXPECT_EQ((std::pair(s.gravadora->pecas[1]->nome, s.gravadora->pecas[1]->quantidade)), (std::pair(std::string("B"), 1)));
  ASSERT_EQ(s.gravadora->chapas.size(), 1u);
  EXPECT_EQ(s.gravadora->chapas[0]->quantidade, 1);
  EXPECT_EQ(a->quantidade, 5);  // the job's parts are not touched

  ASSERT_EQ(r.layouts.size(), 2u);
  EXPECT_EQ(r.layouts[0].placements, primeiro);
  const Layout& novo = r.layouts[1];
  EXPECT_EQ(novo.numero, 2);
  EXPECT_EQ(novo.sheet->largura_mm, 1000);
  ASSERT_EQ(novo.placements.size(), 4u);
  // The engine worked with other quantities, yet the new placements must point to the job's own
  // parts, or later lookups by pointer would miss them.
  for (const auto& p : novo.placements) EXPECT_TRUE(p.part == a || p.part == b) << p.nome();
}

TEST(ServicoDeNesting, SobrasDoResultado) {
  auto a = Part::retangular("A", 100, 100);
  NestingResult r;
  // The first sheet has 500,000 mm2, of which the part takes 10,000. Even all that is left is far
  // below the floor of 1e9 used at the end, while the default floor must let something through.
  r.layouts = {Layout{.sheet = chapa(6, nullptr, false, 1000, 500), .placements = {Placement(a, 0, 0)}},
               Layout{.sheet = chapa(6, nullptr, false, 120, 120), .placements = {Placement(a, 0, 0)}, .numero = 2}};
  NestingService s;
  auto sobras = s.sobras_do_resultado(r);
  ASSERT_FALSE(sobras.empty());
  // Remnants are marked as leftovers, the flag that also sets stock pieces apart from leftovers in
  // the tests above.
  for (const auto& sobra : sobras) EXPECT_TRUE(sobra->eh_sobra);
  // A configuration given wins over the default: no remnant is that large.
  EXPECT_TRUE(s.sobras_do_resultado(r, NestingConfig({.area_minima_sobra_mm2 = 1e9})).empty());
}

}  // namespace
}  // namespace ravelin
