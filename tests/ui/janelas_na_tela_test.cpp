// Every window and dialog, frame included, inside the free area of its screen: at its first
// size, when a geometry saved by an earlier run comes back, and once the window system tells
// the frame. The frame is that of no window manager (0) or a title bar of 24 px with 4 px
// borders; the offscreen screens have none of their own, so the program's estimate stands
// for it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDataStream>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../reporting/chapas_de_teste.h"
#include "apoio.h"
#include "campos.h"
#include "main_window_apoio.h"
#include "persistence/repositorios.h"
#include "telas.h"
#include "ui/dialogs.h"
#include "ui/edge_banding_dialog.h"
#include "ui/linear_window.h"
#include "ui/main_window.h"
#include "ui/print_preview.h"
#include "ui/remnants_panel.h"
#include "ui/settings_dialog.h"
#include "ui/simulation_view.h"
#include "ui/sketch_view.h"
#include "ui/tool_library.h"
#include "ui/cut_chart_dialog.h"
#include "ui/widgets.h"

namespace ravelin {
namespace {

using widgets::dentro_da_area;
using widgets::geometria_restaurada;
using widgets::tamanho_que_cabe;

const QRect NOTEBOOK(0, 0, 1366, 768);
const QMargins SEM_MOLDURA;
// Left, top, right, bottom: a framed window loses 4 + 4 = 8 px of width and 24 + 4 = 28 px of
// height, and its client area can start no earlier than (4, 24).
const QMargins MOLDURA(4, 24, 4, 4);

TEST(TamanhoNaTela, TamanhoQueCabeDescontaAMoldura) {
  struct Caso {
    QSize desejado;
    QMargins moldura;
    QRect livre;
    QSize esperado;
  };
  // Each side is cut on its own: 1400 x 880 with the frame becomes 1366 - 8 = 1358 by 768 - 28 =
  // 740, while 780 x 788 keeps its width and loses only height. Under the panel the height left is
  // 740 - 28 = 712.
  const Caso casos[] = {
      {{1400, 880}, SEM_MOLDURA, NOTEBOOK, {1366, 768}},
      {{1400, 880}, MOLDURA, NOTEBOOK, {1358, 740}},
      {{780, 788}, MOLDURA, NOTEBOOK, {780, 740}},
      {{800, 600}, MOLDURA, NOTEBOOK, {800, 600}},
      // A panel along the top leaves 740 px.
      {{1100, 780}, MOLDURA, QRect(0, 28, 1366, 740), {1100, 712}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.desejado.width()) + " x " + std::to_string(c.desejado.height()));
    EXPECT_EQ(tamanho_que_cabe(c.desejado, c.moldura, c.livre), c.esperado);
  }
}

TEST(TamanhoNaTela, DentroDaAreaMoveOMinimoEEncolheSoOQuePassa) {
  struct Caso {
    const char* nome;
    QRect janela;
    QMargins moldura;
    QRect esperado;
  };
  // Moving is preferred to shrinking: 800 x 600 at (1000, 500) keeps its size and goes to x = 1366
  // - 4 - 800 = 562, y = 768 - 4 - 600 = 164. The size changes only when it fits nowhere, as 1366
  // x 768 with the title bar.
  const Caso casos[] = {
      {"dentro fica", {100, 100, 800, 600}, MOLDURA, {100, 100, 800, 600}},
      // The second start without a window manager: the saved window back at y = 20.
      {"vinte pixels abaixo", {0, 20, 1366, 768}, SEM_MOLDURA, {0, 0, 1366, 768}},
      {"tela inteira sob a barra de título", {0, 0, 1366, 768}, MOLDURA, {4, 24, 1358, 740}},
      {"passa da direita e de baixo", {1000, 500, 800, 600}, MOLDURA, {562, 164, 800, 600}},
      {"passa da esquerda e de cima", {-300, -50, 800, 600}, MOLDURA, {4, 24, 800, 600}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const QRect r = dentro_da_area(c.janela, c.moldura, NOTEBOOK);
    EXPECT_EQ(r, c.esperado);
    EXPECT_TRUE(NOTEBOOK.contains(r.marginsAdded(c.moldura)));
  }
}

TEST(TamanhoNaTela, GeometriaGuardadaVoltaParaATelaQueAindaExiste) {
  const QRect monitor(1366, 0, 1920, 1200);
  struct Caso {
    const char* nome;
    QRect salva;
    QList<QRect> livres;
    QMargins moldura;
    QRect esperado;
  };
  // On the monitor the saved window ends, border included, at 1500 + 1800 + 4 = 3304, past the
  // edge at 1366 + 1920 = 3286, so it moves to 3286 - 4 - 1800 = 1482. In the row across two
  // screens 466 of the 800 px lie on the laptop and 334 on the monitor, which decides for the
  // laptop.
  const Caso casos[] = {
      {"no monitor, que ainda está lá", {1500, 100, 1800, 1000}, {NOTEBOOK, monitor}, MOLDURA, {1482, 100, 1800, 1000}},
      {"no monitor que saiu, maior que o notebook", {1500, 100, 1800, 1000}, {NOTEBOOK}, SEM_MOLDURA,
       {0, 0, 1366, 768}},
      {"no monitor que saiu, com moldura", {1500, 100, 1800, 1000}, {NOTEBOOK}, MOLDURA, {4, 24, 1358, 740}},
      {"numa tela que saiu, do tamanho que cabe", {20000, 100, 800, 600}, {NOTEBOOK}, MOLDURA, {562, 100, 800, 600}},
      {"sem tela nenhuma em volta", {20000, 100, 800, 600}, {}, SEM_MOLDURA, {566, 100, 800, 600}},
      // Mostly on the laptop screen: it goes there, not onto the monitor beside it.
      {"entre duas telas", {900, 100, 800, 600}, {NOTEBOOK, monitor}, SEM_MOLDURA, {566, 100, 800, 600}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(geometria_restaurada(c.salva, c.moldura, c.livres, NOTEBOOK), c.esperado);
  }
}

TEST(TamanhoNaTela, BytesQueNaoSaoGeometriaDeixamAJanelaComoEstava) {
  QWidget janela;
  janela.setGeometry(10, 20, 300, 200);
  // Text, nothing at all and a run of zeros: each has to be reported as false with the geometry
  // untouched, so that a damaged or absent setting leaves the window where it was.
  for (const QByteArray& bytes : {QByteArray("geometria"), QByteArray(), QByteArray(40, '\0')}) {
    EXPECT_FALSE(widgets::restaurar_geometria(janela, bytes));
    EXPECT_EQ(janela.geometry(), QRect(10, 20, 300, 200));
  }
}

// The bytes QWidget::saveGeometry writes for a window at that place.
QByteArray guardada(const QRect& onde) {
  QWidget w;
  w.setGeometry(onde);
  return w.saveGeometry();
}

// Qt's own bytes come back as they were saved when they fit; otherwise inside the free area
// with the frame known, whatever Qt itself made of them.
TEST(TamanhoNaTela, GeometriaGuardadaVoltaPeloQtEDentroDaTela) {
  if (!teste::tela_do_notebook()) GTEST_SKIP() << "a tela de 1366 x 768 dos testes não está nesta execução";
  struct Caso {
    const char* nome;
    QRect salva;
    QMargins moldura;
    // True when the saved rectangle already fits with its frame and has to come back unchanged, as
    // 900 x 600 at (40, 60) does: its frame spans 36 to 944 across and 36 to 664 down. False
    // leaves only the check that the window ends inside.
    bool igual;
  };
  const Caso casos[] = {
      {"cabe", {40, 60, 900, 600}, MOLDURA, true},
      {"vinte pixels abaixo, sem moldura", {0, 20, 1366, 768}, SEM_MOLDURA, false},
      {"a tela inteira, sob a barra de título", {0, 0, 1366, 768}, MOLDURA, false},
      {"passa da direita e de baixo", {800, 400, 800, 600}, MOLDURA, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The frame is a setting outside the window, so it is set before the restore that depends on
    // it and put back to none after the loop.
    widgets::definir_moldura_das_janelas(c.moldura);
    QWidget janela;
    ASSERT_TRUE(widgets::restaurar_geometria(janela, guardada(c.salva)));
    if (c.igual) {
      EXPECT_EQ(janela.geometry(), c.salva);
    }
    EXPECT_TRUE(NOTEBOOK.contains(janela.geometry().marginsAdded(c.moldura))) << janela.x() << ", " << janela.y()
                                                                            << ", " << janela.width() << " x "
                                                                            << janela.height();
  }
  widgets::definir_moldura_das_janelas({});
}

// Runs the window tests once per frame listed in the instantiation at the end. SetUp installs the
// frame before the test opens a window and TearDown takes it away again; the checks add the same
// frame to a window's geometry by hand before comparing it with the free area.
class JanelasNaTela : public teste::JanelaIsolada, public ::testing::WithParamInterface<QMargins> {
 protected:
  void SetUp() override {
    JanelaIsolada::SetUp();
    // Skipping here keeps the test body from running, which is what lets livre() dereference the
    // screen without a check. TearDown still runs after a skip, so it may not count on the frame
    // having been set.
    if (!teste::tela_do_notebook()) GTEST_SKIP() << "a tela de 1366 x 768 dos testes não está nesta execução";
    widgets::definir_moldura_das_janelas(GetParam());
  }
  void TearDown() override {
    widgets::definir_moldura_das_janelas({});
    JanelaIsolada::TearDown();
  }

  static QRect livre() { return teste::tela_do_notebook()->availableGeometry(); }
  static QRect com_moldura(const QWidget& w) { return w.geometry().marginsAdded(GetParam()); }

  static void mostrar(QWidget& w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Lets events queued by the exposure run, so that a geometry corrected in answer to them is
    // the one the caller measures.
    QCoreApplication::processEvents();
  }

  static void dentro(const QWidget& w) {
    EXPECT_TRUE(livre().contains(com_moldura(w)))
        << w.metaObject()->className() << " em " << w.x() << ", " << w.y() << ", " << w.width() << " x " << w.height();
  }

  // The main window shown on the laptop screen, as at a start.
  MainWindow& principal() {
    MainWindow& j = abrir();
    mostrar(j);
    return j;
  }
};

TEST_P(JanelasNaTela, JanelaPrincipalNaPrimeiraAbertura) {
  MainWindow& j = principal();
  dentro(j);
  EXPECT_EQ(j.size(), tamanho_que_cabe({1400, 880}, GetParam(), livre()));
}

TEST_P(JanelasNaTela, JanelaPrincipalNaSegundaAberturaVoltaDentroDaTela) {
  struct Caso {
    const char* nome;
    QRect salva;
    QSize tamanho;  // empty: as large as the screen lets
  };
  // The row on the monitor keeps 1800 x 1100, which the 1366 x 768 screen could not hold, so it
  // passes only when the run has a larger screen at that place.
  const Caso casos[] = {
      {"guardada abaixo da barra de título", {0, 20, 1366, 768}, {}},
      {"maior que a tela", {0, 0, 1400, 880}, {}},
      {"no monitor, maior", {1500, 50, 1800, 1100}, {1800, 1100}},
      {"numa tela que saiu", {20000, 100, 1800, 1100}, {}},
      {"numa tela que saiu, do tamanho que cabe", {20000, 30, 1200, 700}, {1200, 700}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    {
      // The inner scope ends the QSettings object, whose destructor writes out what is pending,
      // before the window is opened and its geometry restored.
      QSettings s = loja();
      s.setValue(QStringLiteral("janela/geometria"), guardada(c.salva));
    }
    MainWindow& j = principal();
    QScreen* tela = QGuiApplication::screenAt(j.geometry().center());
    ASSERT_NE(tela, nullptr);
    EXPECT_TRUE(tela->availableGeometry().contains(com_moldura(j))) << j.x() << ", " << j.y() << ", " << j.width()
                                                                    << " x " << j.height();
    // A saved size that covers the whole free area shrinks to the same result as the first-start
    // size, so 1400 x 880 serves for the rows that give no size of their own.
    EXPECT_EQ(j.size(), c.tamanho.isEmpty() ? tamanho_que_cabe({1400, 880}, GetParam(), livre()) : c.tamanho);
    janela.reset();
  }
}

TEST_P(JanelasNaTela, DesenhoComORodapeAVista) {
  MainWindow& j = principal();
  SketchDialog d(&j);
  mostrar(d);
  dentro(d);
  // Where the reason a shape is refused is written.
  QLabel* rodape = nullptr;
  // The label is known by its style name and by wrapping its text. If several match, the last one
  // found is taken, so another wrapped label of that style in the dialog could change which one is
  // checked.
  for (QLabel* l : d.findChildren<QLabel*>())
    if (l->objectName() == tema::ROTULO_FRACO && l->wordWrap()) rodape = l;
  ASSERT_NE(rodape, nullptr);
  const QRect na_tela(rodape->mapToGlobal(QPoint(0, 0)), rodape->size());
  EXPECT_TRUE(livre().contains(na_tela)) << na_tela.y() << " + " << na_tela.height();
}

TEST_P(JanelasNaTela, VisualizacaoDaImpressao) {
  MainWindow& j = principal();
  Project projeto;
  projeto.nome = "Mesa";
  projeto.result = teste::job_de_tres_chapas();
  bool aberta = false;
  // Armed before the call that opens the preview, because the check has to run while the preview
  // is up. Boxes of another type are passed over, and aberta records that the preview did appear;
  // without it a run with no preview would pass.
  teste::RespostaDeCaixa resposta(Qt::Key_Escape, [&](QWidget& caixa) {
    if (!qobject_cast<QPrintPreviewDialog*>(&caixa)) return;
    aberta = true;
    dentro(caixa);
  });
  const teste::PercursoDoTeste figuras_feitas_aqui;
  visualizar_e_imprimir(&j, projeto, std::nullopt);
  EXPECT_TRUE(aberta);
}

TEST_P(JanelasNaTela, JanelaDeBarrasEDialogosDeCadastro) {
  MainWindow& j = principal();
  struct Caso {
    const char* nome;
    std::function<std::unique_ptr<QWidget>()> abrir;
  };
  const std::vector<PartPtr> pecas{Part::retangular("A", 600, 400)};
  const Layout chapa = teste::job_de_tres_chapas().layouts.front();
  const std::vector<Caso> casos{
      {"corte linear", [&] { return std::make_unique<CorteLinearDialog>(&j, Preferencias{}); }},
      {"peça", [&] { return std::make_unique<PecaDialog>(&j); }},
      {"chapa", [&] { return std::make_unique<ChapaDialog>(&j); }},
      {"material", [&] { return std::make_unique<MaterialDialog>(&j); }},
      {"máquina router",
       [&] {
         auto d = std::make_unique<MaquinaDialog>(&j);
         auto* processo = teste::campo<QComboBox>(*d, QStringLiteral("Processo:"));
         if (processo) processo->setCurrentIndex(processo->findText(QStringLiteral("Router CNC")));
         return d;
       }},
      {"projetos", [&] { return std::make_unique<SelecionarProjetoDialog>(&j, std::vector<ResumoDeProjeto>{}); }},
      {"ferramentas", [&] { return std::make_unique<BibliotecaFerramentasDialog>(&j, j.ferramentas); }},
      {"ferramenta", [&] { return std::make_unique<FerramentaDialog>(&j); }},
      {"tabela de corte", [&] { return std::make_unique<TabelaDeCorteDialog>(&j, j.maquinas); }},
      {"sobras", [&] { return std::make_unique<BibliotecaSobrasDialog>(&j, j.chapas); }},
      {"fita de bordo", [&] { return std::make_unique<FitaDeBordoDialog>(&j, pecas); }},
      {"configurações", [&] { return std::make_unique<ConfiguracoesDialog>(&j, Preferencias{}); }},
      {"contorno", [&] { return std::make_unique<EditorContornoDialog>(&j, pecas.front()); }},
      {"simulação",
       [&] {
         // Measured whole, once its worker has made the timeline.
         auto d = std::make_unique<SimulacaoDialog>(&j, chapa);
         // EXPECT and not ASSERT, since a failing ASSERT returns no value and this lambda has to
         // return a dialog.
         EXPECT_TRUE(QTest::qWaitFor([&] { return d->pronta(); }, 20000));
         return d;
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The dialog has j as parent but this pointer as owner. Destroyed at the end of the round, it
    // leaves its parent's list of children, so j does not delete it a second time.
    std::unique_ptr<QWidget> d = c.abrir();
    mostrar(*d);
    dentro(*d);
    d->hide();
  }
}

INSTANTIATE_TEST_SUITE_P(Molduras, JanelasNaTela, ::testing::Values(SEM_MOLDURA, MOLDURA),
                         [](const ::testing::TestParamInfo<QMargins>& i) {
                           // isNull holds when the four margins are zero. Test names within a
                           // suite have to differ, so a second framed value would need a name of
                           // its own here.
                           return i.param.isNull() ? std::string("SemGerenciador") : std::string("TituloDe24");
                         });

}  // namespace
}  // namespace ravelin
