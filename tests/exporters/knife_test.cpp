/*
 * Checks how a knife path is adapted to its blade, from machine parameters to final points.
 * KnifeConfig, by default or read from a machine, drives compensar_pontos, which returns new
 * points and the indices where the blade is lifted; aplicar_faca rewrites the contours of a
 * ToolPath in place. Expected points are worked out by hand on a 10 mm square and short open
 * lines, then compared in order.
 */
#include "exporters/knife.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/machine.h"

namespace ravelin {
namespace {

// The first point is repeated at the end, which makes the contour closed: its start is then a
// corner too, and the overcut applies.
const std::vector<Ponto> QUADRADO{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

void espera_pontos(const std::vector<Ponto>& obtidos, const std::vector<Ponto>& esperados) {
  // A failed ASSERT returns from this helper, not from the calling test; it keeps the loop from
  // indexing past a shorter result.
  ASSERT_EQ(obtidos.size(), esperados.size());
  for (std::size_t i = 0; i < esperados.size(); ++i) {
    EXPECT_NEAR(obtidos[i].x, esperados[i].x, 1e-9) << "ponto " << i;
    EXPECT_NEAR(obtidos[i].y, esperados[i].y, 1e-9) << "ponto " << i;
  }
}

// Three inner points of a quarter swivel of radius 0.25 about v, from angle a0 on.
std::vector<Ponto> arco(Ponto v, double a0) {
  std::vector<Ponto> p;
  for (int k = 1; k < 4; ++k) {
    // Steps of 22.5 degrees: from a0 = 0 the points lie at 22.5, 45 and 67.5. The caller lists the
    // ends, 0 and 90, itself.
    const double a = a0 + std::numbers::pi / 2 * k / 4;
    p.push_back({v.x + 0.25 * std::cos(a), v.y + 0.25 * std::sin(a)});
  }
  return p;
}

TEST(Faca, QuadradoComGiroEmArcoDaOs22PontosEOOvercut) {
  const double pi = std::numbers::pi;
  // The path runs past each corner by the default offset of 0.25 mm and then swivels about it. One
  // start, four swivels of 5 points and the end of the overcut make 22.
  std::vector<Ponto> esperado{{0, 0}, {10.25, 0}};
  for (Ponto p : arco({10, 0}, 0)) esperado.push_back(p);
  esperado.insert(esperado.end(), {{10, 0.25}, {10, 10.25}});
  for (Ponto p : arco({10, 10}, pi / 2)) esperado.push_back(p);
  esperado.insert(esperado.end(), {{9.75, 10}, {-0.25, 10}});
  for (Ponto p : arco({0, 10}, pi)) esperado.push_back(p);
  esperado.insert(esperado.end(), {{0, 9.75}, {0, -0.25}});
  for (Ponto p : arco({0, 0}, 3 * pi / 2)) esperado.push_back(p);
  // The overcut is measured from the vertex, not from the end of the swivel: it stops at 0.5, not
  // at 0.75.
  esperado.insert(esperado.end(), {{0.25, 0}, {0.5, 0}});

  const PontosCompensados r = compensar_pontos(QUADRADO, KnifeConfig{});
  espera_pontos(r.pontos, esperado);
  EXPECT_EQ(r.pontos.size(), 22u);
  EXPECT_TRUE(r.elevacoes.empty());
}

// The tangential blade cuts to each vertex, is lifted there and comes down on it turned,
// whatever the blade offset; only the overcut carries it past the start.
TEST(Faca, LevantarCortaAteOVerticeELevantaNele) {
  struct Caso {
    const char* nome;
    std::vector<Ponto> entrada;
    double offset, overcut;
    std::vector<Ponto> esperado;
    std::set<int> elevacoes;
  };
  // A lifted corner appears twice in a row, and elevacoes holds the index of the second copy: 2 is
  // the repeated (10, 0). A closed contour is lifted at its start as well, index 8, with or
  // without overcut.
  const Caso casos[] = {
      {"quadrado", QUADRADO, 0.25, 0.5,
       {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 10}, {0, 0}, {0, 0}, {0.5, 0}},
       {2, 4, 6, 8}},
      {"sem offset nem overcut", QUADRADO, 0.0, 0.0,
       {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 10}, {0, 0}, {0, 0}},
       {2, 4, 6, 8}},
      // An offset beyond half of a 0.3 mm edge is not used either; an open line gets no overcut.
      {"aresta curta aberta", {{0, 0}, {10, 0}, {10, 0.3}, {0, 0.3}}, 2.0, 0.5,
       {{0, 0}, {10, 0}, {10, 0}, {10, 0.3}, {10, 0.3}, {0, 0.3}},
       {2, 4}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    KnifeConfig k;
    k.canto = KnifeCorner::LEVANTAR;
    k.offset_lamina_mm = c.offset;
    k.overcut_mm = c.overcut;
    // LEVANTAR alone makes the configuration active, even with offset and overcut at zero.
    EXPECT_TRUE(k.ativo());
    ToolPath caminho;
    caminho.contornos.push_back(CutContour{.pontos = c.entrada});
    aplicar_faca(caminho, k);
    espera_pontos(caminho.contornos[0].pontos, c.esperado);
    EXPECT_EQ(caminho.contornos[0].elevacoes, c.elevacoes);
  }
}

TEST(Faca, SemTratamentoSoOOvercutESemOvercutNadaMuda) {
  KnifeConfig c;
  c.canto = KnifeCorner::NENHUM;
  espera_pontos(compensar_pontos(QUADRADO, c).pontos, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {0.5, 0}});
  // With no corner treatment and no overcut the points must come back untouched, hence the exact
  // comparison.
  c.overcut_mm = 0.0;
  EXPECT_FALSE(c.ativo());
  ToolPath caminho;
  caminho.contornos.push_back(CutContour{.pontos = QUADRADO});
  aplicar_faca(caminho, c);
  EXPECT_EQ(caminho.contornos[0].pontos, QUADRADO);
}

TEST(Faca, AnguloMinimoDecideOTratamento) {
  for (auto [graus, tratado] : {std::pair{19.9, false}, {20.0, true}, {45.0, true}}) {
    const double a = graus * std::numbers::pi / 180;
    // The second edge leaves at `graus` from the first, so that is the turn at the vertex. The
    // default limit is inclusive: 20.0 is treated, 19.9 is not.
    const std::vector<Ponto> linha{{0, 0}, {10, 0}, {10 + 10 * std::cos(a), 10 * std::sin(a)}};
    const auto r = compensar_pontos(linha, KnifeConfig{});
    EXPECT_EQ(r.pontos.size() > 3, tratado) << graus;
    // An open line keeps its ends and gets no overcut.
    EXPECT_EQ(r.pontos.front(), linha.front());
    EXPECT_EQ(r.pontos.back(), linha.back());
  }
}

TEST(Faca, ArestaCurtaLimitaOGiroAMetadeDela) {
  // A 0.3 mm edge between two corners: both swivels stop at 0.15 mm.
  const auto r = compensar_pontos({{0, 0}, {10, 0}, {10, 0.3}, {0, 0.3}}, KnifeConfig{});
  // One start, two swivels of 5 points and one end make 12; indices 1 and 5 bound the first
  // swivel, 6 and 10 the second.
  ASSERT_EQ(r.pontos.size(), 12u);
  espera_pontos({r.pontos[1], r.pontos[5], r.pontos[6], r.pontos[10]}, {{10.15, 0}, {10, 0.15}, {10, 0.45}, {9.85, 0.3}});
}

TEST(Faca, PassoDoArcoPorRaio) {
  const double graus = 180 / std::numbers::pi;
  // The angles agree with 2·acos(1 - 0.005/r), a chord within 0.005 mm of the arc, held between 5
  // and 45 degrees. Radius 5 gives about 5.13 degrees, so a quarter turn needs 18 steps.
  EXPECT_NEAR(passo_do_arco_rad(0.25) * graus, 22.96, 0.01);
  EXPECT_NEAR(passo_do_arco_rad(0.5) * graus, 16.22, 0.01);
  EXPECT_DOUBLE_EQ(passo_do_arco_rad(0.01) * graus, 45.0);
  EXPECT_DOUBLE_EQ(passo_do_arco_rad(0.0) * graus, 45.0);
  EXPECT_EQ(std::ceil(std::numbers::pi / 2 / passo_do_arco_rad(5.0)), 18);
  EXPECT_DOUBLE_EQ(passo_do_arco_rad(10.0) * graus, 5.0);
}

Machine faca(Parametros p, ProcessType tipo = ProcessType::KNIFE) {
  Machine m;
  m.tipo_processo = tipo;
  m.parametros = std::move(p);
  return m;
}

TEST(Faca, ConfiguracaoLidaDaMaquina) {
  struct Caso {
    Parametros p;
    double offset, overcut;
    KnifeCorner canto;
    int passes, ferramenta;
  };
  // Without a usable overcut, twice the offset is taken: 0.4 gives 0.8, also when the overcut is
  // the text "abc". Negative lengths become 0, an unknown corner falls back to ARRASTE, 2.7 passes
  // are cut down to 2, and passes and tool stop at 1 and 0.
  const std::vector<Caso> casos{
      {{}, 0.25, 0.5, KnifeCorner::ARRASTE, 1, 1},
      {{{"offset_lamina_mm", 0.4}}, 0.4, 0.8, KnifeCorner::ARRASTE, 1, 1},
      {{{"offset_lamina_mm", std::string("0.4")}, {"overcut_mm", std::string("abc")}}, 0.4, 0.8,
       KnifeCorner::ARRASTE, 1, 1},
      {{{"offset_lamina_mm", -1.0}, {"overcut_mm", -2.0}}, 0.0, 0.0, KnifeCorner::ARRASTE, 1, 1},
      {{{"canto_faca", std::string("giro")}}, 0.25, 0.5, KnifeCorner::ARRASTE, 1, 1},
      {{{"canto_faca", std::string("levantar")}, {"passes_faca", 2.7}}, 0.25, 0.5, KnifeCorner::LEVANTAR, 2, 1},
      {{{"canto_faca", std::string("nenhum")}, {"passes_faca", std::int64_t{0}}, {"ferramenta_faca", -3.0}}, 0.25,
       0.5, KnifeCorner::NENHUM, 1, 0},
  };
  for (const Caso& c : casos) {
    const Machine m = faca(c.p);
    const KnifeConfig k = KnifeConfig::da_maquina(&m);
    EXPECT_DOUBLE_EQ(k.offset_lamina_mm, c.offset);
    EXPECT_DOUBLE_EQ(k.overcut_mm, c.overcut);
    EXPECT_EQ(k.canto, c.canto);
    EXPECT_EQ(k.passes, c.passes);
    EXPECT_EQ(k.ferramenta, c.ferramenta);
  }
  const Machine m = faca({{"forca_faca", std::string("")}, {"velocidade_faca_cm_s", std::string("12.5")}});
  const KnifeConfig k = KnifeConfig::da_maquina(&m);
  EXPECT_FALSE(k.forca);
  EXPECT_EQ(k.velocidade_cm_s, 12.5);
  EXPECT_EQ(KnifeConfig::da_maquina(nullptr), KnifeConfig{});
}

TEST(Faca, ConfigParaSoEmMaquinaDeFaca) {
  // A knife parameter on a laser is ignored: the process type decides, not the presence of the
  // parameter.
  const Machine laser = faca({{"offset_lamina_mm", 0.4}}, ProcessType::LASER);
  EXPECT_FALSE(config_para(&laser));
  EXPECT_FALSE(config_para(nullptr));
  const Machine m = faca({{"offset_lamina_mm", 0.4}});
  ASSERT_TRUE(config_para(&m));
  EXPECT_DOUBLE_EQ(config_para(&m)->offset_lamina_mm, 0.4);
}

TEST(Faca, CantoTemValoresERotulos) {
  EXPECT_EQ(valor(KnifeCorner::ARRASTE), "arraste");
  EXPECT_EQ(label(KnifeCorner::NENHUM), "Nenhuma (a máquina compensa)");
  EXPECT_EQ(de_texto<KnifeCorner>("levantar"), KnifeCorner::LEVANTAR);
  // The strict conversion throws on the same text that KnifeConfig::da_maquina quietly reads as
  // ARRASTE.
  EXPECT_THROW(de_texto<KnifeCorner>("giro"), std::invalid_argument);
}

}  // namespace
}  // namespace ravelin
