/*
 * Drives the main window through its part and sheet lists and its cutting panel, then checks the
 * table cells, messages, project and store that result. Tests usually fill `projeto` directly and
 * call `_atualizar_tabelas()`, because adding to the project does not by itself redraw the tables.
 * User actions go through clicks, keys or the widgets' own setters, so the window's handlers run
 * as they do in use. Where a dialog is to open, a `RespostaDeCaixa` is created before the action:
 * by the time the action returns, the dialog has been answered and the test reads what it showed.
 * The second fixture picks machines and tools by their place in the service lists, which the
 * combos follow one entry later.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

#include "apoio.h"
#include "sobras_apoio.h"
#include "core/concatenar.h"
#include "core/log.h"
#include "main_window_apoio.h"
#include "services/services.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {
namespace {

using teste::JanelaIsolada;
using teste::RespostaDeCaixa;

using teste::u8;

class MainWindowListas : public JanelaIsolada {
 protected:
  // Opens the window with parts P1 to Pn, where part i + 1 is 100 + i wide, 50 high and has
  // quantity i + 1. With n = 3 that gives 3 kinds and 1 + 2 + 3 = 6 pieces, the totals the summary
  // label is checked against. The project is not marked as saved afterwards.
  MainWindow& com_pecas(int n) {
    MainWindow& j = abrir();
    for (int i = 0; i < n; ++i) j.projeto.add_part(peca(concatenar("P", std::to_string(i + 1)), 100 + i, 50, i + 1));
    j._atualizar_tabelas();
    return j;
  }
  // Selects whole rows through the selection model, replacing any earlier selection. `Select` adds
  // to what is already chosen, so rows that are not neighbours can be selected together, and
  // `Rows` widens the one index given to its full row. No click is involved, so neither focus nor
  // the current cell moves.
  static void selecionar(QTableWidget& tabela, std::initializer_list<int> linhas) {
    tabela.clearSelection();
    for (int l : linhas) tabela.selectionModel()->select(tabela.model()->index(l, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
};

TEST_F(MainWindowListas, LinhasDasPecasEDasChapas) {
  MainWindow& j = abrir();
  // 600.25 lies exactly halfway between two one-decimal texts, and the cell is expected to show
  // the lower one, 600.2.
  j.projeto.add_part(Part::retangular("Tampo", 600.25, 300, {.quantidade = 2, .rotacao_permitida = RotationPolicy::NONE}));
  j.projeto.add_part(Part::retangular("Logo", 80, 40, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1.5}));
  auto mdf = std::make_shared<Material>(Material{.nome = "MDF"});
  j.projeto.add_sheet(Sheet::criar({.largura_mm = 2750, .altura_mm = 1850, .espessura_mm = 15, .material = mdf,
                                    .quantidade = 3}));
  // Covers the fallbacks of a sheet row: 900.4 is shown as 900 in the size column, a missing
  // material becomes "-", and the quantity left out reads 1.
  j.projeto.add_sheet(Sheet::criar({.largura_mm = 900.4, .altura_mm = 400, .espessura_mm = 6, .eh_sobra = true}));
  j._atualizar_tabelas();

  QTableWidget& p = *j.tabela_pecas;
  ASSERT_EQ(p.rowCount(), 2);
  const QStringList linha0{u8("Tampo"), u8("600.2"), u8("300.0"), u8("2"), qtexto(label(RotationPolicy::NONE))};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(p.item(0, c)->text(), linha0[c]) << c;
  EXPECT_EQ(p.item(0, 0)->checkState(), Qt::Checked);
  EXPECT_EQ(p.item(0, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_FALSE(p.item(0, 0)->font().italic());
  // Row 1 is the engraving. Its italics are checked in the quantity column, so the style must
  // reach beyond the name.
  EXPECT_TRUE(p.item(1, 3)->font().italic());
  EXPECT_EQ(p.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(p.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(p.selectionMode(), QAbstractItemView::ExtendedSelection);

  QTableWidget& c = *j.tabela_chapas;
  ASSERT_EQ(c.rowCount(), 2);
  const QStringList chapa0{u8("2750 x 1850"), u8("15.0"), u8("3"), u8("MDF")};
  const QStringList chapa1{u8("900 x 400 (sobra)"), u8("6.0"), u8("1"), u8("-")};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(c.item(0, k)->text(), chapa0[k]);
    EXPECT_EQ(c.item(1, k)->text(), chapa1[k]);
  }
  // Pieces are summed by quantity, 2 + 1 = 3, but sheets are counted by list entry: quantities 3
  // and 1 still make 2 sheets.
  EXPECT_EQ(j.rotulo_resumo->text(), u8("Novo projeto — 2 tipo(s), 3 peça(s), 2 chapa(s)"));
}

// The tip is built from the part alone, so no window is opened here. Optional lines come before
// the included or excluded line and import warnings after it; a plain rectangle gets only the line
// about its mark.
TEST_F(MainWindowListas, DicaDaPeca) {
  // The area leaves out the holes: 100 x 100 minus two of 10 x 10 is 9800 mm², shown as 98.0 cm².
  auto quadrado_com_furos = Part::criar(
      {.nome = "Flange",
       .geometry = make_polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                {{{10, 10}, {20, 10}, {20, 20}, {10, 20}}, {{60, 60}, {70, 60}, {70, 70}, {60, 70}}})});
  // 1.25 is another exact tie, and the tip is expected to say 1.2.
  auto gravacao = Part::retangular("Logo", 80, 40, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1.25});
  auto fora = Part::retangular("Resto", 80, 40, {.incluida = false});
  auto avisada = Part::retangular("Importada", 80, 40, {.avisos = {"curva aproximada", "camada ignorada"}});
  struct Caso {
    PartPtr part;
    const char* dica;
  };
  for (const Caso& c : {
           Caso{peca("Simples"), "Marcada: entra no plano."},
           Caso{quadrado_com_furos, "Contorno irregular · 2 furo(s) · area 98.0 cm²\nMarcada: entra no plano."},
           Caso{gravacao,
                "Desbaste / gravação · 1.2 mm de profundidade — não atravessa a chapa e pode ficar dentro de outra "
                "peça.\nMarcada: entra no plano."},
           Caso{fora, "Desmarcada: fica de fora do plano, sem sair do cadastro."},
           Caso{avisada,
                "Marcada: entra no plano.\n\n⚠ Avisos da importação:\n• curva aproximada\n• camada ignorada"},
       }) {
    EXPECT_EQ(MainWindow::_dica_da_peca(*c.part), u8(c.dica)) << c.part->nome;
  }
}

// The icon depends on the part having warnings: the second part has none, and its cell must carry
// a null icon rather than a blank one.
TEST_F(MainWindowListas, PecaComAvisosMostraOIcone) {
  MainWindow& j = abrir();
  j.projeto.add_part(Part::retangular("Importada", 80, 40, {.avisos = {"curva aproximada"}}));
  j.projeto.add_part(peca("Limpa"));
  j._atualizar_tabelas();
  EXPECT_FALSE(j.tabela_pecas->item(0, 0)->icon().isNull());
  EXPECT_TRUE(j.tabela_pecas->item(1, 0)->icon().isNull());
}

// A click on the check box repaints that row only; the table is not rebuilt.
TEST_F(MainWindowListas, DesmarcarRepintaUmaLinha) {
  MainWindow& j = com_pecas(3);
  QTableWidget& t = *j.tabela_pecas;
  // Kept to compare addresses later: a rebuilt table would hold new items, even if their text were
  // the same.
  QTableWidgetItem* outra = t.item(0, 0);
  // The two spies cover both ways a table can be emptied, by a model reset or by removing its
  // rows.
  QSignalSpy reinicio(t.model(), &QAbstractItemModel::modelReset);
  QSignalSpy linhas(t.model(), &QAbstractItemModel::rowsRemoved);
  ASSERT_EQ(j.rotulo_resumo->text(), u8("Novo projeto — 3 tipo(s), 6 peça(s), 0 chapa(s)"));

  // Changing the state on the item raises the table's change signal, the same route a click on the
  // box takes.
  t.item(1, 0)->setCheckState(Qt::Unchecked);

  EXPECT_FALSE(j.projeto.parts[1]->incluida);
  EXPECT_EQ(reinicio.count(), 0);
  EXPECT_EQ(linhas.count(), 0);
  EXPECT_EQ(t.item(0, 0), outra);
  const QColor fraco(qtexto(tema::tema_atual().TEXTO_3));
  for (int c = 0; c < 5; ++c) EXPECT_EQ(t.item(1, c)->foreground().color(), fraco) << c;
  EXPECT_NE(t.item(0, 0)->foreground().color(), fraco);
  EXPECT_TRUE(t.item(1, 0)->toolTip().endsWith(u8("Desmarcada: fica de fora do plano, sem sair do cadastro.")));
  // P2 has quantity 2, so the pieces drop from 6 to 4. The kinds stay at 3 because the part
  // remains in the list, and the suffix counts list entries left out, not pieces.
  EXPECT_EQ(j.rotulo_resumo->text(), u8("Novo projeto — 3 tipo(s), 4 peça(s), 0 chapa(s)  ·  1 fora do plano"));
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("'P2' ficou fora do plano. Otimize de novo para valer na chapa."));
  EXPECT_TRUE(j.windowTitle().startsWith('*'));

  t.item(1, 0)->setCheckState(Qt::Checked);
  EXPECT_TRUE(j.projeto.parts[1]->incluida);
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("'P2' entra no plano. Otimize de novo para valer na chapa."));
}

// The part form changes only the size: the title still marks the project as changed.
TEST_F(MainWindowListas, DuploCliqueEditaAPecaEMedidaNovaMarcaOTitulo) {
  MainWindow& j = com_pecas(2);
  // Adding the parts already changed the project. Marking it saved makes the star checked at the
  // end come from the edit alone.
  j._marcar_salvo();
  j.tabela_pecas->clearSelection();
  // With no row selected the edit stops at a status message; no dialog is armed here to answer a
  // form.
  j._editar_peca();
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("Selecione uma peça na lista para editar."));

  // The answer must be in place before the double click, since the form has been opened and closed
  // by the time that call returns. The first spin box found is the width, as the 333 read back
  // from the part confirms.
  RespostaDeCaixa caixa(QMessageBox::Ok, [](QWidget& w) {
    auto* largura = w.findChildren<QDoubleSpinBox*>().front();
    largura->setValue(333);
  });
  // Row 1 is P2, whose width was 101. The name stays the same, so only the size can mark the
  // title.
  teste::duplo_clique(*j.tabela_pecas, 1);
  ASSERT_TRUE(caixa.atendida());
  EXPECT_EQ(j.projeto.parts[1]->nome, "P2");
  EXPECT_DOUBLE_EQ(j.projeto.parts[1]->largura_mm(), 333);
  EXPECT_EQ(j.tabela_pecas->item(1, 1)->text(), u8("333.0"));
  EXPECT_TRUE(j.windowTitle().startsWith(u8("*Novo projeto")));
}

TEST_F(MainWindowListas, RemoverVariasPerguntaUmaNao) {
  MainWindow& j = com_pecas(7);
  // Rows 1, 2, 3, 5 and 6 are P2, P3, P4, P6 and P7, which leaves P1 and P5. The gap matters:
  // removing by index from the top down without allowing for the shift would take the wrong parts.
  selecionar(*j.tabela_pecas, {1, 2, 3, 5, 6});
  {
    // Refusing must keep the selection as well as the parts, because the next click on the button
    // acts on the same rows without selecting them again.
    RespostaDeCaixa caixa(QMessageBox::No);
    j.botao_remover_peca->click();
    EXPECT_EQ(caixa.titulo(), u8("Remover peças"));
    EXPECT_EQ(caixa.texto(), u8("Remover 5 peças da lista?"));
    EXPECT_EQ(j.projeto.parts.size(), 7u);
  }
  {
    RespostaDeCaixa caixa(QMessageBox::Yes);
    j.botao_remover_peca->click();
    ASSERT_EQ(j.projeto.parts.size(), 2u);
    EXPECT_EQ(j.projeto.parts[0]->nome, "P1");
    EXPECT_EQ(j.projeto.parts[1]->nome, "P5");
    EXPECT_EQ(j.tabela_pecas->rowCount(), 2);
    EXPECT_TRUE(j.tabela_pecas->selectionModel()->selectedRows().isEmpty());
  }
  selecionar(*j.tabela_pecas, {0});
  // A single part is removed without a question. If one did appear, this answer would refuse it,
  // and both the unanswered box and the part count would show the difference.
  RespostaDeCaixa nenhuma(QMessageBox::No);
  j.botao_remover_peca->click();
  EXPECT_FALSE(nenhuma.atendida());
  ASSERT_EQ(j.projeto.parts.size(), 1u);
  EXPECT_EQ(j.projeto.parts[0]->nome, "P5");
  // The removal left nothing selected, so a second click must not take P5, the part that moved up
  // into row 0.
  j.botao_remover_peca->click();
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("Selecione uma peça na lista para remover."));
}

// The cell as the table paints it, to read where its text goes.
struct OpcaoDaCelula : QStyledItemDelegate {
  // Fills a style option the way the view does before painting. `initStyleOption` is protected in
  // `QStyledItemDelegate`, hence the subclass. The decoration size has to be set before that call,
  // which reads it to fit the icon, and the rectangle is needed later when the style works out
  // where the text goes.
  QStyleOptionViewItem de(const QTableWidget& tabela, int linha, int coluna) const {
    const QModelIndex indice = tabela.model()->index(linha, coluna);
    QStyleOptionViewItem opcao;
    opcao.initFrom(&tabela);
    opcao.widget = &tabela;
    opcao.font = tabela.font();
    const int lado = tabela.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &tabela);
    // A table with no icon size of its own falls back to the style's small icon size.
    opcao.decorationSize = tabela.iconSize().isValid() ? tabela.iconSize() : QSize(lado, lado);
    opcao.rect = tabela.visualRect(indice);
    initStyleOption(&opcao, indice);
    return opcao;
  }
};

// In the themed window at both text sizes: a checked name with the warning icon is drawn
// whole, and the dock keeps five part rows and two sheet rows in view.
TEST_F(MainWindowListas, NomesInteirosELinhasAVistaNoTema) {
  for (const char* escala : {"normal", "maior"}) {
    SCOPED_TRACE(escala);
    // Scale and theme apply to the whole application, so they are set before the window is opened
    // and measured.
    tema::aplicar_escala_de_fonte(escala);
    tema::aplicar_tema(*qApp, tema::ESCURO);
    MainWindow& j = abrir();
    j.projeto.add_part(Part::retangular("Puxador importado", 160, 30, {.avisos = {"Curvas aproximadas."}}));
    // With the imported part this makes seven rows, more than the five that must be in view, so
    // the list cannot pass by simply being short.
    for (int i = 0; i < 6; ++i) j.projeto.add_part(peca(concatenar("P", std::to_string(i + 1))));
    auto mdf = std::make_shared<Material>(Material{.nome = "MDF Branco"});
    j.projeto.add_sheet(Sheet::criar({.largura_mm = 2750, .altura_mm = 1850, .espessura_mm = 15, .material = mdf}));
    j.projeto.add_sheet(Sheet::criar({.largura_mm = 1200, .altura_mm = 800, .espessura_mm = 15, .eh_sobra = true}));
    j._atualizar_tabelas();
    j.show();
    // Sizes are read only after the window is exposed and pending events have run; before that the
    // layout may not have its final geometry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    QApplication::processEvents();

    QTableWidget& pecas = *j.tabela_pecas;
    // The icon takes width from the name, so without it the check below would measure an easier
    // case.
    ASSERT_FALSE(pecas.item(0, 0)->icon().isNull());
    const QStyleOptionViewItem nome = OpcaoDaCelula().de(pecas, 0, 0);
    const QRect texto = pecas.style()->subElementRect(QStyle::SE_ItemViewItemText, &nome, &pecas);
    // Qt's common style insets item text by the focus frame margin plus one pixel on both sides.
    // That is why twice this value is taken off before comparing with the width of the name.
    const int margem = pecas.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &pecas) + 1;
    EXPECT_GE(texto.width() - 2 * margem, QFontMetrics(nome.font).horizontalAdvance(nome.text));

    for (auto [tabela, linhas] : {std::pair{&pecas, 5}, std::pair{j.tabela_chapas, 2}})
      EXPECT_GE(tabela->viewport()->height(), linhas * tabela->rowHeight(0)) << linhas;
    // Destroys the window so that the next round opens a new one at the other text size. `j` and
    // the references taken from it must not be used after this.
    janela.reset();
  }
}

TEST_F(MainWindowListas, DeleteAgeNaListaComFoco) {
  MainWindow& j = com_pecas(2);
  j.projeto.add_sheet(Sheet::criar({.largura_mm = 1000, .altura_mm = 500}));
  j._atualizar_tabelas();
  j.show();
  j.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
  // Both lists have a selected row, so only the focus can decide which one the key acts on.
  selecionar(*j.tabela_pecas, {0});
  selecionar(*j.tabela_chapas, {0});
  j.tabela_pecas->setFocus();
  QTest::keyClick(j.tabela_pecas, Qt::Key_Delete);
  EXPECT_EQ(j.projeto.parts.size(), 1u);
  EXPECT_EQ(j.projeto.sheets.size(), 1u);
  // Elsewhere in the window the key does not reach the lists.
  j.spin_kerf->setFocus();
  // The first removal took the selected row away. Selecting again gives the key something to
  // remove, otherwise the unchanged count would prove nothing.
  selecionar(*j.tabela_pecas, {0});
  QTest::keyClick(j.spin_kerf, Qt::Key_Delete);
  EXPECT_EQ(j.projeto.parts.size(), 1u);
  j.tabela_chapas->setFocus();
  // No new selection is made for the sheets: the one set at the start is still to serve after the
  // parts list has changed.
  QTest::keyClick(j.tabela_chapas, Qt::Key_Delete);
  EXPECT_TRUE(j.projeto.sheets.empty());
  EXPECT_EQ(j.projeto.parts.size(), 1u);
}

// One Tab leaves either list for the next control, however long it is; the arrows walk its rows.
TEST_F(MainWindowListas, TabSaiDaListaEAsSetasAndamDentro) {
  MainWindow& j = com_pecas(9);
  for (int i = 0; i < 3; ++i) j.projeto.add_sheet(Sheet::criar({.largura_mm = 1000.0 + i, .altura_mm = 500}));
  j._atualizar_tabelas();
  j.show();
  // Keyboard focus is only given in the active window, so the test stops here if the window does
  // not become active.
  j.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
  // The cast brings both pointers to one type, which the braced list needs.
  for (QTableWidget* tabela : {static_cast<QTableWidget*>(j.tabela_pecas), j.tabela_chapas}) {
    SCOPED_TRACE(tabela == j.tabela_pecas ? "peças" : "chapas");
    tabela->setFocus();
    tabela->setCurrentCell(0, 0);
    QTest::keyClick(tabela, Qt::Key_Down);
    EXPECT_EQ(tabela->currentRow(), 1);
    QTest::keyClick(tabela, Qt::Key_Right);
    EXPECT_EQ(tabela->currentRow(), 1);
    QTest::keyClick(tabela, Qt::Key_Tab);
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    EXPECT_NE(foco, tabela);
    // Focus on a child of the table, such as an editor or the viewport, would still count as being
    // inside the list.
    EXPECT_FALSE(tabela->isAncestorOf(foco)) << foco->metaObject()->className();
    EXPECT_EQ(tabela->currentRow(), 1);
  }
}

// The replaced part is looked for first by identity and then by name. `b1` and `b2` share the name
// B, so a search by name alone would replace index 1 when given `b2`, not index 2.
TEST_F(MainWindowListas, PecaRedesenhadaSubstituiOMesmoRegistroOuOPrimeiroDeMesmoNome) {
  MainWindow& j = abrir();
  PartPtr a = j.projeto.add_part(peca("A"));
  PartPtr b1 = j.projeto.add_part(peca("B"));
  PartPtr b2 = j.projeto.add_part(peca("B"));
  PartPtr nova = peca("B2", 30, 30);
  j._peca_redesenhada(b2, nova);
  EXPECT_EQ(j.projeto.parts[2], nova);
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("'B2' redesenhada. Otimize de novo (F5) para valer no plano."));
  PartPtr outra = peca("B3");
  j._peca_redesenhada(peca("B"), outra);  // a copy, not in the list: the first of that name
  EXPECT_EQ(j.projeto.parts[1], outra);
  // Neither the record nor the name Z is in the list, so nothing is replaced and nothing is added.
  // The comparison that follows is by pointer, which also shows that A was never touched.
  j._peca_redesenhada(peca("Z"), peca("Z2"));
  EXPECT_EQ(j.projeto.parts, (std::vector<PartPtr>{a, outra, nova}));
  EXPECT_EQ(j.tabela_pecas->item(1, 0)->text(), u8("B3"));
}

TEST_F(MainWindowListas, NovaChapaGuardadaNoEstoque) {
  MainWindow& j = abrir();
  // Compared as a difference, so the test does not depend on how many sheets the store begins
  // with.
  const auto antes = quantas("chapa");
  RespostaDeCaixa caixa(QMessageBox::Ok);
  j.botao_nova_chapa->click();
  ASSERT_TRUE(caixa.atendida());
  ASSERT_EQ(j.projeto.sheets.size(), 1u);
  // The id is the sign that the sheet was stored; the next test checks the opposite case.
  EXPECT_TRUE(j.projeto.sheets[0]->id);
  EXPECT_EQ(quantas("chapa"), antes + 1);
  EXPECT_EQ(j.tabela_chapas->rowCount(), 1);
}

// A store failure does not cost the user the sheet: it joins the project without an id, and the
// reason goes to the log. The log capture has to start before the click.
TEST_F(MainWindowListas, NovaChapaQueNaoGravaEntraAssimMesmo) {
  MainWindow& j = abrir();
  recusar_insercao("chapa");
  CapturaDeLog log;
  RespostaDeCaixa caixa(QMessageBox::Ok);
  j.botao_nova_chapa->click();
  ASSERT_EQ(j.projeto.sheets.size(), 1u);
  EXPECT_FALSE(j.projeto.sheets[0]->id);
  EXPECT_TRUE(log.contem("Chapa nao persistida: "));
}

TEST_F(MainWindowListas, ChapaDoEstoque) {
  MainWindow& j = abrir();
  {
    RespostaDeCaixa caixa(QMessageBox::Ok);
    j.botao_do_estoque->click();
    EXPECT_EQ(caixa.titulo(), u8("Estoque"));
    EXPECT_EQ(caixa.texto(), u8("Não há chapas com estoque. Cadastre uma em '+ Chapa'."));
  }
  // Two stock sheets that read alike: the first one listed is taken.
  SheetService servico;
  SheetPtr primeira = servico.salvar(Sheet::criar({.largura_mm = 2000, .altura_mm = 1000, .espessura_mm = 2.5, .quantidade = 4}));
  servico.salvar(Sheet::criar({.largura_mm = 2000, .altura_mm = 1000, .espessura_mm = 2.5, .quantidade = 4}));
  QStringList opcoes;
  // The handler only reads the entries and leaves the combo as it is, so accepting takes the first
  // one.
  RespostaDeCaixa escolha(QMessageBox::Ok, [&](QWidget& w) {
    auto* combo = w.findChild<QComboBox*>();
    for (int i = 0; i < combo->count(); ++i) opcoes << combo->itemText(i);
    EXPECT_EQ(w.windowTitle(), u8("Chapas em estoque"));
  });
  j.botao_do_estoque->click();
  ASSERT_EQ(opcoes.size(), 2);
  EXPECT_EQ(opcoes[0], opcoes[1]);
  EXPECT_EQ(opcoes[0], qtexto(primeira->descricao()) + u8(" — 2.5 mm (x4)"));
  ASSERT_EQ(j.projeto.sheets.size(), 1u);
  // The two labels are identical, so the text cannot tell which sheet was taken. The id can.
  EXPECT_EQ(j.projeto.sheets[0]->id, servico.listar(true).front()->id);
}

TEST_F(MainWindowListas, EstoqueIlegivelMostraOErroETabelasFicam) {
  MainWindow& j = abrir();
  j.projeto.add_sheet(Sheet::criar({.largura_mm = 1000, .altura_mm = 500}));
  j._atualizar_tabelas();
  // Renaming the table makes the stock query fail while the window stays open. The sheet in the
  // list was never stored, so it must survive the error.
  executar("ALTER TABLE chapa RENAME TO chapa_guardada");
  std::string detalhe;
  RespostaDeCaixa caixa(QMessageBox::Ok,
                        [&](QWidget& w) { detalhe = static_cast<QMessageBox&>(w).detailedText().toStdString(); });
  j.botao_do_estoque->click();
  EXPECT_EQ(caixa.titulo(), u8("Não foi possível ler o estoque de chapas"));
  EXPECT_EQ(caixa.texto(), u8("O programa não conseguiu consultar as chapas cadastradas."));
  EXPECT_FALSE(detalhe.empty());
  EXPECT_EQ(j.tabela_chapas->rowCount(), 1);
}

TEST_F(MainWindowListas, RemoverChapas) {
  MainWindow& j = abrir();
  for (int i = 0; i < 3; ++i) j.projeto.add_sheet(Sheet::criar({.largura_mm = 1000.0 + i, .altura_mm = 500}));
  j._atualizar_tabelas();
  // Rows 0 and 2 are the sheets 1000 and 1002 wide, so the one left must be 1001.
  selecionar(*j.tabela_chapas, {0, 2});
  RespostaDeCaixa caixa(QMessageBox::Yes);
  j.botao_remover_chapa->click();
  EXPECT_EQ(caixa.texto(), u8("Remover 2 chapas do projeto?"));
  ASSERT_EQ(j.projeto.sheets.size(), 1u);
  EXPECT_EQ(j.projeto.sheets[0]->largura_mm, 1001.0);
}

// --- cutting panel ---

class MainWindowPainel : public JanelaIsolada {
 protected:
  // The combo entry of the first machine (listed by name) of that process.
  static void escolher_maquina(MainWindow& j, ProcessType processo) {
    const auto lista = MachineService().listar();
    for (std::size_t i = 0; i < lista.size(); ++i)
      if (lista[i]->tipo_processo == processo) {
        // Entry 0 of the combo means no machine, so list position i is entry i + 1. This holds
        // only while the combo shows the same order as the service.
        j.combo_maquina->setCurrentIndex(static_cast<int>(i) + 1);
        return;
      }
    // `ADD_FAILURE` records the failure but does not stop the test, which goes on with the
    // previous selection.
    ADD_FAILURE() << "sem máquina do processo";
  }
  // Picks the first tool that satisfies `qual`, with the same shift of one for the empty entry. It
  // works on the combo even while the tool row is hidden.
  static void escolher_ferramenta(MainWindow& j, const std::function<bool(const Tool&)>& qual) {
    const auto lista = ToolService().listar();
    for (std::size_t i = 0; i < lista.size(); ++i)
      if (qual(lista[i])) {
        j.combo_ferramenta->setCurrentIndex(static_cast<int>(i) + 1);
        return;
      }
    ADD_FAILURE() << "sem ferramenta";
  }
};

TEST_F(MainWindowPainel, ListasComAEntradaVazia) {
  MainWindow& j = abrir();
  // Eight machines plus the empty entry; the 25 below are likewise 24 tools plus one.
  EXPECT_EQ(j.combo_maquina->count(), 9);
  EXPECT_EQ(j.combo_maquina->itemText(0), u8("(nenhuma — exportação sem G-code)"));
  EXPECT_EQ(j.combo_maquina->itemText(1), qtexto(MachineService().listar().front()->descricao()));
  EXPECT_EQ(j.combo_ferramenta->count(), 25);
  EXPECT_EQ(j.combo_ferramenta->itemText(0), u8("(nenhuma — kerf digitado à mão)"));
  EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 0.2);
  EXPECT_EQ(j.spin_kerf->maximum(), 50.0);
  EXPECT_EQ(j.spin_kerf->suffix(), u8(" mm"));
  // Without a machine the laser profile holds: no tool row.
  EXPECT_TRUE(j.linha_ferramenta->isHidden());
  EXPECT_TRUE(j.rotulo_ferramenta->isHidden());
}

// The kerf box and the machine list stand under the lists, which scroll, in sight on a short
// window: the wheel over them unfocused changes neither until it is clicked or reached with Tab.
TEST_F(MainWindowPainel, RodaSobreKerfEMaquinaSemFocoNaoMudaNada) {
  MainWindow& j = abrir();
  j.resize(1366, 420);  // the lists taller than their room
  j.show();
  j.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
  // Walks up every parent of the kerf box: a scroll area among them would let the box scroll out
  // of sight with the lists.
  for (QWidget* w = j.spin_kerf->parentWidget(); w; w = w->parentWidget())
    EXPECT_EQ(qobject_cast<QScrollArea*>(w), nullptr) << "o kerf rola com as listas";
  // Gives the focus to a third widget, so that neither field has it when the wheel turns.
  j.botao_otimizar->setFocus();
  const QString maquina = j.combo_maquina->currentText();
  for (QWidget* campo : std::initializer_list<QWidget*>{j.spin_kerf, j.combo_maquina}) {
    SCOPED_TRACE(campo->metaObject()->className());
    teste::rodar_sobre(*campo, 1);
    EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 0.2);
    EXPECT_EQ(j.combo_maquina->currentText(), maquina);
  }
  // Clicked, the box steps as before.
  QTest::mouseClick(j.spin_kerf->findChild<QLineEdit*>(), Qt::LeftButton);
  ASSERT_TRUE(j.spin_kerf->hasFocus());
  teste::rodar_sobre(*j.spin_kerf, 1);
  EXPECT_GT(j.spin_kerf->value(), 0.2);
}

TEST_F(MainWindowPainel, MaquinaDeFacaZeraEBloqueiaOKerf) {
  MainWindow& j = abrir();
  escolher_maquina(j, ProcessType::KNIFE);
  EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 0.0);
  EXPECT_FALSE(j.spin_kerf->isEnabled());
  // The knife sentence is put in front of the usual tip. After the change to a router the tip must
  // start with the usual text again.
  EXPECT_TRUE(j.spin_kerf->toolTip().startsWith(
      u8("A lâmina não remove material: em corte por faca o kerf é sempre zero.\n\nQuanto de material")));
  EXPECT_TRUE(j.linha_ferramenta->isHidden());
  EXPECT_EQ(j.projeto.machine->tipo_processo, ProcessType::KNIFE);

  escolher_maquina(j, ProcessType::ROUTER_CNC);
  EXPECT_FALSE(j.linha_ferramenta->isHidden());
  EXPECT_FALSE(j.rotulo_ferramenta->isHidden());
  EXPECT_TRUE(j.spin_kerf->isEnabled());
  EXPECT_TRUE(j.spin_kerf->toolTip().startsWith(u8("Quanto de material")));
}

TEST_F(MainWindowPainel, FresaDe6mmDaKerf6PontaEmVNao) {
  MainWindow& j = abrir();
  escolher_maquina(j, ProcessType::ROUTER_CNC);
  // Both conditions are needed, since the diameter alone does not say that the tool is a straight
  // mill. Such a mill clears a slot as wide as itself, so 6 mm of diameter gives a kerf of 6.
  escolher_ferramenta(j, [](const Tool& t) { return t.tipo == ToolType::TOPO_RETO && t.diametro_mm == 6.0; });
  EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 6.0);
  EXPECT_TRUE(j.preferencias.ferramenta_id);
  EXPECT_EQ(j.ferramenta_atual()->diametro_mm, 6.0);
  // A typed value different from 6.0 shows that the V bit leaves the kerf alone rather than
  // putting back the mill's.
  j.spin_kerf->setValue(3.2);
  escolher_ferramenta(j, [](const Tool& t) { return t.tipo == ToolType::V_BIT; });
  EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 3.2);

  // A laser after router work keeps its own kerf: the remembered mill does not cut there.
  escolher_ferramenta(j, [](const Tool& t) { return t.tipo == ToolType::TOPO_RETO && t.diametro_mm == 6.0; });
  escolher_maquina(j, ProcessType::LASER);
  EXPECT_DOUBLE_EQ(j.spin_kerf->value(), j.projeto.machine->kerf_padrao_mm);
  EXPECT_FALSE(j.ferramenta_atual());
}

TEST_F(MainWindowPainel, MaquinaEscolhidaVoltaPeloTextoAoRelistar) {
  MainWindow& j = abrir();
  escolher_maquina(j, ProcessType::PLASMA);
  const QString texto = j.combo_maquina->currentText();
  // Typed by hand after the machine was chosen, so that a relisting which applied the machine's
  // own kerf again could be noticed.
  j.spin_kerf->setValue(1.7);
  j._atualizar_tabelas();
  EXPECT_EQ(j.combo_maquina->currentText(), texto);
  EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 1.7);  // relisting changes neither the kerf nor the machine
  // Removes the machine behind the window's back. The project still holds its own copy in memory,
  // which is listed as an extra last entry.
  executar("DELETE FROM maquina WHERE tipo_processo = 'plasma'");
  j._atualizar_tabelas();
  // Gone from the catalogue, still the project's: the box names the machine the job uses.
  EXPECT_EQ(j.combo_maquina->currentText(), texto + u8(" (não cadastrada)"));
  EXPECT_EQ(j.combo_maquina->currentIndex(), j.combo_maquina->count() - 1);
  EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 1.7);
}

TEST_F(MainWindowPainel, FerramentaLembradaSelecionadaAoRelistar) {
  MainWindow& j = abrir();
  const auto lista = ToolService().listar();
  // Position 3 in the list is entry 4 in the combo. The tool is remembered by id, not by its
  // place.
  j.preferencias.ferramenta_id = lista[3].id;
  j._atualizar_ferramentas();
  EXPECT_EQ(j.combo_ferramenta->currentIndex(), 4);
}

TEST_F(MainWindowPainel, ConfiguracaoVemDoKerfEDasPreferencias) {
  MainWindow& j = abrir();
  j.preferencias.tempo_limite_s = 12;
  j.preferencias.maximo_sobras_por_chapa = 2;
  j.spin_kerf->setValue(0.35);
  const NestingConfig c = j._config_atual();
  EXPECT_DOUBLE_EQ(c.kerf_mm, 0.35);
  EXPECT_DOUBLE_EQ(c.tempo_limite_s, 12);
  EXPECT_EQ(c.maximo_sobras_por_chapa, 2);
}

// Machining data depends on process and preferences. There is none without a machine; a router
// brings its tool; plasma has data only while `abas_ativas` is on, and no tool even though the
// mill is still remembered; a knife has none, even with `abas_ativas` left on.
TEST_F(MainWindowPainel, UsinagemConformeOProcesso) {
  MainWindow& j = abrir();
  EXPECT_FALSE(j._usinagem_atual());
  escolher_maquina(j, ProcessType::ROUTER_CNC);
  escolher_ferramenta(j, [](const Tool& t) { return t.diametro_mm == 6.0; });
  ASSERT_TRUE(j._usinagem_atual());
  EXPECT_TRUE(j._usinagem_atual()->tool);
  escolher_maquina(j, ProcessType::PLASMA);
  j.preferencias.abas_ativas = false;
  EXPECT_FALSE(j._usinagem_atual());
  j.preferencias.abas_ativas = true;
  ASSERT_TRUE(j._usinagem_atual());
  EXPECT_FALSE(j._usinagem_atual()->tool);
  escolher_maquina(j, ProcessType::KNIFE);
  EXPECT_FALSE(j._usinagem_atual());
}

TEST_F(MainWindowPainel, SemPlanoOBotaoAplicarFicaDesligado) {
  MainWindow& j = abrir();
  EXPECT_FALSE(j.botao_aplicar->isEnabled());
  EXPECT_EQ(j.botao_aplicar->toolTip(), u8("Disponível depois de otimizar"));
  EXPECT_TRUE(j.botao_otimizar->isEnabled());
  EXPECT_EQ(j._mudancas_pendentes(), (std::pair<std::vector<std::string_view>, std::vector<std::string_view>>{}));
}

// The three states of the tooltip once a plan exists.
TEST_F(MainWindowPainel, BotaoAplicarNomeiaAsMudancas) {
  MainWindow& j = abrir();
  dar_plano(j);
  j._atualizar_botao_aplicar();
  EXPECT_FALSE(j.botao_aplicar->isEnabled());
  EXPECT_EQ(j.botao_aplicar->toolTip(), u8("O plano já está de acordo com as configurações atuais"));

  // Writing the preference directly raises no signal, so the button has to be refreshed by hand.
  // The kerf box below does it by itself.
  j.preferencias.maximo_sobras_por_chapa = 2;
  j._atualizar_botao_aplicar();
  EXPECT_EQ(j.botao_aplicar->toolTip(),
            u8("Mudou: Retalhos por chapa.\n\nDá para aplicar sem refazer o plano: as peças ficam onde estão."));
  // One change that needs a new plan decides the message for both. Kerf is named first although it
  // changed last, so the names do not follow the order of the changes.
  j.spin_kerf->setValue(1.0);
  EXPECT_EQ(j.botao_aplicar->toolTip(),
            u8("Mudou: Kerf, Retalhos por chapa.\n\nEstas mudanças pedem um plano novo — o botão explica o que "
               "fazer."));
}

TEST_F(MainWindowPainel, ConfiguracoesSalvasVaoParaOProjeto) {
  MainWindow& j = abrir();
  // The dialog is accepted untouched, so the 0.8 found in the project afterwards comes from the
  // kerf box in the panel.
  j.spin_kerf->setValue(0.8);
  RespostaDeCaixa caixa(QMessageBox::Ok);
  j.acao_configuracoes->trigger();
  ASSERT_TRUE(caixa.atendida());
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("Configurações salvas."));
  EXPECT_DOUBLE_EQ(j.projeto.config.kerf_mm, 0.8);
  EXPECT_TRUE(loja().contains("preferencias/qualidade"));
}

}  // namespace
}  // namespace ravelin
