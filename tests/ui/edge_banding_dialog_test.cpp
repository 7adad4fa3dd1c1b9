/*
 * Checks the edge-banding calculator by opening it on a list of parts, clicking its check boxes
 * and reading the totals as text. A marked edge uses its length plus 20 mm, multiplied by the
 * part's quantity, and the totals add up the rows. The amount to buy adds 5 % for waste, and the
 * cost is worked out from that amount. Changing a mark or a spin box updates the figures at once,
 * so tests read the labels straight after each action.
 */
#include "ui/edge_banding_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "campos.h"

namespace ravelin {
namespace {

using teste::campo;

class CalculadoraDeFita : public testing::Test {
 protected:
  // Clicks are sent as mouse events to the widgets, so the window is shown and exposed before a
  // test goes on. The ASSERT needs this helper to return void.
  void abrir(std::vector<PartPtr> pecas) {
    dialogo_ = std::make_unique<FitaDeBordoDialog>(nullptr, pecas);
    dialogo_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialogo_.get()));
    tabela_ = dialogo_->findChild<QTableWidget*>();
  }
  QString total(const char* legenda) { return campo<QLabel>(*dialogo_, legenda)->text(); }
  QString celula(int linha, int coluna) { return tabela_->item(linha, coluna)->text(); }
  // Edges 0 to 3 are C1, C2, L1 and L2, in neighbouring columns from COL_BORDA. The box sits
  // inside a cell widget, so item() would not reach it.
  QCheckBox& marca(int linha, int borda) {
    return *tabela_->cellWidget(linha, FitaDeBordoDialog::COL_BORDA + borda)->findChild<QCheckBox*>();
  }
  void clicar(QAbstractButton& botao) { QTest::mouseClick(&botao, Qt::LeftButton, {}, botao.rect().center()); }
  void clicar(const char* texto) { clicar(*teste::botao<QPushButton>(*dialogo_, texto)); }
  void definir(const char* legenda, double valor) { campo<QDoubleSpinBox>(*dialogo_, legenda)->setValue(valor); }

  std::unique_ptr<FitaDeBordoDialog> dialogo_;
  // Belongs to dialogo_ and is valid only while that dialog lives.
  QTableWidget* tabela_ = nullptr;
};

TEST_F(CalculadoraDeFita, UmaPecaDeDuasUnidadesComTodasAsBordas) {
  abrir({Part::retangular("Porta", 600, 400, {.quantidade = 2})});
  ASSERT_EQ(tabela_->rowCount(), 1);
  ASSERT_EQ(tabela_->columnCount(), 9);
  EXPECT_EQ(tabela_->horizontalHeaderItem(2)->text(), "Compr. (mm)");
  EXPECT_EQ(tabela_->horizontalHeaderItem(FitaDeBordoDialog::COL_METROS)->text(), "Fita (m)");
  EXPECT_EQ(celula(0, 0), "Porta");
  EXPECT_EQ(celula(0, 1), "2");
  EXPECT_EQ(celula(0, 2), "600");
  EXPECT_EQ(celula(0, 3), "400");
  // Two units of 620 + 620 + 420 + 420 mm make 4160 mm.
  EXPECT_EQ(celula(0, FitaDeBordoDialog::COL_METROS), "4.16");
  EXPECT_EQ(total("Fita colada:"), "4.16 m  ·  8 bordas");
  // 4.16 m plus 5 % is 4.368 m, shown as 4.37.
  EXPECT_EQ(total("A comprar (com perda):"), "4.37 m");
  EXPECT_EQ(total("Rolos:"), "1 rolo(s) de 50 m  (sobram 45.32 m no último)");
  EXPECT_EQ(total("Custo:"), "—");

  definir("Preço por metro:", 10);
  // The cost uses the unrounded 4.368 m: times 10 it is 43.68, while the displayed 4.37 would give
  // 43.70.
  EXPECT_EQ(total("Custo:"), "R$ 43.68");
  definir("Preço por metro:", 300);
  EXPECT_EQ(total("Custo:"), "R$ 1,310.40");
}

TEST_F(CalculadoraDeFita, CadaMarcaRecalculaEDesmarcarTodasZera) {
  abrir({Part::retangular("Porta", 600, 400, {.quantidade = 2})});
  EXPECT_EQ(marca(0, 0).toolTip(), "Borda C1: lado do comprimento");
  EXPECT_EQ(marca(0, 3).toolTip(), "Borda L2: lado da largura");

  clicar(marca(0, 2));  // L1 off: 2 × (620 + 620 + 420)
  EXPECT_EQ(celula(0, FitaDeBordoDialog::COL_METROS), "3.32");
  EXPECT_EQ(total("Fita colada:"), "3.32 m  ·  6 bordas");
  ASSERT_EQ(dialogo_->itens_marcados().size(), 1u);
  EXPECT_EQ(dialogo_->itens_marcados()[0].bordas, (std::vector<std::string>{"C1", "C2", "L2"}));

  clicar("Desmarcar todas");
  EXPECT_EQ(celula(0, FitaDeBordoDialog::COL_METROS), "0.00");
  EXPECT_EQ(total("Fita colada:"), "0.00 m  ·  0 bordas");
  EXPECT_EQ(total("A comprar (com perda):"), "0.00 m");
  EXPECT_EQ(total("Rolos:"), "nenhum — nenhuma borda marcada");
  // A part with no marked edges stays in the list with an empty set of edges.
  EXPECT_TRUE(dialogo_->itens_marcados()[0].bordas.empty());

  clicar("Marcar todas as bordas");
  EXPECT_EQ(total("Fita colada:"), "4.16 m  ·  8 bordas");
}

TEST_F(CalculadoraDeFita, BordaMaiorQueORoloMostraARecusaEmRolos) {
  abrir({Part::retangular("Tampo", 1200, 300)});
  EXPECT_EQ(celula(0, FitaDeBordoDialog::COL_METROS), "3.08");
  // With a price set, a dash in the cost can come only from the refusal and not from a missing
  // price.
  definir("Preço por metro:", 10);
  definir("Comprimento do rolo:", 1);
  // The long edge needs 1200 + 20 mm, which is more than the 1 m roll. The totals turn into
  // dashes, but the metres of the row stay.
  EXPECT_EQ(total("Rolos:"), "Uma borda de 1.22 m não cabe num rolo de 1 m. Escolha um rolo maior.");
  EXPECT_EQ(total("Fita colada:"), "—");
  EXPECT_EQ(total("A comprar (com perda):"), "—");
  EXPECT_EQ(total("Custo:"), "—");
  EXPECT_EQ(celula(0, FitaDeBordoDialog::COL_METROS), "3.08");

  // Still usable: unmarking the long edges makes the sum possible again.
  clicar(marca(0, 0));
  clicar(marca(0, 1));
  // The two short edges are left: 2 × 320 mm is 0.64 m, and each fits in the 1 m roll.
  EXPECT_EQ(total("Fita colada:"), "0.64 m  ·  2 bordas");
  EXPECT_EQ(celula(0, FitaDeBordoDialog::COL_METROS), "0.64");
}

TEST_F(CalculadoraDeFita, PecaEmPeMostraOLadoMaiorComoComprimentoEQuantidadeZeroNaoSoma) {
  // The first part is taller than wide, so 700 is shown as its length: 2 × 720 + 2 × 320 mm is
  // 2.08 m. The second has quantity 0 and adds neither metres nor edges.
  abrir({Part::retangular("Lateral", 300, 700), Part::retangular("Reserva", 500, 18.5, {.quantidade = 0})});
  EXPECT_EQ(celula(0, 2), "700");
  EXPECT_EQ(celula(0, 3), "300");
  EXPECT_EQ(celula(1, 3), "18.5");
  EXPECT_EQ(celula(1, FitaDeBordoDialog::COL_METROS), "0.00");
  EXPECT_EQ(celula(0, FitaDeBordoDialog::COL_METROS), "2.08");
  EXPECT_EQ(total("Fita colada:"), "2.08 m  ·  4 bordas");
}

}  // namespace
}  // namespace ravelin
