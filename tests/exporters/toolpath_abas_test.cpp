// Holding tabs placed against every pass of the sheet: where neighbours share a groove, the
// neighbour's pass cuts whatever a tab there would leave, so a bridge lies only where no other
// contour's tool centre comes within a kerf of the contour's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/concatenar.h"
#include "core/distancia_2d.h"
#include "core/numeros.h"
#include "core/random.h"
#include "exporters/faixa_de_corte.h"
#include "exporters/gcode/gcode.h"
#include "exporters/toolpath_abas.h"
#include "exporters/toolpath_geracao.h"
#include "toolpath_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

struct Corte {
  const char* nome;
  ProcessType processo;
  double kerf;
  KerfCompensationMode modo;
};

// Two router cutters under software compensation, one under the controller's, and a laser's
// micro-joints.
const Corte CORTES[] = {{"fresa 3.175", ProcessType::ROUTER_CNC, 3.175, KerfCompensationMode::SOFTWARE},
                        {"fresa 12.7", ProcessType::ROUTER_CNC, 12.7, KerfCompensationMode::SOFTWARE},
                        {"fresa 6 G41", ProcessType::ROUTER_CNC, 6.0, KerfCompensationMode::MAQUINA},
                        {"laser 0.3", ProcessType::LASER, 0.3, KerfCompensationMode::SOFTWARE}};

MachiningConfig usinagem_de(const Corte& c, TabConfigCampos abas = {.ativas = true, .comprimento_mm = 8.0}) {
  MachiningConfigCampos u;
  u.abas = TabConfig(abas);
  if (c.processo == ProcessType::ROUTER_CNC) u.tool = Tool(ToolCampos{.nome = "Fresa", .diametro_mm = c.kerf});
  else u.apenas_abas = true;
  return MachiningConfig(u);
}

ToolPath caminho_de(const Layout& l, const Corte& c, const MachiningConfig& u) {
  Machine m = maquina(c.processo, c.kerf);
  // A dialect that writes G41/G42, so that the controller runs the compensated path.
  if (c.modo == KerfCompensationMode::MAQUINA) m.dialeto_controlador = "LINUXCNC";
  const NestingConfig cfg({.kerf_mm = c.kerf, .compensacao_kerf = c.modo});
  return gerar_toolpath(l, &m, &cfg, {.usinagem = u});
}

// Where the tool centre stands at distance d along a contour's profile.
Ponto centro_em(const CutContour& c, double d, double raio, bool pelo_controlador) {
  const std::vector<Ponto> perfil = c.perfil();
  d = mod_piso(d, c.comprimento_perfil_mm());
  for (std::size_t i = 1; i < perfil.size(); ++i) {
    const Ponto a = perfil[i - 1], b = perfil[i];
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    if (!(l > 0) || d > l) {
      d -= l;
      continue;
    }
    const double ux = (b.x - a.x) / l, uy = (b.y - a.y) / l, k = pelo_controlador ? raio : 0.0;
    return {a.x + ux * d - uy * k, a.y + uy * d + ux * k};
  }
  return perfil.back();
}

// The least distance from the centre at each tenth of a millimetre of every tab's bridge to
// the centre of any other contour of the sheet.
double menor_folga_das_pontes(const ToolPath& tp, bool pelo_controlador) {
  std::vector<std::vector<std::vector<Ponto>>> centros;
  for (const CutContour& c : tp.contornos) centros.push_back(caminhos_do_centro(c, tp.kerf_mm, pelo_controlador));
  double menor = INFINITY;
  for (std::size_t i = 0; i < tp.contornos.size(); ++i)
    for (const Aba& aba : tp.contornos[i].abas) {
      const Aba ponte = ponte_da_aba(tp.contornos[i].perfil(), aba, tp.kerf_mm);
      for (double d = ponte.inicio_mm; d <= ponte.fim_mm(); d += 0.1) {
        const Ponto q = centro_em(tp.contornos[i], d, tp.kerf_mm / 2, pelo_controlador);
        for (std::size_t j = 0; j < centros.size(); ++j) {
          if (j == i) continue;
          for (const auto& anel : centros[j])
            for (std::size_t k = 1; k < anel.size(); ++k)
              menor = std::min(menor, distancia_ponto_segmento(q, anel[k - 1], anel[k]));
        }
      }
    }
  return menor;
}

class AbasNaChapa : public ::testing::TestWithParam<Corte> {};

// Each square but the middle one keeps the two tabs it asks for, both on its edges along the
// sheet's free border: those whose interval falls on a shared edge go to the nearest free one.
// No bridge lies within a kerf of another contour's centre; the middle square, every edge of it
// shared, gets none, and the warning names it as held by nothing. The header counts what is
// left. The tabs do not depend on the order the contours are tabbed in.
TEST_P(AbasNaChapa, PontesSoOndeNenhumPasseVizinhoCorta) {
  const Corte& corte = GetParam();
  const MachiningConfig u = usinagem_de(corte);
  const Layout l = grade_de_quadrados(corte.kerf);
  const ToolPath tp = caminho_de(l, corte, u);
  const bool pelo_controlador = corte.modo == KerfCompensationMode::MAQUINA;
  int externos = 0;
  for (const CutContour& c : tp.contornos) {
    ASSERT_EQ(c.tipo, TipoContorno::EXTERNO);
    ++externos;
    EXPECT_EQ(c.abas.size(), c.peca == "Q5" ? 0u : 2u) << c.peca;
  }
  EXPECT_EQ(externos, 9);
  EXPECT_EQ(tp.total_abas(), 16);
  EXPECT_GE(menor_folga_das_pontes(tp, pelo_controlador), tp.kerf_mm - 1e-6);
  ASSERT_TRUE(tp.ponte_das_abas_mm);
  EXPECT_EQ(*tp.ponte_das_abas_mm, 8.0);
  const std::string aviso = concatenar("Nada segura 1 peça(s) à chapa no último passe: nenhuma aba deixa ponte de 8 mm "
                                       "com o kerf de ",
                                       texto_curto(corte.kerf),
                                       " mm num trecho do contorno que os passes vizinhos não cortam: 'Q5' #1.");
  EXPECT_NE(std::find(tp.avisos.begin(), tp.avisos.end(), aviso), tp.avisos.end()) << ::testing::PrintToString(tp.avisos);

  ToolPath invertido = tp;
  std::reverse(invertido.contornos.begin(), invertido.contornos.end());
  for (CutContour& c : invertido.contornos) c.abas.clear();
  invertido.avisos.clear();
  aplicar_abas(invertido, u, &l);
  for (const CutContour& c : invertido.contornos) {
    const auto mesmo = std::find_if(tp.contornos.begin(), tp.contornos.end(),
                                    [&](const CutContour& o) { return o.colocacao == c.colocacao; });
    ASSERT_NE(mesmo, tp.contornos.end());
    EXPECT_EQ(c.abas, mesmo->abas) << c.peca;
  }
}

INSTANTIATE_TEST_SUITE_P(Cortes, AbasNaChapa, ::testing::ValuesIn(CORTES),
                         [](const auto& info) {
                           std::string n = info.param.nome;
                           std::replace_if(n.begin(), n.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                           return n;
                         });

// A part flush with the sheet's edge, its other edges shared, lies along the edge yet is no
// frame: it gets no tabs and is named; its neighbours hold by their free edges.
TEST(AbasNaChapa, PecaRenteABordaNaoEOAro) {
  const Corte corte = CORTES[0];
  std::vector<Placement> pl;
  for (int i = 0; i < 3; ++i)
    pl.emplace_back(retangulo("R" + std::to_string(i + 1), 130, 130), 100 + i * (130 + corte.kerf), 0);
  pl.emplace_back(retangulo("R4", 130, 130), 100 + 130 + corte.kerf, 130 + corte.kerf);
  const ToolPath tp = caminho_de(layout(chapa(700, 700, "", 18.0), std::move(pl)), corte, usinagem_de(corte));
  for (const CutContour& c : tp.contornos) EXPECT_EQ(c.abas.empty(), c.peca == "R2") << c.peca;
  EXPECT_NE(std::find_if(tp.avisos.begin(), tp.avisos.end(),
                         [](const std::string& a) { return a.starts_with("Nada segura 1 peça(s)") &&
                                                           a.ends_with(": 'R2' #1."); }),
            tp.avisos.end())
      << ::testing::PrintToString(tp.avisos);
}

// A dialect that writes no G41/G42 has the tool run the profile itself under the controller's
// compensation, so its bridges are measured there: a span laid round a corner of the
// controller's wider path leaves half a bridge on the drawn corner.
TEST(AbasNaChapa, SemG41AsPontesNoCaminhoQueAFresaCorre) {
  registrar_dialetos();
  const Corte corte = CORTES[2];
  const Layout l = grade_de_quadrados(corte.kerf);
  const NestingConfig cfg({.kerf_mm = corte.kerf, .compensacao_kerf = corte.modo});
  for (const auto& [dialeto, pelo_controlador] : {std::pair{"LINUXCNC", true}, std::pair{"GRBL", false}}) {
    SCOPED_TRACE(dialeto);
    Machine m = maquina(corte.processo, corte.kerf);
    m.dialeto_controlador = dialeto;
    const ToolPath tp = gerar_toolpath(l, &m, &cfg, {.usinagem = usinagem_de(corte)});
    EXPECT_EQ(tp.total_abas(), 16);
    EXPECT_GE(menor_folga_das_pontes(tp, pelo_controlador), corte.kerf - 1e-6);
    for (const CutContour& c : tp.contornos)
      for (const Aba& aba : c.abas) {
        const Ponto sobe = centro_em(c, aba.inicio_mm, corte.kerf / 2, pelo_controlador);
        const Ponto desce = centro_em(c, aba.fim_mm(), corte.kerf / 2, pelo_controlador);
        EXPECT_GE(std::hypot(desce.x - sobe.x, desce.y - sobe.y) - corte.kerf, 8.0 - 0.05) << c.peca << " " << aba.inicio_mm;
      }
  }
}

// A bridge placed by hand on a groove two parts share keeps its start and its span, is counted
// with the narrow hand-placed tabs, and the header states the nothing it leaves.
TEST(AbasNaChapaManuais, PonteManualNoSulcoDividoFicaENadaDeixa) {
  const Corte corte = CORTES[0];
  Layout l = grade_de_quadrados(corte.kerf);
  // Q2's first edge from its first vertex: which one is shared depends on where its profile
  // starts, so the bridge goes 10 mm before the middle of its edge towards Q5.
  const ToolPath sem_manuais = caminho_de(l, corte, usinagem_de(corte));
  const auto q2 = std::find_if(sem_manuais.contornos.begin(), sem_manuais.contornos.end(),
                               [](const CutContour& c) { return c.peca == "Q2"; });
  ASSERT_NE(q2, sem_manuais.contornos.end());
  const std::vector<Ponto> perfil = q2->perfil();
  // The top edge of Q2 (towards Q5) runs at y = 180 + kerf / 2.
  double andado = 0, inicio = -1;
  for (std::size_t i = 1; i < perfil.size(); ++i) {
    const double lado = std::hypot(perfil[i].x - perfil[i - 1].x, perfil[i].y - perfil[i - 1].y);
    if (std::abs(perfil[i].y - perfil[i - 1].y) < 1e-9 && perfil[i].y > 180) inicio = andado + lado / 2 - 10;
    andado += lado;
  }
  ASSERT_GE(inicio, 0);
  l.placements[1] = l.placements[1].com_abas(std::vector<double>{inicio});
  const ToolPath tp = caminho_de(l, corte, usinagem_de(corte));
  for (const CutContour& c : tp.contornos) {
    if (c.peca != "Q2") continue;
    ASSERT_EQ(c.abas.size(), 1u);
    EXPECT_NEAR(c.abas[0].inicio_mm, inicio - corte.kerf / 2, 1e-9);
    EXPECT_NEAR(c.abas[0].comprimento_mm, 8 + corte.kerf, 1e-9);
  }
  ASSERT_TRUE(tp.ponte_das_abas_mm);
  EXPECT_EQ(*tp.ponte_das_abas_mm, 0.0);
  const auto estreita = std::find_if(tp.avisos.begin(), tp.avisos.end(),
                                     [](const std::string& a) { return a.starts_with("1 aba(s) posta(s) à mão"); });
  ASSERT_NE(estreita, tp.avisos.end()) << ::testing::PrintToString(tp.avisos);
  EXPECT_NE(estreita->find("(a mais estreita, 0 mm, em 'Q2' #1)"), std::string::npos) << *estreita;
  // Nothing else holds Q2: it is named with Q5.
  EXPECT_NE(std::find_if(tp.avisos.begin(), tp.avisos.end(),
                         [](const std::string& a) { return a.starts_with("Nada segura 2 peça(s)") &&
                                                           a.ends_with(": 'Q2' #1, 'Q5' #1."); }),
            tp.avisos.end())
      << ::testing::PrintToString(tp.avisos);
}

// Two bridges placed by hand closer than a span are one lift of the tool: one tab in the path
// and the header, from the first one's start; a wrap past the profile's start joins the same.
TEST(AbasNaChapaManuais, PontesManuaisSobrepostasSaoUmaAba) {
  const Corte corte = CORTES[0];
  const double r = corte.kerf / 2;
  struct Caso {
    const char* nome;
    std::vector<double> inicios;
    double inicio, comprimento;
  };
  const Caso casos[] = {{"a 5 mm", {40, 45}, 40 - r, 8 + corte.kerf + 5},
                        {"sobre o início", {-3, 2}, -3 - r, 8 + corte.kerf + 5}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    const Layout l = layout(chapa(400, 400, "", 18.0), {Placement(retangulo("Q", 130, 130), 100, 100).com_abas(k.inicios)});
    const ToolPath tp = caminho_de(l, corte, usinagem_de(corte));
    ASSERT_EQ(tp.contornos.size(), 1u);
    ASSERT_EQ(tp.contornos[0].abas.size(), 1u);
    EXPECT_NEAR(tp.contornos[0].abas[0].inicio_mm, mod_piso(k.inicio, tp.contornos[0].comprimento_perfil_mm()), 1e-9);
    EXPECT_NEAR(tp.contornos[0].abas[0].comprimento_mm, k.comprimento, 1e-9);
    EXPECT_EQ(tp.total_abas(), 1);
    EXPECT_EQ(tp.ponte_das_abas_mm, 8.0);
    EXPECT_TRUE(tp.avisos.empty()) << ::testing::PrintToString(tp.avisos);
  }
}

// A part the engine nests in a frame's window rests on the window's slug: the window's hole
// gets tabs, whatever `em_furos` says, so the slug holds the part to the frame; the frame's
// empty window gets none. A part that fills the window to a shared groove is held by nothing,
// and a part on the slug of a frame nothing holds is named with the frame it rests on.
TEST(AbasNaChapaJanelas, FuroQueSeguraUmaPecaTemAbas) {
  const Corte corte = CORTES[0];
  const double k = corte.kerf;
  const Contour janela{{50, 50}, {250, 50}, {250, 170}, {50, 170}}, vazia{{270, 50}, {290, 50}, {290, 170}, {270, 170}};
  const PartPtr moldura = Part::criar(
      {.nome = "Moldura", .geometry = make_polygon({{0, 0}, {320, 0}, {320, 220}, {0, 220}}, {janela, vazia})});
  const MachiningConfig u = usinagem_de(corte);
  ASSERT_FALSE(u.abas.em_furos);

  const Layout solto = layout(chapa(800, 600, "", 18.0), {Placement(moldura, 100, 100), Placement(retangulo("Miolo", 148, 80), 176, 170)});
  const ToolPath tp = caminho_de(solto, corte, u);
  std::vector<std::string> ordem;
  for (const CutContour& c : tp.contornos) {
    ordem.push_back(c.peca + " " + std::string(valor(c.tipo)) + (c.tipo == TipoContorno::FURO && c.area_mm2 > 10000 ? " janela" : ""));
    if (c.tipo != TipoContorno::FURO) {
      EXPECT_EQ(c.abas.size(), c.peca == "Miolo" ? 2u : 4u) << c.peca;  // 470 and 1093 mm
      continue;
    }
    // The window (area about 200 x 120) holds Miolo, the placement at index 1.
    if (c.area_mm2 > 10000) {
      EXPECT_EQ(c.segura, (std::vector<int>{1}));
      EXPECT_EQ(c.abas.size(), 3u);  // 640 mm at 300 mm a tab
    } else {
      EXPECT_TRUE(c.segura.empty());
      EXPECT_TRUE(c.abas.empty());
    }
  }
  // Inner part, the hole that frees it, the outer contour: the order is the cutting order's.
  const auto onde = [&](const std::string& nome) { return std::find(ordem.begin(), ordem.end(), nome) - ordem.begin(); };
  EXPECT_LT(onde("Miolo externo"), onde("Moldura furo janela")) << ::testing::PrintToString(ordem);
  EXPECT_EQ(ordem.back(), "Moldura externo");
  EXPECT_TRUE(std::none_of(tp.avisos.begin(), tp.avisos.end(), [](const std::string& a) { return a.starts_with("Nada"); }))
      << ::testing::PrintToString(tp.avisos);

  // The window a kerf larger than the part on each side: one groove, no tabs on either.
  const Layout justo = layout(chapa(800, 600, "", 18.0),
                              {Placement(moldura, 100, 100), Placement(retangulo("Miolo", 200 - 2 * k, 120 - 2 * k), 150 + k, 150 + k)});
  const ToolPath apertado = caminho_de(justo, corte, u);
  for (const CutContour& c : apertado.contornos)
    if (c.peca == "Miolo" || (c.tipo == TipoContorno::FURO && c.area_mm2 > 10000)) {
      EXPECT_TRUE(c.abas.empty()) << c.peca;
    }
  EXPECT_NE(std::find_if(apertado.avisos.begin(), apertado.avisos.end(),
                         [](const std::string& a) { return a.starts_with("Nada segura 1 peça(s)") && a.ends_with(": 'Miolo' #1."); }),
            apertado.avisos.end())
      << ::testing::PrintToString(apertado.avisos);

  // The frame in a ring's window to a shared groove: nothing holds the frame, and the part on
  // its slug hangs on it.
  const PartPtr aro = Part::criar({.nome = "Aro", .geometry = make_polygon({{0, 0}, {420, 0}, {420, 320}, {0, 320}},
                                                                        {{{50 - k, 50 - k}, {370 + k, 50 - k},
                                                                          {370 + k, 270 + k}, {50 - k, 270 + k}}})});
  const Layout dentro = layout(chapa(800, 600, "", 18.0), {Placement(aro, 50, 50), Placement(moldura, 100, 100),
                                                           Placement(retangulo("Miolo", 148, 80), 176, 170)});
  const ToolPath preso = caminho_de(dentro, corte, u);
  EXPECT_NE(std::find_if(preso.avisos.begin(), preso.avisos.end(),
                         [](const std::string& a) {
                           return a.starts_with("Nada segura 2 peça(s)") &&
                                  a.ends_with(": 'Moldura' #1, 'Miolo' #1 (no miolo de um furo de 'Moldura' #1, que "
                                              "nada prende).");
                         }),
            preso.avisos.end())
      << ::testing::PrintToString(preso.avisos);
}

// The index of the sheet's centres answers what a look at every pair answers: on a grid of
// parts at random gaps from one kerf to two and a half, no bridge comes within a kerf of
// another contour's centre.
TEST(AbasNaChapaIndice, PontesLongeDeTodosOsCentrosNumaGradeIrregular) {
  const Corte corte = CORTES[0];
  GeradorAleatorio rng(7);
  std::vector<Placement> pl;
  double y = 20;
  for (int j = 0; j < 6; ++j) {
    double x = 20;
    for (int i = 0; i < 6; ++i) {
      pl.emplace_back(retangulo("R" + std::to_string(pl.size() + 1), 90, 60), x, y);
      x += 90 + corte.kerf * rng.uniforme(1.0, 2.5);
    }
    y += 60 + corte.kerf * rng.uniforme(1.0, 2.5);
  }
  const ToolPath tp = caminho_de(layout(chapa(800, 600, "", 18.0), std::move(pl)), corte, usinagem_de(corte));
  EXPECT_GT(tp.total_abas(), 0);
  EXPECT_GE(menor_folga_das_pontes(tp, false), tp.kerf_mm - 1e-6);
}

}  // namespace
}  // namespace ravelin
