/*
 * Drives the main window's menu entries for machines, materials, tools, leftovers, drawing,
 * simulation and help, and checks what reaches the panel, the project and the store. A test opens
 * the window, sets up a RespostaDeCaixa for the dialog it expects, triggers the entry found by its
 * text, and then reads the outcome. The answer has to exist before the trigger, because its result
 * is read as soon as trigger() returns. Failures are provoked with an invalid record or with an
 * SQL trigger that refuses inserts.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "apoio.h"
#include "campos.h"
#include "main_window_apoio.h"
#include "core/concatenar.h"
#include "ui/widgets.h"
#include "services/services.h"
#include "ui/dialogs.h"
#include "ui/layout_view.h"
#include "ui/linear_window.h"
#include "ui/remnants_panel.h"
#include "ui/simulation_view.h"
#include "ui/sketch_view.h"

namespace ravelin {
namespace {

using teste::JanelaIsolada;
using teste::RespostaDeCaixa;

using teste::u8;

class MainWindowCadastros : public JanelaIsolada {
 protected:
  // The text is compared whole, with the "&" of the mnemonic and the final dots, so a renamed menu
  // entry must be renamed here too. Callers use the result at once; a miss is reported with the
  // text that was sought.
  static QAction* entrada(MainWindow& j, const char* texto) {
    for (QAction* a : j.findChildren<QAction*>())
      if (a->text() == u8(texto)) return a;
    ADD_FAILURE() << texto;
    return nullptr;
  }
  static QStringList itens(const QComboBox& combo) {
    QStringList t;
    for (int i = 0; i < combo.count(); ++i) t << combo.itemText(i);
    return t;
  }
};

// Cadastros ▸ Máquinas: the machine form; the machine it gives joins the panel's list.
TEST_F(MainWindowCadastros, MaquinaNovaPeloMenuEntraNoPainel) {
  MainWindow& j = abrir();
  const int antes = j.combo_maquina->count();
  RespostaDeCaixa forma(QMessageBox::Ok, [](QWidget& w) {
    ASSERT_TRUE(qobject_cast<MaquinaDialog*>(&w)) << w.metaObject()->className();
    teste::campo<QLineEdit>(w, u8("Nome:"))->setText(u8("Laser da oficina 2"));
  });
  entrada(j, "Má&quinas...")->trigger();
  ASSERT_TRUE(forma.atendida());
  EXPECT_EQ(j.combo_maquina->count(), antes + 1);
  // Only the start is compared, so the list entry may go on after the name.
  EXPECT_GE(j.combo_maquina->findText(u8("Laser da oficina 2"), Qt::MatchStartsWith), 0);
}

// Ferramentas ▸ Corte linear: the bar window opens over the main window with its preferences.
TEST_F(MainWindowCadastros, CorteLinearAbreSobreAJanela) {
  MainWindow& j = abrir();
  bool aberta = false;
  // `aberta` stays false if no dialog comes up, if it is of another type, or if its parent is not
  // the main window.
  RespostaDeCaixa janela_de_barras(Qt::Key_Escape, [&](QWidget& w) {
    aberta = qobject_cast<CorteLinearDialog*>(&w) && w.parentWidget() == &j;
  });
  entrada(j, "Corte &linear (barras e perfis)...")->trigger();
  EXPECT_TRUE(aberta);
  EXPECT_EQ(j.projeto.parts.size(), 0u);
}

// The cases share one window and one store, so their order counts: the first finds everything
// registered, and the second deletes one machine and one sheet size from that state.
TEST_F(MainWindowCadastros, PadroesIniciaisCriamSoOQueFalta) {
  MainWindow& j = abrir();
  struct Caso {
    const char* nome;
    const char* antes;  // SQL run first
    const char* texto;
  };
  const Caso casos[] = {
      {"tudo cadastrado", "", "0 máquina(s) e 0 medida(s) de chapa cadastradas."},
      {"uma maquina e uma medida apagadas",
       "DELETE FROM linha_de_corte; DELETE FROM maquina WHERE id_maquina = (SELECT max(id_maquina) FROM maquina);"
       "DELETE FROM chapa WHERE id_chapa = (SELECT max(id_chapa) FROM chapa);",
       "1 máquina(s) e 1 medida(s) de chapa cadastradas."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The SQL goes behind the window's back, so the window is refreshed before the panel's entries
    // are counted below.
    if (*c.antes) {
      executar(c.antes);
      j._atualizar_tabelas();
    }
    const auto maquinas = quantas("maquina");
    const int no_painel = j.combo_maquina->count();
    RespostaDeCaixa caixa(QMessageBox::Ok);
    entrada(j, "Cadastrar &padrões iniciais")->trigger();
    ASSERT_TRUE(caixa.atendida());
    EXPECT_EQ(caixa.titulo(), u8("Cadastros"));
    EXPECT_EQ(caixa.texto(), u8(c.texto) + u8("\n\nAs medidas entram com estoque zero — informe a quantidade que "
                                                 "você tem para elas entrarem na otimização."));
    EXPECT_EQ(quantas("maquina"), 8);
    // The panel grows by just the machines that were absent: 8 - 8 = 0 in the first case, 8 - 7 =
    // 1 in the second.
    EXPECT_EQ(j.combo_maquina->count(), no_painel + (8 - maquinas));
    EXPECT_EQ(quantas("chapa", "quantidade_estoque <> 0"), 0);
  }
}

TEST_F(MainWindowCadastros, MaquinaNovaEntraNoPainelERecusadaNaoGravaNada) {
  MainWindow& j = abrir();
  const int antes = j.combo_maquina->count();
  auto nova = std::make_shared<Machine>(Machine{.nome = "Laser da oficina", .fabricante = "Casa"});
  j._guardar_maquina_nova(nova);
  EXPECT_EQ(j.combo_maquina->count(), antes + 1);
  EXPECT_TRUE(itens(*j.combo_maquina).contains(qtexto(nova->descricao())));

  RespostaDeCaixa erro(QMessageBox::Ok);
  // An empty name is what gets this machine refused.
  j._guardar_maquina_nova(std::make_shared<Machine>(Machine{.nome = ""}));
  ASSERT_TRUE(erro.atendida());
  EXPECT_EQ(erro.titulo(), u8("A máquina não foi cadastrada"));
  EXPECT_EQ(erro.texto(), u8("Nada foi gravado."));
  // The 8 machines a fresh store starts with plus the one saved above; the refused one adds no
  // row.
  EXPECT_EQ(quantas("maquina"), 9);
  EXPECT_EQ(j.combo_maquina->count(), antes + 1);
}

TEST_F(MainWindowCadastros, MaterialDoDialogoEhGravadoEFalhaDoBancoAvisa) {
  MainWindow& j = abrir();
  const auto antes = quantas("material");
  {
    // The inner block ends this answer before the next pair is set up, so it cannot take part in
    // the second opening.
    RespostaDeCaixa dialogo(QMessageBox::Ok, [](QWidget& w) { w.findChild<QLineEdit*>()->setText(u8("Cortiça")); });
    entrada(j, "&Materiais...")->trigger();
    ASSERT_TRUE(dialogo.atendida());
  }
  EXPECT_EQ(quantas("material"), antes + 1);
  EXPECT_EQ(quantas("material", "nome = 'Cortiça'"), 1);

  // From here the database itself refuses the row, so the failure comes after the dialog was
  // accepted with a filled-in name.
  recusar_insercao("material");
  // Two answers wait for a single trigger: one fills in the name dialog, the other closes the
  // error box that follows it.
  RespostaDeCaixa dialogo(QMessageBox::Ok, [](QWidget& w) { w.findChild<QLineEdit*>()->setText(u8("Feltro")); });
  RespostaDeCaixa erro(QMessageBox::Ok);
  entrada(j, "&Materiais...")->trigger();
  ASSERT_TRUE(erro.atendida());
  EXPECT_EQ(erro.titulo(), u8("O material não foi cadastrado"));
  EXPECT_EQ(erro.texto(), u8("Nada foi gravado."));
  EXPECT_EQ(quantas("material"), antes + 1);
}

TEST_F(MainWindowCadastros, FerramentaNovaDaBibliotecaPodeSerEscolhida) {
  MainWindow& j = abrir();
  const int antes = j.combo_ferramenta->count();
  Tool nova(ToolCampos{.nome = "Fresa da casa", .diametro_mm = 5});
  // The tool is saved while the library is open, and the library is then closed with Escape. The
  // panel's list must pick it up even though nothing was accepted.
  RespostaDeCaixa biblioteca(Qt::Key_Escape, [&](QWidget&) { j.ferramentas->salvar(nova); });
  entrada(j, "&Ferramentas...")->trigger();
  ASSERT_TRUE(biblioteca.atendida());
  EXPECT_EQ(j.combo_ferramenta->count(), antes + 1);
  EXPECT_TRUE(itens(*j.combo_ferramenta).contains(qtexto(nova.descricao())));
}

TEST_F(MainWindowCadastros, SobraEscolhidaEntraNasChapasDoProjeto) {
  MainWindow& j = abrir();
  // The height has a fraction on purpose: the sheet table shows 410.5 as 410, while the status bar
  // message keeps 410.5.
  j.chapas->salvar(Sheet::criar({.largura_mm = 640, .altura_mm = 410.5, .espessura_mm = 15, .quantidade = 1,
                                 .eh_sobra = true}));
  RespostaDeCaixa biblioteca(u8("Usar no projeto"), [](QWidget& w) {
    auto& d = dynamic_cast<BibliotecaSobrasDialog&>(w);
    d.tabela().selectRow(0);
  });
  entrada(j, "&Biblioteca de sobras...")->trigger();
  ASSERT_TRUE(biblioteca.atendida());
  ASSERT_EQ(j.projeto.sheets.size(), 1u);
  EXPECT_TRUE(j.projeto.sheets[0]->eh_sobra);
  EXPECT_EQ(j.tabela_chapas->item(0, 0)->text(), u8("640 x 410 (sobra)"));
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("Sobra 640 × 410.5 mm adicionada ao projeto."));

  // Leaving the library without choosing adds nothing, so the project still has the one sheet from
  // before.
  RespostaDeCaixa fechar(Qt::Key_Escape);
  entrada(j, "&Biblioteca de sobras...")->trigger();
  EXPECT_TRUE(fechar.atendida());
  EXPECT_EQ(j.projeto.sheets.size(), 1u);
}

TEST_F(MainWindowCadastros, SimularOCorteDaAbaAtual) {
  MainWindow& j = abrir();
  j.combo_maquina->setCurrentIndex(1);
  std::vector<Layout> folhas;
  for (int n = 1; n <= 3; ++n) {
    Layout l{.sheet = Sheet::criar({.largura_mm = 1000, .altura_mm = 500}), .numero = n};
    l.placements.emplace_back(peca(concatenar("P", std::to_string(n))), 10.0, 10.0);
    folhas.push_back(l);
  }
  // dar_plano supplies a plan with the panel's current configuration; its single empty sheet is
  // then replaced by the three numbered ones.
  dar_plano(j);
  j.projeto.result->layouts = folhas;
  std::vector<std::unique_ptr<LayoutScene>> cenas;
  // The scenes are built over the plan's own layouts, not over `folhas`, and after the assignment,
  // since replacing the vector later would leave them on dead elements. `cenas` owns them, and the
  // window gets plain pointers.
  for (Layout& l : j.projeto.result->layouts) {
    cenas.push_back(std::make_unique<LayoutScene>(l));
    j.cenas.push_back(cenas.back().get());
    j.abas->addTab(new QWidget, u8("Chapa %1").arg(l.numero));
  }
  // Plan, scenes and tabs were put in by hand, so the window is told to work out again which
  // actions are available.
  j._atualizar_disponibilidade();
  QAction* simular = entrada(j, "&Simular corte da chapa...");
  EXPECT_EQ(simular->shortcut(), QKeySequence(u8("F6")));

  // The first tab added is already current, so starting at 1 and ending at 0 makes every step a
  // real change of tab. Tab 2, for instance, must open the simulation of sheet 3.
  for (int aba : {1, 2, 0}) {
    SCOPED_TRACE(aba);
    j.abas->setCurrentIndex(aba);
    RespostaDeCaixa janela_simulacao(Qt::Key_Escape);
    simular->trigger();
    ASSERT_TRUE(janela_simulacao.atendida());
    EXPECT_EQ(janela_simulacao.titulo(), u8("Simulação de corte — chapa %1").arg(aba + 1));
  }
  // The local `cenas` destroys the scenes when the test body ends, but the window lives until
  // TearDown; without this it would hold dangling pointers.
  j.cenas.clear();
}

TEST_F(MainWindowCadastros, DesenhoEContornoChegamNaLista) {
  MainWindow& j = abrir();
  {
    RespostaDeCaixa desenho(Qt::Key_Escape, [](QWidget& w) {
      auto& d = dynamic_cast<SketchDialog&>(w);
      // Two parts come out of a single opening: each signal adds a row while the dialog is still
      // up.
      emit d.peca_criada(Part::retangular("Tampa", 300, 200));
      emit d.peca_criada(Part::retangular("Fundo", 300, 100));
    });
    entrada(j, "&Desenhar peça...")->trigger();
    ASSERT_TRUE(desenho.atendida());
  }
  ASSERT_EQ(j.tabela_pecas->rowCount(), 2);
  EXPECT_EQ(j.tabela_pecas->item(1, 0)->text(), u8("Fundo"));

  // With no row selected the click must only leave a message, so no dialog answer is set up for
  // it.
  QTest::mouseClick(j.botao_editar_contorno, Qt::LeftButton);
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("Selecione uma peça na lista para redesenhar o contorno."));

  j.tabela_pecas->selectRow(1);
  const PartPtr antes = j.projeto.parts[1];
  const PartPtr nova = Part::retangular("Fundo", 280, 90);
  RespostaDeCaixa editor(Qt::Key_Escape, [&](QWidget& w) {
    auto& d = dynamic_cast<EditorContornoDialog&>(w);
    // The signal carries the old part and its replacement. The pointer comparison below checks
    // that the new one took the old one's place, at index 1, instead of being appended.
    emit d.aplicado(antes, nova);
  });
  QTest::mouseClick(j.botao_editar_contorno, Qt::LeftButton);
  ASSERT_TRUE(editor.atendida());
  EXPECT_EQ(j.projeto.parts[1], nova);
  EXPECT_EQ(j.tabela_pecas->item(1, 1)->text(), u8("280.0"));
}

TEST_F(MainWindowCadastros, AjudaEFita) {
  MainWindow& j = abrir();
  {
    RespostaDeCaixa manual(QMessageBox::Ok);
    entrada(j, "&Manual do usuário")->trigger();
    ASSERT_TRUE(manual.atendida());
    EXPECT_EQ(manual.titulo(), u8("Manual do usuário"));
    EXPECT_EQ(manual.texto(), u8("O manual não foi instalado junto com o programa."));
    // With no manual installed, the desktop must not be asked for anything.
    EXPECT_TRUE(pedidos.empty());
  }
  {
    QString informativo;
    RespostaDeCaixa sobre(QMessageBox::Ok, [&](QWidget& w) {
      // The text is copied while the box is still open, for the checks made after it closes.
      informativo = static_cast<QMessageBox&>(w).text();
      EXPECT_FALSE(static_cast<QMessageBox&>(w).iconPixmap().isNull());
      EXPECT_EQ(static_cast<QMessageBox&>(w).iconPixmap().height(), 96);
    });
    entrada(j, "&Sobre")->trigger();
    ASSERT_TRUE(sobre.atendida());
    EXPECT_EQ(sobre.titulo(), u8("Sobre o Ravelin"));
    EXPECT_TRUE(informativo.startsWith(u8("<h3>Ravelin 0.3.0</h3>")));
    EXPECT_TRUE(informativo.contains(u8("com exportação universal para CNC, laser, plasma, roteador e jato d'água.")));
  }
  entrada(j, "Calculadora de fita de &bordo...")->trigger();
  EXPECT_EQ(j.statusBar()->currentMessage(),
            u8("Cadastre as peças antes: a fita é calculada sobre a lista de corte."));
  // The part goes straight into the project with no table refresh, so the calculator must go by
  // the project's list.
  j.projeto.add_part(peca("Porta"));
  RespostaDeCaixa fita(Qt::Key_Escape);
  entrada(j, "Calculadora de fita de &bordo...")->trigger();
  EXPECT_TRUE(fita.atendida());
}

}  // namespace
}  // namespace ravelin
