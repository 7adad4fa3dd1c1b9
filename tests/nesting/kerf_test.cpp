#include "nesting/kerf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/nesting_config.h"
#include "core/part.h"
#include "core/random.h"

#include "../core/chapas_furadas.h"

namespace ravelin {
namespace {

NestingConfig config_com(double kerf, double gap, double simplificacao = 0.05) {
  NestingConfigCampos c;
  c.kerf_mm = kerf;
  c.separacao_mm = gap;
  c.simplificacao_mm = simplificacao;
  return NestingConfig(c);
}

TEST(InflarParaNesting, RetanguloGuardaMedidaExataECantosRetos) {
  struct Caso {
    double kerf, gap, simplificacao, w, h;
  };
  const Caso casos[] = {
      {0.2, 0.0, 0.05, 100.2, 50.2},
      {0.2, 1.0, 0.05, 101.2, 51.2},
      {0.2, 0.0, 0.0, 100.2, 50.2},
      {3.0, 3.0, 0.05, 106.0, 56.0},
  };
  const PartPtr p = Part::retangular("R", 100, 50);
  for (const Caso& c : casos) {
    const Polygon inflado = inflar_para_nesting(*p, config_com(c.kerf, c.gap, c.simplificacao));
    const auto [w, h] = size(inflado);
    EXPECT_NEAR(w, c.w, 1e-9) << c.kerf << " " << c.gap;
    EXPECT_NEAR(h, c.h, 1e-9) << c.kerf << " " << c.gap;
    EXPECT_TRUE(is_rectangle(inflado)) << c.kerf << " " << c.gap;
  }
}

TEST(InflarParaNesting, SemKerfNemFolgaORetanguloVoltaIgual) {
  const PartPtr p = Part::retangular("R", 100, 50);
  EXPECT_EQ(inflar_para_nesting(*p, config_com(0, 0)), p->geometry());
  EXPECT_EQ(inflar_para_nesting(*p, config_com(0, 0, 0)), p->geometry());
}

Contour circulo(double cx, double cy, double r, int n) {
  Contour c;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return c;
}

// The simplification replaces arcs by chords: without growing by that deviation the
// collision outline would cut into the nominal one (and neighbours could overlap at kerf 0).
TEST(InflarParaNesting, ContornoDeColisaoContemONominalMesmoSimplificado) {
  const PartPtr disco = Part::criar({.nome = "Disco", .geometry = make_polygon(circulo(50, 50, 50, 720))});
  for (double kerf : {0.0, 0.2}) {
    const NestingConfig cfg = config_com(kerf, 0, 0.5);
    const Polygon inflado = inflar_para_nesting(*disco, cfg);
    // what remains outside is only the 0.1 micrometre grid of the offset
    EXPECT_LT(total_area(difference({disco->geometry()}, {inflado})), 1e-3) << kerf;
    EXPECT_LT(inflado.exterior().size(), 720u) << kerf;  // still simplified
  }
}

// With holes too: the collision outline covers the nominal outline grown round by the
// inflation, the hole included (a simplified hole must not reach into the material).
TEST(InflarParaNesting, ContemONominalCrescidoTambemComFuroCurvo) {
  Contour furo = circulo(50, 50, 30, 360);
  std::reverse(furo.begin(), furo.end());
  const PartPtr anel = Part::criar({.nome = "Anel", .geometry = make_polygon(circulo(50, 50, 50, 360), {furo})});
  for (const double kerf : {0.0, 0.2, 2.0}) {
    const NestingConfig cfg = config_com(kerf, 0, 0.5);
    const Polygon inflado = inflar_para_nesting(*anel, cfg);
    ASSERT_EQ(inflado.holes().size(), 1u) << kerf;
    const std::vector<Polygon> verdadeiro =
        kerf > 0 ? offset_polygon(anel->geometry(), kerf / 2, "round", 2.0, 0.001)
                 : std::vector<Polygon>{anel->geometry()};
    EXPECT_LT(total_area(difference(verdadeiro, {inflado})), 1e-3) << kerf;
  }
}

// Curved parts placed at touching positions of their inflated outlines' no-fit polygon:
// the nominal outlines stay at least kerf + gap apart.
TEST(InflarParaNesting, VizinhosCurvosNuncaFicamMaisPertoQueKerfMaisFolga) {
  GeradorAleatorio g(20260807);
  auto peca_curva = [&](int k) {
    Contour c;
    const int n = 24 + static_cast<int>(g.inteiro_abaixo(40));
    const double rx = g.uniforme(10, 80), ry = g.uniforme(10, 80);
    const double ondas = static_cast<double>(g.inteiro_entre(0, 5)), amplitude = g.uniforme(0, 0.25);
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n;
      const double f = 1 + amplitude * std::sin(ondas * a);
      c.push_back({rx * f * std::cos(a), ry * f * std::sin(a)});
    }
    return Part::criar({.nome = concatenar("C", std::to_string(k)), .geometry = make_polygon(c)});
  };
  struct Folga {
    double kerf, gap, simplificacao;
  };
  const Folga folgas[] = {{0.0, 0.0, 0.05}, {0.2, 0.0, 0.05}, {0.2, 0.0, 1.0}, {1.5, 0.5, 0.3}};
  for (const Folga& f : folgas) {
    const NestingConfig cfg = config_com(f.kerf, f.gap, f.simplificacao);
    for (int par = 0; par < 4; ++par) {
      const PartPtr a = peca_curva(2 * par), b = peca_curva(2 * par + 1);
      const Polygon ia = inflar_para_nesting(*a, cfg), ib = inflar_para_nesting(*b, cfg);
      const std::optional<Polygon> nfp = no_fit_polygon(ia, ib);
      ASSERT_TRUE(nfp);
      const Contour& anel = nfp->exterior();
      const std::size_t passo = std::max<std::size_t>(1, anel.size() / 16);
      for (std::size_t i = 0; i + 1 < anel.size(); i += passo) {
        // vertices and edge midpoints of the no-fit polygon are touching positions
        for (const Point t : {anel[i], Point{(anel[i].x + anel[i + 1].x) / 2, (anel[i].y + anel[i + 1].y) / 2}}) {
          const double d = distance_between(a->geometry(), translate(b->geometry(), t.x, t.y));
          ASSERT_GE(d, f.kerf + f.gap - 0.001)
              << "kerf " << f.kerf << " gap " << f.gap << " simpl " << f.simplificacao << " par " << par;
        }
      }
    }
  }
}

// The whole outline prepared at once, as the nesting prepared it before it worked ring by ring.
Polygon inflado_de_uma_vez(const Part& part, const NestingConfig& config) {
  const double s = config.simplificacao_mm;
  const SimplificacaoMedida base = simplificar_medindo(part.geometry(), s);
  const double distancia = config.inflacao_mm() + base.desvio_mm;
  if (distancia <= 1e-7) return base.polygon;
  const Polygon inflado = offset_single(base.polygon, distancia, "miter", 2.0);
  if (!(s > 0.0)) return inflado;
  const SimplificacaoMedida final = simplificar_medindo(inflado, s / 2);
  if (final.desvio_mm <= 1e-7) return final.polygon;
  return offset_single(final.polygon, final.desvio_mm, "miter", 2.0);
}

// Each ring without its closing point, started at its least point: the rings of a polygon as a
// set, whatever their order and the point each starts from.
std::vector<Contour> aneis_como_conjunto(const Polygon& p) {
  std::vector<Contour> aneis{p.exterior()};
  aneis.insert(aneis.end(), p.holes().begin(), p.holes().end());
  auto menor = [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
  for (Contour& a : aneis) {
    if (a.size() > 1 && a.back() == a.front()) a.pop_back();
    std::rotate(a.begin(), std::min_element(a.begin(), a.end(), menor), a.end());
  }
  std::sort(aneis.begin(), aneis.end(), [&](const Contour& a, const Contour& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), menor);
  });
  return aneis;
}

// Ring by ring, the outline comes out with the same rings as prepared whole, point for point:
// plates of round holes, slots and slanted slots (whose boxes all meet), and holes that come
// near each other or near the outline, which are simplified together. A dent in one hole lies
// 0.02 mm from a spike of the next: simplified apart, its chord would cross the spike.
TEST(InflarParaNesting, AnelPorAnelComoOContornoInteiro) {
  std::vector<Contour> perto{{{0, 0}, {100, 0}, {100, 60}, {0, 60}},
                             {{20, 20}, {30, 20}, {30, 21}, {25, 20.96}, {20, 21}},
                             {{24, 22}, {25, 20.98}, {26, 22}, {26, 30}, {24, 30}},
                             {{60, 0.1}, {70, 0.1}, {70, 10}, {60, 10}},
                             {{40, 40}, {50, 40}, {50, 45}, {45, 45}, {45, 50}, {40, 50}}};
  for (int i = 0; i < 6; ++i) {
    Contour c = circulo(80, 20 + 6 * i, 2, 24);
    std::reverse(c.begin(), c.end());
    perto.push_back(c);
  }
  struct Caso {
    const char* nome;
    std::vector<Contour> aneis;
  };
  const Caso casos[] = {
      {"furos redondos", chapa_de_furos_redondos(150)},
      {"tela de rasgos", tela_de_rasgos(60)},
      {"rasgos inclinados", chapa_de_rasgos_inclinados(40)},
      {"furos pequenos", pegboard(6, 6)},
      {"furos perto uns dos outros e do contorno", perto},
  };
  const NestingConfig configuracoes[] = {config_com(0.2, 0), config_com(3, 2, 0.3), config_com(0.2, 0, 0),
                                         config_com(0, 0), config_com(9, 0, 0.05)};
  for (const Caso& c : casos) {
    const PartPtr p = Part::criar(
        {.nome = c.nome, .geometry = make_polygon(c.aneis[0], std::vector<Contour>(c.aneis.begin() + 1, c.aneis.end()))});
    ASSERT_EQ(p->geometry().holes().size(), c.aneis.size() - 1) << c.nome;
    for (const NestingConfig& cfg : configuracoes)
      EXPECT_EQ(aneis_como_conjunto(inflar_para_nesting(*p, cfg)), aneis_como_conjunto(inflado_de_uma_vez(*p, cfg)))
          << c.nome << ", kerf " << cfg.kerf_mm << ", simplificação " << cfg.simplificacao_mm;
  }
}

TEST(SimplificarMedindo, DesvioZeroQuandoNadaMudaEIgualAFlechaNoArco) {
  const Polygon quadrado = rectangle(10, 10);
  const SimplificacaoMedida r = simplificar_medindo(quadrado, 0.5);
  EXPECT_EQ(r.polygon, quadrado);
  EXPECT_EQ(r.desvio_mm, 0.0);
  const Polygon disco = make_polygon(circulo(0, 0, 100, 360));
  const SimplificacaoMedida s = simplificar_medindo(disco, 0.5);
  EXPECT_LT(s.polygon.exterior().size(), disco.exterior().size());
  EXPECT_GT(s.desvio_mm, 0.0);
  EXPECT_LE(s.desvio_mm, 0.5);
}

TEST(CompensarContornoParaCorte, SemSoftwareOuSemKerfVoltaOContorno) {
  const Polygon r = rectangle(100, 50);
  const struct {
    double kerf;
    KerfCompensationMode modo;
  } casos[] = {{3, KerfCompensationMode::MAQUINA}, {3, KerfCompensationMode::NENHUMA},
               {0, KerfCompensationMode::SOFTWARE}, {5e-8, KerfCompensationMode::SOFTWARE}};
  for (const auto& c : casos) {
    const std::vector<Polygon> saida = compensar_contorno_para_corte(r, c.kerf, c.modo);
    ASSERT_EQ(saida.size(), 1u);
    EXPECT_TRUE(saida[0].is(r));
  }
}

TEST(CompensarContornoParaCorte, SoftwareCresceForaEEncolheFurosComCantosRedondos) {
  const Polygon peca = make_polygon({{0, 0}, {100, 0}, {100, 50}, {0, 50}},
                                    {{{40, 15}, {40, 35}, {60, 35}, {60, 15}}});
  const std::vector<Polygon> saida = compensar_contorno_para_corte(peca, 3);
  ASSERT_EQ(saida.size(), 1u);
  const auto [w, h] = size(saida[0]);
  EXPECT_NEAR(w, 103, 1e-3);
  EXPECT_NEAR(h, 53, 1e-3);
  ASSERT_EQ(saida[0].holes().size(), 1u);
  const Polygon furo = make_polygon(saida[0].holes()[0]);
  const auto [fw, fh] = size(furo);
  EXPECT_NEAR(fw, 17, 1e-3);
  EXPECT_NEAR(fh, 17, 1e-3);
  // every vertex beyond a corner lies on the radius 1.5 around it, within the chord tolerance
  for (const Point& p : saida[0].exterior()) {
    if (p.x < 0 && p.y < 0) {
      EXPECT_NEAR(std::hypot(p.x, p.y), 1.5, tolerancia_de_arco(3) + 1e-4);
    }
  }
  // four quarter circles of radius 1.5, drawn as chords a little inside them
  const double redondo = 103 * 53 - 17 * 17 - (4 - M_PI) * 1.5 * 1.5;
  EXPECT_LT(area(saida[0]), redondo);
  EXPECT_GT(area(saida[0]), redondo - 0.5);
}

TEST(CompensarContornoParaCorte, FuroQueSomeNaoEhFalha) {
  const Polygon peca = make_polygon({{0, 0}, {100, 0}, {100, 50}, {0, 50}},
                                    {{{40, 20}, {40, 22}, {42, 22}, {42, 20}}});
  const std::vector<Polygon> saida = compensar_contorno_para_corte(peca, 3);
  ASSERT_EQ(saida.size(), 1u);
  EXPECT_TRUE(saida[0].holes().empty());
}

TEST(ToleranciaDeArco, ProporcionalAoKerfComPiso) {
  const std::pair<double, double> casos[] = {{0.2, 0.02}, {1.6, 0.02}, {6, 0.075}, {0, 0.02}};
  for (const auto& [kerf, tol] : casos) EXPECT_DOUBLE_EQ(tolerancia_de_arco(kerf), tol) << kerf;
}

}  // namespace
}  // namespace ravelin
