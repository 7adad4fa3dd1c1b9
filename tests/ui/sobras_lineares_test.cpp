/*
 * Checks the panel that offers the offcuts of a bar cutting plan and the dialog that browses the
 * stored ones, both over a real BarService on a test database. Remnants are handed to the panel,
 * its table texts, tooltips and summary are read back, and a click on the save button sends the
 * checked ones to the service. Message boxes are answered through clicar_e_responder, which
 * returns what the box showed as a CaixaVista to compare whole. The library fixture stores one
 * record before its dialogs are built.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <vector>

#include "../services/banco_em_pasta.h"
#include "apoio.h"
#include "services/bar_service.h"
#include "sobras_apoio.h"
#include "ui/linear_remnants_panel.h"
#include "ui/qtexto.h"
#include "ui/theme.h"

namespace ravelin {
namespace {

using teste::CaixaVista;
using teste::clicar_e_responder;
using teste::duplo_clique;

QString texto(const QTableWidget& tabela, int linha, int coluna) { return tabela.item(linha, coluna)->text(); }

// The unit is chosen from the unrounded length: 999.6 is below 1000, so it stays in millimetres
// and rounds to "1000 mm", while exactly 1000 becomes "1.00 m". From there on the value is divided
// by 1000 and rounded to two decimals: 1339.6 gives 1.3396, then "1.34 m".
TEST(Metros, MilimetrosInteirosAbaixoDeUmMetroMetrosComDuasCasasAPartirDele) {
  const struct {
    double mm;
    const char* esperado;
  } casos[] = {{999.6, "1000 mm"}, {999.4, "999 mm"},  {0, "0 mm"},       {1000, "1.00 m"},
               {2345, "2.35 m"},   {1339.6, "1.34 m"}, {12000, "12.00 m"}};
  for (const auto& caso : casos) EXPECT_EQ(_metros(caso.mm), QString::fromUtf8(caso.esperado)) << caso.mm;
}

class RetalhosPainel : public teste::BancoEmPasta {
 protected:
  // The offcut past the last piece of bar 2 of a 6000 mm tube.
  SobraLinear retalho(int numero_barra = 2, double inicio = 4660.4, double comprimento = 1339.6) {
    // The defaults close the bar exactly: 4660.4 + 1339.6 = 6000. Both lie off a whole millimetre
    // so that rounding in the table and in the tooltip shows up.
    return {.numero_barra = numero_barra,
            .inicio_mm = inicio,
            .comprimento_mm = comprimento,
            .bar = Bar::criar({.comprimento_mm = comprimento, .perfil = tubo, .quantidade = 1, .eh_sobra = true})};
  }

  // Held in memory and not saved by this fixture, so the save test can count the one profile row
  // that registering a remnant adds.
  ProfilePtr tubo = Profile::criar({.nome = "Tubo 30x30"});
  // Initialised at construction, before SetUp runs, so banco must already be usable by then.
  std::shared_ptr<BarService> barras = std::make_shared<BarService>(banco);
};

TEST_F(RetalhosPainel, RetalhoMostraBarraComprimentoPosicaoEDica) {
  SobrasLinearesPanel painel(nullptr, barras);
  // The second remnant brings a two-digit bar number, which takes no leading zero, and a length
  // just under one metre.
  painel.definir_sobras({retalho(), retalho(11, 5000, 999.6)});
  const QTableWidget& tabela = painel.tabela();

  ASSERT_EQ(tabela.rowCount(), 2);
  EXPECT_EQ(tabela.horizontalHeaderItem(4)->text(), "Posição");
  // The position runs from the start to start plus length, each rounded at the end: 4660.4 shows
  // as 4660, and 4660.4 + 1339.6 as 6000.
  EXPECT_EQ(QStringList({texto(tabela, 0, 1), texto(tabela, 0, 2), texto(tabela, 0, 3), texto(tabela, 0, 4)}),
            QStringList({"02", "1.34 m", "Tubo 30x30", "4660 → 6000 mm"}));
  EXPECT_EQ(texto(tabela, 1, 1), "11");
  EXPECT_EQ(texto(tabela, 1, 2), "1000 mm");
  // Column 0 holds the check box and is tested apart. The mask drops the vertical alignment bits,
  // so this pins the horizontal side alone.
  for (int coluna = 1; coluna <= 4; ++coluna) {
    EXPECT_EQ(tabela.item(0, coluna)->toolTip(),
              "Retalho de 1339.6 mm na ponta da barra 2.\nMeça a partir da ponta bruta: o pedaço começa em 4660 mm.\n"
              "Duplo clique mostra a barra no plano de corte.");
    EXPECT_EQ(tabela.item(0, coluna)->textAlignment() & Qt::AlignHorizontal_Mask,
              coluna == 3 ? int(Qt::AlignLeft) : int(Qt::AlignRight))
        << coluna;
  }
  EXPECT_EQ(tabela.item(0, 0)->checkState(), Qt::Checked);
  // The total adds the raw lengths: 1339.6 + 999.6 = 2339.2 mm, shown as 2.34 m.
  EXPECT_EQ(painel.resumo().text(),
            "<b>2 retalho(s) aproveitável(is)</b> identificado(s) automaticamente — <b>2.34 m</b> de material que "
            "pode voltar para o estoque em vez de virar sucata.");
  EXPECT_TRUE(painel.botao_guardar().isEnabled());

  painel.definir_sobras({});
  // The note takes its colour from the theme in force, so the expected markup is built from
  // tema_atual() and not from a fixed value.
  EXPECT_EQ(painel.resumo().text(),
            QStringLiteral("<span style='color:%1'>Nenhum retalho aproveitável nesta otimização — o que sobrou nas "
                           "pontas está abaixo do comprimento mínimo configurado.</span>")
                .arg(qtexto(tema::tema_atual().TEXTO_2)));
  EXPECT_FALSE(painel.botao_guardar().isEnabled());
}

TEST_F(RetalhosPainel, DuploCliqueEmiteONumeroDaBarra) {
  SobrasLinearesPanel painel(nullptr, barras);
  painel.resize(600, 300);
  painel.definir_sobras({retalho(2)});
  painel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&painel));
  QSignalSpy solicitada(&painel, &SobrasLinearesPanel::barra_solicitada);
  duplo_clique(painel.tabela(), 0, 2);
  ASSERT_EQ(solicitada.count(), 1);
  // The remnant sits in row 0 but belongs to bar 2, so emitting the row, or the row plus one,
  // would fail here.
  EXPECT_EQ(solicitada.at(0).at(0).toInt(), 2);
}

TEST_F(RetalhosPainel, GuardarCadastraOPerfilQueAindaNaoEstaNoEstoque) {
  SobrasLinearesPanel painel(nullptr, barras);
  painel.definir_sobras({retalho()});
  QSignalSpy cadastradas(&painel, &SobrasLinearesPanel::sobras_cadastradas);

  EXPECT_EQ(
      clicar_e_responder(painel.botao_guardar()),
      (CaixaVista{true, "Retalhos guardados",
                  "1 retalho(s) na biblioteca. Nos próximos jobs eles entram na frente das barras inteiras, quando o "
                  "perfil bater."}));
  ASSERT_EQ(cadastradas.count(), 1);
  EXPECT_EQ(cadastradas.at(0).at(0).toInt(), 1);
  EXPECT_EQ(quantas("perfil"), 1);
  const auto guardados = barras->listar_sobras();
  ASSERT_EQ(guardados.size(), 1u);
  // The profile must come back attached to the stored bar, because later jobs match remnants by
  // profile.
  ASSERT_TRUE(guardados[0]->perfil);
  EXPECT_EQ(guardados[0]->perfil->nome, "Tubo 30x30");
}

TEST_F(RetalhosPainel, NadaMarcadoPedeUmaMarca) {
  SobrasLinearesPanel painel(nullptr, barras);
  painel.definir_sobras({retalho()});
  // The button is found by its label. If the label changes, nothing is clicked, the remnant stays
  // checked and the box compared below is a different one.
  for (QPushButton* botao : painel.findChildren<QPushButton*>())
    if (botao->text() == "Desmarcar") botao->click();

  EXPECT_EQ(clicar_e_responder(painel.botao_guardar()),
            (CaixaVista{true, "Retalhos", "Marque ao menos um retalho para guardar no estoque."}));
  EXPECT_EQ(quantas("barra"), 0);
}

class RetalhosComDiscoQuebrado : public SobrasLinearesPanel {
 public:
  using SobrasLinearesPanel::SobrasLinearesPanel;

 protected:
  // Replaces the step that writes to the store. It throws a plain std::runtime_error, so the panel
  // has to cope with an exception that is not one of the program's own types.
  std::vector<BarPtr> registrar(const std::vector<BarPtr>&) override { throw std::runtime_error("disco"); }
};

TEST_F(RetalhosPainel, FalhaInesperadaApareceNaCaixaDosRetalhos) {
  RetalhosComDiscoQuebrado painel(nullptr, barras);
  painel.definir_sobras({retalho()});
  QSignalSpy cadastradas(&painel, &SobrasLinearesPanel::sobras_cadastradas);

  EXPECT_EQ(clicar_e_responder(painel.botao_guardar()), (CaixaVista{true, "Retalhos", "Falha inesperada: disco"}));
  EXPECT_EQ(cadastradas.count(), 0);
  // The mark survives the failure, so the user can press the button again without choosing anew.
  EXPECT_EQ(painel.sobras_marcadas().size(), 1u);
}

class RetalhosBiblioteca : public RetalhosPainel {
 protected:
  void SetUp() override {
    RetalhosPainel::SetUp();
    // One record with quantity 3, so that records and pieces differ: the table has one row while
    // the summary counts three pieces.
    barras->registrar_sobras_selecionadas(
        {Bar::criar({.comprimento_mm = 1200, .perfil = tubo, .quantidade = 3, .eh_sobra = true})});
  }
};

TEST_F(RetalhosBiblioteca, MedidaComQuantidadeETotalNoResumo) {
  BibliotecaSobrasLinearesDialog biblioteca(nullptr, barras);
  EXPECT_EQ(biblioteca.windowTitle(), "Biblioteca de retalhos — barras");
  EXPECT_EQ(biblioteca.size(), QSize(640, 440));
  EXPECT_TRUE(biblioteca.resumo().wordWrap());
  const QTableWidget& tabela = biblioteca.tabela();
  ASSERT_EQ(tabela.rowCount(), 1);
  // The last column is the length of all pieces together: 3 × 1200 = 3600 mm, shown as 3.60 m.
  EXPECT_EQ(QStringList({texto(tabela, 0, 0), texto(tabela, 0, 1), texto(tabela, 0, 2), texto(tabela, 0, 3)}),
            QStringList({"1.20 m", "Tubo 30x30", "3", "3.60 m"}));
  // SetUp gives the bar no name, so the expected tooltip is read back from the service.
  const QString nome = qtexto(barras->listar_sobras()[0]->nome);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(tabela.item(0, c)->toolTip(), nome);
    EXPECT_EQ(tabela.item(0, c)->textAlignment() & Qt::AlignHorizontal_Mask,
              c == 1 ? int(Qt::AlignLeft) : int(Qt::AlignRight));
  }
  EXPECT_EQ(biblioteca.resumo().text(), "1 medida(s) · 3 peça(s) guardada(s) · 3.60 m em estoque");

  // The row is removed behind the dialog's back, so it takes an explicit recarregar() for the
  // table and the summary to notice.
  executar("DELETE FROM barra");
  biblioteca.recarregar();
  EXPECT_EQ(biblioteca.resumo().text(),
            "Nenhum retalho guardado ainda. Eles aparecem aqui depois de otimizar um job e guardar os retalhos "
            "identificados.");
}

TEST_F(RetalhosBiblioteca, DescartarAvisaQuantasPecasSaemESoApagaNoSim) {
  BibliotecaSobrasLinearesDialog biblioteca(nullptr, barras);
  biblioteca.tabela().setCurrentCell(0, 0);
  // "No" has to come first: it leaves the record and the current row in place for the second
  // round, which answers "Yes". The number in each pair counts records, so the three pieces go
  // from 1 to 0.
  for (auto [botao, restantes] : {std::pair{QMessageBox::No, 1}, std::pair{QMessageBox::Yes, 0}}) {
    EXPECT_EQ(
        clicar_e_responder(biblioteca.botao_descartar(), botao),
        (CaixaVista{true, "Descartar retalho",
                    "Remover '1200 mm' do estoque de retalhos?\nHá 3 peça(s) desta medida — todas serão removidas."}));
    EXPECT_EQ(quantas("barra"), restantes);
    EXPECT_EQ(biblioteca.tabela().rowCount(), restantes);
  }
}

TEST_F(RetalhosBiblioteca, UsarNoJobPedeUmRetalhoOuAceitaComOEscolhido) {
  BibliotecaSobrasLinearesDialog biblioteca(nullptr, barras);
  biblioteca.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&biblioteca));
  EXPECT_EQ(biblioteca.botao_usar().toolTip(), "Carrega este retalho como a barra de matéria-prima da tela de corte.");
  // Clears the current cell, so that the dialog has no row to use and must ask for one instead of
  // closing.
  biblioteca.tabela().setCurrentCell(-1, -1);
  {
    EXPECT_EQ(clicar_e_responder(biblioteca.botao_usar()),
              (CaixaVista{true, "Biblioteca de retalhos", "Selecione um retalho."}));
  }
  EXPECT_TRUE(biblioteca.isVisible());

  biblioteca.tabela().setCurrentCell(0, 0);
  biblioteca.botao_usar().click();
  EXPECT_EQ(biblioteca.result(), QDialog::Accepted);
  ASSERT_TRUE(biblioteca.sobra_escolhida());
  // The first * opens the optional result, the arrow then reaches the bar behind the pointer.
  EXPECT_EQ((*biblioteca.sobra_escolhida())->comprimento_mm, 1200);
}

}  // namespace
}  // namespace ravelin
