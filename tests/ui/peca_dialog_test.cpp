/*
 * Checks the part form in its two shapes: a rectangle with editable sides, and an imported contour
 * whose outline is just described. Tests open PecaDialog empty or on a Part, set fields by caption
 * and read the outcome from peca(), which builds a part from the current fields even before OK is
 * pressed. OK adds the name check. Values the form has no field for, such as id and origin, must
 * come through from the part it was opened on.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "campos.h"
#include "core/geometry.h"
#include "ui/dialogs.h"

namespace ravelin {
namespace {

using teste::campo;
using teste::rotulo;

// Clicks the real button, so the form's validation runs just as it does for an operator.
void clicar_ok(QDialog& dialogo) {
  dialogo.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Gives false both for a hidden row and for one that doesn't exist. Tests that need to tell them
// apart look for a null label with rotulo.
bool linha_visivel(QDialog& dialogo, const QString& legenda) {
  QLabel* r = rotulo(dialogo, legenda);
  return r && r->isVisibleTo(&dialogo);
}

// Finds the entry through the domain's own label for the type, so the tests don't repeat the
// displayed words.
void escolher_tipo(QDialog& dialogo, PartType tipo) {
  auto* lista = campo<QComboBox>(dialogo, "Tipo:");
  lista->setCurrentIndex(lista->findText(QString::fromUtf8(label(tipo))));
}

// Four corners starting at (x, y), without repeating the first one at the end.
Contour quadrado(double x, double y, double lado) {
  return {{x, y}, {x + lado, y}, {x + lado, y + lado}, {x, y + lado}};
}

// A 200 × 100 mm plate less two holes of 10 × 10 mm: 20000 − 200 = 19800 mm², the 198.0 cm²
// expected in the descriptions below.
PartPtr tampa_com_dois_furos() {
  return Part::criar({.nome = "Tampa",
                      .geometry = make_polygon({{0, 0}, {200, 0}, {200, 100}, {0, 100}},
                                               {quadrado(20, 20, 10), quadrado(150, 60, 10)}),
                      .quantidade = 3,
                      .origem = "tampa.dxf",
                      .id = 42,
                      .avisos = {"Arco aproximado por segmentos."}});
}

// Pressing OK on an untouched form must already give a usable part.
TEST(PecaDialog, NovaPecaAceitaSemMudancasEhORetanguloPadrao) {
  PecaDialog dialogo;
  EXPECT_EQ(dialogo.windowTitle(), "Peça retangular");
  EXPECT_EQ(dialogo.minimumWidth(), 380);
  // The depth row exists but is hidden for a through cut, whereas the contour row isn't created at
  // all for a rectangle.
  EXPECT_FALSE(linha_visivel(dialogo, "Profundidade:"));
  EXPECT_EQ(rotulo(dialogo, "Contorno:"), nullptr);
  clicar_ok(dialogo);
  ASSERT_EQ(dialogo.result(), QDialog::Accepted);

  const PartPtr p = dialogo.peca();
  EXPECT_EQ(p->nome, "Nova peça");
  EXPECT_TRUE(p->eh_retangular());
  EXPECT_DOUBLE_EQ(p->largura_mm(), 500.0);
  EXPECT_DOUBLE_EQ(p->altura_mm(), 300.0);
  EXPECT_EQ(p->quantidade, 1);
  EXPECT_EQ(p->tipo, PartType::CORTE);
  EXPECT_EQ(p->profundidade_mm, 0.0);
  // Not the record's own default of quarter turns.
  EXPECT_EQ(p->rotacao_permitida, RotationPolicy::NONE);
  EXPECT_EQ(p->prioridade, 0);
  EXPECT_FALSE(p->id);
}

TEST(PecaDialog, NomeSoDeBrancosFicaAbertoComAMensagemEOTextoSelecionado) {
  PecaDialog dialogo;
  // Changed before the refusal, so that the check after it can show the other fields keep what was
  // typed.
  campo<QDoubleSpinBox>(dialogo, "Largura:")->setValue(820);
  teste::recusa_nome_em_branco(
      dialogo, "Dê um nome à peça: é por ele que ela aparece na lista, na etiqueta e no relatório.");
  EXPECT_EQ(campo<QDoubleSpinBox>(dialogo, "Largura:")->value(), 820);

  campo<QLineEdit>(dialogo, "Nome:")->setText("  Porta  ");
  clicar_ok(dialogo);
  EXPECT_EQ(dialogo.result(), QDialog::Accepted);
  // The error label must be hidden again once a valid name is accepted. The name itself is stored
  // without the surrounding blanks.
  EXPECT_FALSE(dialogo.findChild<QLabel*>("rotuloErro")->isVisibleTo(&dialogo));
  EXPECT_EQ(dialogo.peca()->nome, "Porta");
}

TEST(PecaDialog, GravacaoMostraAProfundidadeEOCorteADevolveZero) {
  PecaDialog dialogo;
  escolher_tipo(dialogo, PartType::GRAVACAO);
  ASSERT_TRUE(linha_visivel(dialogo, "Profundidade:"));
  // An engraving needs a depth, so a new part is offered 6.0.
  EXPECT_EQ(campo<QDoubleSpinBox>(dialogo, "Profundidade:")->value(), 6.0);
  EXPECT_EQ(dialogo.peca()->tipo, PartType::GRAVACAO);
  EXPECT_EQ(dialogo.peca()->profundidade_mm, 6.0);

  escolher_tipo(dialogo, PartType::CORTE);
  EXPECT_FALSE(linha_visivel(dialogo, "Profundidade:"));
  // Back on a cut, the depth handed over is 0 whatever the hidden box holds.
  EXPECT_EQ(dialogo.peca()->profundidade_mm, 0.0);

  // Opened on an engraving, the row is there from the start.
  PecaDialog gravacao(nullptr, Part::retangular("Logo", 80, 40, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1.5}));
  EXPECT_TRUE(linha_visivel(gravacao, "Profundidade:"));
  EXPECT_EQ(campo<QDoubleSpinBox>(gravacao, "Profundidade:")->value(), 1.5);
}

// An imported contour can't be resized here: the form changes the fields around it and passes the
// geometry on as it was.
TEST(PecaDialog, ContornoImportadoFicaComoEstavaEOsCamposMudam) {
  const PartPtr tampa = tampa_com_dois_furos();
  PecaDialog dialogo(nullptr, tampa);
  EXPECT_EQ(dialogo.windowTitle(), "Peça irregular");
  // The size rows are absent, not hidden, so there is no box from which a width could be read by
  // mistake.
  EXPECT_EQ(rotulo(dialogo, "Largura:"), nullptr);
  EXPECT_EQ(rotulo(dialogo, "Altura:"), nullptr);
  auto* contorno = campo<QLabel>(dialogo, "Contorno:");
  ASSERT_NE(contorno, nullptr);
  EXPECT_EQ(contorno->text(), "200.0 × 100.0 mm  ·  198.0 cm²  ·  2 furo(s)\nOrigem: tampa.dxf");

  campo<QLineEdit>(dialogo, "Nome:")->setText("Tampa nova");
  campo<QSpinBox>(dialogo, "Quantidade:")->setValue(7);
  const PartPtr p = dialogo.peca();
  // peca() returns a new object, so whoever still holds the original sees no change.
  EXPECT_NE(p, tampa);
  EXPECT_EQ(p->nome, "Tampa nova");
  EXPECT_EQ(p->quantidade, 7);
  EXPECT_EQ(p->geometry(), tampa->geometry());
  EXPECT_EQ(p->origem, "tampa.dxf");
  EXPECT_EQ(p->id, 42);
  EXPECT_EQ(p->avisos, tampa->avisos);
  // The part given is left as it was.
  EXPECT_EQ(tampa->nome, "Tampa");
}

TEST(PecaDialog, DescricaoDoContornoSoComOQueAPecaTem) {
  // An L made of 300 × 50 and 50 × 200 mm: 15000 + 10000 = 25000 mm², or 250.0 cm², within a 300 ×
  // 250 box. With no holes and no origin, those parts of the text are left out.
  const PartPtr l = Part::criar({.nome = "L", .geometry = make_polygon({{0, 0}, {300, 0}, {300, 50}, {50, 50},
                                                                         {50, 250}, {0, 250}})});
  EXPECT_EQ(descricao_do_contorno(*l), "300.0 × 250.0 mm  ·  250.0 cm²");
  EXPECT_EQ(descricao_do_contorno(*tampa_com_dois_furos()), "200.0 × 100.0 mm  ·  198.0 cm²  ·  2 furo(s)\n"
                                                             "Origem: tampa.dxf");
}

// Quantity 0 and incluida false are deliberate values that must survive an edit; neither may be
// turned back into a default.
TEST(PecaDialog, RetanguloEditadoGuardaIdOrigemObservacoesEInclusao) {
  const PartPtr porta = Part::retangular("Porta", 400, 300,
                                         {.quantidade = 0,
                                          .observacoes = "veio na vertical",
                                          .origem = "lista.csv",
                                          .incluida = false,
                                          .id = 9,
                                          .avisos = {"Linha 3: medida arredondada."}});
  PecaDialog dialogo(nullptr, porta);
  // A through cut's depth of 0 shows the least depth of the box.
  EXPECT_EQ(campo<QDoubleSpinBox>(dialogo, "Profundidade:")->value(), 0.1);
  EXPECT_EQ(campo<QComboBox>(dialogo, "Rotação permitida:")->currentText(), "Múltiplos de 90°");
  campo<QDoubleSpinBox>(dialogo, "Largura:")->setValue(450);
  clicar_ok(dialogo);
  ASSERT_EQ(dialogo.result(), QDialog::Accepted);

  const PartPtr p = dialogo.peca();
  EXPECT_DOUBLE_EQ(p->largura_mm(), 450.0);
  EXPECT_DOUBLE_EQ(p->altura_mm(), 300.0);
  EXPECT_EQ(p->id, 9);
  EXPECT_EQ(p->origem, "lista.csv");
  EXPECT_EQ(p->observacoes, "veio na vertical");
  EXPECT_FALSE(p->incluida);
  EXPECT_EQ(p->quantidade, 0);
  EXPECT_EQ(p->rotacao_permitida, RotationPolicy::QUARTER);
  // The box shows 0.1 because it can't go lower, but the part is a cut, so the depth stays 0 and
  // isn't raised by opening the form.
  EXPECT_EQ(p->profundidade_mm, 0.0);
  // An edited rectangle comes back without its import warnings, unlike the imported contour above,
  // which keeps them.
  EXPECT_TRUE(p->avisos.empty());
}

}  // namespace
}  // namespace ravelin
