/*
 * Checks how the main window shows a nesting plan and keeps its views in step with it: a tab and
 * scene per sheet, the summary strip, the remnants dock, the parts table and the record of hand
 * edits. Nearly every test starts from the fixture's three-sheet plan, changes the plan or the
 * settings directly or sends the signal or click a user action would cause, then reads back texts,
 * marks and counts. Tab, scene and layout positions start at 0 while sheet numbers start at 1, so
 * scene 1 shows sheet 2. The hand-edit record holds sheet numbers, not positions.
 */
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QTextEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QAction>
#include <QUndoStack>

#include "apoio.h"
#include "main_window_apoio.h"
#include "ui/layout_view.h"
#include "ui/remnants_panel.h"
#include "ui/sketch_view.h"
#include "ui/start_screen.h"
#include "ui/widgets.h"

namespace ravelin {
namespace {

using teste::JanelaIsolada;
using teste::RespostaDeCaixa;

using teste::u8;

// Fixture that opens the window with a known plan. The parts enter the project in the order A, B,
// C, so their rows in the parts table are 0, 1 and 2, which the tests use as literals.
class MainWindowAbas : public JanelaIsolada {
 protected:
  // Three sheets of 1000 x 500: "A" twice on sheet 1, "B" on sheet 2 with room to spare,
  // sheet 3 nearly full so it has no remnant.
  MainWindow& com_plano() {
    MainWindow& j = abrir();
    a = j.projeto.add_part(peca("A", 200, 100, 2));
    b = j.projeto.add_part(peca("B", 300, 200, 1));
    c = j.projeto.add_part(peca("C", 990, 490, 1));
    NestingResult plano;
    for (int n = 1; n <= 3; ++n)
      plano.layouts.push_back(Layout{.sheet = Sheet::criar({.largura_mm = 1000, .altura_mm = 500}), .numero = n});
    // The last argument is the instance number, 0 when left out, so the two copies of A are
    // instances 0 and 1. They stand at y 10..110 and 200..300, clear of each other.
    plano.layouts[0].placements = {Placement(a, 10, 10), Placement(a, 10, 200, 0, 1)};
    plano.layouts[1].placements = {Placement(b, 10, 10)};
    plano.layouts[2].placements = {Placement(c, 5, 5)};
    // Plan and project take the same current settings, so the plan starts out matching the window
    // and a later preference change is the only difference the apply button can find.
    plano.config = j._config_atual();
    j.projeto.config = j._config_atual();
    j.projeto.result = plano;
    // The tabs are built from the project's own copy of the plan, not from the local one, which
    // ends with this function. Tests later edit that stored copy and expect the scenes to follow.
    j._montar_abas(*j.projeto.result);
    j._atualizar_tabelas();
    return j;
  }
  // Reads the tone of one cell of the summary strip. Only labels carrying the "tom" property
  // count, in child order, so the index skips captions. A label whose tone is an empty string
  // still counts, because the property is set.
  static QString tom(MainWindow& j, int celula) {
    QList<QLabel*> valores;
    for (QLabel* l : j.faixa->findChildren<QLabel*>())
      if (l->property("tom").isValid()) valores << l;
    return valores.at(celula)->property("tom").toString();
  }
  // Reassigned on each call of com_plano(), so a test that opens several windows must read them
  // after the call to get the records of the current project.
  PartPtr a, b, c;
};

// The sheet's context-menu entry for the contour: the part's list row is selected and the
// contour editor opens on that list entry.
TEST_F(MainWindowAbas, ContornoPedidoNaChapaAbreOEditorDaPecaDaLista) {
  MainWindow& j = com_plano();
  bool editor = false;
  // Armed before the signal goes out, because the flag is read as soon as the emit returns: by
  // then the editor must have been opened, seen and closed with Escape.
  RespostaDeCaixa fechar(Qt::Key_Escape, [&](QWidget& w) { editor = qobject_cast<EditorContornoDialog*>(&w) != nullptr; });
  emit j.cenas.at(1)->contorno_pedido(0);
  EXPECT_TRUE(editor);
  ASSERT_EQ(j.tabela_pecas->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(j.tabela_pecas->selectionModel()->selectedRows().front().row(), 1);
}

// A sheet's cutting program is built and drawn the first time its tab is shown with the layer
// on; the tabs nobody opened have none.
TEST_F(MainWindowAbas, OPercursoDeUmaChapaNasceQuandoSuaAbaAparece) {
  MainWindow& j = com_plano();
  auto com_percurso = [&](std::size_t i) { return !j.cenas.at(i)->itens_por_papel(PAPEL_PERCURSO).isEmpty(); };
  auto resumo = [&](std::size_t i) { return j.visualizacoes.at(i)->badge()->text(); };
  EXPECT_FALSE(com_percurso(0));
  j.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
  // The first tab's program may arrive after the window is exposed, so this waits up to ten
  // seconds while events run. The later tabs are checked straight after the click, with no wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return com_percurso(0); }, 10000));
  EXPECT_TRUE(resumo(0).contains(u8("corte "))) << resumo(0).toStdString();
  EXPECT_FALSE(com_percurso(1));
  EXPECT_FALSE(com_percurso(2));
  EXPECT_FALSE(resumo(2).contains(u8("corte ")));

  QTabBar* barra = j.abas->tabBar();
  // A real click on the tab bar takes the same route as the user, rather than setting the current
  // index from code.
  QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(1).center());
  ASSERT_EQ(j.abas->currentIndex(), 1);
  EXPECT_TRUE(com_percurso(1));
  EXPECT_TRUE(resumo(1).contains(u8("corte ")));
  EXPECT_FALSE(com_percurso(2));

  // Shown with the layer off, the sheet gets its program only when the layer comes back on.
  QAction* camada = j.acoes_exibicao.at("percurso");
  camada->trigger();
  ASSERT_FALSE(camada->isChecked());
  QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(2).center());
  ASSERT_EQ(j.abas->currentIndex(), 2);
  EXPECT_FALSE(com_percurso(2));
  camada->trigger();
  EXPECT_TRUE(com_percurso(2));
  // Being in the scene is not enough: the counts match only if every path item is also visible
  // once the layer is back on.
  EXPECT_EQ(j.cenas[2]->itens_visiveis(PAPEL_PERCURSO).size(), j.cenas[2]->itens_por_papel(PAPEL_PERCURSO).size());
  EXPECT_TRUE(resumo(2).contains(u8("corte ")));
}

TEST_F(MainWindowAbas, UmaAbaPorChapaComAproveitamentoESobras) {
  MainWindow& j = com_plano();
  ASSERT_EQ(j.abas->count(), 3);
  ASSERT_EQ(j.cenas.size(), 3u);
  EXPECT_FALSE(j.abas->isHidden());
  EXPECT_TRUE(j.vazio->isHidden());
  // B covers 300 x 200 of 1000 x 500, or 60000 / 500000 = 12%. C covers 485100 of 500000, 97.02%,
  // shown as 97%, and its tab has no remnant suffix at all.
  EXPECT_TRUE(j.abas->tabText(1).startsWith(u8("Chapa 2  (12%)  ·  "))) << j.abas->tabText(1).toStdString();
  EXPECT_TRUE(j.abas->tabText(1).endsWith(u8(" sobra(s)")));
  EXPECT_EQ(j.abas->tabText(2), u8("Chapa 3  (97%)"));
  ASSERT_FALSE(j.sobras_detectadas.empty());
  EXPECT_TRUE(j.dock_sobras->windowTitle().startsWith(u8("Sobras aproveitáveis (%1 · ").arg(j.sobras_detectadas.size())));
  EXPECT_TRUE(j.dock_sobras->windowTitle().endsWith(u8(" m²)")));
  EXPECT_FALSE(j.faixa->isHidden());
}

// The remnants dock counts its remnants in its title; the View menu's entry keeps its own
// text and letter, and still shows and hides the dock.
TEST_F(MainWindowAbas, EntradaDoPainelDeSobrasGuardaOProprioTexto) {
  MainWindow& j = com_plano();
  j.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
  // Guards the test itself: if the dock title were still the plain text, the menu entry could copy
  // it and the comparison below would prove nothing.
  ASSERT_NE(j.dock_sobras->windowTitle(), u8("Sobras aproveitáveis"));
  QMenu* paineis = nullptr;
  for (QAction* menu : j.menuBar()->actions())
    if (menu->text() == u8("E&xibir"))
      for (QAction* a : menu->menu()->actions())
        if (a->menu() && a->text() == u8("Pai&néis")) paineis = a->menu();
  ASSERT_NE(paineis, nullptr);
  QStringList textos;
  for (QAction* a : paineis->actions()) textos << a->text();
  EXPECT_EQ(textos, (QStringList{u8("&Projeto"), u8("&Relatório de aproveitamento"), u8("&Sobras aproveitáveis")}));
  QAction* sobras = paineis->actions().at(2);
  sobras->trigger();
  EXPECT_TRUE(j.dock_sobras->isHidden());
  sobras->trigger();
  EXPECT_FALSE(j.dock_sobras->isHidden());
  EXPECT_EQ(sobras->text(), u8("&Sobras aproveitáveis"));
}

TEST_F(MainWindowAbas, RemontarLimpaDesfazerAjustesESobrasGuardadas) {
  MainWindow& j = com_plano();
  // The undo stack takes ownership of the command, so nothing here deletes it.
  j.desfazer->push(new QUndoCommand(u8("mover")));
  j._ajustes_manuais = {1, 2};
  j._sobras_guardadas = true;
  j._montar_abas(*j.projeto.result);
  EXPECT_EQ(j.desfazer->count(), 0);
  EXPECT_TRUE(j._ajustes_manuais.empty());
  EXPECT_FALSE(j._sobras_guardadas);
  EXPECT_EQ(j.abas->count(), 3);
}

// An edit re-checks its own sheet only; the mark stays on the sheet after the fault is gone.
TEST_F(MainWindowAbas, EdicaoConfereSoASuaChapa) {
  MainWindow& j = com_plano();
  Layout& um = j.projeto.result->layouts[0];
  // The second A now spans y 20..120 over the first at 10..110. No layout_alterado is emitted for
  // this sheet, so its tab must stay unmarked until a check covers all sheets.
  um.placements[1].y_mm = 20;  // over the first, but nobody says so
  j.cenas[0]->atualizar_pecas();
  j.projeto.result->layouts[1].placements.push_back(Placement(b, 20, 20, 0, 1));
  j.cenas[1]->atualizar_pecas();
  emit j.cenas[1]->layout_alterado();
  EXPECT_TRUE(j.abas->tabText(1).endsWith(u8("  !")));
  EXPECT_FALSE(j.abas->tabText(0).endsWith(u8("  !")));
  // Scene 1 is recorded as sheet number 2.
  EXPECT_EQ(j._ajustes_manuais, (std::set<int>{2}));

  j.projeto.result->layouts[1].placements.pop_back();
  j.cenas[1]->atualizar_pecas();
  emit j.cenas[1]->layout_alterado();
  EXPECT_FALSE(j.abas->tabText(1).endsWith(u8("  !")));
  EXPECT_EQ(j._ajustes_manuais, (std::set<int>{2}));

  // Derived-only changes re-check every sheet, and record none as edited by hand.
  j._ajustes_manuais.clear();
  // This check goes over all sheets, so the overlap left on sheet 1 finally shows in its tab.
  j._layout_editado();
  EXPECT_TRUE(j.abas->tabText(0).endsWith(u8("  !")));
  EXPECT_TRUE(j._ajustes_manuais.empty());
}

TEST_F(MainWindowAbas, PecaSoltaNaChapaDescontaAsQueFaltam) {
  struct Caso {
    int faltando;
    QString mensagem;
    bool fica_entrada;
  };
  // Dropping one B uses up one missing unit: 3 leaves 2 and the entry stays, while 1 leaves 0, so
  // the entry is removed and the message no longer mentions missing units.
  for (const Caso& caso : {Caso{3, u8("'B' posicionada à mão na chapa 2. Faltam 2 unidade(s) dela fora do plano."), true},
                           Caso{1, u8("'B' posicionada à mão na chapa 2."), false}}) {
    MainWindow& j = com_plano();
    j.projeto.result->nao_posicionadas = {UnplacedPart{.part = b, .quantidade = caso.faltando}};
    // Row 1 is B. The point 700, 300 is well away from the B already at x 10..310, y 10..210.
    j._peca_solta_na_chapa(j.cenas[1], 1, 700, 300);
    EXPECT_EQ(j.projeto.result->layouts[1].placements.size(), 2u);
    EXPECT_EQ(j.statusBar()->currentMessage(), caso.mensagem);
    ASSERT_EQ(j.projeto.result->nao_posicionadas.size(), caso.fica_entrada ? 1u : 0u);
    if (caso.fica_entrada) {
      EXPECT_EQ(j.projeto.result->nao_posicionadas[0].quantidade, 2);
    }
    EXPECT_EQ(j._ajustes_manuais, (std::set<int>{2}));
    janela.reset();
  }
}

TEST_F(MainWindowAbas, LinhaForaDaListaOuLugarTomadoNaoMudaNada) {
  MainWindow& j = com_plano();
  // The list has rows 0 to 2, so row 7 names no part and the drop must be ignored.
  j._peca_solta_na_chapa(j.cenas[1], 7, 700, 300);
  j._peca_solta_na_chapa(j.cenas[2], 1, 500, 250);  // sheet 3 is full
  EXPECT_EQ(j.projeto.result->layouts[1].placements.size(), 1u);
  EXPECT_EQ(j.projeto.result->layouts[2].placements.size(), 1u);
  EXPECT_TRUE(j._ajustes_manuais.empty());
}

TEST_F(MainWindowAbas, InstanciaNovaDepoisDaMaior) {
  MainWindow& j = com_plano();
  EXPECT_EQ(j._proxima_instancia(*b), 1);
  j.projeto.result->layouts[0].placements = {Placement(a, 10, 10), Placement(a, 10, 200, 0, 2)};
  j.projeto.result->layouts[1].placements.push_back(Placement(a, 400, 10, 0, 3));
  // The next instance is the highest in the whole plan plus one. A has 0 and 2 on sheet 1 and 3 on
  // sheet 2, giving 4. Counting placements would give 3, a number already taken, and filling the
  // gap would give 1. A part with no placement starts at 0.
  EXPECT_EQ(j._proxima_instancia(*a), 4);
  EXPECT_EQ(j._proxima_instancia(*peca("Nova")), 0);
}

TEST_F(MainWindowAbas, FaixaSegueOPlanoVivo) {
  struct Caso {
    double altura_c;  // sets the yield of the plan's only sheet
    QString valor;
    QString tom;
  };
  // The two cases sit on either side of the tone limit: 1000 x 350 on a 1000 x 500 sheet is 70.0%
  // and gets "ok", while 349.5 gives 69.9% and an empty tone.
  for (const Caso& caso : {Caso{350, u8("70.0 %"), u8("ok")}, Caso{349.5, u8("69.9 %"), QString()}}) {
    MainWindow& j = abrir();
    const PartPtr p = j.projeto.add_part(peca("C", 1000, caso.altura_c));
    NestingResult plano;
    plano.layouts.push_back(Layout{.sheet = Sheet::criar({.largura_mm = 1000, .altura_mm = 500})});
    plano.layouts[0].placements = {Placement(p, 0, 0)};
    plano.config = j._config_atual();
    j.projeto.result = plano;
    // A minimum of 1e9 mm² is far above the sheet's 500000 mm², so even the free strip beside C is
    // too small to count.
    j.preferencias.area_minima_sobra_mm2 = 1e9;  // no remnant counts
    j.projeto.config = j.preferencias.config_nesting(j.spin_kerf->value());
    j._montar_abas(*j.projeto.result);
    EXPECT_EQ(j.faixa->findChildren<QLabel*>().size() > 4, true);
    EXPECT_EQ(tom(j, 0), caso.tom) << caso.valor.toStdString();
    EXPECT_EQ(tom(j, 3), u8("neutro"));
    EXPECT_TRUE(j.sobras_detectadas.empty());
    EXPECT_EQ(j.dock_sobras->windowTitle(), u8("Sobras aproveitáveis"));
    bool achou_valor = false, achou_nenhuma = false;
    for (QLabel* l : j.faixa->findChildren<QLabel*>()) {
      achou_valor |= l->text() == caso.valor;
      achou_nenhuma |= l->text() == u8("nenhuma");
    }
    EXPECT_TRUE(achou_valor) << caso.valor.toStdString();
    EXPECT_TRUE(achou_nenhuma);
    janela.reset();
  }
}

TEST_F(MainWindowAbas, SelecaoEDuploCliqueLevamALinhaDaPeca) {
  MainWindow& j = com_plano();
  j.statusBar()->showMessage(u8("antes"));
  // The signal carries the position in the sheet's placements, not the table row: placement 0 of
  // sheet 2 is B, which is row 1.
  emit j.cenas[1]->peca_selecionada(0);
  ASSERT_EQ(_linhas_selecionadas(*j.tabela_pecas), (std::vector<int>{1}));
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("antes"));

  // A plan read back from the store holds new records: the name links them.
  EXPECT_EQ(j._linha_da_peca(peca("C")), 2);
  EXPECT_EQ(j._linha_da_peca(peca("Outra")), std::nullopt);

  // B leaves the parts list while the plan still places it. The double click then finds no row,
  // and no form may open.
  j.projeto.parts.erase(j.projeto.parts.begin() + 1);
  j._atualizar_tabelas();
  RespostaDeCaixa formulario(QMessageBox::Cancel);
  emit j.cenas[1]->peca_duplo_clique(0);
  EXPECT_FALSE(formulario.atendida());
}

TEST_F(MainWindowAbas, PainelDeSobrasPedeAChapaEGuardaAvisa) {
  MainWindow& j = com_plano();
  // The panel asks by sheet number, so 3 must open the tab at index 2.
  emit j.painel_sobras->chapa_solicitada(3);
  EXPECT_EQ(j.abas->currentIndex(), 2);
  emit j.painel_sobras->sobras_cadastradas(2);
  EXPECT_TRUE(j._sobras_guardadas);
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("2 sobra(s) guardada(s) na biblioteca."));
}

TEST_F(MainWindowAbas, AplicarMudancasSemRecalcularOuPedindoPlanoNovo) {
  MainWindow& j = com_plano();
  const double x_antes = j.projeto.result->layouts[1].placements[0].x_mm;
  const int sobras_antes = static_cast<int>(j.cenas[1]->sobras().size());
  ASSERT_GT(sobras_antes, 0);
  // This setting only decides which free areas count as remnants, so it can be applied to the
  // existing plan without moving a part.
  j.preferencias.area_minima_sobra_mm2 = 1e9;
  j._atualizar_botao_aplicar();
  ASSERT_TRUE(j.botao_aplicar->isEnabled());
  QTest::mouseClick(j.botao_aplicar, Qt::LeftButton);
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("Aplicado sem recalcular: %1. As peças não se mexeram.")
                                                 .arg(qtexto(rotulo_do_campo("area_minima_sobra_mm2"))));
  EXPECT_EQ(j.projeto.result->layouts[1].placements[0].x_mm, x_antes);
  EXPECT_TRUE(j.cenas[1]->sobras().empty());
  EXPECT_TRUE(j.sobras_detectadas.empty());
  EXPECT_EQ(j.projeto.result->config->area_minima_sobra_mm2, 1e9);
  EXPECT_FALSE(j.botao_aplicar->isEnabled());
  EXPECT_TRUE(j._ajustes_manuais.empty());

  // Kerf needs a new plan and the minimum side does not. Since both are pending, neither is
  // applied on its own. The spin box change must itself enable the button, as a disabled one would
  // ignore the click and no box would appear.
  j.spin_kerf->setValue(1.5);
  j.preferencias.lado_minimo_sobra_mm += 10;
  RespostaDeCaixa caixa(u8("Deixar como está"), [](QWidget& w) {
    auto& mb = static_cast<QMessageBox&>(w);
    EXPECT_EQ(mb.icon(), QMessageBox::Question);
    EXPECT_EQ(mb.defaultButton()->text(), u8("Deixar como está"));
  });
  QTest::mouseClick(j.botao_aplicar, Qt::LeftButton);
  ASSERT_TRUE(caixa.atendida());
  EXPECT_EQ(caixa.titulo(), u8("Estas mudanças pedem um plano novo"));
  EXPECT_EQ(caixa.texto(),
            u8("Estes ajustes mudam onde cada peça fica na chapa, então o plano atual não vale para eles:\n• Kerf\n\n"
               "Os outros caberiam sem recalcular, mas não dá para separar: %1.")
                .arg(qtexto(rotulo_do_campo("lado_minimo_sobra_mm"))));
  EXPECT_NE(j.projeto.result->config->kerf_mm, 1.5);
  // No worker means that declining the box started no calculation.
  EXPECT_TRUE(j.worker.isNull());
}

TEST_F(MainWindowAbas, ProjetoAdotadoComPlanoMostraAsAbas) {
  MainWindow& j = com_plano();
  Project outro;
  outro.nome = "Outro";
  outro.parts = {peca("D")};
  NestingResult plano;
  plano.layouts.push_back(Layout{.sheet = Sheet::criar({.largura_mm = 800, .altura_mm = 400})});
  plano.layouts[0].placements = {Placement(outro.parts[0], 0, 0)};
  outro.result = plano;
  j._adotar_projeto(std::move(outro));
  ASSERT_EQ(j.abas->count(), 1);
  EXPECT_EQ(j.cenas[0]->layout_dados().placements[0].part->nome, "D");
  // The report text is filled in after the project is adopted, so the test lets events run until
  // it appears.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !j.texto_relatorio->toPlainText().isEmpty(); }, 10000));
  // A project without a result must also clear what the previous plan left behind, hiding both the
  // tabs and the strip.
  j._adotar_projeto(Project{});
  EXPECT_EQ(j.abas->count(), 0);
  EXPECT_TRUE(j.abas->isHidden());
  EXPECT_TRUE(j.faixa->isHidden());
}

}  // namespace
}  // namespace ravelin
