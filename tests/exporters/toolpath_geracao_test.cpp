#include "exporters/toolpath_geracao.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/passos_do_contorno.h"
#include "exporters/toolpath_abas.h"
#include "exporters/toolpath_leads.h"
#include "exporters/toolpath_vizinhanca.h"
#include "nesting/request.h"
#include "nesting/strategies/irregular.h"
#include "compensacao_fixture.h"
#include "toolpath_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

double dist(Ponto a, Ponto b) { return std::hypot(b.x - a.x, b.y - a.y); }

double area_com_sinal(const std::vector<Ponto>& anel) {
  double s = 0;
  for (std::size_t i = 0; i + 1 < anel.size(); ++i) s += anel[i].x * anel[i + 1].y - anel[i + 1].x * anel[i].y;
  return s / 2;
}

Ponto vertice(const CutContour& c) { return c.pontos[static_cast<std::size_t>(c.inicio_perfil)]; }

ToolPath um_retangulo(const Machine& m, double x = 450, double y = 475) {
  const NestingConfig cfg = sem_compensacao();
  return gerar_toolpath(layout(chapa(), {Placement(retangulo("R", 100, 50), x, y)}), &m, &cfg);
}

bool eh_canto(Ponto p, double x, double y) {
  return (p.x == x || p.x == x + 100) && (p.y == y || p.y == y + 50);
}

// A part kept as stored with an outline the kernel refuses is left off the tool path, named
// once in its warnings, while the other parts of the sheet are cut.
TEST(GeracaoRecusadas, PecaComoGravadaFicaForaComAviso) {
  const Machine m = maquina(ProcessType::LASER, 0.2);
  const NestingConfig cfg = sem_compensacao();
  PartPtr grade = Part::como_gravada({.nome = "Grade", .geometry = rectangle(100, 50)},
                                     std::make_exception_ptr(ExcessoDePassos(20)));
  const ToolPath tp = gerar_toolpath(
      layout(chapa(), {Placement(grade, 10, 10), Placement(retangulo("R", 100, 50), 450, 475), Placement(grade, 10, 200)}),
      &m, &cfg);
  ASSERT_EQ(tp.contornos.size(), 1u);
  EXPECT_NEAR(tp.contornos[0].comprimento_perfil_mm(), 300.0, 1e-9);
  for (const Ponto& q : tp.contornos[0].perfil()) EXPECT_GE(q.x, 450.0);  // the rectangle R, not the grille
  // Its placement in the layout as given, the grille before it counted: the one a person sees.
  EXPECT_EQ(tp.contornos[0].colocacao, 1);
  EXPECT_EQ(std::count(tp.avisos.begin(), tp.avisos.end(), "A peça 'Grade' não foi cortada: " + *grade->recusa()), 1);
}

TEST(GeracaoLeads, RetanguloNoLaserRetoSaiPelaBissetrizDeUmCanto) {
  const Machine m = maquina(ProcessType::LASER, 0.2, {{"lead_forma", std::string("reto")}});
  const ToolPath tp = um_retangulo(m);
  ASSERT_EQ(tp.contornos.size(), 1u);
  const CutContour& c = tp.contornos[0];
  EXPECT_EQ(c.tipo, TipoContorno::EXTERNO);
  ASSERT_EQ(c.inicio_perfil, 1);
  ASSERT_EQ(c.pontos_lead_out, 1);
  const Ponto v = vertice(c);
  EXPECT_TRUE(eh_canto(v, 450, 475));
  EXPECT_EQ(c.pontos[c.pontos.size() - 2], v);  // lead-out leaves the same corner
  const Ponto entrada = c.pontos.front(), saida = c.pontos.back();
  EXPECT_NEAR(dist(entrada, v), 1.5, 1e-12);
  EXPECT_NEAR(dist(saida, v), 1.5, 1e-12);
  // Along the diagonal, away from the rectangle's centre.
  EXPECT_NEAR(std::abs(entrada.x - v.x), std::abs(entrada.y - v.y), 1e-12);
  EXPECT_GT(dist(entrada, {500, 500}), dist(v, {500, 500}));
  EXPECT_LT(area_com_sinal(c.perfil()), 0.0);  // clockwise
  EXPECT_NEAR(c.comprimento_perfil_mm(), 300.0, 1e-9);
  EXPECT_NEAR(c.comprimento_mm(), 303.0, 1e-9);
}

TEST(GeracaoLeads, ArcoPadraoUsaOMesmoCantoEOsSegmentosDoComprimento) {
  struct Caso {
    ProcessType tipo;
    int segmentos;
    double comprimento;
  };
  for (const Caso& caso : {Caso{ProcessType::LASER, 8, 1.5}, Caso{ProcessType::PLASMA, 16, 6.0}}) {
    const ToolPath reto = um_retangulo(maquina(caso.tipo, 0.2, {{"lead_forma", std::string("reto")}}));
    const ToolPath arco = um_retangulo(maquina(caso.tipo));
    const CutContour& c = arco.contornos[0];
    EXPECT_EQ(c.inicio_perfil, caso.segmentos);
    EXPECT_EQ(c.pontos_lead_out, caso.segmentos);
    const Ponto v = vertice(c);
    EXPECT_EQ(v, vertice(reto.contornos[0]));
    // A quarter circle of arc length L: its chord is r·√2 with r = L / (π/2).
    const double r = caso.comprimento / (std::numbers::pi / 2);
    EXPECT_NEAR(dist(c.pontos.front(), v), r * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(dist(c.pontos.back(), v), r * std::sqrt(2.0), 1e-9);
    // Tangent arrival: the last lead-in chord runs almost along the first edge.
    const Ponto antes = c.pontos[static_cast<std::size_t>(c.inicio_perfil) - 1];
    const Ponto depois = c.pontos[static_cast<std::size_t>(c.inicio_perfil) + 1];
    const double cosseno = ((v.x - antes.x) * (depois.x - v.x) + (v.y - antes.y) * (depois.y - v.y)) /
                           (dist(antes, v) * dist(v, depois));
    EXPECT_GT(cosseno, 0.99);
  }
}

TEST(GeracaoLeads, ComprimentoAutomaticoVemDoProcessoEDoKerf) {
  struct Caso {
    ProcessType tipo;
    double kerf_maquina, lead;
  };
  for (const Caso& caso : {Caso{ProcessType::PLASMA, 0.2, 6.0}, Caso{ProcessType::PLASMA, 1.8, 7.2},
                           Caso{ProcessType::LASER, 0.2, 1.5}, Caso{ProcessType::WATERJET, 0.2, 6.0}}) {
    const ToolPath tp = um_retangulo(maquina(caso.tipo, caso.kerf_maquina, {{"lead_forma", std::string("reto")}}));
    EXPECT_DOUBLE_EQ(tp.kerf_mm, caso.kerf_maquina);
    const CutContour& c = tp.contornos[0];
    EXPECT_NEAR(dist(c.pontos.front(), vertice(c)), caso.lead, 1e-9) << valor(caso.tipo);
  }
}

TEST(GeracaoLeads, LeadOutZeroDeixaSoOLeadIn) {
  const ToolPath tp = um_retangulo(maquina(
      ProcessType::PLASMA, 0.2, {{"lead_in_mm", 6.0}, {"lead_out_mm", 0.0}, {"lead_forma", std::string("reto")}}));
  const CutContour& c = tp.contornos[0];
  EXPECT_EQ(c.inicio_perfil, 1);
  EXPECT_FALSE(c.tem_lead_out());
  EXPECT_TRUE(eh_canto(vertice(c), 450, 475));
  EXPECT_EQ(c.pontos.back(), vertice(c));
  EXPECT_NEAR(dist(c.pontos.front(), vertice(c)), 6.0, 1e-9);
}

TEST(GeracaoLeads, RouterFacaESemMaquinaNaoTemLeads) {
  const Parametros pedidos{{"lead_in_mm", 5.0}, {"lead_out_mm", 5.0}};
  for (ProcessType tipo : {ProcessType::ROUTER_CNC, ProcessType::KNIFE}) {
    const ToolPath tp = um_retangulo(maquina(tipo, 0.2, pedidos));
    const CutContour& c = tp.contornos[0];
    EXPECT_FALSE(c.tem_lead_in()) << valor(tipo);
    EXPECT_FALSE(c.tem_lead_out()) << valor(tipo);
  }
  const ToolPath sem = gerar_toolpath(layout(chapa(), {Placement(retangulo("R", 100, 50), 10, 10)}));
  EXPECT_FALSE(sem.contornos[0].tem_lead_in());
}

TEST(GeracaoLeads, ParametroIlegivelEhErroDeValidacaoComNomeDaMaquina) {
  struct Caso {
    Parametros p;
    std::string chave;
  };
  const std::vector<Caso> casos{
      {{{"lead_in_mm", std::string("abc")}}, "lead_in_mm"},
      {{{"lead_out_mm", true}}, "lead_out_mm"},
      {{{"lead_forma", std::string("zigue")}}, "lead_forma"},
      {{{"lead_forma", 2.0}}, "lead_forma"},
  };
  for (const Caso& caso : casos) {
    try {
      um_retangulo(maquina(ProcessType::LASER, 0.2, caso.p));
      ADD_FAILURE() << caso.chave;
    } catch (const ValidationError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("'" + caso.chave + "'"), std::string::npos) << msg;
      EXPECT_NE(msg.find("'Mesa 1'"), std::string::npos) << msg;
    }
  }
  // Numbers as text, shapes in any case and blank boxes are read.
  const ToolPath tp = um_retangulo(maquina(
      ProcessType::LASER, 0.2,
      {{"lead_in_mm", std::string("3")}, {"lead_out_mm", std::string(" ")}, {"lead_forma", std::string(" RETO ")}}));
  const CutContour& c = tp.contornos[0];
  EXPECT_NEAR(dist(c.pontos.front(), vertice(c)), 3.0, 1e-9);
  EXPECT_NEAR(dist(c.pontos.back(), vertice(c)), 1.5, 1e-9);
  // A router never reads them.
  EXPECT_NO_THROW(um_retangulo(maquina(ProcessType::ROUTER_CNC, 0.2, {{"lead_in_mm", std::string("abc")}})));
}

// A triangle whose spike touches the right edge of the sheet: the spike is tried first,
// the bisector leaves the sheet, and the normal of the next edge points down.
TEST(GeracaoLeads, PecaNaBordaUsaOCantoMaisAgudoNoPrimeiroSentidoQueCabe) {
  const PartPtr tri = Part::criar({.nome = "T", .geometry = make_polygon({{0, 0}, {100, 0}, {0, 20}})});
  const Machine m = maquina(ProcessType::LASER, 0.2, {{"lead_forma", std::string("reto")}});
  const NestingConfig cfg = sem_compensacao();
  for (auto [y, comprimento] : {std::pair{10.0, 1.5}, {1.0, 0.9}, {0.6, 0.525}}) {
    const ToolPath tp = gerar_toolpath(layout(chapa(), {Placement(tri, 900, y)}), &m, &cfg);
    const CutContour& c = tp.contornos[0];
    ASSERT_TRUE(c.tem_lead_in()) << y;
    EXPECT_EQ(vertice(c), (Ponto{1000, y}));
    EXPECT_NEAR(c.pontos.front().x, 1000, 1e-12);
    EXPECT_NEAR(c.pontos.front().y, y - comprimento, 1e-12);
  }
  // No room below: the opposite normal runs up along the sheet edge, still at the spike.
  const ToolPath tp = gerar_toolpath(layout(chapa(), {Placement(tri, 900, 0.3)}), &m, &cfg);
  ASSERT_TRUE(tp.contornos[0].tem_lead_in());
  EXPECT_EQ(vertice(tp.contornos[0]), (Ponto{1000, 0.3}));
  EXPECT_NEAR(tp.contornos[0].pontos.front().x, 1000, 1e-12);
  EXPECT_NEAR(tp.contornos[0].pontos.front().y, 1.8, 1e-12);
}

TEST(GeracaoLeads, FuroSemEspacoFicaSemLeadEFuroEstreitoEncurta) {
  const Machine m = maquina(ProcessType::LASER, 0.2, {{"lead_forma", std::string("reto")}});
  const NestingConfig cfg = sem_compensacao();
  // A 0.2 mm hole: nothing fits; it starts at its first vertex after orientation.
  {
    const Placement pl(com_furo("F", 50, 50, 20, 20, 0.2, 0.2), 100, 100);
    const ToolPath tp = gerar_toolpath(layout(chapa(), {pl}), &m, &cfg);
    const CutContour& furo = tp.contornos[0];
    ASSERT_EQ(furo.tipo, TipoContorno::FURO);
    EXPECT_FALSE(furo.tem_lead_in());
    EXPECT_FALSE(furo.tem_lead_out());
    EXPECT_GT(area_com_sinal(furo.pontos), 0.0);  // counter-clockwise
    EXPECT_EQ(furo.pontos.size(), 5u);
    EXPECT_EQ(furo.pontos.front(), furo.pontos.back());
    Contour anel = pl.geometry().holes()[0];
    anel.pop_back();
    const bool inverteu = signed_area(anel) < 0;
    EXPECT_EQ(furo.pontos.front(), inverteu ? anel.back() : anel.front());
  }
  // A 1 mm hole: 1.5 mm runs into the material, 0.9 mm fits along the inner diagonal.
  {
    const ToolPath tp = gerar_toolpath(layout(chapa(), {Placement(com_furo("F", 50, 50, 20, 20, 1, 1), 100, 100)}),
                                       &m, &cfg);
    const CutContour& furo = tp.contornos[0];
    ASSERT_TRUE(furo.tem_lead_in());
    EXPECT_NEAR(dist(furo.pontos.front(), vertice(furo)), 0.9, 1e-9);
    const Ponto p = furo.pontos.front();
    EXPECT_TRUE(p.x > 120 && p.x < 121 && p.y > 120 && p.y < 121);
  }
}

// Wedges, arrows and Ls nested 1.5 mm apart by the irregular search, turned freely, cut by
// plasma: without compensation the outlines cut are the bare ones, and still no lead enters
// another part's outline grown by half the kerf; in every mode the contours left without a
// lead are named in one warning.
TEST(GeracaoLeads, LeadFicaAMeioKerfDasOutrasPecasEmTodoModo) {
  const auto peca = [](std::string nome, Contour anel) {
    return Part::criar({.nome = std::move(nome), .geometry = make_polygon(anel), .quantidade = 4,
                        .rotacao_permitida = RotationPolicy::FREE});
  };
  NestingConfig denso({.kerf_mm = 1.5, .qualidade = NestingQuality::RAPIDA, .estrategia = "irregular"});
  double agora = 0.0;
  NestingRequest pedido({peca("Cunha", {{0, 0}, {120, 0}, {0, 30}}), peca("Seta", {{0, 0}, {90, 20}, {0, 40}, {25, 20}}),
                         peca("Esquadro", {{0, 0}, {80, 0}, {80, 15}, {15, 15}, {15, 60}, {0, 60}})},
                        {chapa(500, 300, "Aço", 6.0)}, denso, {}, [&] { return agora += 0.01; });
  IrregularNFPStrategy estrategia;
  const NestingResult plano = estrategia.nest(pedido);
  ASSERT_EQ(plano.layouts.size(), 1u);
  const Layout& l = plano.layouts[0];
  ASSERT_EQ(l.placements.size(), 12u);
  const Machine plasma = maquina(ProcessType::PLASMA, 1.5);
  int com_lead = 0;
  for (KerfCompensationMode modo :
       {KerfCompensationMode::NENHUMA, KerfCompensationMode::SOFTWARE, KerfCompensationMode::MAQUINA}) {
    SCOPED_TRACE(valor(modo));
    const NestingConfig corte({.kerf_mm = 1.5, .compensacao_kerf = modo});
    const ToolPath tp = gerar_toolpath(l, &plasma, &corte);
    int sem_lead = 0;
    for (const CutContour& c : tp.contornos) {
      if (!c.tem_lead_in() && !c.tem_lead_out()) {
        ++sem_lead;
        continue;
      }
      if (modo == KerfCompensationMode::NENHUMA) ++com_lead;
      // The controller runs its leads half the kerf aside: measured elsewhere, on its trace.
      if (modo == KerfCompensationMode::MAQUINA) continue;
      std::vector<Trecho> leads;
      for (int i = 0; i < c.inicio_perfil; ++i) leads.push_back({c.pontos[i], c.pontos[i + 1]});
      for (std::size_t i = c.pontos.size() - 1 - c.pontos_lead_out; i + 1 < c.pontos.size(); ++i)
        leads.push_back({c.pontos[i], c.pontos[i + 1]});
      std::vector<Placement> outras;
      for (std::size_t k = 0; k < l.placements.size(); ++k)
        if (static_cast<int>(k) != c.colocacao) outras.push_back(l.placements[k]);
      const Entrada e = maior_entrada(leads, outras, 0.75, false);
      EXPECT_LE(e.profundidade, 1e-9) << e.onde;
    }
    const auto aviso = std::find_if(tp.avisos.begin(), tp.avisos.end(), [](const std::string& a) {
      return a.find(" contorno(s) sem lugar para o lead") != std::string::npos;
    });
    if (sem_lead == 0) {
      EXPECT_EQ(aviso, tp.avisos.end());
    } else {
      ASSERT_NE(aviso, tp.avisos.end());
      EXPECT_TRUE(aviso->starts_with(std::to_string(sem_lead) + " contorno(s) sem lugar")) << *aviso;
    }
  }
  // The plan is dense, not hopeless: most contours keep their lead.
  EXPECT_GE(com_lead, 9);
}

TEST(GeracaoLeads, ArcoQueEntrariaNoVizinhoSaiReto) {
  // Clockwise square; its first corner (10, 10) has the bisector (−1, −1).
  CutContour c{.pontos = {{10, 10}, {10, 20}, {20, 20}, {20, 10}, {10, 10}}};
  const double l = 3.0;
  const Ponto d{-std::sqrt(0.5), -std::sqrt(0.5)};
  const std::vector<Ponto> arco = pontos_do_lead({10, 10}, d, l, Ponto{0, 1}, true, true);
  ASSERT_GT(arco.size(), 2u);
  const Ponto meio = arco[arco.size() / 2];
  // A small neighbour over the middle of the arc, clear of the diagonal.
  const Polygon vizinho = rectangle(0.2, 0.2, {meio.x - 0.1, meio.y - 0.1});
  const Polygon proprio = make_polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  const Vizinhanca viz({proprio, vizinho});
  ASSERT_FALSE(viz.atravessa_alguma_peca({{10 + d.x * l, 10 + d.y * l}, {10, 10}}));
  aplicar_leads(c, {l, 0.0, FormaLead::ARCO}, &viz, {100, 100});
  ASSERT_EQ(c.inicio_perfil, 1);
  EXPECT_NEAR(c.pontos.front().x, 10 + d.x * l, 1e-12);
  EXPECT_NEAR(c.pontos.front().y, 10 + d.y * l, 1e-12);
  // Without the neighbour the arc is kept.
  CutContour livre{.pontos = {{10, 10}, {10, 20}, {20, 20}, {20, 10}, {10, 10}}};
  const Vizinhanca so_ele({proprio});
  aplicar_leads(livre, {l, 0.0, FormaLead::ARCO}, &so_ele, {100, 100});
  EXPECT_EQ(livre.inicio_perfil, static_cast<int>(arco.size()));
}

TEST(GeracaoVizinhanca, TocarNaoEhEntrar) {
  const Vizinhanca viz({rectangle(10, 10)});
  EXPECT_FALSE(viz.atravessa_alguma_peca({{-5, -5}, {0, 0}}));     // ends on the corner
  EXPECT_FALSE(viz.atravessa_alguma_peca({{-5, 5}, {0, 5}}));      // ends on an edge
  EXPECT_TRUE(viz.atravessa_alguma_peca({{-5, 5}, {0.1, 5}}));     // 0.1 mm inside
  EXPECT_TRUE(viz.atravessa_alguma_peca({{0, 2}, {0, 8}}));        // along an edge
  EXPECT_FALSE(viz.atravessa_alguma_peca({{20, 20}, {30, 30}}));   // far away
  EXPECT_FALSE(Vizinhanca({}).atravessa_alguma_peca({{0, 0}, {5, 5}}));
}

TEST(GeracaoOrdem, FurosAntesDoContornoEPecaMaisProximaDaOrigemPrimeiro) {
  const NestingConfig cfg = sem_compensacao();
  const PartPtr longe = com_furo("Longe", 50, 50, 10, 10, 10, 10);
  const PartPtr perto = com_furo("Perto", 50, 50, 10, 10, 10, 10);
  const PartPtr dois_furos = Part::criar(
      {.nome = "Dois",
       .geometry = make_polygon({{0, 0}, {80, 0}, {80, 40}, {0, 40}},
                                {{{10, 10}, {20, 10}, {20, 20}, {10, 20}}, {{50, 10}, {60, 10}, {60, 20}, {50, 20}}})});
  const ToolPath tp = gerar_toolpath(
      layout(chapa(), {Placement(longe, 800, 800), Placement(dois_furos, 400, 400), Placement(perto, 20, 20)}),
      nullptr, &cfg);
  std::vector<std::pair<std::string, TipoContorno>> ordem;
  for (const CutContour& c : tp.contornos) ordem.emplace_back(c.peca, c.tipo);
  const std::vector<std::pair<std::string, TipoContorno>> esperado{
      {"Perto", TipoContorno::FURO}, {"Perto", TipoContorno::EXTERNO}, {"Dois", TipoContorno::FURO},
      {"Dois", TipoContorno::FURO},  {"Dois", TipoContorno::EXTERNO},  {"Longe", TipoContorno::FURO},
      {"Longe", TipoContorno::EXTERNO}};
  EXPECT_EQ(ordem, esperado);
  for (const CutContour& c : tp.contornos) {
    EXPECT_EQ(area_com_sinal(c.pontos) > 0, c.tipo == TipoContorno::FURO);
    EXPECT_NEAR(c.area_mm2, c.tipo == TipoContorno::FURO ? 100.0 : (c.peca == "Dois" ? 3200.0 : 2500.0), 1e-9);
  }
}

TEST(GeracaoOrdem, GravacaoFicaNominalSemLeadsComProfundidade) {
  const Polygon g = make_polygon({{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {{{10, 10}, {30, 10}, {30, 30}, {10, 30}}});
  const PartPtr gravura =
      Part::criar({.nome = "G", .geometry = g, .tipo = PartType::GRAVACAO, .profundidade_mm = 0.4});
  const NestingConfig cfg({.kerf_mm = 2.0});
  const Machine m = maquina(ProcessType::LASER);
  const ToolPath tp = gerar_toolpath(layout(chapa(), {Placement(gravura, 100, 100)}), &m, &cfg);
  ASSERT_EQ(tp.contornos.size(), 2u);
  for (const CutContour& c : tp.contornos) {
    EXPECT_EQ(c.tipo, TipoContorno::MARCACAO);
    EXPECT_FALSE(c.tem_lead_in());
    EXPECT_EQ(c.profundidade_mm, 0.4);
  }
  const Bounds b = tp.bounds();
  EXPECT_EQ(b, (Bounds{100, 100, 140, 140}));
  // A through cut of the same outline is compensated by half the kerf.
  const ToolPath corte = gerar_toolpath(layout(chapa(), {Placement(Part::criar({.nome = "C", .geometry = g}), 100, 100)}),
                                        nullptr, &cfg);
  EXPECT_NEAR(corte.bounds().minx, 99.0, 1e-6);
  EXPECT_NEAR(corte.contornos[1].area_mm2, 42.0 * 42.0 - (4 - std::numbers::pi), 0.15);
}

TEST(GeracaoKerf, PrecedenciaDoKerf) {
  TabelaDeCorte tabela({LinhaDeCorte({.material = "Aço", .espessura_mm = 3.0, .kerf_mm = 1.2})});
  const Tool reta({.nome = "Reta 4", .diametro_mm = 4.0});
  const Tool v({.nome = "V 60", .tipo = ToolType::V_BIT, .diametro_mm = 12.0, .angulo_v_graus = 60.0});
  struct Caso {
    double kerf_config;
    std::optional<Tool> tool;
    double esperado;
  };
  const std::vector<Caso> casos{{0.0, {}, 1.2}, {0.3, {}, 0.3}, {0.0, reta, 4.0}, {0.3, reta, 4.0}, {0.0, v, 1.2}};
  const Machine m = maquina(ProcessType::PLASMA, 1.5);
  for (const Caso& c : casos) {
    const NestingConfig cfg({.kerf_mm = c.kerf_config});
    OpcoesToolpath op{.tabela = tabela, .qualidade = QualidadeDeCorte::MEDIA};
    if (c.tool) op.usinagem = MachiningConfig({.tool = c.tool});
    const ToolPath tp =
        gerar_toolpath(layout(chapa(1000, 1000, "aço"), {Placement(retangulo("R", 100, 50), 100, 100)}), &m, &cfg, op);
    EXPECT_DOUBLE_EQ(tp.kerf_mm, c.esperado);
    ASSERT_TRUE(tp.linha_do_job());
    EXPECT_EQ(tp.material, "aço");
    ASSERT_TRUE(tp.contornos[0].linha_de_corte);
  }
  // No material, or an empty chart: no lookup, the machine's kerf.
  const NestingConfig zero({.kerf_mm = 0.0});
  const ToolPath sem_material = gerar_toolpath(layout(chapa(), {Placement(retangulo("R", 10, 10), 100, 100)}), &m,
                                               &zero, {.tabela = tabela});
  EXPECT_FALSE(sem_material.consulta);
  EXPECT_DOUBLE_EQ(sem_material.kerf_mm, 1.5);
}

TEST(GeracaoKerf, LinhaDaTabelaPorAreaDoContorno) {
  TabelaDeCorte tabela({LinhaDeCorte({.material = "Aço", .espessura_mm = 3.0, .area_minima_mm2 = 0.0,
                                      .avanco_mm_min = 800.0}),
                        LinhaDeCorte({.material = "Aço", .espessura_mm = 3.0, .area_minima_mm2 = 1000.0,
                                      .avanco_mm_min = 2000.0})});
  const NestingConfig cfg = sem_compensacao();
  const ToolPath tp = gerar_toolpath(
      layout(chapa(1000, 1000, "Aço"), {Placement(com_furo("F", 100, 100, 40, 40, 10, 10), 100, 100)}), nullptr,
      &cfg, {.tabela = tabela});
  ASSERT_EQ(tp.contornos.size(), 2u);
  EXPECT_EQ(tp.contornos[0].linha_de_corte->avanco_mm_min(), 800.0);   // the 100 mm² hole
  EXPECT_EQ(tp.contornos[1].linha_de_corte->avanco_mm_min(), 2000.0);  // the outer contour
}

TEST(GeracaoAbas, DistribuidasEManuais) {
  const auto inicios = [](const std::vector<Aba>& abas) {
    std::vector<double> v;
    for (const Aba& a : abas) v.push_back(a.inicio_mm);
    return v;
  };
  EXPECT_EQ(inicios(distribuir_abas(300, 2, 8)), (std::vector<double>{71, 221}));
  EXPECT_EQ(distribuir_abas(300, 2, 8)[0].comprimento_mm, 8);
  EXPECT_EQ(distribuir_abas(20, 2, 8)[0], Aba(2.5, 5));  // at most half an interval
  EXPECT_EQ(inicios(abas_em(400, {-10, 400, 397}, 8)), (std::vector<double>{390, 0, 397}));
  EXPECT_EQ(abas_em(5, {1}, 8)[0].comprimento_mm, 5);
  EXPECT_TRUE(distribuir_abas(300, 0, 8).empty());
  EXPECT_TRUE(distribuir_abas(0, 2, 8).empty());
  EXPECT_TRUE(abas_em(400, {1}, 0).empty());
  EXPECT_TRUE(abas_em(0, {1}, 8).empty());
}

// A tab is the span the tool skips: the bridge asked for plus one kerf, so that the discs of the
// tool where it rises and where it comes down leave the bridge between them. The two automatic
// tabs of this square fall centred on its corners, where the discs would come closer: each
// slides along its edge until the span lies on one edge. A hand-placed start names the bridge and
// stays; over the closing corner its span grows until the discs stand the bridge plus a kerf
// apart. A span that holds nowhere in its interval is left out.
TEST(GeracaoAbas, CadaAbaPulaAPontePedidaMaisUmKerf) {
  struct Caso {
    const char* nome;
    double kerf;
    std::optional<std::vector<double>> manuais;
    std::vector<Aba> vaos;
  };
  const double sobre_o_canto = 3 + std::sqrt(14.0 * 14.0 - 3.0 * 3.0);  // from 3 mm before it
  const Caso casos[] = {
      {"sem kerf", 0.0, std::nullopt, {Aba(100, 8), Aba(300, 8)}},
      {"fresa de 6 mm", 6.0, std::nullopt, {Aba(100, 14), Aba(300, 14)}},
      {"fresa de 1/2 pol", 12.7, std::nullopt, {Aba(100.65, 20.7), Aba(300.65, 20.7)}},
      {"manuais com fresa de 6 mm", 6.0, std::vector<double>{0, 145}, {Aba(397, sobre_o_canto), Aba(142, 14)}},
      {"kerf maior que meio intervalo", 190.0, std::nullopt, {}},
  };
  const MachiningConfig usinagem(
      {.abas = TabConfig({.ativas = true, .automatico = false, .quantidade = 2, .comprimento_mm = 8})});
  for (const Caso& c : casos) {
    Placement pl(retangulo("P", 100, 100), 0, 0);
    if (c.manuais) pl = pl.com_abas(*c.manuais);
    const Layout l = layout(chapa(), {pl});
    ToolPath tp;
    tp.kerf_mm = c.kerf;
    tp.contornos.push_back(
        CutContour{.pontos = {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}, .peca = "P", .colocacao = 0});
    aplicar_abas(tp, usinagem, &l);
    const std::vector<Aba>& abas = tp.contornos[0].abas;
    ASSERT_EQ(abas.size(), c.vaos.size()) << c.nome;
    for (std::size_t i = 0; i < abas.size(); ++i) {
      EXPECT_NEAR(abas[i].inicio_mm, c.vaos[i].inicio_mm, 1e-9) << c.nome << " " << i;
      EXPECT_NEAR(abas[i].comprimento_mm, c.vaos[i].comprimento_mm, 1e-5) << c.nome << " " << i;
    }
    // Fewer tabs than asked are said, and a part left with none is named as held by nothing;
    // the header's length is the bridge left.
    EXPECT_EQ(tp.avisos.size(), c.vaos.empty() ? 2u : 0u) << c.nome;
    EXPECT_EQ(tp.ponte_das_abas_mm, c.vaos.empty() ? std::nullopt : std::optional<double>(8.0)) << c.nome;
  }
  // The bridge of a span: half a kerf in from each end, wrapped; none when the kerf eats it.
  const std::vector<Ponto> quadrado{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}};
  EXPECT_EQ(ponte_da_aba(quadrado, Aba(397, 14), 6), Aba(0, 8));
  EXPECT_EQ(ponte_da_aba(quadrado, Aba(93, 14), 6), Aba(96, 8));
  EXPECT_EQ(ponte_da_aba(quadrado, Aba(50, 100), 190).comprimento_mm, 0);
  EXPECT_EQ(ponte_da_aba(quadrado, Aba(40, 8), -1), Aba(40, 8));
}

// The point at a distance along a closed polyline.
Ponto ao_longo(const std::vector<Ponto>& pontos, double d) {
  double total = 0;
  for (std::size_t i = 1; i < pontos.size(); ++i) total += dist(pontos[i - 1], pontos[i]);
  d = std::fmod(std::fmod(d, total) + total, total);
  for (std::size_t i = 1; i < pontos.size(); ++i) {
    const double l = dist(pontos[i - 1], pontos[i]);
    if (d <= l && l > 0)
      return {pontos[i - 1].x + (pontos[i].x - pontos[i - 1].x) * d / l,
              pontos[i - 1].y + (pontos[i].y - pontos[i - 1].y) * d / l};
    d -= l;
  }
  return pontos.back();
}

// On a round outline no place leaves the bridge at the bridge's length (the chord is shorter
// than the arc): each span grows to the least that does, and no further.
TEST(GeracaoAbas, ContornoRedondoAlongaOVao) {
  std::vector<Ponto> circulo;
  for (int i = 0; i <= 64; ++i) {
    const double a = -2 * std::numbers::pi * (i % 64) / 64;  // clockwise, as outer contours run
    circulo.push_back({100 + 30 * std::cos(a), 100 + 30 * std::sin(a)});
  }
  ToolPath tp;
  tp.contornos.push_back(CutContour{.pontos = circulo, .peca = "Disco"});
  aplicar_abas(tp, MachiningConfig({.abas = TabConfig({.ativas = true, .comprimento_mm = 8})}));
  ASSERT_EQ(tp.contornos[0].abas.size(), 2u);
  for (const Aba& a : tp.contornos[0].abas) {
    EXPECT_GT(a.comprimento_mm, 8.0);
    EXPECT_LT(a.comprimento_mm, 8.1);
    EXPECT_GE(dist(ao_longo(circulo, a.inicio_mm), ao_longo(circulo, a.fim_mm())), 8.0 - 1e-3);
  }
  EXPECT_TRUE(tp.avisos.empty());
}

// A fixed count on a small part is held to what fits at a bridge plus a kerf in each half
// interval, every tab left whole, and the sheet's warning says how many were cut of those asked.
TEST(GeracaoAbas, QuantidadeFicaNoQueCabeEAvisa) {
  const MachiningConfig oito(
      {.abas = TabConfig({.ativas = true, .automatico = false, .quantidade = 8, .comprimento_mm = 8})});
  ToolPath tp;
  tp.kerf_mm = 12.7;
  tp.contornos.push_back(CutContour{.pontos = {{0, 0}, {0, 40}, {40, 40}, {40, 0}, {0, 0}}, .peca = "Taco"});
  aplicar_abas(tp, oito);
  const std::vector<Aba>& abas = tp.contornos[0].abas;
  // 160 mm asks for 6 (a third of the contour); 20.7 mm spans fit 3 in half intervals.
  ASSERT_EQ(abas.size(), 3u);
  for (const Aba& a : abas) {
    EXPECT_DOUBLE_EQ(a.comprimento_mm, 20.7);
    // On one edge: the corner is at a multiple of 40.
    EXPECT_EQ(std::floor(a.inicio_mm / 40), std::floor((a.fim_mm() - 1e-9) / 40)) << a.inicio_mm;
  }
  EXPECT_EQ(tp.avisos, (std::vector<std::string>{
                           "Foram cortadas 3 das 6 abas pedidas: em 1 contorno(s) não cabem todas as pontes de 8 mm "
                           "com o kerf de 12.7 mm (o primeiro: 'Taco' #1)."}));
  EXPECT_EQ(tp.ponte_das_abas_mm, 8.0);
}

// Hand-placed bridges belong to their placement: three records named alike, with the same
// instance number, each keep their own (none, one, two) whichever comes first in the layout; a
// bridge placed where no span can leave it stays, and the warning and the header's length say
// what it leaves.
TEST(GeracaoAbas, PontesManuaisSaoDaColocacao) {
  const MachiningConfig usinagem({.abas = TabConfig({.ativas = true, .comprimento_mm = 8})});
  const Placement automatica(retangulo("Lateral", 100, 100), 0, 0);
  const Placement uma = Placement(retangulo("Lateral", 100, 100), 300, 0).com_abas(std::vector<double>{10});
  const Placement duas = Placement(retangulo("Lateral", 100, 100), 600, 0).com_abas(std::vector<double>{50, 250});
  const NestingConfig cfg = sem_compensacao();
  for (const std::vector<Placement>& ordem : {std::vector{automatica, uma, duas}, std::vector{duas, uma, automatica}}) {
    const ToolPath tp = gerar_toolpath(layout(chapa(), ordem), nullptr, &cfg, {.usinagem = usinagem});
    ASSERT_EQ(tp.contornos.size(), 3u);
    for (const CutContour& c : tp.contornos) {
      ASSERT_GE(c.colocacao, 0);
      const Placement& dela = ordem[static_cast<std::size_t>(c.colocacao)];
      SCOPED_TRACE(dela.x_mm);
      if (dela.x_mm == 0) EXPECT_EQ(c.abas.size(), 2u);
      else if (dela.x_mm == 300) EXPECT_EQ(c.abas, (std::vector<Aba>{Aba(10, 8)}));
      else EXPECT_EQ(c.abas, (std::vector<Aba>{Aba(50, 8), Aba(250, 8)}));
    }
  }

  ToolPath pequeno;
  pequeno.kerf_mm = 12.7;
  pequeno.contornos.push_back(
      CutContour{.pontos = {{0, 0}, {0, 5}, {5, 5}, {5, 0}, {0, 0}}, .peca = "Pino", .colocacao = 0});
  const Layout so_o_pino = layout(chapa(), {Placement(retangulo("Pino", 5, 5), 0, 0).com_abas(std::vector<double>{1})});
  aplicar_abas(pequeno, usinagem, &so_o_pino);
  ASSERT_EQ(pequeno.contornos[0].abas.size(), 1u);
  EXPECT_EQ(pequeno.contornos[0].abas[0], Aba(mod_piso(1 - 6.35, 20), 20));
  ASSERT_TRUE(pequeno.ponte_das_abas_mm);
  EXPECT_LT(*pequeno.ponte_das_abas_mm, 8.0);
  ASSERT_EQ(pequeno.avisos.size(), 1u);
  EXPECT_EQ(pequeno.avisos[0].rfind("1 aba(s) posta(s) à mão deixam menos que 8 mm de ponte com o kerf de 12.7 mm", 0),
            0u)
      << pequeno.avisos[0];
}

TEST(GeracaoAbas, ListaManualVaziaTiraAsAbasDoContornoMasNaoDosFuros) {
  const PartPtr p = com_furo("P", 200, 200, 50, 50, 100, 100);
  const MachiningConfig usinagem({.abas = TabConfig({.ativas = true, .em_furos = true})});
  const NestingConfig cfg = sem_compensacao();
  Placement manual(p, 100, 100, 0, 0);
  manual.abas_mm = std::vector<double>{};
  Placement escolhidas(p, 400, 100, 0, 1);
  escolhidas.abas_mm = std::vector<double>{-10, 800};
  const Placement automatica(p, 700, 100, 0, 2);
  const ToolPath tp =
      gerar_toolpath(layout(chapa(), {manual, escolhidas, automatica}), nullptr, &cfg, {.usinagem = usinagem});
  ASSERT_EQ(tp.contornos.size(), 6u);
  for (const CutContour& c : tp.contornos) {
    if (c.tipo == TipoContorno::FURO) {
      EXPECT_EQ(c.abas.size(), 2u);  // 400 mm: automatic, also under manual starts
      continue;
    }
    if (c.instancia == 0) {
      EXPECT_TRUE(c.abas.empty());
    } else if (c.instancia == 1) {
      EXPECT_EQ(c.abas, (std::vector<Aba>{{790, 8}, {0, 8}}));
    } else {
      EXPECT_EQ(c.abas.size(), 3u);  // 800 mm / 300 rounded up
    }
  }
  EXPECT_EQ(tp.total_abas(), 2 + 2 + 2 + 2 + 3);
  // Tabs switched off, or a process without tabs: none.
  const ToolPath faca = gerar_toolpath(layout(chapa(), {automatica}), nullptr, &cfg,
                                       {.usinagem = MachiningConfig({.abas = TabConfig({.ativas = false})})});
  EXPECT_EQ(faca.total_abas(), 0);
  const Machine m = maquina(ProcessType::KNIFE);
  EXPECT_EQ(gerar_toolpath(layout(chapa(), {automatica}), &m, &cfg, {.usinagem = usinagem}).total_abas(), 0);
}

TEST(GeracaoFaca, MaquinaDeFacaCorrigeOsCantos) {
  const Machine m = maquina(ProcessType::KNIFE, 0.0, {{"canto_faca", std::string("levantar")}});
  const NestingConfig cfg = sem_compensacao();
  const ToolPath tp = gerar_toolpath(layout(chapa(), {Placement(retangulo("R", 10, 10), 100, 100)}), &m, &cfg);
  const CutContour& c = tp.contornos[0];
  EXPECT_EQ(c.pontos.size(), 10u);
  EXPECT_EQ(c.elevacoes, (std::set<int>{2, 4, 6, 8}));
  // The same part on a laser is not touched.
  const Machine laser = maquina(ProcessType::LASER, 0.2, {{"canto_faca", std::string("levantar")}});
  EXPECT_TRUE(gerar_toolpath(layout(chapa(), {Placement(retangulo("R", 10, 10), 100, 100)}), &laser, &cfg)
                  .contornos[0]
                  .elevacoes.empty());
}

TEST(GeracaoCampos, FigurasDaChapaEUmCaminhoPorLayout) {
  const Machine m = maquina(ProcessType::LASER);
  const std::vector<Layout> layouts{layout(chapa(1200, 800, "Inox", 2.0), {Placement(retangulo("A", 10, 10), 5, 5)}, 1),
                                    layout(chapa(), {}, 2)};
  const std::vector<ToolPath> tps =
      gerar_toolpaths(layouts, &m, nullptr, {.nome_projeto = "Obra", .qualidade = QualidadeDeCorte::ALTA_QUALIDADE});
  ASSERT_EQ(tps.size(), 2u);
  EXPECT_EQ(tps[0].largura_chapa_mm, 1200);
  EXPECT_EQ(tps[0].altura_chapa_mm, 800);
  EXPECT_EQ(tps[0].espessura_mm, 2.0);
  EXPECT_EQ(tps[0].material, "Inox");
  EXPECT_EQ(tps[0].nome_projeto, "Obra");
  EXPECT_EQ(tps[0].qualidade, QualidadeDeCorte::ALTA_QUALIDADE);
  EXPECT_DOUBLE_EQ(tps[0].kerf_mm, 0.2);  // the configuration's default kerf
  EXPECT_EQ(tps[1].numero_chapa, 2);
  EXPECT_TRUE(tps[1].contornos.empty());
  EXPECT_FALSE(tps[0].consulta);
}

PartPtr com_furo_redondo(std::string nome, double diametro) {
  Contour furo;
  for (int i = 0; i < 32; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 32;
    furo.push_back({50 + diametro / 2 * std::cos(a), 30 + diametro / 2 * std::sin(a)});
  }
  return Part::criar({.nome = std::move(nome), .geometry = make_polygon({{0, 0}, {200, 0}, {200, 160}, {0, 160}}, {furo})});
}

MachiningConfig fresa_de(double diametro) {
  MachiningConfigCampos u;
  u.tool = Tool(ToolCampos{.nome = "Fresa", .diametro_mm = diametro});
  return MachiningConfig(u);
}

// A hole the cutter cannot enter is named once per part name in the sheet's tool path, in
// either compensation mode, and never when nobody compensates, for an engraving, or where
// the kerf fits it; a beam names its kerf.
TEST(GeracaoAlcance, FuroMaisEstreitoQueAFerramentaUmaVezPorNome) {
  const PartPtr flange = com_furo_redondo("Flange", 4.0);
  const PartPtr logo = Part::criar(
      {.nome = "Logo", .geometry = flange->geometry(), .tipo = PartType::GRAVACAO, .profundidade_mm = 1.0});
  const PartPtr outra_flange = Part::criar({.nome = "Flange", .geometry = flange->geometry()});
  const Layout l = layout(chapa(3000, 2000),
                          {Placement(flange, 0, 0), Placement(flange, 300, 0, 37.0, 1), Placement(logo, 600, 0),
                           Placement(outra_flange, 0, 400, 0.0, 2)});
  const std::vector<std::string> aviso{
      "A peça 'Flange' tem um detalhe mais estreito que a fresa de 6 mm, onde o corte não entra: furo de 4 mm em "
      "X50 Y30 (coordenadas do desenho da peça). Ele fica fora do programa: faça-o com uma ferramenta menor ou em "
      "outra operação."};
  const Machine router = maquina(ProcessType::ROUTER_CNC, 6.0);
  const auto avisos = [&](const Machine& m, KerfCompensationMode modo, std::optional<MachiningConfig> u = {}) {
    const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = modo});
    return gerar_toolpath(l, &m, &cfg, {.usinagem = std::move(u)}).avisos;
  };
  for (KerfCompensationMode modo : {KerfCompensationMode::SOFTWARE, KerfCompensationMode::MAQUINA})
    EXPECT_EQ(avisos(router, modo), aviso) << valor(modo);
  EXPECT_TRUE(avisos(router, KerfCompensationMode::NENHUMA).empty());
  const Machine router_de_3 = maquina(ProcessType::ROUTER_CNC, 3.0);
  EXPECT_EQ(avisos(router_de_3, KerfCompensationMode::SOFTWARE, fresa_de(6.0)), aviso);
  EXPECT_TRUE(avisos(router, KerfCompensationMode::SOFTWARE, fresa_de(3.0)).empty());
  const auto laser = avisos(maquina(ProcessType::LASER, 4.5), KerfCompensationMode::SOFTWARE);
  ASSERT_EQ(laser.size(), 1u);
  EXPECT_EQ(laser[0].rfind("A peça 'Flange' tem um detalhe mais estreito que o kerf de 4.5 mm,", 0), 0u) << laser[0];
}

// Under the controller's compensation every placement of a part that loses a hole is sent
// without it, turned or not, each where its placement puts it.
TEST(GeracaoAlcance, ControladorRecebeCadaColocacaoSemOFuroPerdido) {
  const PartPtr flange = com_furo_redondo("Flange", 4.0);
  const Layout l = layout(chapa(3000, 2000), {Placement(flange, 0, 0), Placement(flange, 300, 0, 37.0, 1),
                                              Placement(flange, 0, 400, 0.0, 2)});
  const Machine router = maquina(ProcessType::ROUTER_CNC, 6.0);
  const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA});
  const ToolPath tp = gerar_toolpath(l, &router, &cfg);
  ASSERT_EQ(tp.contornos.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const CutContour& c = tp.contornos[i];
    EXPECT_EQ(c.tipo, TipoContorno::EXTERNO);
    const Bounds esperado = l.placements[static_cast<std::size_t>(c.instancia)].bounds();
    double minx = 1e9, miny = 1e9;
    for (const Ponto& p : c.pontos) minx = std::min(minx, p.x), miny = std::min(miny, p.y);
    EXPECT_NEAR(minx, esperado.minx, 1e-3) << c.instancia;
    EXPECT_NEAR(miny, esperado.miny, 1e-3) << c.instancia;
  }
}

}  // namespace
}  // namespace ravelin
