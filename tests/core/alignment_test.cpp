#include "core/alignment.h"

#include <gtest/gtest.h>

#include <string>

#include "core/layout.h"

namespace ravelin {
namespace {

// A neighbour far below in Y, so that only X guides can fire in the X cases.
constexpr Bounds VIZINHA{0, 0, 100, 50};

std::string tipos(const Alinhamento& a) {
  std::string s;
  for (const Guia& g : a.guias) s += std::string(g.eixo) + ":" + std::string(valor(g.tipo)) + " ";
  return s;
}

struct CasoSnap {
  const char* nome;
  Bounds movel;
  Vizinhas vizinhas;
  double folga_mm;
  double tolerancia_mm;
  bool centros;
  double x_esperado;
  std::string guias_esperadas;
  std::optional<int> referencia_x;
};

TEST(Alignment, AlinharEscolheOGuiaMaisPertoPorEixo) {
  const CasoSnap casos[] = {
      // Left edge 3 mm right of the neighbour's right edge.
      {"encoste sem folga", {103, 200, 153, 250}, {{0, VIZINHA}}, 0, 4, true, 100,
       "x:encoste ", 0},
      {"encoste com folga de 5", {103, 200, 153, 250}, {{0, VIZINHA}}, 5, 4, true, 105,
       "x:encoste ", 0},
      // Touch of neighbour 0 and left edge of neighbour 1, both 2 mm away: the touch wins
      // whichever comes first.
      {"encoste vence borda", {102, 200, 152, 250}, {{0, VIZINHA}, {1, {104, 300, 200, 350}}}, 0,
       4, true, 100, "x:encoste ", 0},
      {"encoste vence borda listada antes", {102, 200, 152, 250},
       {{1, {104, 300, 200, 350}}, {0, VIZINHA}}, 0, 4, true, 100, "x:encoste ", 0},
      // Edges and centre of a box of the same width 2 mm away all tie: the centre wins.
      {"centro vence borda", {98, 200, 118, 250}, {{3, {100, 500, 120, 550}}}, 0, 4, true, 100,
       "x:centro ", 3},
      {"sem centros a borda fica", {98, 200, 118, 250}, {{3, {100, 500, 120, 550}}}, 0, 4, false,
       100, "x:borda ", 3},
      // Equal rank and distance: the earlier candidate stays.
      {"empate de borda fica o primeiro", {102, 200, 152, 250},
       {{4, {100, 500, 300, 550}}, {5, {104, 600, 300, 650}}}, 0, 4, true, 100, "x:borda ", 4},
      // Less than TOL_MM apart is a tie, and the touch wins it...
      {"quase empate", {102, 200, 152, 250}, {{0, VIZINHA}, {1, {104.0000005, 300, 200, 350}}},
       0, 4, true, 100, "x:encoste ", 0},
      // ...but a clearly nearer edge beats a touch.
      {"borda mais perto", {102, 200, 152, 250}, {{0, VIZINHA}, {1, {103.999998, 300, 200, 350}}},
       0, 4, true, 103.999998, "x:borda ", 1},
      {"nada a 4 mm", {105, 200, 155, 250}, {{0, VIZINHA}}, 0, 4, true, 105, "", std::nullopt},
      {"tolerancia negativa", {100, 200, 150, 250}, {{0, VIZINHA}}, 0, -4, true, 100, "",
       std::nullopt},
      // Corners given the wrong way round are put in order first.
      {"caixa invertida", {153, 250, 103, 200}, {{0, VIZINHA}}, 0, 4, true, 100, "x:encoste ", 0},
      // X to one neighbour, Y to another.
      {"eixos independentes", {103, 200, 153, 250}, {{0, VIZINHA}, {7, {400, 201, 500, 300}}}, 0,
       4, true, 100, "x:encoste y:borda ", 0},
  };
  for (const auto& c : casos) {
    const Alinhamento a =
        alinhar(c.movel, c.vizinhas, std::nullopt, c.folga_mm, c.tolerancia_mm, c.centros);
    EXPECT_DOUBLE_EQ(a.x_mm, c.x_esperado) << c.nome;
    EXPECT_EQ(tipos(a), c.guias_esperadas) << c.nome;
    EXPECT_EQ(a.grudou(), !c.guias_esperadas.empty()) << c.nome;
    if (a.grudou() && a.guias[0].eixo == "x") {
      EXPECT_EQ(a.guias[0].referencia, c.referencia_x) << c.nome;
    }
  }
  const Alinhamento dois = alinhar({103, 200, 153, 250}, {{0, VIZINHA}, {7, {400, 201, 500, 300}}});
  EXPECT_DOUBLE_EQ(dois.y_mm, 201);  // bottom edges aligned
  EXPECT_EQ(dois.guias[1].referencia, 7);
}

TEST(Alignment, BordaDaAreaUtilNaoTemReferencia) {
  const Bounds area{10, 10, 2990, 1490};
  const Alinhamento a = alinhar({12, 700, 62, 750}, {}, area);
  EXPECT_DOUBLE_EQ(a.x_mm, 10);
  EXPECT_DOUBLE_EQ(a.y_mm, 700);
  ASSERT_EQ(a.guias.size(), 1u);
  EXPECT_EQ(a.guias[0].referencia, std::nullopt);
  EXPECT_EQ(a.guias[0].extensao, (std::pair<double, double>{10, 1490}));
  EXPECT_EQ(a.descricao(), "Alinhada com a peça vizinha.");
}

std::vector<Guia> sem_extensao(std::vector<Guia> guias) {
  for (auto& g : guias) g.extensao = {0, 0};
  return guias;
}

TEST(Alignment, CandidatasNaOrdemDoContrato) {
  const Bounds movel{200, 10, 250, 30};
  const std::vector<Guia> todas = guias_candidatas(movel, {{2, VIZINHA}}, Bounds{5, 5, 995, 495}, 3);
  using T = TipoGuia;
  const std::vector<Guia> esperadas = {
      {"x", 0, 0, "min", T::BORDA, 2},       {"x", 100, 100, "max", T::BORDA, 2},
      {"x", 100, 103, "min", T::ENCOSTE, 2}, {"x", 0, -3, "max", T::ENCOSTE, 2},
      {"x", 50, 50, "centro", T::CENTRO, 2}, {"y", 0, 0, "min", T::BORDA, 2},
      {"y", 50, 50, "max", T::BORDA, 2},     {"y", 50, 53, "min", T::ENCOSTE, 2},
      {"y", 0, -3, "max", T::ENCOSTE, 2},    {"y", 25, 25, "centro", T::CENTRO, 2},
      {"x", 5, 5, "min", T::BORDA},          {"x", 995, 995, "max", T::BORDA},
      {"y", 5, 5, "min", T::BORDA},          {"y", 495, 495, "max", T::BORDA},
      {"x", 500, 500, "centro", T::CENTRO},  {"y", 250, 250, "centro", T::CENTRO},
  };
  EXPECT_EQ(sem_extensao(todas), esperadas);
  // X guides span both boxes in Y, Y guides both boxes in X.
  EXPECT_EQ(todas[0].extensao, (std::pair<double, double>{0, 50}));
  EXPECT_EQ(todas[5].extensao, (std::pair<double, double>{0, 250}));

  const auto sem_centros = guias_candidatas(movel, {{2, VIZINHA}}, Bounds{5, 5, 995, 495}, 3, false);
  EXPECT_EQ(sem_centros.size(), 12u);
  for (const Guia& g : sem_centros) EXPECT_NE(g.tipo, TipoGuia::CENTRO);

  // Within 8 mm of the box: the Y low edge (d = −10) is out, the Y centre (d = +5) is in.
  std::vector<Guia> perto = sem_extensao(guias_candidatas(movel, {{2, VIZINHA}}, std::nullopt, 3,
                                                          true, -8.0));
  EXPECT_EQ(perto, (std::vector<Guia>{{"y", 25, 25, "centro", T::CENTRO, 2}}));
}

TEST(Alignment, DescricaoDoEncaixe) {
  const auto com = [](std::vector<TipoGuia> ts) {
    Alinhamento a;
    for (TipoGuia t : ts) a.guias.push_back({"x", 0, 0, "min", t});
    return a.descricao();
  };
  using T = TipoGuia;
  EXPECT_EQ(com({}), "");
  EXPECT_EQ(com({T::BORDA, T::ENCOSTE}), "Encostada na peça vizinha, com a folga do corte.");
  EXPECT_EQ(com({T::CENTRO, T::CENTRO}), "Centro alinhado com a peça vizinha.");
  EXPECT_EQ(com({T::CENTRO, T::BORDA}), "Alinhada com a peça vizinha.");
  EXPECT_EQ(com({T::BORDA}), "Alinhada com a peça vizinha.");
  EXPECT_EQ(label(T::ENCOSTE), "encostada com a folga do corte");
  EXPECT_EQ(de_texto<TipoGuia>("centro"), T::CENTRO);
  EXPECT_THROW(de_texto<TipoGuia>("Centro"), std::invalid_argument);
}

// A 1000 × 500 sheet with a 10 mm margin: usable from (10, 10) to (990, 490).
Layout layout_de_teste() {
  const PartPtr a = Part::retangular("A", 100, 50);
  const PartPtr b = Part::retangular("B", 50, 30);
  return Layout{Sheet::criar({.largura_mm = 1000, .altura_mm = 500, .margem_mm = 10}),
                {Placement(a, 100, 100), Placement(a, 300, 100, 0, 1), Placement(b, 600, 300, 90)}};
}

struct CasoLayout {
  const char* nome;
  int indice;
  double x_mm, y_mm;
  std::vector<int> ignorar;
  double x_esperado, y_esperado;
  std::string guias_esperadas;
  std::optional<int> referencia;
};

TEST(Alignment, AlinharNoLayout) {
  const Layout layout = layout_de_teste();
  const CasoLayout casos[] = {
      // B turned a quarter is 30 wide: its right edge 2 mm short of A#2 touches it.
      {"caixa girada", 2, 268, 400, {}, 270, 400, "x:encoste ", 1},
      {"encoste em A#1", 2, 203, 400, {}, 200, 400, "x:encoste ", 0},
      {"companheira ignorada", 2, 203, 400, {0}, 203, 400, "", std::nullopt},
      // A#1 moved 2 mm from where it was: its old place does not pull it back.
      {"nunca a si mesma", 0, 102, 100, {}, 102, 100, "y:centro ", 1},
      {"margem da chapa", 2, 12, 400, {}, 10, 400, "x:borda ", std::nullopt},
  };
  for (const auto& c : casos) {
    const Alinhamento a = alinhar_no_layout(layout, c.indice, c.x_mm, c.y_mm, 0, 4, true, c.ignorar);
    EXPECT_DOUBLE_EQ(a.x_mm, c.x_esperado) << c.nome;
    EXPECT_DOUBLE_EQ(a.y_mm, c.y_esperado) << c.nome;
    EXPECT_EQ(tipos(a), c.guias_esperadas) << c.nome;
    if (a.grudou()) {
      EXPECT_EQ(a.guias[0].referencia, c.referencia) << c.nome;
    }
  }
  EXPECT_EQ(alinhar_no_layout(layout, 2, 12, 400).descricao(), "Alinhada com a peça vizinha.");
}

}  // namespace
}  // namespace ravelin
