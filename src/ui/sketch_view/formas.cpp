// The shapes of the sketch dialog as data: a new shape is one more row.
#include <string_view>

#include "ui/sketch_shapes.h"
#include "ui/sketch_view/desenho.h"

namespace ravelin {

namespace {

// Builds the table that drives the sketch dialog: each shape holds modes, and each mode pairs its
// fields with a function that turns their values into a polygon. The link between the two is the
// text key: a field's chave names the entry that the function later reads through v(). Small
// helpers fix the range, unit and step of lengths, counts and angles, and _forma wraps shapes with
// a single mode. montar_formas assembles it all once, and FORMAS keeps the result for the life of
// the program.
CampoMedida _linear(std::string chave, std::string rotulo, double padrao) {
  return {std::move(chave), std::move(rotulo), padrao, MIN_MM, MAX_MM};
}

CampoMedida _contagem(std::string chave, std::string rotulo, double padrao, double maximo) {
  // Counts start at 3, the fewest corners a polygon can have, and carry no unit. The true makes
  // caixa_de create an integer box.
  return {std::move(chave), std::move(rotulo), padrao, 3, maximo, true, "", 1};
}

CampoMedida _angulo(std::string chave, std::string rotulo, double padrao) {
  // With 1 degree as the least for an angle, 178 is the most one can take: 178 + 1 + 1 = 180. Each
  // field is limited on its own, so a pair such as 100 and 100 still reaches
  // triangulo_base_angulos.
  return {std::move(chave), std::move(rotulo), padrao, 1, 178, false, " °", 5};
}

// A single-mode shape: its only mode carries the shape's label and tip.
FormaSketch _forma(std::string chave, std::string rotulo, std::function<Polygon(const ValoresDeMedida&)> construir,
                   std::vector<CampoMedida> campos, std::string dica = "") {
  // rotulo and dica are copied here and moved only in the next statement; moving them at this
  // point would leave the shape itself without label and tip.
  ModoForma modo{rotulo, std::move(construir), std::move(campos), dica};
  return {std::move(chave), std::move(rotulo), {std::move(modo)}, std::move(dica)};
}

// The key must exist, as the result of find is used without a check. Each key read by a construir
// function therefore has to be the chave of a field in the same mode; rename both together. The
// map's transparent comparator lets the string_view be looked up without building a string.
double v(const ValoresDeMedida& valores, std::string_view chave) { return valores.find(chave)->second; }

// Has to stay above FORMAS: objects in one file are initialised from top to bottom, and
// montar_formas reads this text while building the corner modes.
const std::string _DICA_LIMITE =
    "Medida grande demais é recusada com o máximo no rodapé, em vez de sair reduzida em silêncio — o número do "
    "campo é a cota da peça.\n\n"
    "Para tratar um canto só, ou tratar outra forma que não o retângulo, use o botão Editar da lista de peças: lá "
    "o canto é escolhido pela alça, na peça que já existe.";

std::vector<FormaSketch> montar_formas() {
  // Shared by the four rectangle modes. The equal keys are what lets the dialog keep the typed
  // width and height when the corner treatment changes.
  const CampoMedida largura = _linear("largura", "Largura", 500);
  const CampoMedida altura = _linear("altura", "Altura", 300);
  // Makes one builder per corner treatment. The string_view is captured, not its text, so the
  // argument has to be a constant that lives as long as FORMAS.
  const auto canto = [](std::string_view tratamento) {
    return [tratamento](const ValoresDeMedida& m) {
      // Only the notch mode has a profundidade field, and the conditional below keeps v() from
      // looking for it in the others. The choice between raio and chanfro follows the same rule,
      // so a new treatment must bring the key this code will ask for.
      const bool entalhe = tratamento == CANTO_CHANFRO_RETANGULAR;
      return retangulo(v(m, "largura"), v(m, "altura"),
                       {.canto = tratamento,
                        .medida_mm = v(m, tratamento == CANTO_ARREDONDADO ? "raio" : "chanfro"),
                        .profundidade_mm = entalhe ? v(m, "profundidade") : 0.0});
    };
  };
  // The last two values are an empty shape tip, since the tips belong to the modes, and the label
  // of the mode row, which reads "Cantos:" instead of the default "Definir por:".
  FormaSketch ret{"retangulo",
                  "Retângulo",
                  {{"Retos", [](const ValoresDeMedida& m) { return retangulo(v(m, "largura"), v(m, "altura")); },
                    {largura, altura}, "Retângulo de cantos vivos."},
                   {"Arredondados (raio)", canto(CANTO_ARREDONDADO),
                    {largura, altura, _linear("raio", "Raio do canto", 40)},
                    "Arco tangente às duas arestas nos quatro cantos: o canto que não corta a mão, alivia "
                    "concentração de tensão e a fresa faz sem parar para trocar de direção. O raio vai até metade "
                    "do lado menor — nesse limite o lado curto vira meia-lua.\n\n" +
                        _DICA_LIMITE},
                   {"Chanfro diagonal", canto(CANTO_CHANFRO_DIAGONAL),
                    {largura, altura, _linear("chanfro", "Chanfro", 40)},
                    "Corta o canto em reta, a 45 graus. A medida é o recuo sobre a aresta a partir do canto — como o "
                    "chanfro é cotado no desenho e conferido com o paquímetro.\n\n" +
                        _DICA_LIMITE},
                   {"Chanfro retangular (entalhe)", canto(CANTO_CHANFRO_RETANGULAR),
                    {largura, altura, _linear("chanfro", "Chanfro (na largura)", 60),
                     _linear("profundidade", "Profundidade (na altura)", 30)},
                    "Tira um retângulo de cada canto, em esquadro — o rebaixo que abraça um montante ou uma "
                    "travessa. O chanfro é sempre o recuo horizontal e a profundidade o vertical, nos quatro "
                    "cantos.\n\n" +
                        _DICA_LIMITE}},
                  "",
                  "Cantos"};

  // One base field for both triangle modes, so a typed length survives the switch between height
  // and angles.
  const CampoMedida base = _linear("comprimento", "Comprimento (base)", 400);
  FormaSketch tri{"triangulo",
                  "Triângulo",
                  {{"Comprimento e altura",
                    [](const ValoresDeMedida& m) { return triangulo_base_altura(v(m, "comprimento"), v(m, "altura")); },
                    {base, _linear("altura", "Altura", 300)},
                    "Triângulo isósceles: o ápice fica no meio da base. É o modo preferido — use quando tiver as "
                    "duas medidas."},
                   {"Comprimento e ângulos",
                    [](const ValoresDeMedida& m) {
                      return triangulo_base_angulos(v(m, "comprimento"), v(m, "ang_esq"), v(m, "ang_dir"));
                    },
                    {base, _angulo("ang_esq", "Ângulo esquerdo", 60), _angulo("ang_dir", "Ângulo direito", 45)},
                    "Para quando não souber a altura: a base e os dois ângulos que os lados fazem com ela."}}};

  // The order here is the order of the menu. The dialog finds a shape by its position, so a row
  // may be moved or inserted freely as long as nothing else stores an index.
  return {
      std::move(ret),
      _forma("circulo", "Círculo", [](const ValoresDeMedida& m) { return circulo(v(m, "diametro")); },
             {_linear("diametro", "Diâmetro", 300)}),
      _forma("elipse", "Elipse", [](const ValoresDeMedida& m) { return elipse(v(m, "largura"), v(m, "altura")); },
             {_linear("largura", "Largura", 400), _linear("altura", "Altura", 250)}),
      _forma("anel", "Arruela (anel)", [](const ValoresDeMedida& m) { return anel(v(m, "externo"), v(m, "furo")); },
             {_linear("externo", "Diâmetro externo", 200), _linear("furo", "Diâmetro do furo", 100)},
             "Disco com furo concêntrico. O furo tem de ser menor que o externo."),
      _forma("triangulo_equilatero", "Triângulo equilátero",
             [](const ValoresDeMedida& m) { return triangulo(v(m, "lado")); }, {_linear("lado", "Lado", 300)}),
      std::move(tri),
      _forma("poligono", "Polígono regular",
             [](const ValoresDeMedida& m) { return poligono_regular(v(m, "lados"), v(m, "diametro")); },
             {_contagem("lados", "Número de lados", 5, MAX_LADOS), _linear("diametro", "Diâmetro (pontas)", 300)},
             "Polígono de N lados inscrito num círculo — o diâmetro é medido de ponta a ponta."),
      _forma("hexagono", "Hexágono (entre faces)", [](const ValoresDeMedida& m) { return hexagono(v(m, "entre_faces")); },
             {_linear("entre_faces", "Distância entre faces", 200)},
             "Sextavado como barra e porca: a cota é entre lados paralelos, não a diagonal."),
      _forma("estrela", "Estrela",
             [](const ValoresDeMedida& m) { return estrela(v(m, "pontas"), v(m, "externo"), v(m, "interno")); },
             {_contagem("pontas", "Número de pontas", 5, MAX_PONTAS), _linear("externo", "Diâmetro externo", 300),
              _linear("interno", "Diâmetro interno", 140)}),
      _forma("engrenagem", "Engrenagem",
             [](const ValoresDeMedida& m) {
               // The field for furo is written out in full below because _linear would start it at
               // MIN_MM, and this shape accepts 0 for a disc without a hole. The profundidade read
               // here is the depth of the tooth, not the engraving depth of the dialog.
               return engrenagem(v(m, "dentes"), v(m, "externo"), v(m, "profundidade"), v(m, "furo"));
             },
             {_contagem("dentes", "Número de dentes", 20, MAX_DENTES), _linear("externo", "Diâmetro externo", 300),
              _linear("profundidade", "Profundidade do dente", 20),
              CampoMedida{"furo", "Diâmetro do furo", 60, 0, MAX_MM, false, " mm", 10}},
             "Silhueta de engrenagem para corte. Furo 0 mm deixa o disco cheio."),
      _forma("mancal", "Mancal (rolamento)",
             [](const ValoresDeMedida& m) { return mancal(v(m, "largura"), v(m, "altura"), v(m, "furo")); },
             {_linear("largura", "Largura da base", 300), _linear("altura", "Altura total", 200),
              _linear("furo", "Diâmetro do eixo", 80)},
             "Bloco de mancal: base com furos de fixação e cúpula furada para o eixo. As proporções são travadas "
             "para o desenho não estourar."),
  };
}

}  // namespace

// Built during start-up, before main, so static objects in other files must not read it while they
// are being initialised. Being const, it never reallocates, and the references returned by
// forma_atual and modo_atual stay valid. The extern declaration in the header gives it external
// linkage, which a const at namespace scope would otherwise lack.
const std::vector<FormaSketch> FORMAS = montar_formas();

}  // namespace ravelin
