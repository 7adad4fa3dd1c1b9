// The shapes need no Qt at all, so they are tested here, where no application exists.
#include "ui/sketch_shapes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <locale>
#include <string>

#include "core/exceptions.h"

namespace ravelin {
namespace {

// The last point repeats the first, so a triangle's ring holds 4 points and this returns 3. An
// empty ring would give -1.
int pontos(const Contour& anel) { return static_cast<int>(anel.size()) - 1; }  // rings are stored closed

// Qt sets the C locale from the environment; under pt_BR a %g written through it would read
// "0,5", and the messages quote numbers with a point.
class EsbocoFormas : public testing::Test {
 protected:
  // The string returned by setlocale may be overwritten by the next call, so it is copied before
  // the locale changes. If the ASSERT stops here, TearDown still runs; global_anterior_ then holds
  // the global locale captured when the fixture was constructed, and restoring it does no harm.
  void SetUp() override {
    anterior_ = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr) << "a localidade pt_BR.UTF-8 não está instalada";
    global_anterior_ = std::locale::global(std::locale("pt_BR.UTF-8"));
  }
  // The order matters: std::locale::global also sets the C locale when the locale has a name, so
  // the saved C setting has to be put back last.
  void TearDown() override {
    std::locale::global(global_anterior_);
    std::setlocale(LC_ALL, anterior_.c_str());
  }
  std::string anterior_;
  std::locale global_anterior_;
};

// The shape is built through a function, not stored, so that its exception is thrown inside the
// loop's try and not while the table is being filled.
struct Caso {
  const char* nome;
  std::function<Polygon()> construir;
  const char* recusa;  // "" when the shape is built
};

// Walks the limits from both sides: a value that just passes sits near one that just fails, and
// the whole message is compared. Some cases break two rules at once to fix the order of the
// checks: poligono_regular(2, 0) has a bad side count and a bad diameter, and must complain about
// the sides.
TEST_F(EsbocoFormas, LimitesDasMedidasEDasRelacoes) {
  // Half of the smaller side: 300 / 2 = 150. A radius of exactly 150 is accepted and 150.5 is
  // refused.
  const std::string raio_150 =
      "O raio do canto não pode passar de 150 mm neste retângulo — é metade do lado menor (300 mm).";
  // Each maximum leaves 1 mm between opposite notches: (500 - 1) / 2 = 249.5 across and (300 - 1)
  // / 2 = 149.5 deep. For a 1 x 1 rectangle the same sum gives 0 and 0, so any notch is refused.
  const std::string entalhe =
      "O chanfro retangular não cabe neste retângulo: no máximo 249.5 mm na largura e 149.5 mm na profundidade, "
      "para sobrar material entre os cantos opostos.";
  // Three refusals share this text. With a height of 200 the bore centre is 52 mm above the
  // underside: a bore of 102 leaves 52 - 51 = 1 mm and passes, while 102.2 leaves 0.9 mm and
  // fails. In the 100 x 146.2 case a bore of 73.5 still leaves 38.01 - 36.75 = 1.26 mm below it,
  // so there it is the bolt holes that refuse it.
  const std::string eixo = "O furo do eixo não cabe na carcaça do mancal; reduza o furo ou aumente a altura.";
  const std::string somam =
      "Os dois ângulos da base somam 180° ou mais e não fecham um triângulo; reduza um deles.";
  // The table keeps raw pointers into the strings above, which must therefore outlive it. For the
  // gears, the root radius is the outer radius less the tooth depth: 150 - 97.5 = 52.5, which is
  // 35 % of 150, is refused, and 52.6 passes. A bore of 221 is 85 % of the root diameter of 260
  // and is refused.
  const Caso casos[] = {
      {"diâmetro abaixo do mínimo", [] { return circulo(0.5); },
       "O diâmetro deve ficar entre 1 e 5000 mm (recebido 0.5)."},
      {"diâmetro no máximo", [] { return circulo(5000); }, ""},
      {"diâmetro acima do máximo", [] { return circulo(5000.01); },
       "O diâmetro deve ficar entre 1 e 5000 mm (recebido 5000.01)."},
      {"largura minúscula em expoente", [] { return retangulo(0.00001, 300); },
       "A largura deve ficar entre 1 e 5000 mm (recebido 1e-05)."},
      {"altura conferida depois da largura", [] { return retangulo(500, 0); },
       "A altura deve ficar entre 1 e 5000 mm (recebido 0)."},
      {"canto desconhecido", [] { return retangulo(500, 300, {.canto = "oval"}); },
       "Tratamento de canto desconhecido: 'oval'."},
      {"canto reto ignora a medida", [] { return retangulo(500, 300, {.medida_mm = -5}); }, ""},
      {"medida do canto zero", [] { return retangulo(500, 300, {.canto = CANTO_ARREDONDADO}); },
       "A medida do canto deve ser maior que zero."},
      {"profundidade negativa",
       [] { return retangulo(500, 300, {.canto = CANTO_CHANFRO_RETANGULAR, .medida_mm = 10, .profundidade_mm = -1}); },
       "A profundidade do canto não pode ser negativa."},
      {"raio na metade do lado menor", [] { return retangulo(500, 300, {.canto = CANTO_ARREDONDADO, .medida_mm = 150}); },
       ""},
      {"raio passa da metade", [] { return retangulo(500, 300, {.canto = CANTO_ARREDONDADO, .medida_mm = 150.5}); },
       raio_150.c_str()},
      {"chanfro passa da metade",
       [] { return retangulo(300, 500, {.canto = CANTO_CHANFRO_DIAGONAL, .medida_mm = 151}); },
       "O chanfro do canto não pode passar de 150 mm neste retângulo — é metade do lado menor (300 mm)."},
      {"entalhe no máximo",
       [] {
         // Both measures at their limit: 500 - 2 x 249.5 and 300 - 2 x 149.5 each leave exactly 1
         // mm of material.
         return retangulo(500, 300, {.canto = CANTO_CHANFRO_RETANGULAR, .medida_mm = 249.5, .profundidade_mm = 149.5});
       },
       ""},
      {"entalhe largo demais",
       [] {
         // Too wide by a tenth: 500 - 2 x 249.6 leaves 0.8 mm. The depth of 10 is well within its
         // limit, so the width alone causes the refusal.
         return retangulo(500, 300, {.canto = CANTO_CHANFRO_RETANGULAR, .medida_mm = 249.6, .profundidade_mm = 10});
       },
       entalhe.c_str()},
      {"entalhe fundo demais",
       [] {
         // The same overrun in the other direction: 300 - 2 x 149.6 leaves 0.8 mm, with a width
         // that fits.
         return retangulo(500, 300, {.canto = CANTO_CHANFRO_RETANGULAR, .medida_mm = 10, .profundidade_mm = 149.6});
       },
       entalhe.c_str()},
      {"entalhe quadrado pela primeira medida",
       [] { return retangulo(500, 300, {.canto = CANTO_CHANFRO_RETANGULAR, .medida_mm = 150}); },
       "O chanfro retangular não cabe neste retângulo: no máximo 249.5 mm na largura e 149.5 mm na profundidade, "
       "para sobrar material entre os cantos opostos."},
      {"máximos nunca abaixo de zero",
       [] { return retangulo(1, 1, {.canto = CANTO_CHANFRO_RETANGULAR, .medida_mm = 0.5}); },
       "O chanfro retangular não cabe neste retângulo: no máximo 0 mm na largura e 0 mm na profundidade, para "
       "sobrar material entre os cantos opostos."},
      {"arruela sem parede", [] { return anel(200, 199); },
       "O furo da arruela precisa ser menor que o diâmetro externo (deixe pelo menos 1 mm de parede)."},
      {"arruela com parede", [] { return anel(200, 198.9); }, ""},
      {"furo da arruela conferido", [] { return anel(200, 0.9); },
       "O diâmetro do furo deve ficar entre 1 e 5000 mm (recebido 0.9)."},
      {"estrela sem miolo", [] { return estrela(5, 300, 299); },
       "O diâmetro interno da estrela precisa ser menor que o externo."},
      {"estrela de duas pontas", [] { return estrela(2.9, 300, 100); }, "O número de pontas deve ficar entre 3 e 24."},
      {"dente no limite da raiz", [] { return engrenagem(20, 300, 97.5); },
       "O dente está fundo demais para este diâmetro; reduza a profundidade do dente ou aumente o diâmetro externo."},
      {"dente logo acima do limite", [] { return engrenagem(20, 300, 97.4); }, ""},
      {"engrenagem de três dentes", [] { return engrenagem(3, 300, 20); },
       "O número de dentes deve ficar entre 6 e 80."},
      {"engrenagem de 81 dentes", [] { return engrenagem(81, 300, 20); },
       "O número de dentes deve ficar entre 6 e 80."},
      {"furo da engrenagem abaixo do mínimo", [] { return engrenagem(20, 300, 20, 0.5); },
       "O diâmetro do furo deve ficar entre 1 e 5000 mm (recebido 0.5)."},
      {"furo que come o corpo", [] { return engrenagem(20, 300, 20, 221); },
       "O furo é grande demais para o corpo da engrenagem; reduza o furo."},
      {"ângulos que não fecham", [] { return triangulo_base_angulos(400, 90, 89.5); }, somam.c_str()},
      {"ângulos extremos aceitos", [] { return triangulo_base_angulos(400, 1, 178); }, ""},
      {"ângulo fora da faixa", [] { return triangulo_base_angulos(400, 0.5, 60); },
       "Cada ângulo da base deve ficar entre 1° e 178°."},
      {"triângulo grande demais", [] { return triangulo_base_angulos(5000, 89, 89); },
       "Os ângulos deixam o triângulo grande demais; abra os ângulos ou reduza o comprimento."},
      {"polígono de dois lados antes do diâmetro", [] { return poligono_regular(2, 0); },
       "O número de lados deve ficar entre 3 e 24."},
      {"polígono de 25 lados antes do diâmetro", [] { return poligono_regular(25, 0); },
       "O número de lados deve ficar entre 3 e 24."},
      {"lados fracionários truncados", [] { return poligono_regular(24.9, 300); }, ""},
      {"mancal estreito antes do eixo", [] { return mancal(10, 200, 80); },
       "O mancal ficou baixo demais para a largura; aumente a altura ou reduza a largura."},
      {"eixo que passa da cúpula", [] { return mancal(300, 200, 220.8); }, eixo.c_str()},
      {"eixo que deixa um milímetro de parede", [] { return mancal(300, 200, 102); }, ""},
      {"eixo que fura a base", [] { return mancal(300, 200, 102.2); }, eixo.c_str()},
      // Bore centre (50, 38.01), bolt (13, 17.1) of radius 8: 42.5 mm apart, 36.75 + 8 of holes.
      {"eixo que encontra os furos de fixação", [] { return mancal(100, 146.2, 73.5); }, eixo.c_str()},
      {"eixo com parede até os furos de fixação", [] { return mancal(100, 146.2, 64); }, ""},
  };
  // A shape that is built leaves recebida empty, which matches a recusa of "". An exception of
  // another type is not caught here and fails the test.
  for (const Caso& c : casos) {
    std::string recebida;
    try {
      c.construir();
    } catch (const ValidationError& e) {
      recebida = e.what();
    }
    EXPECT_EQ(recebida, c.recusa) << c.nome;
  }
}

// The segment count is 2π·radius/3 truncated, then held between 24 and 160. Diameter 300 gives 314
// and is cut to 160; diameter 20 gives 20.9 and is raised to 24.
TEST_F(EsbocoFormas, PontosDoCirculoSeguemOCordaDeTresMilimetros) {
  EXPECT_EQ(pontos(circulo(300).exterior()), 160);
  EXPECT_EQ(pontos(circulo(20).exterior()), 24);
  // The argument is a radius. 2π·11.9/3 = 24.9, so truncation lands on the lower bound by itself.
  EXPECT_EQ(_segmentos_para(11.9), 24);
  EXPECT_EQ(_segmentos_para(50), 104);  // 2π·50/3 = 104.7, truncated
  // 2π·76.4/3 = 160.01, about the smallest radius that reaches the upper bound without being cut.
  EXPECT_EQ(_segmentos_para(76.4), 160);
  // Counter-clockwise from the +X side of the centre.
  const Contour anel_externo = circulo(300).exterior();
  // Point 0 on the +X axis and a positive y at point 1 together fix both the start and the
  // direction; either one alone would also accept a ring running the other way or starting
  // elsewhere.
  EXPECT_NEAR(anel_externo[0].x, 150, 1e-9);
  EXPECT_NEAR(anel_externo[0].y, 0, 1e-9);
  EXPECT_GT(anel_externo[1].y, 0);
}

// The typed sizes are the part's box, whatever the corners.
TEST_F(EsbocoFormas, CaixaDasFormasEAsMedidasDigitadas) {
  // Holds finished polygons, unlike Caso, since no shape in this table is expected to be refused.
  struct Caixa {
    const char* nome;
    Polygon forma;
    double largura, altura;
  };
  // Two rows differ from the typed numbers. The hexagon's 200 is the distance between flats, so
  // its width across corners is 400/√3. The mancal's dome is limited by its width, so the part
  // ends at 52 + 138 = 190 and not at the typed 200.
  const Caixa caixas[] = {
      {"retos", retangulo(500, 300), 500, 300},
      {"arredondados", retangulo(500, 300, {.canto = CANTO_ARREDONDADO, .medida_mm = 40}), 500, 300},
      {"meia-lua no limite", retangulo(500, 300, {.canto = CANTO_ARREDONDADO, .medida_mm = 150}), 500, 300},
      {"chanfro diagonal", retangulo(500, 300, {.canto = CANTO_CHANFRO_DIAGONAL, .medida_mm = 40}), 500, 300},
      {"entalhe", retangulo(500, 300, {.canto = CANTO_CHANFRO_RETANGULAR, .medida_mm = 60, .profundidade_mm = 30}),
       500, 300},
      {"círculo", circulo(300), 300, 300},
      {"elipse", elipse(400, 250), 400, 250},
      {"arruela", anel(200, 100), 200, 200},
      {"hexágono entre faces", hexagono(200), 400 / std::sqrt(3.0), 200},
      {"mancal", mancal(300, 200, 80), 300, 190},
  };
  for (const Caixa& c : caixas) {
    const Bounds b = bounds(c.forma);
    EXPECT_NEAR(b.width(), c.largura, 1e-6) << c.nome;
    EXPECT_NEAR(b.height(), c.altura, 1e-6) << c.nome;
  }
  // A plain decimal beside the formula in the table, which checks the formula itself.
  EXPECT_NEAR(bounds(hexagono(200)).width(), 230.94, 0.005);
}

TEST_F(EsbocoFormas, EntalheTemOsMesmosRecuosNosQuatroCantos) {
  // Counter-clockwise from the bottom edge, 12 corners plus the closing point. Exact comparison
  // works because these whole-number sums and differences have no rounding in a double.
  const Contour esperado{{60, 0},    {440, 0},   {440, 30},  {500, 30}, {500, 270}, {440, 270}, {440, 300},
                         {60, 300},  {60, 270},  {0, 270},   {0, 30},   {60, 30},   {60, 0}};
  EXPECT_EQ(retangulo(500, 300, {.canto = CANTO_CHANFRO_RETANGULAR, .medida_mm = 60, .profundidade_mm = 30}).exterior(),
            esperado);
  // Depth 0: square notches of the first measure.
  const Contour quadrado = retangulo(500, 300, {.canto = CANTO_CHANFRO_RETANGULAR, .medida_mm = 40}).exterior();
  // Stops here if the count is wrong, because indices 2 and 8 below would then name other corners
  // or run past the end.
  ASSERT_EQ(pontos(quadrado), 12);
  EXPECT_EQ(quadrado[2], (Point{460, 40}));
  EXPECT_EQ(quadrado[8], (Point{40, 260}));
}

TEST_F(EsbocoFormas, TriangulosEPoligonos) {
  // The apex is where both sides meet: h/tan 60° + h/tan 45° = 400 gives h = 253.59, and x = h/tan
  // 60° = 146.41. It is the third point, after the two ends of the base.
  const Contour t = triangulo_base_angulos(400, 60, 45).exterior();
  ASSERT_EQ(pontos(t), 3);
  EXPECT_NEAR(t[2].x, 146.41, 0.005);
  EXPECT_NEAR(t[2].y, 253.59, 0.005);

  const Contour equilatero = triangulo(300).exterior();
  // This triangle is centred on the origin, so the apex is at the circumradius, 300/√3 = 173.2,
  // while the two base forms put the base on y = 0.
  EXPECT_NEAR(equilatero[0].x, 0, 1e-9);  // apex straight up
  EXPECT_NEAR(equilatero[0].y, 300 / std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(bounds(triangulo(300)).width(), 300, 1e-9);

  EXPECT_EQ(triangulo_base_altura(400, 300).exterior()[2], (Point{200, 300}));
  // The side count is truncated, not rounded: 24.9 becomes 24 and so stays within the limit of 24.
  EXPECT_EQ(pontos(poligono_regular(24.9, 300).exterior()), 24);

  const Contour hexa = hexagono(200).exterior();
  // A corner on the +X axis puts flats at the top and bottom, which is why the 200 between flats
  // is the height of the box.
  EXPECT_NEAR(hexa[0].x, 200 / std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(hexa[0].y, 0, 1e-9);

  const Contour e = estrela(5, 300, 140).exterior();
  // Five tips and five inner corners alternate, so odd indices lie on the inner radius, 140 / 2 =
  // 70.
  ASSERT_EQ(pontos(e), 10);
  EXPECT_NEAR(e[0].y, 150, 1e-9);  // first tip up
  EXPECT_NEAR(std::hypot(e[1].x, e[1].y), 70, 1e-9);
}

TEST_F(EsbocoFormas, EngrenagemComEsemFuro) {
  const Polygon cheia = engrenagem(20, 300, 20);
  // Four points for each tooth: 20 x 4 = 80. Leaving out the bore argument gives no hole at all.
  EXPECT_EQ(pontos(cheia.exterior()), 80);
  EXPECT_TRUE(cheia.holes().empty());
  const Polygon furada = engrenagem(20, 300, 20, 60);
  ASSERT_EQ(furada.holes().size(), 1u);
  // A hole is a bare ring, so it is wrapped in a polygon of its own to be measured.
  EXPECT_NEAR(bounds(make_polygon(furada.holes()[0])).width(), 60, 1e-9);
  // Tooth 0 starts on the root at 0.18 of the pitch (18°·0.18 = 3.24°).
  const Point p = cheia.exterior()[0];
  // The root radius is 300 / 2 - 20 = 130.
  EXPECT_NEAR(std::hypot(p.x, p.y), 130, 1e-9);
  EXPECT_NEAR(std::atan2(p.y, p.x) * 180 / 3.141592653589793, 0.18 * 18, 1e-9);
}

// The numbers follow from the size: the base is 26 % of the height, 0.26 x 200 = 52, and the dome
// radius is 46 % of the width, 0.46 x 300 = 138. The dome is centred on the base's top edge.
TEST_F(EsbocoFormas, MancalNaoPassaDaAlturaDigitada) {
  const Polygon m = mancal(300, 200, 80);
  const Bounds b = bounds(m);
  EXPECT_NEAR(b.miny, 0, 1e-9);
  EXPECT_NEAR(b.maxy, 52 + 138, 1e-9);  // dome top at hb + rd
  // The order is fixed: the bore first, then the left and the right bolt hole. The indices below
  // depend on it.
  ASSERT_EQ(m.holes().size(), 3u);
  // The bore starts on the +X side of the middle of the base's top edge.
  EXPECT_NEAR(m.holes()[0][0].x, 150 + 40, 1e-9);
  EXPECT_NEAR(m.holes()[0][0].y, 52, 1e-9);
  const Bounds fixacao = bounds(make_polygon(m.holes()[1]));
  // Radius 15.6 would get 32 segments from _segmentos_para, so the bolt holes keep a count of
  // their own.
  EXPECT_EQ(pontos(m.holes()[1]), 24);
  EXPECT_NEAR(fixacao.width(), 2 * 15.6, 1e-9);
  // The bolts mirror each other about the middle: 39 is 13 % of 300, and the other is at 300 - 39
  // = 261.
  EXPECT_NEAR((fixacao.minx + fixacao.maxx) / 2, 39, 1e-9);
  EXPECT_NEAR((bounds(make_polygon(m.holes()[2])).minx + bounds(make_polygon(m.holes()[2])).maxx) / 2, 261, 1e-9);
  EXPECT_TRUE(is_valid(m));

  // Narrow and tall: a dome of 9.2 mm and bolts too small to cut.
  const Polygon estreito = mancal(20, 200, 10);
  // The one hole left is the bore; bolts that are too small are left out without an error.
  EXPECT_EQ(estreito.holes().size(), 1u);
  EXPECT_NEAR(bounds(estreito).maxy, 52 + 9.2, 1e-9);
}

}  // namespace
}  // namespace ravelin
