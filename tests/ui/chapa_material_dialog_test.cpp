/*
 * Drives the sheet and material dialogs through their widgets, with fields found by their label,
 * and compares what the form shows with the object it hands back. The sheet tests share
 * FormDeChapa, which holds one dialog and looks its fields up at each call; the material tests
 * build a MaterialDialog directly. A test fills or picks, confirms where the closing matters, then
 * reads chapa() or material(). Zero in an optional figure stands for "not informed" on the form
 * and for an empty optional in the result. Tests of focus or layout first show the dialog and wait
 * for its window.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "campos.h"
#include "telas.h"
#include "core/sheet_standards.h"
#include "ui/dialogs.h"

namespace ravelin {
namespace {

using teste::campo;

// Without an id the material is one the store does not know yet, and a sheet that carries it can
// be matched by name alone.
MaterialPtr material(std::string nome, std::optional<std::int64_t> id = std::nullopt) {
  return std::make_shared<Material>(Material{.nome = std::move(nome), .id = id});
}

// Texts come back in list order, so comparing them with a literal list checks the order and the
// length as well as the wording.
QStringList entradas(QComboBox& lista) {
  QStringList textos;
  for (int i = 0; i < lista.count(); ++i) textos << lista.itemText(i);
  return textos;
}

// Inside this struct the member material() hides the free function of the same name; the tests
// call both, the member always through the form.
struct FormDeChapa {
  // A null sheet opens the form on its defaults; a given one fills the fields from it.
  explicit FormDeChapa(std::vector<MaterialPtr> materiais = {}, SheetPtr sheet = nullptr)
      : dialogo(nullptr, std::move(materiais), std::move(sheet)) {}
  QComboBox& material() { return *campo<QComboBox>(dialogo, "Material:"); }
  QComboBox& padrao() { return *campo<QComboBox>(dialogo, "Medida comercial:"); }
  double valor(const char* legenda) { return campo<QDoubleSpinBox>(dialogo, legenda)->value(); }
  // Picks by the exact text, case included. findText gives -1 for a missing entry, and ASSERT_GE
  // then leaves this helper, not the test that called it; that macro is also why the function
  // returns void.
  void escolher(QComboBox& lista, const QString& texto) {
    const int i = lista.findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    lista.setCurrentIndex(i);
  }
  ChapaDialog dialogo;
};

// First entry of the size list, and the one shown when the width and height match nothing the list
// holds.
const QString LIVRE = "(medida livre — digitar abaixo)";

TEST(ChapaDialog, SemMateriaisOfereceOCatalogoInteiroNaMedidaPadrao) {
  FormDeChapa f;
  EXPECT_EQ(f.dialogo.windowTitle(), "Chapa de matéria-prima");
  EXPECT_EQ(entradas(f.material()), QStringList{"(sem material)"});
  // One more than the catalogue: the free entry stands in front of the sizes.
  ASSERT_EQ(f.padrao().count(), 1 + static_cast<int>(CHAPAS_PADRAO().size()));
  EXPECT_EQ(f.padrao().itemText(0), LIVRE);
  EXPECT_EQ(f.padrao().currentText(), "Chapa 3 × 1,5 m — 3000 × 1500 mm");
  // Picked by the size alone: the thickness keeps its default.
  EXPECT_EQ(f.valor("Espessura:"), 6.0);

  // click() works on a dialog that was not shown; accept() still sets the result read in the next
  // line.
  f.dialogo.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  ASSERT_EQ(f.dialogo.result(), QDialog::Accepted);
  const SheetPtr s = f.dialogo.chapa();
  EXPECT_EQ(s->largura_mm, 3000.0);
  EXPECT_EQ(s->altura_mm, 1500.0);
  EXPECT_EQ(s->espessura_mm, 6.0);
  EXPECT_EQ(s->margem_mm, 0.0);
  EXPECT_EQ(s->quantidade, 5);
  // The "(sem material)" entry becomes a null pointer, not a Material with a blank name.
  EXPECT_EQ(s->material, nullptr);
  EXPECT_FALSE(s->eh_sobra);
  EXPECT_FALSE(s->id);
}

TEST(ChapaDialog, MaterialRestringeAFamiliaEAMedidaEscolhidaPreenche) {
  const MaterialPtr mdf = material("MDF cru", 1);
  FormDeChapa f({mdf, material("Acrílico cristal", 2)});
  f.escolher(f.material(), "MDF cru");
  // The two materials differ in just name and id. With the MDF one chosen, the metal and acrylic
  // sizes leave the list, while MDP boards count as the same family.
  EXPECT_EQ(entradas(f.padrao()), (QStringList{LIVRE, "MDF padrão — 2750 × 1840 mm", "MDP padrão — 2750 × 1850 mm",
                                               "MDF 8 × 4 pés — 2440 × 1220 mm"}));
  // Refilling the list is no choice: the size stays and matches no MDF entry.
  EXPECT_EQ(f.padrao().currentText(), LIVRE);
  EXPECT_EQ(f.valor("Largura:"), 3000.0);

  // Picking an entry by hand, unlike refilling the list, writes all three fields: width, height
  // and the thickness, now 12.
  f.escolher(f.padrao(), "MDF padrão — 2750 × 1840 mm");
  EXPECT_EQ(f.valor("Largura:"), 2750.0);
  EXPECT_EQ(f.valor("Altura:"), 1840.0);
  EXPECT_EQ(f.valor("Espessura:"), 12.0);

  // Changing a field by hand does not look the size up again: the entry stays on 2750 × 1840 while
  // the sheet takes the 2700 in the field. The fields are what chapa() reads, the list is just a
  // way to fill them.
  campo<QDoubleSpinBox>(f.dialogo, "Largura:")->setValue(2700);
  EXPECT_EQ(f.padrao().currentText(), "MDF padrão — 2750 × 1840 mm");
  // Pointers are compared: the sheet holds the very material handed to the form, not a copy of it.
  EXPECT_EQ(f.dialogo.chapa()->material, mdf);
  EXPECT_EQ(f.dialogo.chapa()->largura_mm, 2700.0);

  // The free entry has no size of its own, so choosing it leaves the typed 2700 alone.
  f.escolher(f.padrao(), LIVRE);
  EXPECT_EQ(f.valor("Largura:"), 2700.0);
}

// The same form opens with 6 mm for a size it matched by itself; a size picked from the list
// brings its own thickness, here 3 mm.
TEST(ChapaDialog, MedidaDeMetalTomaAEspessuraDoMeioDaLista) {
  FormDeChapa f;
  f.escolher(f.padrao(), "Chapa 2 × 1 m — 2000 × 1000 mm");
  EXPECT_EQ(f.valor("Largura:"), 2000.0);
  EXPECT_EQ(f.valor("Altura:"), 1000.0);
  EXPECT_EQ(f.valor("Espessura:"), 3.0);
}

TEST(ChapaDialog, MedidaDaChapaDadaEscolheAEntradaDoCatalogo) {
  const MaterialPtr acrilico = material("Acrílico cristal", 2);
  struct Caso {
    double largura, altura;
    MaterialPtr material;
    QString entrada;
  };
  // The first sheet lies the other way round and is off by 5 mm and 3 mm, yet still finds 2000 ×
  // 1000. The second is off by 6 mm on one side, which is already too far, so the free entry
  // shows.
  const Caso casos[] = {
      {1005, 2003, nullptr, "Chapa 2 × 1 m — 2000 × 1000 mm"},
      {2000, 1006, nullptr, LIVRE},
      // The first catalogue match is the metal size, which the acrylic list does not hold.
      {2000, 1000, acrilico, LIVRE},
      {1000, 1000, acrilico, "Acrílico 1 × 1 m — 1000 × 1000 mm"},
  };
  for (const auto& c : casos) {
    FormDeChapa f({material("MDF cru", 1), acrilico},
                  Sheet::criar({.largura_mm = c.largura, .altura_mm = c.altura, .material = c.material}));
    // Matching an entry must not touch the figures: 1005 × 2003 stays as given, neither rounded to
    // 2000 × 1000 nor turned to its orientation.
    EXPECT_EQ(f.padrao().currentText(), c.entrada) << c.largura << " x " << c.altura;
    EXPECT_EQ(f.valor("Largura:"), c.largura);
    EXPECT_EQ(f.valor("Altura:"), c.altura);
  }
}

TEST(ChapaDialog, ChapaDadaPreencheOsCamposESelecionaOMaterialPeloIdOuPeloNome) {
  const MaterialPtr aco = material("Aço 1020", 5);
  const MaterialPtr inox = material("Inox 304", 6);
  struct Caso {
    MaterialPtr da_chapa;
    QString mostrado;
  };
  // The first case sets id and name against each other: the name starts like the steel's, but id 6
  // is the stainless one's. An id or a name that neither material has falls back to no material.
  const Caso casos[] = {
      {material("Aço 1020 (renomeado)", 6), "Inox 304"},  // the store id first
      {material("Aço 1020"), "Aço 1020"},                 // no id: by name
      {material("Latão", 99), "(sem material)"},
      {nullptr, "(sem material)"},
  };
  for (const auto& c : casos) {
    // Margin 10, quantity 1 and the offcut mark all differ from what an empty form gives (0, 5 and
    // unmarked), so a field left unfilled would show.
    const SheetPtr dada = Sheet::criar({.largura_mm = 1200,
                                        .altura_mm = 800,
                                        .espessura_mm = 2,
                                        .material = c.da_chapa,
                                        .quantidade = 1,
                                        .margem_mm = 10,
                                        .eh_sobra = true,
                                        .nome = "Retalho A",
                                        .id = 31});
    FormDeChapa f({aco, inox}, dada);
    EXPECT_EQ(f.material().currentText(), c.mostrado);
    EXPECT_EQ(f.valor("Margem de borda:"), 10.0);
    EXPECT_EQ(campo<QSpinBox>(f.dialogo, "Quantidade em estoque:")->value(), 1);
    EXPECT_TRUE(teste::botao<QCheckBox>(f.dialogo, "É uma sobra reaproveitável")->isChecked());
    // chapa() builds a new sheet from the fields. The id and the name of the given one are not
    // carried over, so a caller that edits a stored sheet has to keep them itself.
    const SheetPtr s = f.dialogo.chapa();
    EXPECT_FALSE(s->id);
    EXPECT_NE(s->nome, "Retalho A");
    EXPECT_TRUE(s->eh_sobra);
  }
}

TEST(MaterialDialog, DensidadeECustoEmZeroSaoNaoInformados) {
  struct Caso {
    double densidade, custo;
    std::optional<double> densidade_lida, custo_lido;
  };
  // Each figure is left at zero on its own as well as together with the other, so one being
  // informed cannot decide for both.
  const Caso casos[] = {{0, 0, std::nullopt, std::nullopt}, {7850, 0, 7850.0, std::nullopt}, {0, 12.5, std::nullopt, 12.5}};
  for (const auto& c : casos) {
    MaterialDialog dialogo;
    EXPECT_EQ(dialogo.windowTitle(), "Material");
    auto* densidade = campo<QDoubleSpinBox>(dialogo, "Densidade:");
    auto* custo = campo<QDoubleSpinBox>(dialogo, "Custo:");
    EXPECT_EQ(densidade->text(), "não informado");
    EXPECT_EQ(custo->text(), "não informado");
    // Spaces around the text are cut off in the result; those inside it stay.
    campo<QLineEdit>(dialogo, "Nome:")->setText(" Aço 1020 3 mm ");
    campo<QLineEdit>(dialogo, "Observações:")->setText(" laminado a quente ");
    densidade->setValue(c.densidade);
    custo->setValue(c.custo);
    const MaterialPtr m = dialogo.material();
    EXPECT_EQ(m->nome, "Aço 1020 3 mm");
    EXPECT_EQ(m->observacoes, "laminado a quente");
    // Optionals are compared whole: a stored 0.0 would differ from an empty one and fail here.
    EXPECT_EQ(m->densidade_kg_m3, c.densidade_lida);
    EXPECT_EQ(m->custo_por_m2, c.custo_lido);
    EXPECT_FALSE(m->id);
  }
}

// Typed as a person types, the edit ended with Enter: a box of whole kg/m³ keeps what it
// can hold of "0,75", never "não informado" without a word.
TEST(MaterialDialog, DensidadeECustoDigitadosComMaisCasasGuardamOQueCabe) {
  struct Caso {
    const char* campo;
    const char* digitado;
    QString mostrado;
    std::optional<double> lido;
  };
  // The density box holds whole numbers, so 0,75 rounds up to 1 and 7850,4 down to 7850. The cost
  // box holds two decimals: 12,346 becomes 12.35, and 0,004, which would round to zero, is raised
  // to 0.01. A typed zero stays zero and means not informed.
  const Caso casos[] = {
      {"Densidade:", "0,75", "1 kg/m³", 1.0},
      {"Densidade:", "7850,4", "7850 kg/m³", 7850.0},
      // Less than the box holds: the least number it holds, still informed.
      {"Densidade:", "0,4", "1 kg/m³", 1.0},
      {"Densidade:", "0", "não informado", std::nullopt},
      {"Custo:", "12,346", "12.35 R$/m²", 12.35},
      {"Custo:", "0,004", "0.01 R$/m²", 0.01},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + c.digitado);
    MaterialDialog dialogo;
    dialogo.show();
    // A blank name would keep the dialog open and hide what the figure does.
    campo<QLineEdit>(dialogo, "Nome:")->setText("MDF 15 mm");
    auto* caixa = campo<QDoubleSpinBox>(dialogo, c.campo);
    // The typed keys must replace the text in the box; without the selection they would be added
    // to it.
    caixa->selectAll();
    QTest::keyClicks(caixa, QString::fromUtf8(c.digitado));
    // Enter ends the edit and also sets off the dialog's OK, which is why the result below is
    // checked without a click.
    QTest::keyClick(caixa, Qt::Key_Enter);
    EXPECT_EQ(caixa->text(), c.mostrado);
    // A density under 10 kg/m³ is asked about first; a second OK keeps it.
    if (c.lido && *c.lido < 10 && std::string(c.campo) == "Densidade:") {
      // The costs of 12.35 and 0.01 do not get here: the question is about density alone, and 0.01
      // is under 10 too.
      EXPECT_NE(dialogo.result(), QDialog::Accepted);
      dialogo.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    const MaterialPtr m = dialogo.material();
    const std::optional<double> lido = std::string(c.campo) == "Custo:" ? m->custo_por_m2 : m->densidade_kg_m3;
    // Presence is settled first, so that reading *c.lido below cannot touch an empty optional.
    ASSERT_EQ(lido.has_value(), c.lido.has_value());
    if (lido) {
      EXPECT_DOUBLE_EQ(*lido, *c.lido);
    }
  }
}

// A density typed in g/cm³ ("0,75") is questioned with the figure it likely meant; a
// corrected figure, or a second OK, is taken.
TEST(MaterialDialog, DensidadeAbaixoDeDezEPerguntadaComOValorProvavel) {
  struct Caso {
    const char* digitado;
    const char* provavel;  // empty: taken at once
  };
  // The likely figure is a thousand times the typed one, since 1 g/cm³ is 1000 kg/m³. It comes
  // from the text as typed: 0.4 gives 400, though the box itself would round it up to 1. Ten is
  // the first figure taken without a question, and zero is not asked about because it means not
  // informed.
  const Caso casos[] = {{"0,75", "750 kg/m³?"}, {"0.4", "400 kg/m³?"}, {"9", "9000 kg/m³?"}, {"10", ""},
                        {"0", ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    MaterialDialog dialogo;
    dialogo.show();
    dialogo.activateWindow();
    // hasFocus() is true only in the active window, so the focus check further down needs this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    campo<QLineEdit>(dialogo, "Nome:")->setText("MDF 15 mm");
    auto* caixa = campo<QDoubleSpinBox>(dialogo, "Densidade:");
    caixa->setFocus();
    caixa->selectAll();
    QTest::keyClicks(caixa, QString::fromUtf8(c.digitado));
    QPushButton* ok = dialogo.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ok->click();
    QLabel* aviso = nullptr;
    // The question is found by its unit among the labels on view; the unit in the box itself
    // belongs to the spin box and is no label.
    for (QLabel* l : dialogo.findChildren<QLabel*>())
      if (l->isVisible() && l->text().contains(QStringLiteral("kg/m³"))) aviso = l;
    // The first character of an empty string is its terminator, so this branch takes the cases
    // with no question.
    if (!*c.provavel) {
      EXPECT_EQ(dialogo.result(), QDialog::Accepted);
      EXPECT_EQ(aviso, nullptr);
      continue;
    }
    EXPECT_NE(dialogo.result(), QDialog::Accepted);
    ASSERT_NE(aviso, nullptr);
    EXPECT_TRUE(aviso->text().contains(QString::fromUtf8(c.provavel))) << aviso->text().toStdString();
    EXPECT_TRUE(aviso->text().contains(QStringLiteral("g/cm³"))) << aviso->text().toStdString();
    // The cursor has to be in the box after the question, ready for the corrected figure.
    EXPECT_TRUE(caixa->hasFocus());
    // The figure it meant, typed over: taken at once.
    caixa->selectAll();
    QTest::keyClicks(caixa, QStringLiteral("750"));
    ok->click();
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_FALSE(aviso->isVisible());
    EXPECT_EQ(dialogo.material()->densidade_kg_m3, 750.0);
  }
}

TEST(MaterialDialog, MaterialDadoPreencheOsCampos) {
  MaterialDialog dialogo(nullptr, std::make_shared<Material>(Material{
                                      .nome = "Inox 304", .densidade_kg_m3 = 7900, .observacoes = "escovado", .id = 4}));
  EXPECT_EQ(campo<QLineEdit>(dialogo, "Nome:")->text(), "Inox 304");
  EXPECT_EQ(campo<QDoubleSpinBox>(dialogo, "Densidade:")->text(), "7900 kg/m³");
  // The given material has no cost, and it must come back without one rather than as zero.
  EXPECT_EQ(campo<QDoubleSpinBox>(dialogo, "Custo:")->text(), "não informado");
  const MaterialPtr m = dialogo.material();
  EXPECT_EQ(m->densidade_kg_m3, 7900.0);
  EXPECT_FALSE(m->custo_por_m2);
  EXPECT_EQ(m->observacoes, "escovado");
}

TEST(MaterialDialog, NomeEmBrancoFicaAbertoComAMensagem) {
  MaterialDialog dialogo;
  teste::recusa_nome_em_branco(dialogo, "Dê um nome ao material — \"MDF 15 mm\", \"Aço 1020 3 mm\". "
                                        "É por ele que você escolhe a chapa depois.");
  // The refusal leaves the dialog usable: the same one is accepted as soon as it has a name.
  campo<QLineEdit>(dialogo, "Nome:")->setText("MDF 15 mm");
  dialogo.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(dialogo.result(), QDialog::Accepted);
}

// Both lines under the fields, shown once the form is on the screen, show every line they
// fold onto at each text size and at 125 %, clear of the field under them: the name's when
// it is left blank, the density's when a figure in g/cm³ is taken for kg/m³.
TEST(MaterialDialog, AvisosCabemInteirosEmCadaTamanho) {
  // The body runs once per text size and scale, each time with a new dialog, moved to the given
  // screen before it is shown.
  teste::em_cada_tamanho_e_escala([](QScreen& tela, const char*) {
    MaterialDialog dialogo;
    teste::levar_para(dialogo, tela);
    dialogo.show();
    dialogo.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    QPushButton* ok = dialogo.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    const auto aviso_inteiro = [&](const QString& trecho, QWidget& abaixo) {
      // A label that appears or changes its text only posts a layout request. Delivering it here
      // makes the sizes below the final ones.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QLabel* aviso = nullptr;
      for (QLabel* l : dialogo.findChildren<QLabel*>())
        if (l->isVisible() && l->text().contains(trecho)) aviso = l;
      ASSERT_NE(aviso, nullptr) << trecho.toStdString();
      // heightForWidth() is the height the folded text needs at the present width; a smaller label
      // would cut off a line.
      EXPECT_GE(aviso->height(), aviso->heightForWidth(aviso->width())) << aviso->text().toStdString();
      // Both points are mapped to the dialog, so the label's bottom edge can be compared with the
      // top of the field under it.
      EXPECT_LE(aviso->mapTo(&dialogo, QPoint(0, aviso->height())).y(), abaixo.mapTo(&dialogo, QPoint(0, 0)).y());
      EXPECT_TRUE(dialogo.rect().contains(QRect(ok->mapTo(&dialogo, QPoint(0, 0)), ok->size())));
    };
    ok->click();
    // With the name blank this line appears first, between the name and the density, so the
    // density box is the one it must not cover.
    aviso_inteiro(QStringLiteral("Dê um nome"), *campo<QDoubleSpinBox>(dialogo, "Densidade:"));
    campo<QLineEdit>(dialogo, "Nome:")->setText("MDF 15 mm");
    auto* densidade = campo<QDoubleSpinBox>(dialogo, "Densidade:");
    densidade->setFocus();
    densidade->selectAll();
    QTest::keyClicks(densidade, QStringLiteral("0,75"));
    ok->click();
    aviso_inteiro(QString::fromUtf8("Então são 750 kg/m³?"), *campo<QDoubleSpinBox>(dialogo, "Custo:"));
  });
}

}  // namespace
}  // namespace ravelin
