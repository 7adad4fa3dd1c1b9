/*
 * Exercises the tool form and the tool library dialog through their real widgets: values are set,
 * buttons are clicked, and then the labels, the built Tool or the stored list are compared. The
 * form tests need no database, while the library tests share a ToolService over a temporary one
 * and check each action both in the dialog and through the service. Boxes that would stop a test
 * waiting for a person are handled by objects that must exist before the click that opens the box.
 */
#include "ui/tool_library.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "../services/banco_em_pasta.h"
#include "apoio.h"
#include "ui/guarda.h"

namespace ravelin {
namespace {

// Failure boxes of the guard are recorded instead of shown.
class FalhasAnotadas {
 public:
  // The hook installed here captures this, so the object has to stay in place while it is active.
  // The previous hook is kept for the destructor, which means nested recorders must end in reverse
  // order of creation.
  FalhasAnotadas() {
    anterior_ = definir_mostrar_falha(
        [this](QWidget*, const std::string& titulo, const std::string& texto) { vistas.push_back(titulo + ": " + texto); });
  }
  ~FalhasAnotadas() { definir_mostrar_falha(anterior_); }
  std::vector<std::string> vistas;

 private:
  MostrarFalha anterior_;
};

// The combo is searched by the stored integer and not by label or position, so reordering the
// items does not affect the tests. An absent unit gives index -1, which leaves the combo with
// nothing selected.
void escolher_unidade(FerramentaDialog& f, Unit u) { f.unidade->setCurrentIndex(f.unidade->findData(static_cast<int>(u))); }

void escolher_tipo(FerramentaDialog& f, ToolType t) { f.tipo->setCurrentIndex(f.tipo->findData(static_cast<int>(t))); }

// Searches the whole widget tree under the window and takes the first button whose text matches
// exactly, accents included. When none matches, the failure is recorded with the missing text and
// the result is null.
QPushButton* botao(QWidget& janela, const QString& texto) {
  for (auto* b : janela.findChildren<QPushButton*>())
    if (b->text() == texto) return b;
  ADD_FAILURE() << "sem o botão " << texto.toStdString();
  return nullptr;
}

TEST(FerramentaForm, CargaPorDenteAvisaSoForaDaFaixa) {
  struct Caso {
    double avanco, rpm;
    int cortes;
    const char* texto;
  };
  // The load is feed / (rpm * flutes): 2400 / (18000 * 2) = 0.067 and 300 / 18000 = 0.017. The
  // rows at 0.020 and 0.300 sit exactly on the limits and expect no warning, so both limits belong
  // to the accepted range.
  const Caso casos[] = {
      {2400, 18000, 2, "Carga por dente: <b>0.067 mm</b>"},
      {300, 18000, 1, "Carga por dente: <b>0.017 mm</b> — baixa: a ferramenta esfrega e esquenta"},
      {5400, 18000, 1, "Carga por dente: <b>0.300 mm</b>"},
      {360, 18000, 1, "Carga por dente: <b>0.020 mm</b>"},
      {6000, 18000, 1, "Carga por dente: <b>0.333 mm</b> — alta: risco de lascar a aresta"},
  };
  FerramentaDialog f;
  // One form serves the whole table, so a row without a warning also proves that the warning of
  // the row before it was removed. The label passes through mixed states between the three
  // setters; it is read after the last one.
  for (const Caso& c : casos) {
    f.avanco->setValue(c.avanco);
    f.rpm->setValue(c.rpm);
    f.numero_cortes->setValue(c.cortes);
    EXPECT_EQ(f.rotulo_calculo->text().toStdString(), c.texto) << c.avanco << " " << c.cortes;
  }
}

TEST(FerramentaForm, TrocaDeUnidadeMostraPolegadaEGuardaOMilimetroExato) {
  FerramentaDialog f;
  f.diametro->setValue(6.35);
  // 6.35 / 25.4 is exactly 0.25. The range is converted too: 100 mm becomes 3.9370 at four
  // decimals, hence the tolerance on the maximum, and the step becomes 1/64 of an inch.
  escolher_unidade(f, Unit::INCH);
  EXPECT_EQ(f.diametro->decimals(), 4);
  EXPECT_DOUBLE_EQ(f.diametro->value(), 0.25);
  EXPECT_NEAR(f.diametro->maximum(), 100 / 25.4, 1e-4);
  EXPECT_EQ(f.diametro->suffix(), "\"");
  EXPECT_DOUBLE_EQ(f.diametro->singleStep(), 0.015625);
  EXPECT_TRUE(f.rotulo_calculo->text().contains(QString::fromUtf8("<br>Diâmetro: 1/4\" (6,35 mm)")))
      << f.rotulo_calculo->text().toStdString();
  // The default shank is 0: no reading for it.
  EXPECT_FALSE(f.rotulo_calculo->text().contains("Haste"));

  escolher_unidade(f, Unit::MM);
  EXPECT_EQ(f.diametro->decimals(), 3);
  EXPECT_DOUBLE_EQ(f.diametro->value(), 6.35);
  EXPECT_DOUBLE_EQ(f.diametro->maximum(), 100.0);
  EXPECT_EQ(f.diametro->suffix(), " mm");
  EXPECT_EQ(f.comprimento_util->decimals(), 1);
  // Compared exactly, not approximately: a trip to inches and back must not leave rounding in the
  // millimetre value that gets stored.
  EXPECT_EQ(f.ferramenta().diametro_mm, 6.35);
  EXPECT_EQ(f.ferramenta().unidade, Unit::MM);
}

TEST(FerramentaForm, FerramentaEmPolegadaAbreConvertidaEFechaSemPerguntar) {
  // 0.875" is 22.225 mm, finer than the millimetre display of the cutting length.
  Tool imperial(ToolCampos{.nome = "Fresa 1 pol", .diametro_mm = 25.0, .diametro_haste_mm = 6.0,
                           .comprimento_util_mm = 22.225, .unidade = Unit::INCH});
  {
    // The display rounds 25 / 25.4 = 0.98425 to 0.9843, and converting that back would give
    // 25.0012 mm. The exact comparisons below therefore hold only if untouched fields return the
    // value they were opened with.
    FerramentaDialog f(nullptr, imperial);
    EXPECT_EQ(f.unidade->currentData().toInt(), static_cast<int>(Unit::INCH));
    EXPECT_EQ(f.diametro->text(), "0.9843\"");
    EXPECT_TRUE(f.rotulo_calculo->text().contains(QString::fromUtf8("Haste: 0,2362\" (6,00 mm)")));
    const Tool sem_mudar = f.ferramenta();
    EXPECT_EQ(sem_mudar.diametro_mm, 25.0);
    EXPECT_EQ(sem_mudar.diametro_haste_mm, 6.0);
    // Loading 22.225 through the one-decimal millimetre display first would cut it to 22.2, which
    // is about 0.874 inch. Getting 0.875 shows that the value reached the inch field without that
    // loss.
    EXPECT_DOUBLE_EQ(f.comprimento_util->value(), 0.875);
    EXPECT_EQ(sem_mudar.comprimento_util_mm, 22.225);
    EXPECT_EQ(sem_mudar.unidade, Unit::INCH);
    f.show();
    // No answer is prepared for a box here, since rounding done by the display must not count as
    // an edit.
    f.reject();
    EXPECT_FALSE(f.isVisible()) << "um formulário intocado fecha sem perguntar";
  }
  FerramentaDialog f(nullptr, imperial);
  // Once the user edits the field, the typed value wins over the remembered one: 1.0 inch becomes
  // 25.4 mm.
  f.diametro->setValue(1.0);
  EXPECT_DOUBLE_EQ(f.ferramenta().diametro_mm, 25.4);
}

TEST(FerramentaForm, AnguloSoNosTiposQueOUsamEMedidasZeroFicamAusentes) {
  FerramentaDialog f;
  // A child widget reports isVisible() as false while its window is hidden, so without show() the
  // checks on the angle row would say nothing about the tool type.
  f.show();
  EXPECT_FALSE(f.linha_angulo->isVisible());
  EXPECT_EQ(f.angulo->value(), 90.0);
  f.haste->setValue(0.0);
  const Tool reta = f.ferramenta();
  // The angle field holds 90 even while its row is hidden, yet the tool must carry no angle. Zero
  // in the shank or cutting length means not given, and becomes an empty optional instead of a
  // stored 0.
  EXPECT_FALSE(reta.angulo_v_graus);
  EXPECT_FALSE(reta.diametro_haste_mm);
  EXPECT_FALSE(reta.comprimento_util_mm);

  escolher_tipo(f, ToolType::V_BIT);
  EXPECT_TRUE(f.linha_angulo->isVisible());
  f.angulo->setValue(60.0);
  f.haste->setValue(6.0);
  const Tool v = f.ferramenta();
  EXPECT_EQ(v.angulo_v_graus, 60.0);
  EXPECT_EQ(v.diametro_haste_mm, 6.0);
}

TEST(FerramentaForm, NomeEmBrancoMostraALinhaDeErroSemCaixa) {
  // Declared before the form so that the recorder is still installed when the form is destroyed.
  FalhasAnotadas falhas;
  FerramentaDialog f;
  f.show();
  // Spaces alone count as no name. The form must stay open with the message inside it, and the
  // empty recorder at the end proves that no failure box was raised as well.
  f.nome->setText("   ");
  f.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.aviso_nome->isVisible());
  EXPECT_EQ(f.aviso_nome->text(),
            QString::fromUtf8("Dê um nome à ferramenta — \"Fresa 6 mm 2 cortes\", \"Bico 45 A\". É por ele que você a "
                              "escolhe no painel."));
  EXPECT_TRUE(falhas.vistas.empty());

  // The same form then accepts a valid name, so a refused attempt does not block the next one.
  f.nome->setText("Fresa 3 mm");
  f.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST(FerramentaForm, CancelarDepoisDeEditarPergunta) {
  FerramentaDialog f;
  f.show();
  f.nome->setText("Outra");
  {
    // Prepared before the click because the click handler runs synchronously. The inner scope ends
    // this answer before the next one is created, so the two never overlap.
    teste::RespostaDeCaixa resposta(QString("Continuar editando"));
    f.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_TRUE(resposta.atendida());
  }
  EXPECT_TRUE(f.isVisible());
  teste::RespostaDeCaixa resposta(QString("Descartar"));
  // Escape has to take the same path as the Cancel button, including the question about unsaved
  // edits.
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_TRUE(resposta.atendida());
  EXPECT_FALSE(f.isVisible());
}

class BibliotecaTeste : public teste::BancoEmPasta {
 protected:
  // Types that use an angle get 90 degrees, so the tests can ask for a V-bit without filling it
  // in. The tool is returned after salvar, so its id can be used to find the stored row again.
  Tool guardada(const char* nome, ToolType tipo, double diametro) {
    ToolCampos c{.nome = nome, .tipo = tipo, .diametro_mm = diametro};
    if (usa_angulo(tipo)) c.angulo_v_graus = 90.0;
    Tool t(c);
    servico->salvar(t);
    return t;
  }
  // Read from the service and not from the table, so it shows what was really stored. Sorting
  // keeps the comparisons independent of the order in which the service lists the tools.
  std::vector<std::string> nomes() {
    std::vector<std::string> out;
    for (const Tool& t : servico->listar()) out.push_back(t.nome);
    std::sort(out.begin(), out.end());
    return out;
  }

  // Built from banco of the base class, which is initialised before this member.
  std::shared_ptr<ToolService> servico = std::make_shared<ToolService>(banco);
};

TEST_F(BibliotecaTeste, RemoverApagaAFerramentaDaLinhaSelecionadaEmQualquerOrdem) {
  guardada("A", ToolType::TOPO_RETO, 8);
  guardada("B", ToolType::V_BIT, 3);
  guardada("C", ToolType::TOPO_ESFERICO, 6);
  BibliotecaFerramentasDialog biblioteca(nullptr, servico);
  // The tools were saved as A, B, C with diameters 8, 3 and 6, and this sort brings B to row 0.
  // Mapping the visible row to the saved order would remove A instead, which is what the test
  // guards against.
  biblioteca.tabela->sortByColumn(2, Qt::AscendingOrder);
  biblioteca.tabela->selectRow(0);
  ASSERT_EQ(biblioteca.tabela->item(0, 0)->text(), "B");
  ASSERT_EQ(biblioteca.selecionada()->nome, "B");

  teste::RespostaDeCaixa resposta(QMessageBox::Yes);
  botao(biblioteca, "Remover")->click();
  EXPECT_EQ(resposta.texto(), "Remover 'B' da biblioteca?");
  EXPECT_EQ(nomes(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(biblioteca.tabela->rowCount(), 2);
}

TEST_F(BibliotecaTeste, SemSelecaoEditarDuplicarERemoverNaoFazemNada) {
  guardada("A", ToolType::TOPO_RETO, 8);
  BibliotecaFerramentasDialog biblioteca(nullptr, servico);
  // Drops whatever selection opening the dialog may have left. No box is answered in this test, so
  // the three actions have to return without opening one.
  biblioteca.tabela->clearSelection();
  for (const char* acao : {"Duplicar", "Remover", "Editar"}) botao(biblioteca, acao)->click();
  EXPECT_EQ(nomes(), std::vector<std::string>{"A"});
}

TEST_F(BibliotecaTeste, DuplicarEEditarGravamESelecionamOResultado) {
  const Tool a = guardada("A", ToolType::TOPO_RETO, 8);
  guardada("B", ToolType::TOPO_RETO, 3);
  BibliotecaFerramentasDialog biblioteca(nullptr, servico);
  biblioteca.recarregar(a.id);
  botao(biblioteca, "Duplicar")->click();
  EXPECT_EQ(biblioteca.selecionada()->nome, "A (cópia)");
  EXPECT_FALSE(biblioteca.selecionada()->do_catalogo);

  // Duplicating moved the selection to the copy, so the original is selected again before it is
  // edited.
  biblioteca.recarregar(a.id);
  // The callback fills in the form while it is open, before OK is pressed. The cast makes the test
  // fail if the window that opened is some other box.
  teste::RespostaDeCaixa resposta(QString("OK"), [](QWidget& caixa) {
    auto* f = qobject_cast<FerramentaDialog*>(&caixa);
    ASSERT_TRUE(f);
    f->nome->setText("A renomeada");
  });
  botao(biblioteca, "Editar")->click();
  EXPECT_TRUE(resposta.atendida());
  // Editing must keep the id. Together with the list of three names, this shows that the tool was
  // updated in place and not saved as a second one.
  EXPECT_EQ(biblioteca.selecionada()->id, a.id);
  EXPECT_EQ(nomes(), (std::vector<std::string>{"A (cópia)", "A renomeada", "B"}));
}

TEST_F(BibliotecaTeste, RestaurarCatalogoRepoeSoOQueFalta) {
  servico->semear_padroes();
  guardada("Minha fresa", ToolType::TOPO_RETO, 5);
  BibliotecaFerramentasDialog biblioteca(nullptr, servico);
  {
    teste::RespostaDeCaixa resposta(QMessageBox::Ok);
    botao(biblioteca, QString::fromUtf8("Restaurar catálogo"))->click();
    EXPECT_EQ(resposta.titulo(), QString::fromUtf8("Catálogo de fábrica"));
    EXPECT_EQ(resposta.texto(), QString::fromUtf8("O catálogo de fábrica já está completo."));
  }
  // This snapshot is taken before the removals. It gives the loop a list that excluir does not
  // alter, and its size is the count expected after the restore.
  const auto todas = servico->listar();
  int apagadas = 0;
  // Removes two catalogue tools and leaves the user's own alone, so the message must count 2 and
  // the total must return to its earlier size with nothing duplicated.
  for (const Tool& t : todas)
    if (t.do_catalogo && apagadas < 2) {
      servico->excluir(*t.id);
      ++apagadas;
    }
  teste::RespostaDeCaixa resposta(QMessageBox::Ok);
  botao(biblioteca, QString::fromUtf8("Restaurar catálogo"))->click();
  EXPECT_EQ(resposta.texto(), QString::fromUtf8("2 ferramenta(s) reposta(s). As suas não foram alteradas."));
  EXPECT_EQ(servico->listar().size(), todas.size());
  EXPECT_EQ(biblioteca.tabela->rowCount(), static_cast<int>(todas.size()));
  EXPECT_TRUE(servico->buscar_por_nome("Minha fresa"));
}

}  // namespace
}  // namespace ravelin
