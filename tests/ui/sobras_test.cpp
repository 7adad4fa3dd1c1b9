/*
 * Checks the panel that offers the sheet remnants of a layout and the dialog that browses, reuses
 * and discards the stored ones, over a real SheetService on a test database. A list goes into the
 * panel, its marks decide what the save button registers, and the dialog then reads the same store
 * back. Failures are provoked in the database itself or through an overridden registrar, to see
 * that a message appears and that neither marks nor rows are lost. A box that opens during a
 * constructor or after another box needs its RespostaDeCaixa armed beforehand.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "../services/banco_em_pasta.h"
#include "apoio.h"
#include "core/numeros.h"
#include "services/sheet_service.h"
#include "sobras_apoio.h"
#include "ui/qtexto.h"
#include "ui/remnants_panel.h"
#include "ui/theme.h"

namespace ravelin {
namespace {

using teste::CaixaVista;
using teste::clicar_e_responder;
using teste::duplo_clique;
using teste::RespostaDeCaixa;

// The sheet gets the same width and height as the remnant, so these are the sizes that reach the
// stock. With no outline given, contorno stays empty and the remnant counts as a plain rectangle.
Sobra sobra(double largura, double altura, int numero_chapa, Contour contorno = {}) {
  return {.largura_mm = largura,
          .altura_mm = altura,
          .sheet = Sheet::criar({.largura_mm = largura, .altura_mm = altura, .espessura_mm = 6, .eh_sobra = true}),
          .numero_chapa = numero_chapa,
          .contorno = std::move(contorno)};
}

// Two remnants and an L whose safe rectangle (800 × 400) is smaller than its outline.
std::vector<Sobra> tres_sobras() {
  // The areas that count are 1200 × 380 = 0.456 m², 600 × 500 = 0.300 m² and 800 × 400 = 0.320 m².
  // The outline of the L covers 1000 × 400 + 800 × 300 = 0.640 m², twice its safe rectangle, so a
  // sum that used the outline would stand out. Two remnants share sheet 3, which keeps row and
  // sheet number apart.
  return {sobra(1200, 380, 1), sobra(600, 500, 3),
          sobra(800, 400, 3, {{0, 0}, {1000, 0}, {1000, 400}, {800, 400}, {800, 700}, {0, 700}})};
}

QString texto(const QTableWidget& tabela, int linha, int coluna) { return tabela.item(linha, coluna)->text(); }

class SobrasPainel : public teste::BancoEmPasta {
 protected:
  // Built with the fixture, before SetUp, from the banco of the base class. Panels and dialogs in
  // one test share it, so what one saves the other can list.
  std::shared_ptr<SheetService> chapas = std::make_shared<SheetService>(banco);
};

TEST_F(SobrasPainel, TresSobrasMarcadasComOResumoDaAreaSegura) {
  SobrasPanel painel(nullptr, chapas);
  painel.definir_sobras(tres_sobras());
  const QTableWidget& tabela = painel.tabela();

  ASSERT_EQ(tabela.rowCount(), 3);
  EXPECT_FALSE(tabela.verticalHeader()->isVisible());
  EXPECT_EQ(tabela.editTriggers(), QAbstractItemView::NoEditTriggers);
  // With sorting off, row i stays on item i of the list. The tests below depend on that when they
  // uncheck row 1 and expect the second remnant to drop out.
  EXPECT_FALSE(tabela.isSortingEnabled());
  const QStringList chapas_esperadas{"01", "03", "03"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tabela.item(i, 0)->checkState(), Qt::Checked) << i;
    // The check box works through this flag and not through an edit trigger, so it can be toggled
    // although editing is off for the table.
    EXPECT_TRUE(tabela.item(i, 0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(texto(tabela, i, 1), chapas_esperadas[i]);
    EXPECT_EQ(texto(tabela, i, 4), "—");
  }
  EXPECT_EQ(texto(tabela, 2, 2), "800 × 400 mm em L");
  // 800 × 400 = 320000 mm², the safe rectangle and not the 0.640 m² of the outline.
  EXPECT_EQ(texto(tabela, 2, 3), "0.320 m²");
  // The whole alignment value is compared here, vertical part included, so a change of either part
  // fails.
  EXPECT_EQ(tabela.item(0, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_EQ(tabela.item(0, 2)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
  for (int coluna = 1; coluna <= 4; ++coluna)
    EXPECT_EQ(tabela.item(0, coluna)->toolTip(),
              "1200 × 380 mm · espessura 6 mm\nChapa 1 — duplo clique mostra onde fica.");
  // 0.456 + 0.300 + 0.320 = 1.076 m², again with the safe rectangle for the L.
  EXPECT_EQ(painel.resumo().text(),
            "<b>3 sobra(s) aproveitável(is)</b> identificada(s) automaticamente — <b>1.076 m²</b> que podem voltar "
            "para o estoque em vez de virar refugo.");
  EXPECT_TRUE(painel.botao_guardar().isEnabled());
}

TEST_F(SobrasPainel, ListaVaziaMostraANotaNaCorDoTemaEmUsoEDesligaOBotao) {
  for (const tema::Paleta* paleta : {&tema::ESCURO, &tema::CLARO}) {
    // The theme is set before the panel is built and filled, so the note has to pick up the colour
    // of the theme in force and not one fixed at start-up.
    tema::definir_tema(*paleta);
    SobrasPanel painel(nullptr, chapas);
    // Filled first, so that the empty list has old rows, an old summary and an enabled button to
    // undo.
    painel.definir_sobras(tres_sobras());
    painel.definir_sobras({});
    EXPECT_EQ(painel.tabela().rowCount(), 0);
    EXPECT_EQ(painel.resumo().text(),
              QStringLiteral("<span style='color:%1'>Nenhuma sobra aproveitável nesta otimização — o que restou está "
                             "abaixo da área ou do lado mínimo configurados.</span>")
                  .arg(qtexto(paleta->TEXTO_2)));
    EXPECT_FALSE(painel.botao_guardar().isEnabled());
  }
  // A new panel starts empty.
  SobrasPanel novo(nullptr, chapas);
  EXPECT_EQ(novo.tabela().rowCount(), 0);
  EXPECT_FALSE(novo.botao_guardar().isEnabled());
}

TEST_F(SobrasPainel, MarcasSaoDaListaAtualEUmaNovaListaMarcaTudoDeNovo) {
  SobrasPanel painel(nullptr, chapas);
  const auto sobras = tres_sobras();
  painel.definir_sobras(sobras);
  painel.tabela().item(1, 0)->setCheckState(Qt::Unchecked);
  // The result holds the very pointers handed in, in list order and without the unchecked middle
  // one. Pointers are compared, so an equal copy of a sheet would fail.
  EXPECT_EQ(painel.sobras_marcadas(), (std::vector<SheetPtr>{sobras[0].sheet, sobras[2].sheet}));

  // Both buttons are found by their label, so a changed text shows up as marks that do not move.
  for (QPushButton* botao : painel.findChildren<QPushButton*>())
    if (botao->text() == "Desmarcar") botao->click();
  EXPECT_TRUE(painel.sobras_marcadas().empty());
  for (QPushButton* botao : painel.findChildren<QPushButton*>())
    if (botao->text() == "Marcar todas") botao->click();
  EXPECT_EQ(painel.sobras_marcadas().size(), 3u);

  painel.tabela().item(0, 0)->setCheckState(Qt::Unchecked);
  // The same list is set again on purpose: the mark just removed must come back, which shows that
  // marks belong to one call of definir_sobras and are not remembered per remnant.
  painel.definir_sobras(sobras);
  EXPECT_EQ(painel.sobras_marcadas().size(), 3u);
}

TEST_F(SobrasPainel, NadaMarcadoPedeUmaMarcaENaoTocaOEstoque) {
  SobrasPanel painel(nullptr, chapas);
  painel.definir_sobras(tres_sobras());
  QSignalSpy cadastradas(&painel, &SobrasPanel::sobras_cadastradas);
  // Unchecked row by row, while the save button stays clickable: the panel answers an empty choice
  // with a message.
  for (int i = 0; i < 3; ++i) painel.tabela().item(i, 0)->setCheckState(Qt::Unchecked);

  EXPECT_EQ(clicar_e_responder(painel.botao_guardar()),
            (CaixaVista{true, "Sobras", "Marque ao menos uma sobra para guardar no estoque."}));
  EXPECT_EQ(cadastradas.count(), 0);
  // The refusal has to happen before the store is touched, so the table still has no rows.
  EXPECT_EQ(quantas("chapa"), 0);
}

TEST_F(SobrasPainel, GuardarAvisaCadastraEUmSegundoToqueSobeAsQuantidades) {
  SobrasPanel painel(nullptr, chapas);
  painel.definir_sobras(tres_sobras());
  QSignalSpy cadastradas(&painel, &SobrasPanel::sobras_cadastradas);

  {
    EXPECT_EQ(
        clicar_e_responder(painel.botao_guardar()),
        (CaixaVista{true, "Sobras guardadas",
                    "3 sobra(s) na biblioteca. Nos próximos jobs elas entram na frente das chapas inteiras, quando a "
                    "espessura e o material baterem."}));
  }
  // One signal covers the whole batch and carries the number saved, 3, instead of one signal per
  // remnant.
  ASSERT_EQ(cadastradas.count(), 1);
  EXPECT_EQ(cadastradas.at(0).at(0).toInt(), 3);
  EXPECT_EQ(BibliotecaSobrasDialog(nullptr, chapas).tabela().rowCount(), 3);

  // The panel keeps its list and marks after saving, so the same three remnants are registered
  // again. The store recognises the measures and raises each quantity to 2, leaving 3 rows instead
  // of 6.
  ASSERT_TRUE(clicar_e_responder(painel.botao_guardar()).atendida);
  EXPECT_EQ(cadastradas.count(), 2);
  BibliotecaSobrasDialog biblioteca(nullptr, chapas);
  ASSERT_EQ(biblioteca.tabela().rowCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(texto(biblioteca.tabela(), i, 3), "2") << i;
  EXPECT_EQ(painel.sobras_marcadas().size(), 3u);
}

TEST_F(SobrasPainel, FalhaDoEstoqueApareceComOTextoDoErroENadaEmite) {
  // Set up before the save, so the failure comes out of the database and passes through the real
  // service on its way to the panel.
  recusar_insercao("chapa");
  SobrasPanel painel(nullptr, chapas);
  painel.definir_sobras(tres_sobras());
  QSignalSpy cadastradas(&painel, &SobrasPanel::sobras_cadastradas);

  const CaixaVista caixa = clicar_e_responder(painel.botao_guardar());
  EXPECT_EQ(caixa.titulo, "Sobras");
  // Part of the text is enough: the words of the database must reach the user, whatever is written
  // around them.
  EXPECT_TRUE(caixa.texto.contains("insercao recusada")) << caixa.texto.toStdString();
  EXPECT_EQ(cadastradas.count(), 0);
}

// A store that fails with something other than the system's own errors.
class PainelComDiscoQuebrado : public SobrasPanel {
 public:
  using SobrasPanel::SobrasPanel;

 protected:
  // Stands in for the step of the save that calls the service, so the exception appears at the
  // point where a real write would fail.
  std::vector<SheetPtr> registrar(const std::vector<SheetPtr>&) override { throw std::runtime_error("disco"); }
};

TEST_F(SobrasPainel, FalhaInesperadaDoEstoqueApareceENaoDerrubaOProcesso) {
  PainelComDiscoQuebrado painel(nullptr, chapas);
  painel.definir_sobras(tres_sobras());
  // One mark is removed beforehand because a rebuilt list would check everything again. Finding
  // row 1 still unchecked and two remnants marked shows that the failure left the list alone.
  painel.tabela().item(1, 0)->setCheckState(Qt::Unchecked);
  QSignalSpy cadastradas(&painel, &SobrasPanel::sobras_cadastradas);

  EXPECT_EQ(clicar_e_responder(painel.botao_guardar()), (CaixaVista{true, "Sobras", "Falha inesperada: disco"}));
  EXPECT_EQ(cadastradas.count(), 0);
  EXPECT_EQ(painel.tabela().rowCount(), 3);
  EXPECT_EQ(painel.tabela().item(1, 0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(painel.sobras_marcadas().size(), 2u);
}

TEST_F(SobrasPainel, DuploCliqueEmiteONumeroDaChapaNaoALinha) {
  SobrasPanel painel(nullptr, chapas);
  painel.resize(600, 400);
  painel.definir_sobras(tres_sobras());
  painel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&painel));
  QSignalSpy solicitada(&painel, &SobrasPanel::chapa_solicitada);

  duplo_clique(painel.tabela(), 1);
  ASSERT_EQ(solicitada.count(), 1);
  // Row 1 holds a remnant of sheet 3, so neither the row (1) nor the row plus one (2) can pass for
  // the right answer.
  EXPECT_EQ(solicitada.at(0).at(0).toInt(), 3);
  // Outside the list nothing is asked for.
  emit painel.tabela().cellDoubleClicked(3, 1);
  // The signal is emitted by hand because no real click can name such a row. Row 3 is one past the
  // last and row -1 is before the first, so both ends of the range are tried.
  emit painel.tabela().cellDoubleClicked(-1, 1);
  EXPECT_EQ(solicitada.count(), 1);
}

class SobrasBiblioteca : public teste::BancoEmPasta {
 protected:
  // The base SetUp runs first, then two records are stored. The larger has quantity 2 and the
  // other leaves it unset, which counts as one piece, so there are two rows but three pieces.
  void SetUp() override {
    BancoEmPasta::SetUp();
    chapas->registrar_sobras_selecionadas(
        {Sheet::criar({.largura_mm = 1200, .altura_mm = 380, .espessura_mm = 6, .quantidade = 2, .eh_sobra = true}),
         Sheet::criar({.largura_mm = 600, .altura_mm = 500, .espessura_mm = 6, .eh_sobra = true})});
  }
  // The row of the 1200 × 380 remnant.
  static int linha_maior(const QTableWidget& tabela) { return texto(tabela, 0, 0) == "1200 × 380 mm" ? 0 : 1; }

  std::shared_ptr<SheetService> chapas = std::make_shared<SheetService>(banco);
};

TEST_F(SobrasBiblioteca, ListaNaOrdemDoServicoComOResumoDoEstoque) {
  BibliotecaSobrasDialog biblioteca(nullptr, chapas);
  EXPECT_EQ(biblioteca.windowTitle(), "Biblioteca de sobras");
  EXPECT_EQ(biblioteca.size(), QSize(680, 460));
  const QTableWidget& tabela = biblioteca.tabela();
  // The expected order is taken from the service, so the test fixes no order of its own. It
  // demands that the dialog keeps the one it is given.
  const auto guardadas = chapas->listar_sobras();
  ASSERT_EQ(tabela.rowCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(texto(tabela, i, 0), qtexto(texto_curto(guardadas[i]->largura_mm)) + " × " +
                                       qtexto(texto_curto(guardadas[i]->altura_mm)) + " mm");
    for (int c = 0; c < 5; ++c) EXPECT_EQ(tabela.item(i, c)->toolTip(), qtexto(guardadas[i]->nome));
  }
  // The row is looked up because the order belongs to the service. The helper assumes two rows: if
  // the first is not the larger remnant, it answers 1.
  const int l = linha_maior(tabela);
  // The area in the row is that of one piece, 1200 × 380 = 0.456 m², although the quantity is 2.
  EXPECT_EQ(QStringList({texto(tabela, l, 0), texto(tabela, l, 1), texto(tabela, l, 2), texto(tabela, l, 3),
                         texto(tabela, l, 4)}),
            QStringList({"1200 × 380 mm", "6 mm", "—", "2", "0.456 m²"}));
  EXPECT_EQ(tabela.item(l, 0)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
  EXPECT_EQ(tabela.item(l, 3)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
  // The total does weigh the quantities: 2 × 0.456 + 1 × 0.300 = 1.212 m².
  EXPECT_EQ(biblioteca.resumo().text(), "2 medida(s) · 3 peça(s) guardada(s) · 1.212 m² em estoque");
}

TEST_F(SobrasBiblioteca, EstoqueVazioOuIlegivelMostraANotaDeVazio) {
  const QString vazia =
      "Nenhuma sobra guardada ainda. Elas aparecem aqui depois de otimizar um job e guardar as sobras identificadas.";
  executar("DELETE FROM chapa");
  // The dialog reads the stock while it is constructed, so a temporary is enough to see the note.
  EXPECT_EQ(BibliotecaSobrasDialog(nullptr, chapas).resumo().text(), vazia);

  executar("DROP TABLE chapa");
  // The read fails inside the constructor below and opens a message box there, so the answer must
  // be armed on the line before. Armed later, it would come too late to close the box.
  RespostaDeCaixa resposta(QMessageBox::Ok);
  BibliotecaSobrasDialog biblioteca(nullptr, chapas);
  ASSERT_TRUE(resposta.atendida());
  EXPECT_EQ(resposta.titulo(), "Biblioteca de sobras");
  EXPECT_FALSE(resposta.texto().isEmpty());
  EXPECT_EQ(biblioteca.tabela().rowCount(), 0);
  // A stock that can't be read ends in the same state as an empty one: no rows and the same note,
  // once the message is closed.
  EXPECT_EQ(biblioteca.resumo().text(), vazia);
}

TEST_F(SobrasBiblioteca, UsarSemLinhaPedeUmaSobraComLinhaAceitaComEla) {
  BibliotecaSobrasDialog biblioteca(nullptr, chapas);
  biblioteca.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&biblioteca));
  // With no current cell the button must ask for a choice, keep the dialog open and leave
  // sobra_escolhida() empty.
  biblioteca.tabela().setCurrentCell(-1, -1);
  {
    EXPECT_EQ(clicar_e_responder(biblioteca.botao_usar()),
              (CaixaVista{true, "Biblioteca de sobras", "Selecione uma sobra."}));
  }
  EXPECT_TRUE(biblioteca.isVisible());
  EXPECT_FALSE(biblioteca.sobra_escolhida());

  const int l = linha_maior(biblioteca.tabela());
  biblioteca.tabela().setCurrentCell(l, 0);
  biblioteca.botao_usar().click();
  EXPECT_EQ(biblioteca.result(), QDialog::Accepted);
  ASSERT_TRUE(biblioteca.sobra_escolhida());
  EXPECT_EQ((*biblioteca.sobra_escolhida())->largura_mm, 1200);
  // An id shows that the chosen sheet is the stored record and not a new one built from the texts
  // of the row.
  EXPECT_TRUE((*biblioteca.sobra_escolhida())->id);
}

TEST_F(SobrasBiblioteca, DuploCliqueUsaASobraDaLinha) {
  BibliotecaSobrasDialog biblioteca(nullptr, chapas);
  biblioteca.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&biblioteca));
  // With exactly two rows, 1 - row gives the other one: 0 becomes 1 and 1 becomes 0.
  const int outra = 1 - linha_maior(biblioteca.tabela());
  duplo_clique(biblioteca.tabela(), outra);
  EXPECT_EQ(biblioteca.result(), QDialog::Accepted);
  ASSERT_TRUE(biblioteca.sobra_escolhida());
  EXPECT_EQ((*biblioteca.sobra_escolhida())->largura_mm, 600);
}

TEST_F(SobrasBiblioteca, DescartarPerguntaAntesNaoNadaApagaSimApagaTodasAsPecas) {
  BibliotecaSobrasDialog biblioteca(nullptr, chapas);
  biblioteca.tabela().setCurrentCell(linha_maior(biblioteca.tabela()), 0);
  // "No" goes first so that the second round still finds the same current row. The pairs count
  // records: the one discarded holds two pieces, and both go with it when 2 falls to 1.
  for (auto [botao, restantes] : {std::pair{QMessageBox::No, 2}, std::pair{QMessageBox::Yes, 1}}) {
    EXPECT_EQ(clicar_e_responder(biblioteca.botao_descartar(), botao),
              (CaixaVista{true, "Descartar sobra", "Remover '1200 × 380 mm' do estoque de sobras?"}));
    EXPECT_EQ(quantas("chapa"), restantes);
    EXPECT_EQ(biblioteca.tabela().rowCount(), restantes);
  }
  EXPECT_EQ(texto(biblioteca.tabela(), 0, 0), "600 × 500 mm");
  EXPECT_EQ(biblioteca.resumo().text(), "1 medida(s) · 1 peça(s) guardada(s) · 0.300 m² em estoque");

  // No current row: nothing is asked.
  biblioteca.tabela().setCurrentCell(-1, -1);
  // Armed with "Yes", so a question that did open would be answered and the last record deleted,
  // failing both checks below.
  RespostaDeCaixa nenhuma(QMessageBox::Yes);
  biblioteca.botao_descartar().click();
  // Gives the event loop 20 ms, so that a box opened with a delay would be noticed too.
  QTest::qWait(20);
  EXPECT_FALSE(nenhuma.atendida());
  EXPECT_EQ(quantas("chapa"), 1);
}

TEST_F(SobrasBiblioteca, DescarteQueFalhaAvisaENaoRecarrega) {
  BibliotecaSobrasDialog biblioteca(nullptr, chapas);
  // RAISE(ABORT, ...) makes SQLite undo the DELETE and report this text as the error, which is
  // searched for in the warning below.
  executar("CREATE TRIGGER recusa_exclusao BEFORE DELETE ON chapa BEGIN SELECT RAISE(ABORT, 'exclusao recusada'); END");
  // A reload would show this third record.
  chapas->salvar(Sheet::criar({.largura_mm = 300, .altura_mm = 300, .espessura_mm = 6, .eh_sobra = true}));
  biblioteca.tabela().setCurrentCell(0, 0);

  // The warning opens after the question closes: its answer is armed from the question.
  std::unique_ptr<RespostaDeCaixa> aviso;
  // The callback writes to aviso by reference, so aviso is declared first and outlives sim.
  RespostaDeCaixa sim(QMessageBox::Yes, [&](QWidget&) { aviso = std::make_unique<RespostaDeCaixa>(QMessageBox::Ok); });
  biblioteca.botao_descartar().click();
  ASSERT_TRUE(sim.atendida());
  ASSERT_TRUE(aviso && aviso->atendida());
  EXPECT_EQ(aviso->titulo(), "Biblioteca de sobras");
  EXPECT_TRUE(aviso->texto().contains("exclusao recusada")) << aviso->texto().toStdString();
  // Two rows on screen against three in the table: the dialog did not reload after the failure,
  // and the failed DELETE removed nothing.
  EXPECT_EQ(biblioteca.tabela().rowCount(), 2);
  EXPECT_EQ(quantas("chapa"), 3);
}

TEST_F(SobrasBiblioteca, FecharEscEFecharAJanelaRejeitam) {
  // The three ways out of the dialog take different paths in Qt: a button of the box, a key press
  // and the close event of the window. They must all end as a rejection.
  const std::vector<std::function<void(BibliotecaSobrasDialog&)>> modos{
      [](BibliotecaSobrasDialog& d) { d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click(); },
      [](BibliotecaSobrasDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
      [](BibliotecaSobrasDialog& d) { d.close(); },
  };
  for (std::size_t i = 0; i < modos.size(); ++i) {
    // A new dialog for each round, because the one before was closed by its own way out.
    BibliotecaSobrasDialog biblioteca(nullptr, chapas);
    biblioteca.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&biblioteca));
    // QDialog::Rejected is 0, which is also the result a dialog starts with. Setting -1 makes sure
    // that the value read below was written by the closing itself.
    biblioteca.setResult(-1);
    modos[i](biblioteca);
    EXPECT_EQ(biblioteca.result(), QDialog::Rejected) << i;
    EXPECT_FALSE(biblioteca.isVisible()) << i;
    EXPECT_FALSE(biblioteca.sobra_escolhida()) << i;
  }
}

}  // namespace
}  // namespace ravelin
