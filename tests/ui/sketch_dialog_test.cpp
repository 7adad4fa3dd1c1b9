/*
 * Drives the sketch dialog through its real widgets and checks what a user gets: the fields shown
 * for each shape, the footer sentence, the rows of sent parts and the part carried by the
 * peca_criada signal. The dialog tests share a fixture that finds fields by their captions, types
 * or clicks, then reads back the widgets and a signal spy. The preview tests work on the drawing
 * widget alone, checking its scale, grid step and single pixels. Expected texts are compared
 * whole, so a reworded message or a new default measure has to be changed here as well.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "apoio.h"
#include "campos.h"
#include "ui/canvas_theme.h"
#include "ui/sketch_shapes.h"
#include "core/enums.h"
#include "ui/sketch_view.h"
#include "ui/theme.h"

namespace ravelin {
namespace {

using teste::campo;

// Each test gets a fresh dialog, so numbering, defaults and the spy's count start over. The
// helpers look widgets up again on every call, because a change of shape or mode can replace the
// measure fields; don't hold a field pointer across such a change.
class EsbocoDialogo : public testing::Test {
 protected:
  void SetUp() override {
    dialogo_ = std::make_unique<SketchDialog>();
    dialogo_->show();
    // The window has to be on screen first: isVisible() is false for any child of a hidden window.
    // A fatal failure here makes gtest skip the test body.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialogo_.get()));
    espiao_ = std::make_unique<QSignalSpy>(dialogo_.get(), &SketchDialog::peca_criada);
  }

  QComboBox& lista(const char* legenda) {
    auto* l = campo<QComboBox>(*dialogo_, legenda);
    // ASSERT_* can't be used in a function that returns a value, hence EXPECT here. The caption
    // must belong to an existing combo box.
    EXPECT_NE(l, nullptr) << legenda;
    return *l;
  }
  // The text must match an entry. A failed ASSERT leaves only this helper, not the calling test.
  // Choosing the entry already selected emits no change signal, so it resets nothing.
  void escolher(const char* legenda, const char* texto) {
    QComboBox& l = lista(legenda);
    const int i = l.findText(QString::fromUtf8(texto));
    ASSERT_GE(i, 0) << texto;
    l.setCurrentIndex(i);
  }
  QAbstractSpinBox* medida(const char* legenda) { return campo<QAbstractSpinBox>(*dialogo_, legenda); }
  // Gives -1 when no field has the caption. Whole-number fields are tried first; whatever else is
  // found is read as a QDoubleSpinBox, so use this for measures and counts only.
  double valor(const char* legenda) {
    QAbstractSpinBox* caixa = medida(legenda);
    if (!caixa) return -1;
    if (auto* inteira = qobject_cast<QSpinBox*>(caixa)) return inteira->value();
    return static_cast<QDoubleSpinBox*>(caixa)->value();
  }
  // Types over the field's text, as a user who selected it all.
  void digitar(const char* legenda, const char* texto) {
    QAbstractSpinBox* caixa = medida(legenda);
    ASSERT_NE(caixa, nullptr) << legenda;
    caixa->selectAll();
    // Keys arrive one at a time, so the field can pass through other values on the way: "150" goes
    // by 1 and 15.
    QTest::keyClicks(caixa, QString::fromUtf8(texto));
  }
  void digitar_nome(const char* texto) {
    auto* nome = campo<QLineEdit>(*dialogo_, "Nome:");
    nome->selectAll();
    QTest::keyClicks(nome, QString::fromUtf8(texto));
  }
  void adicionar() {
    auto* botao = teste::botao<QPushButton>(*dialogo_, "Adicionar ao projeto");
    QTest::mouseClick(botao, Qt::LeftButton, {}, botao->rect().center());
  }
  QString rodape() { return dialogo_->findChild<QLabel*>(tema::ROTULO_FRACO)->text(); }
  QStringList enviadas() {
    QStringList linhas;
    auto* l = dialogo_->findChild<QListWidget*>();
    for (int i = 0; i < l->count(); ++i) linhas << l->item(i)->text();
    return linhas;
  }
  // Check the spy's count before calling: i must be below it.
  PartPtr enviada(int i) { return espiao_->at(i).at(0).value<PartPtr>(); }
  // The preview holds a polygon only while the measures are accepted; a refused measure leaves it
  // empty.
  bool desenhando() { return dialogo_->findChild<PreviaDesenho*>()->poligono().has_value(); }

  // Members are destroyed in reverse order, so the spy goes before the dialog it listens to.
  std::unique_ptr<SketchDialog> dialogo_;
  std::unique_ptr<QSignalSpy> espiao_;
};

TEST_F(EsbocoDialogo, AbreNoRetanguloDeCantosRetos) {
  EXPECT_EQ(dialogo_->windowTitle(), "Desenhar peça");
  EXPECT_EQ(lista("Forma:").currentText(), "Retângulo");
  EXPECT_EQ(lista("Forma:").count(), 11);
  ASSERT_NE(teste::rotulo(*dialogo_, "Cantos:"), nullptr);
  EXPECT_TRUE(teste::rotulo(*dialogo_, "Cantos:")->isVisible());
  EXPECT_EQ(lista("Cantos:").currentText(), "Retos");
  EXPECT_EQ(valor("Largura:"), 500);
  EXPECT_EQ(valor("Altura:"), 300);
  EXPECT_FALSE(campo<QDoubleSpinBox>(*dialogo_, "Profundidade:")->isVisible());
  EXPECT_EQ(lista("Rotação permitida:").currentText(), QString::fromUtf8(label(RotationPolicy::QUARTER)));
  EXPECT_EQ(lista("Tipo:").currentText(), QString::fromUtf8(label(PartType::CORTE)));
  EXPECT_EQ(rodape(), "Retângulo de cantos vivos.");
  EXPECT_TRUE(desenhando());

  // A single-mode shape hides the mode row, which reads "Definir por:" again.
  escolher("Forma:", "Círculo");
  EXPECT_FALSE(teste::rotulo(*dialogo_, "Definir por:")->isVisible());
  lista("Tipo:").setCurrentIndex(lista("Tipo:").findText(QString::fromUtf8(label(PartType::GRAVACAO))));
  EXPECT_TRUE(campo<QDoubleSpinBox>(*dialogo_, "Profundidade:")->isVisible());
}

TEST_F(EsbocoDialogo, CamposFicamNaTrocaDeModoEVoltamAoPadraoNaTrocaDeForma) {
  digitar("Largura:", "800");
  escolher("Cantos:", "Chanfro diagonal");
  EXPECT_EQ(valor("Largura:"), 800);
  EXPECT_EQ(valor("Altura:"), 300);
  EXPECT_EQ(valor("Chanfro:"), 40);
  EXPECT_TRUE(rodape().startsWith("Corta o canto em reta, a 45 graus."));
  escolher("Forma:", "Elipse");
  // 400 is the ellipse's own default: the 800 typed for the rectangle doesn't carry over to a
  // field with the same caption. Nor does it come back with the rectangle, which returns at 500.
  EXPECT_EQ(valor("Largura:"), 400);
  escolher("Forma:", "Retângulo");
  EXPECT_EQ(lista("Cantos:").currentText(), "Retos");
  EXPECT_EQ(valor("Largura:"), 500);
  EXPECT_EQ(valor("Altura:"), 300);
  // Measure fields of another mode can't be found at all, unlike the depth field, which is still
  // found while hidden.
  EXPECT_EQ(medida("Chanfro:"), nullptr);

  // The triangle's base survives its change of mode; the new angle fields start at their defaults.
  escolher("Forma:", "Triângulo");
  digitar("Comprimento (base):", "450");
  escolher("Definir por:", "Comprimento e ângulos");
  EXPECT_EQ(valor("Comprimento (base):"), 450);
  EXPECT_EQ(valor("Ângulo esquerdo:"), 60);
  EXPECT_EQ(valor("Ângulo direito:"), 45);
  EXPECT_EQ(medida("Altura:"), nullptr);
}

TEST_F(EsbocoDialogo, RodapeGuardaDicaERecusaAteOutraFrase) {
  escolher("Forma:", "Arruela (anel)");
  const QString dica = "Disco com furo concêntrico. O furo tem de ser menor que o externo.";
  EXPECT_EQ(rodape(), dica);
  // Takes the second group box in child order, so a group added ahead of it shifts this index.
  EXPECT_EQ(dialogo_->findChildren<QGroupBox*>().at(1)->toolTip(), dica);
  escolher("Forma:", "Círculo");
  // The circle brings no sentence of its own, so the washer's hint stays in the footer.
  EXPECT_EQ(rodape(), dica);

  escolher("Forma:", "Arruela (anel)");
  digitar("Diâmetro do furo:", "199.5");
  EXPECT_FALSE(desenhando());
  const QString recusa = "O furo da arruela precisa ser menor que o diâmetro externo (deixe pelo menos 1 mm de parede).";
  EXPECT_EQ(rodape(), recusa);
  // Adding while a measure is refused emits no signal, adds no row and leaves the refusal in
  // place.
  adicionar();
  EXPECT_EQ(espiao_->count(), 0);
  EXPECT_EQ(rodape(), recusa);
  EXPECT_TRUE(enviadas().isEmpty());
  digitar("Diâmetro do furo:", "150");
  EXPECT_TRUE(desenhando());
  // The drawing is back but the footer isn't cleared: only another sentence replaces the refusal.
  EXPECT_EQ(rodape(), recusa);
}

TEST_F(EsbocoDialogo, RecusasDaEngrenagemPelosCampos) {
  struct Caso {
    const char* campo;
    const char* texto;
    const char* recusa;
  };
  const Caso casos[] = {
      {"Número de dentes:", "3", "O número de dentes deve ficar entre 6 e 80."},
      {"Diâmetro do furo:", "0.5", "O diâmetro do furo deve ficar entre 1 e 5000 mm (recebido 0.5)."},
  };
  for (const Caso& c : casos) {
    // The detour through the rectangle forces a real change of shape, which puts the gear back at
    // its defaults. Without it the 3 teeth of the first case would still be there in the second.
    escolher("Forma:", "Retângulo");
    escolher("Forma:", "Engrenagem");
    EXPECT_TRUE(desenhando());
    digitar(c.campo, c.texto);
    EXPECT_FALSE(desenhando()) << c.campo;
    EXPECT_EQ(rodape(), c.recusa) << c.campo;
  }
  // No bore at all is a full disc.
  escolher("Forma:", "Retângulo");
  escolher("Forma:", "Engrenagem");
  // The bore is either 0 or within 1 to 5000 mm, which is why 0.5 is refused above and 0 is drawn.
  digitar("Diâmetro do furo:", "0");
  EXPECT_TRUE(desenhando());
}

TEST_F(EsbocoDialogo, NomesAutomaticosELinhasDaLista) {
  escolher("Forma:", "Círculo");
  adicionar();
  digitar_nome("  Tampa  ");
  adicionar();
  escolher("Forma:", "Hexágono (entre faces)");
  adicionar();
  ASSERT_EQ(espiao_->count(), 3);
  EXPECT_EQ(enviada(0)->nome, "Círculo 1");
  EXPECT_EQ(enviada(1)->nome, "Tampa");
  // One counter serves all shapes, and a typed name doesn't use up a number: after "Círculo 1" and
  // "Tampa" comes 2. The typed name also loses its outer spaces.
  EXPECT_EQ(enviada(2)->nome, "Hexágono (entre faces) 2");
  EXPECT_EQ(enviada(0)->origem, "desenho");
  EXPECT_EQ(enviada(0)->rotacao_permitida, RotationPolicy::QUARTER);
  EXPECT_EQ(enviada(0)->tipo, PartType::CORTE);
  // The hexagon measures 200 mm between faces, so its width across corners is 200 · 2 / √3 =
  // 230.94.
  EXPECT_EQ(enviadas(), QStringList({"Círculo 1  —  300 × 300 mm  (x1)", "Tampa  —  300 × 300 mm  (x1)",
                                     "Hexágono (entre faces) 2  —  230.94 × 200 mm  (x1)"}));
  EXPECT_EQ(rodape(), "'Hexágono (entre faces) 2' enviada para a lista de peças do projeto.");
  EXPECT_TRUE(campo<QLineEdit>(*dialogo_, "Nome:")->text().isEmpty());
}

// The line gives the part's box: the shape as built, not the measures typed.
TEST(EsbocoLista, LinhaPelaCaixaDaPeca) {
  struct Caso {
    const char* forma;
    const char* linha;
  };
  // The star's box is that of five points on a 300 mm circle: 300 · cos 18° = 285.317 wide and 150
  // · (1 + cos 36°) = 271.353 high.
  const Caso casos[] = {
      {"Círculo", "Círculo 1  —  300 × 300 mm  (x1)"},
      {"Hexágono (entre faces)", "Hexágono (entre faces) 1  —  230.94 × 200 mm  (x1)"},
      {"Mancal (rolamento)", "Mancal (rolamento) 1  —  300 × 190 mm  (x1)"},
      {"Estrela", "Estrela 1  —  285.317 × 271.353 mm  (x1)"},
  };
  for (const Caso& c : casos) {
    // A new dialog for each case keeps every automatic name at number 1. It is never shown, so the
    // button is pressed with click() and not by a mouse event.
    SketchDialog dialogo;
    auto* forma = campo<QComboBox>(dialogo, "Forma:");
    forma->setCurrentIndex(forma->findText(QString::fromUtf8(c.forma)));
    teste::botao<QPushButton>(dialogo, "Adicionar ao projeto")->click();
    auto* lista = dialogo.findChild<QListWidget*>();
    ASSERT_EQ(lista->count(), 1) << c.forma;
    EXPECT_EQ(lista->item(0)->text(), QString::fromUtf8(c.linha));
  }
}

TEST_F(EsbocoDialogo, GravacaoLevaAProfundidadeECorteLevaZero) {
  campo<QSpinBox>(*dialogo_, "Quantidade:")->setValue(2);
  lista("Tipo:").setCurrentIndex(lista("Tipo:").findText(QString::fromUtf8(label(PartType::GRAVACAO))));
  adicionar();
  // The depth field keeps 3 while hidden; the through cut goes with 0 all the same.
  campo<QDoubleSpinBox>(*dialogo_, "Profundidade:")->setValue(7);
  lista("Tipo:").setCurrentIndex(lista("Tipo:").findText(QString::fromUtf8(label(PartType::CORTE))));
  adicionar();
  ASSERT_EQ(espiao_->count(), 2);
  EXPECT_EQ(enviada(0)->tipo, PartType::GRAVACAO);
  // Still 3 after the field went to 7: a part already sent doesn't follow later edits.
  EXPECT_EQ(enviada(0)->profundidade_mm, 3.0);
  EXPECT_EQ(enviada(0)->quantidade, 2);
  EXPECT_EQ(enviadas().at(0), "Retângulo 1  —  500 × 300 mm  (x2)  ·  gravação 3 mm");
  EXPECT_EQ(enviada(1)->tipo, PartType::CORTE);
  EXPECT_EQ(enviada(1)->profundidade_mm, 0.0);
  // The quantity set once at the start stays at 2 after the first part is added. A cut has no
  // engraving ending in its row.
  EXPECT_EQ(enviadas().at(1), "Retângulo 2  —  500 × 300 mm  (x2)");
}

TEST(EsbocoPrevia, EscalaPeloLadoQueLimitaEGradeDeMil) {
  PreviaDesenho previa;
  previa.resize(380, 340);
  EXPECT_EQ(previa.escala(), 0);
  previa.mostrar(rectangle(5000, 1));
  // 62 px stay free on each side, and the tighter direction sets the scale: 256 / 5000 = 0.0512 px
  // per mm here, 216 / 5000 = 0.0432 for the tall part below.
  EXPECT_DOUBLE_EQ(previa.escala(), (380 - 2 * 62) / 5000.0);
  EXPECT_EQ(previa.passo_da_grade(), 500);  // 500 mm make 25.6 px
  previa.mostrar(rectangle(1, 5000));
  EXPECT_DOUBLE_EQ(previa.escala(), (340 - 2 * 62) / 5000.0);
  previa.mostrar(rectangle(20000, 10));
  EXPECT_EQ(previa.passo_da_grade(), 1000);  // even 1000 mm are 12.8 px
  previa.mostrar(rectangle(10, 10));
  // The scale is 216 / 10, so the step moves on to 2 mm, which makes 43.2 px. At 5 × 5 mm, 1 mm
  // already makes that much.
  EXPECT_EQ(previa.passo_da_grade(), 2);  // 1 mm is 21.6 px, short of 22
  previa.mostrar(rectangle(5, 5));
  EXPECT_EQ(previa.passo_da_grade(), 1);
  previa.mostrar(std::nullopt);
  EXPECT_EQ(previa.escala(), 0);
}

// Y points up on screen, holes stay open (even-odd fill) and the grid lies under the part.
TEST(EsbocoPrevia, PecaDePeComFurosVazados) {
  PreviaDesenho previa;
  previa.resize(400, 400);
  const auto& paleta = canvas_theme::paleta_atual();
  const std::string fundo(paleta.COR_FUNDO), peca = canvas_theme::cor_da_peca(0);
  struct Ponto {
    const char* nome;
    Polygon forma;
    Point mm;  // off the grid lines
    std::string cor;
  };
  // The points beside the apex and near the base catch a flipped drawing: upside down, {30, 280}
  // would fall where y = 20 is, inside the triangle, whose left edge is there at x = 13.3.
  const Ponto pontos[] = {
      {"anel da arruela", anel(200, 100), {70, 10}, peca},
      {"furo da arruela", anel(200, 100), {10, 10}, fundo},
      {"perto do ápice", triangulo_base_altura(400, 300), {200, 280}, peca},
      {"ao lado do ápice", triangulo_base_altura(400, 300), {30, 280}, fundo},
      {"perto da base", triangulo_base_altura(400, 300), {30, 10}, peca},
  };
  for (const Ponto& p : pontos) {
    previa.mostrar(p.forma);
    const Bounds b = bounds(p.forma);
    const double s = previa.escala();
    // Repeats the widget's mapping: the part's box is centred, x runs from its left edge and y
    // down from its top. For {200, 280} the scale is 276 / 400 = 0.69, which gives pixel (200,
    // 110).
    const QPoint tela(static_cast<int>(std::lround((400 - b.width() * s) / 2 + (p.mm.x - b.minx) * s)),
                      static_cast<int>(std::lround((400 - b.height() * s) / 2 + (b.maxy - p.mm.y) * s)));
    EXPECT_EQ(teste::cor_em(previa, tela), p.cor) << p.nome;
  }
  previa.mostrar(std::nullopt);
  EXPECT_EQ(teste::cor_em(previa, {5, 5}), fundo);
}

}  // namespace
}  // namespace ravelin
