/*
 * Compares the ring-by-ring validity check with GEOS, which serves as the reference answer. One
 * test walks a table of hand-made plates, each naming the answer expected from the check and from
 * GEOS; the other draws random plates and needs no table, since GEOS is asked about each one. In
 * both, the helpers build bare contours, raw_polygon joins them into a plate, and is_valid must
 * match GEOS even where the ring check gives no answer.
 */
#include "core/validade_por_aneis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "core/geos_polygon.h"

#include "chapas_furadas.h"

namespace ravelin {
namespace {

bool valido_para_o_geos(const Polygon& p) {
  // GEOSisValid_r returns 1 for valid, 0 for invalid and 2 on an exception, so comparing with 1
  // counts a failure inside GEOS as not valid.
  return with_geos(p, [](const GEOSGeometry* g) { return GEOSisValid_r(geos_context(), g) == 1; });
}

Contour quadrado(double x, double y, double lado) { return {{x, y}, {x + lado, y}, {x + lado, y + lado}, {x, y + lado}}; }

Contour circulo(double cx, double cy, double r, int pontos) {
  Contour c;
  for (int k = 0; k < pontos; ++k) c.push_back({cx + r * std::cos(2 * M_PI * k / pontos), cy + r * std::sin(2 * M_PI * k / pontos)});
  return c;
}

// A comb of `dentes` teeth 10 wide and 50 tall, 10 apart, on a back 20 tall.
Contour pente(int dentes) {
  Contour c{{0, 0}, {20.0 * dentes - 10, 0}};
  for (int i = dentes - 1; i >= 0; --i) {
    const double x = 20.0 * i;
    // The last tooth has no valley to its right: its side rises straight from the back's corner,
    // so for 20 teeth the ring goes from (390, 0) to (390, 70). Tooth 0 likewise skips its left
    // valley point and closes down to (0, 0).
    if (i < dentes - 1) c.push_back({x + 10, 20});
    c.insert(c.end(), {{x + 10, 70}, {x, 70}});
    if (i > 0) c.push_back({x, 20});
  }
  return c;
}

// Decided ring by ring as GEOS decides, where the rings lie apart; left to GEOS where they
// come near; and the check the readers use agrees with GEOS either way.
TEST(ValidadePorAneis, SoOQueOGeosAceitaEPorAneisAfastados) {
  struct Caso {
    std::string nome;
    Contour chapa;
    std::vector<Contour> furos;
    // Empty means the ring check must abstain; a true or a false there fails the case, even when
    // it agrees with GEOS.
    std::optional<bool> por_aneis;
    bool valido;
  };
  const std::optional<bool> o_geos_decide;
  const std::vector<Contour> rasgos = chapa_de_rasgos_inclinados(50);
  // A slanted band where x - y runs from 0 to 20. The diamond about (125, 115) has x - y near 10
  // and lies in it; the one about (100, 130) has -30 and lies outside, though still within the
  // band's bounding box.
  const Contour rasgo_grande{{10, 10}, {30, 10}, {230, 210}, {210, 210}};
  const std::vector<Caso> casos = {
      {"furos redondos afastados", quadrado(0, 0, 100), {circulo(20, 20, 5, 24), circulo(50, 50, 5, 24), circulo(80, 20, 5, 3)}, true, true},
      {"rasgos inclinados", rasgos[0], std::vector<Contour>(rasgos.begin() + 1, rasgos.end()), true, true},
      {"furos côncavos", quadrado(0, 0, 100), {{{10, 10}, {40, 10}, {40, 20}, {20, 20}, {20, 40}, {10, 40}}, {{60, 60}, {90, 60}, {75, 70}, {90, 90}, {60, 90}}}, true, true},
      {"furo num dente de um pente de muitos lados", pente(20), {quadrado(2, 30, 4), quadrado(202, 5, 4)}, true, true},
      {"furo entre os dentes do pente, fora dele", pente(20), {quadrado(2, 30, 4), quadrado(212, 30, 4)}, false, false},
      {"furo que toca a chapa num ponto", quadrado(0, 0, 100), {{{0, 50}, {10, 45}, {10, 55}}}, o_geos_decide, true},
      {"furos que se tocam num ponto", quadrado(0, 0, 100), {quadrado(10, 10, 10), quadrado(20, 20, 10)}, o_geos_decide, true},
      {"furos a um milionésimo de mícron", quadrado(0, 0, 100), {quadrado(10, 10, 10), quadrado(20 + 1e-9, 10, 10)}, o_geos_decide, true},
      {"furo que cruza a chapa", quadrado(0, 0, 100), {quadrado(90, 40, 20)}, o_geos_decide, false},
      {"furo fora da chapa", quadrado(0, 0, 100), {quadrado(10, 10, 10), quadrado(120, 40, 10)}, false, false},
      {"furo dentro de outro", quadrado(0, 0, 100), {quadrado(10, 10, 50), quadrado(20, 20, 10)}, false, false},
      {"furo dentro de um furo de muitos pontos", quadrado(0, 0, 100), {circulo(50, 50, 40, 100), quadrado(45, 45, 10)}, false, false},
      {"losango dentro de um rasgo inclinado", quadrado(0, 0, 250), {rasgo_grande, {{125, 112}, {128, 115}, {125, 118}, {122, 115}}}, false, false},
      {"losango ao lado do rasgo inclinado", quadrado(0, 0, 250), {rasgo_grande, {{100, 127}, {103, 130}, {100, 133}, {97, 130}}}, true, true},
      {"furo que se cruza", quadrado(0, 0, 100), {{{10, 10}, {20, 20}, {20, 10}, {10, 20}}}, false, false},
  };
  for (const Caso& c : casos) {
    const Polygon p = raw_polygon(c.chapa, c.furos);
    // Checks the table itself first, and stops the test if its expected verdict is not the one
    // GEOS gives.
    ASSERT_EQ(valido_para_o_geos(p), c.valido) << c.nome;
    EXPECT_EQ(validade_por_aneis_afastados(p), c.por_aneis) << c.nome;
    EXPECT_EQ(is_valid(raw_polygon(c.chapa, c.furos)), c.valido) << c.nome;
  }
}

// Plates of small holes on a coarse grid, where holes often touch, overlap, cross the plate
// or lie in each other: decided as GEOS decides, and most plates are decided ring by ring.
TEST(ValidadePorAneis, ChapasAoAcasoComoOGeos) {
  std::mt19937_64 gerador(11);
  std::uniform_int_distribution<int> coordenada(-1, 36), lado(1, 6), forma(0, 3), quantos(1, 8);
  int validos = 0, validos_por_aneis = 0, invalidos_por_aneis = 0;
  for (int k = 0; k < 400; ++k) {
    // The two-tooth comb is 30 wide with a gap from x = 10 to 20, so a hole can fall inside the
    // box of the plate and yet outside the plate.
    const Contour chapa = k % 2 ? pente(2) : quadrado(0, 0, 40);
    std::vector<Contour> furos;
    for (int f = quantos(gerador); f > 0; --f) {
      const double x = coordenada(gerador), y = coordenada(gerador), l = lado(gerador);
      switch (forma(gerador)) {
        case 0: furos.push_back(quadrado(x, y, l)); break;
        case 1: furos.push_back({{x, y}, {x + l, y}, {x, y + l}}); break;
        // The fourth vertex dents the top edge down to y + 1, making the hole concave; with l = 1
        // it lies on that edge and the shape is a plain square.
        case 2: furos.push_back({{x, y}, {x + l, y}, {x + l, y + l}, {x + l / 2, y + 1}, {x, y + l}}); break;
        default: furos.push_back(circulo(x, y, l / 2.0, 12)); break;
      }
    }
    const Polygon p = raw_polygon(chapa, furos);
    const bool geos = valido_para_o_geos(p);
    const std::optional<bool> meu = validade_por_aneis_afastados(p);
    // Abstaining is accepted here; the counts below keep the check from passing by abstaining
    // everywhere.
    EXPECT_TRUE(!meu || *meu == geos) << "caso " << k;
    EXPECT_EQ(is_valid(raw_polygon(chapa, furos)), geos) << "caso " << k;
    validos += geos;
    validos_por_aneis += meu && *meu;
    invalidos_por_aneis += meu && !*meu;
  }
  // Lower bounds rather than exact counts: the standard fixes the generator's sequence but not how
  // the distributions use it.
  EXPECT_GT(validos, 40);
  EXPECT_GT(validos_por_aneis, validos / 2);
  EXPECT_GT(invalidos_por_aneis, 10);
}

}  // namespace
}  // namespace ravelin
