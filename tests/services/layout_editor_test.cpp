/*
 * Runs a layout editor on small hand-placed sheets and compares results as text. The main table
 * gives each case a fresh copy of one four-part bench and checks both what the call returned and
 * which placements it changed, so a refused edit must also leave the layout as it was. The text
 * helpers let one table hold calls with different return types. Further tests cover the angles
 * tried when turning, the direct fit checks and the messages of a whole-layout validation.
 */
#include "services/layout_editor.h"

#include <gtest/gtest.h>

#include <functional>

#include "../core/recusa.h"
#include "core/concatenar.h"
#include "core/numeros.h"

namespace ravelin {
namespace {

// Rounded to `casas` decimals, without the ".0" of a whole value and without a sign on 0.
std::string texto(double v, int casas = 6) {
  // Rounding comes before the comparison with 0: a residue such as -1e-9 first becomes -0, which
  // compares equal to 0 and is replaced by a plain 0.0. In the other order it could print with its
  // sign.
  v = arredondar(v, casas);
  std::string t = texto_plano(v == 0 ? 0.0 : v);
  return t.ends_with(".0") ? t.substr(0, t.size() - 2) : t;
}
std::string texto(bool v) { return v ? "true" : "false"; }
std::string texto(std::optional<double> v) { return v ? texto(*v) : "nada"; }
// Drag results end within the contact precision: five decimals.
std::string texto(Point p) { return texto(p.x, 5) + "," + texto(p.y, 5); }

// Usable area [5, 195] x [5, 95] (margin 3 plus set-back 2).
// 0: A 40 x 20, free rotation, at (20, 20)   1: B 30 x 30, quarter turns, at (100, 30)
// 2: G 10 x 10 engraving at (150, 70)        3: C 20 x 20 at (160, 10)
Layout bancada() {
  auto a = Part::retangular("A", 40, 20, {.rotacao_permitida = RotationPolicy::FREE});
  auto b = Part::retangular("B", 30, 30, {.rotacao_permitida = RotationPolicy::QUARTER});
  auto g = Part::retangular("G", 10, 10, {.tipo = PartType::GRAVACAO, .profundidade_mm = 0.5});
  auto c = Part::retangular("C", 20, 20);
  return Layout{.sheet = Sheet::criar({.largura_mm = 200, .altura_mm = 100, .margem_mm = 3, .recuo_borda_mm = 2}),
                .placements = {Placement(a, 20, 20), Placement(b, 100, 30), Placement(g, 150, 70),
                               Placement(c, 160, 10)}};
}

// The placements that differ from the original, as "i@x,y/angle"; "" when none changed.
std::string mudancas(const Layout& antes, const Layout& depois) {
  std::string out;
  // After a removal the indexes of the two layouts no longer line up, so the names of the
  // remaining parts are joined instead: taking B out of the bench gives "restam AGC".
  if (antes.placements.size() != depois.placements.size()) {
    for (const auto& p : depois.placements) out += p.part->nome;
    return "restam " + out;
  }
  for (std::size_t i = 0; i < antes.placements.size(); ++i) {
    const auto& p = depois.placements[i];
    if (p == antes.placements[i]) continue;
    out += concatenar(out.empty() ? "" : " ", std::to_string(i), "@", texto(p.x_mm), ",", texto(p.y_mm), "/",
                      texto(p.angulo_graus));
  }
  return out;
}

TEST(EditorDeLayout, CasosDeBorda) {
  LayoutEditor ed;
  using Op = std::function<std::string(Layout&)>;
  struct Caso {
    const char* nome;
    Op fazer;
    std::string resultado;
    std::string depois;  // "" = the layout is exactly as it was
  };
  const auto mover = [&](int i, double x, double y, double folga = 0) {
    // The returned function runs after mover has ended, so the numbers are captured by copy; ed
    // lives until the test ends and can be held by reference.
    return [=, &ed](Layout& l) { return texto(ed.mover(l, i, x, y, folga)); };
  };
  // The expected corners follow from the bench. A is 40 wide, so at x 60 it ends at 100, where B
  // begins; at 58.00005 the gap is 1.99995, near enough to a clearance of 2. Turning A by 90
  // degrees about its centroid (40, 30) gives a 20 x 40 box with its corner at (30, 10). B at 45
  // degrees has a half diagonal of 21.213203 around (115, 45), hence 93.786797 and 23.786797.
  // Drags return a point and leave the layout alone.
  const Caso casos[] = {
      {"box 0.00005 mm over the top edge fits", mover(0, 5, 75.00005), "true", "0@5,75.00005/0"},
      {"box 0.001 mm over the top edge does not", mover(0, 5, 75.001), "false", ""},
      {"box 0.00005 mm past the left edge fits", mover(0, 4.99995, 5), "true", "0@4.99995,5/0"},
      {"touching along an edge with clearance 0", mover(0, 60, 35), "true", "0@60,35/0"},
      {"1.99995 mm from a neighbour with clearance 2", mover(0, 58.00005, 35, 2), "true", "0@58.00005,35/0"},
      {"1.99 mm from a neighbour with clearance 2", mover(0, 58.01, 35, 2), "false", ""},
      {"a negative clearance counts as 0", mover(0, 60, 35, -3), "true", "0@60,35/0"},
      {"through cut onto an engraving", mover(0, 140, 65), "true", "0@140,65/0"},
      {"engraving onto a through cut", mover(2, 105, 35), "true", "2@105,35/0"},
      {"engraving out of the usable area", mover(2, 190, 70), "false", ""},
      {"group: the second of three overlaps C",
       [&](Layout& l) { return texto(ed.mover_grupo(l, {{0, {20, 60}}, {1, {150, 5}}, {2, {5, 80}}})); }, "false",
       ""},
      {"group: a member takes the place another leaves",
       [&](Layout& l) { return texto(ed.mover_grupo(l, {{0, {100, 30}}, {1, {20, 60}}})); }, "true",
       "0@100,30/0 1@20,60/0"},
      {"group: members at their new places block each other",
       [&](Layout& l) { return texto(ed.mover_grupo(l, {{0, {10, 20}}, {1, {45, 20}}})); }, "false", ""},
      {"group: empty", [&](Layout& l) { return texto(ed.mover_grupo(l, {})); }, "false", ""},
      {"turn in place keeps the placed centroid", [&](Layout& l) { return texto(ed.girar(l, 0, 90)); }, "true",
       "0@30,10/90"},
      {"quarter-turn part refuses 45 degrees", [&](Layout& l) { return texto(ed.girar(l, 1, 45)); }, "false", ""},
      {"turn until it fits ignores the policy by default",
       [&](Layout& l) { return texto(ed.girar_ate_caber(l, 1, 45)); }, "45", "1@93.786797,23.786797/45"},
      {"turn until it fits with the policy takes the next quarter",
       [&](Layout& l) { return texto(ed.girar_ate_caber(l, 1, 45, {.respeitar_politica = true})); }, "90",
       "1@100,30/90"},
      {"the current angle is never a try", [&](Layout& l) { return texto(ed.girar_ate_caber(l, 0, 0)); }, "1",
       "0@19.828522,19.652475/1"},
      {"target -10 gives 350", [&](Layout& l) { return texto(ed.girar_ate_caber(l, 0, -10)); }, "350",
       "0@18.567363,16.678959/350"},
      {"push into the corner", [&](Layout& l) { return texto(ed.encaixar(l, 0)); }, "true", "0@5,5/0"},
      {"push stops on a neighbour, then has nowhere to go",
       [&](Layout& l) {
         // The first answer is stored before the second call because the operands of + have no
         // fixed order of evaluation. B ends at y 5 against A's right side at x 60, so the second
         // push changes nothing and returns false.
         std::string primeiro = texto(ed.encaixar(l, 1));
         return primeiro + " " + texto(ed.encaixar(l, 1));
       },
       "true false",
       "1@60,5/0"},
      {"a step that is not positive does nothing", [&](Layout& l) { return texto(ed.encaixar(l, 0, -1)); },
       "false", ""},
      {"drag to a free target", [&](Layout& l) { return texto(ed.aproximar(l, 0, {20, 20}, {20, 60})); }, "20,60",
       ""},
      {"drag into a neighbour stops at contact and slides",
       [&](Layout& l) { return texto(ed.aproximar(l, 0, {20, 20}, {100, 30})); }, "60,30", ""},
      {"drag into a neighbour stops at the clearance",
       [&](Layout& l) { return texto(ed.aproximar(l, 0, {20, 20}, {100, 30}, 2)); }, "58,30", ""},
      {"group drag stops at the sheet edge, members ignored",
       [&](Layout& l) {
         // The starting points come from the call, not from the layout: B begins at x 70 although
         // it still stands at 100. A starts at 20 and reaches the usable edge at 5 after 15 mm, so
         // the 40 mm asked for are cut to about 15.
         Point d = ed.aproximar_grupo(l, {{0, {20, 20}}, {1, {70, 30}}}, {0, 0}, {-40, 0});
         return texto(d.x >= -15 && d.x <= -15 + LayoutEditor::TOLERANCIA_ENCOSTE_MM && d.y == 0);
       },
       "true", ""},
      {"remove", [&](Layout& l) { return LayoutEditor::remover(l, 1).nome(); }, "B#1", "restam AGC"},
      {"index 5", [&](Layout& l) { return mensagem_de_recusa([&] { ed.mover(l, 5, 0, 0); }); },
       "Peça 5 não existe neste layout.", ""},
      {"negative index",
       [&](Layout& l) { return mensagem_de_recusa([&] { ed.girar_ate_caber(l, -1, 0); }); },
       "Peça -1 não existe neste layout.", ""},
      {"a bad index in a group moves nobody",
       [&](Layout& l) { return mensagem_de_recusa([&] { ed.mover_grupo(l, {{0, {5, 5}}, {4, {5, 5}}}); }); },
       "Peça 4 não existe neste layout.", ""},
  };
  for (const auto& c : casos) {
    const Layout antes = bancada();
    Layout l = antes;
    EXPECT_EQ(c.fazer(l), c.resultado) << c.nome;
    EXPECT_EQ(mudancas(antes, l), c.depois) << c.nome;
  }
}

// A 100 x 10 bar in a slot 10.5 mm high fits only within about 0.29 degree of lying flat,
// so the angle returned tells which try succeeded. It rests at 180 degrees.
TEST(EditorDeLayout, TentativasDoGiro) {
  auto barra = Part::retangular("Barra", 100, 10, {.rotacao_permitida = RotationPolicy::FREE});
  const Layout fenda{.sheet = Sheet::criar({.largura_mm = 120, .altura_mm = 10.5}),
                     .placements = {Placement(barra, 10, 0.25, 180)}};
  LayoutEditor ed;
  struct Caso {
    double alvo, passo, sentido;
    std::string esperado;
  };
  // The tries are the target plus the whole steps that fit in one turn: a step of 7 gives 51
  // steps, so 52 tries, while from -4 the flat angle 360 lies 52 steps away. With a step of 1
  // there are 361 tries, and from 0.5 each lands at least half a degree from flat.
  const Caso casos[] = {
      {3, 7, 1, "0"},        // 3 + 7 × 51: the 52nd try
      {-4, 7, 1, "nada"},    // would need the 53rd
      {-3, 7, -1, "0"},      // the other way round
      {-3, -7, -1, "0"},     // only the size of the step counts
      {350, 0, 1, "0"},      // a step of 0 is 1 degree
      {0.5, 0, 1, "nada"},   // 361 tries, none fits
      {175, 1, 1, "0"},      // 180, where it rests, is skipped: 360 is the next flat angle
  };
  for (const auto& c : casos) {
    Layout l = fenda;
    auto r = ed.girar_ate_caber(l, 0, c.alvo, {.sentido = c.sentido, .passo_busca_graus = c.passo});
    EXPECT_EQ(texto(r), c.esperado) << c.alvo << " step " << c.passo;
    if (!r) {
      EXPECT_EQ(l.placements, fenda.placements) << c.alvo;
    }
  }
}

TEST(EditorDeLayout, CabeIgnoraEGravacao) {
  Layout l = bancada();
  const Placement& b = l.placements[1];
  // B's own index is left out, so it fits where it is; C's is not.
  EXPECT_TRUE(LayoutEditor::cabe(l, 1, b));
  // The index names the placement to leave out, not the one tested: with 3 left out, the candidate
  // still meets the B in the layout. Adding 1 to the ignored list lets it through.
  EXPECT_FALSE(LayoutEditor::cabe(l, 3, b));
  EXPECT_TRUE(LayoutEditor::cabe(l, 3, b, 0, {1}));
  EXPECT_FALSE(LayoutEditor::posicao_valida(l, 0, 150, 5));
  EXPECT_TRUE(LayoutEditor::posicao_valida(l, 0, 150, 5, 0, {3}));
  // An engraving candidate meets nothing but the edges.
  const Placement g = l.placements[2].moved(105, 35);
  // The engraving lies inside B and 30 mm above the usable bottom edge at y 5, yet a clearance of
  // 50 passes: the clearance is not measured against the edges either.
  EXPECT_TRUE(LayoutEditor::cabe(l, 2, g, 50));
}

TEST(EditorDeLayout, Validar) {
  Layout l = bancada();
  EXPECT_TRUE(LayoutEditor::validar(l).empty());
  l.placements[0] = l.placements[0].moved(150, 5);   // onto C
  l.placements[2] = l.placements[2].moved(155, 10);  // an engraving on A and C is no overlap
  l.placements[1] = l.placements[1].moved(170, 80);  // past the usable corner
  // Vectors compare in order, so the overlap has to be reported before the part outside the area,
  // although B precedes C in the layout.
  EXPECT_EQ(LayoutEditor::validar(l), (std::vector<std::string>{
                                          "As peças 'A#1' e 'C#1' estão sobrepostas.",
                                          "A peça 'B#1' está fora da área útil da chapa.",
                                      }));
}

}  // namespace
}  // namespace ravelin
