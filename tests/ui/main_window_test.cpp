/*
 * Drives a real main window and checks what it shows, stores and asks: first-use seeding, the
 * unsaved-work mark, message boxes, menus, and a project's path from saving to reopening. A test
 * takes its window from abrir(), changes the project or the widgets, runs a handler or triggers an
 * action, then reads back titles, tables, settings or database rows. A modal box blocks the code
 * that opens it, so the RespostaDeCaixa that answers it has to exist before that call. The
 * project, the panel and the title are separate state: after a direct edit of j.projeto,
 * _atualizar_tabelas, _atualizar_titulo or _marcar_salvo brings the screen up to date.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLibraryInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QUndoStack>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "../persistence/arquivos_zip.h"
#include "apoio.h"
#include "core/concatenar.h"
#include "core/faixas.h"
#include "core/log.h"
#include "main_window_apoio.h"
#include "services/services.h"
#include "ui/layout_view.h"
#include "ui/start_screen.h"
#include "ui/simulation_view.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {
namespace {

using teste::JanelaIsolada;
using teste::RespostaDeCaixa;

using teste::u8;

// --- frame ---

class MainWindowFrame : public JanelaIsolada {};

// Opens the window twice over the same data. Equal counts the second time prove that seeding adds
// nothing to catalogues already filled: 8 machines stay 8 and do not become 16.
TEST_F(MainWindowFrame, PrimeiroUsoSemeiaCadaCadastroEOSegundoNada) {
  MainWindow& j = abrir();
  EXPECT_EQ(quantas("maquina"), 8);
  EXPECT_EQ(quantas("material"), 20);
  // The number of sheet sizes is not fixed here; it is kept so that the second opening can be
  // compared with the first.
  const auto medidas = quantas("chapa");
  EXPECT_GT(medidas, 0);
  // A seeded sheet is only a size in the catalogue: its stock has to start at zero, or the first
  // job would count on sheets nobody owns.
  EXPECT_EQ(quantas("chapa", "quantidade_estoque <> 0"), 0);
  EXPECT_EQ(quantas("ferramenta"), 24);
  EXPECT_EQ(j.windowTitle(), u8("Novo projeto — Ravelin 0.3.0"));
  EXPECT_EQ(j.rotulo_resumo->text(), u8("Novo projeto — 0 tipo(s), 0 peça(s), 0 chapa(s)"));

  // Closing is what writes the geometry, so the size is set before close(). The window is then
  // destroyed, and the 1000 x 700 seen later can only come from the stored setting.
  j.resize(1000, 700);
  ASSERT_TRUE(j.close());
  janela.reset();
  EXPECT_FALSE(loja().value("janela/geometria").toByteArray().isEmpty());

  // The capture starts before abrir() because seeding runs while the window opens; later, a
  // complaint from it would already have gone by.
  CapturaDeLog log;
  MainWindow& outra = abrir();
  EXPECT_EQ(quantas("maquina"), 8);
  EXPECT_EQ(quantas("material"), 20);
  EXPECT_EQ(quantas("chapa"), medidas);
  EXPECT_EQ(quantas("ferramenta"), 24);
  EXPECT_EQ(outra.size(), QSize(1000, 700));
  EXPECT_FALSE(log.contem("semear"));
}

// The first catalogue whose seeding fails ends the seeding; the window opens anyway.
TEST_F(MainWindowFrame, SemeaduraParaNoPrimeiroCadastroQueFalha) {
  // What each table must hold after its case. Sheets are a yes or no because their exact number is
  // not fixed by these tests.
  struct Caso {
    const char* tabela;
    std::int64_t maquinas, materiais, ferramentas;
    bool chapas;
  };
  // The rows follow the seeding order: machines, materials, sheets, tools. With "chapa" refused,
  // the 8 machines and 20 materials are already in, no sheet enters, and the tools stay at 0
  // because seeding never reaches them.
  for (const Caso& c : {Caso{"maquina", 0, 0, 0, false}, Caso{"material", 8, 0, 0, false},
                        Caso{"chapa", 8, 20, 0, false}, Caso{"ferramenta", 8, 20, 0, true}}) {
    SCOPED_TRACE(c.tabela);
    // Every case starts from its own empty folder, with the earlier window gone. Over a folder
    // already seeded there would be nothing left to insert, and the refusal would never be hit.
    janela.reset();
    trocar_pasta_de_dados(std::string("dados_") + c.tabela);
    // The refusal must be in place before abrir(), which is where the inserts happen.
    recusar_insercao(c.tabela);
    CapturaDeLog log;
    MainWindow& j = abrir();
    EXPECT_EQ(quantas("maquina"), c.maquinas);
    EXPECT_EQ(quantas("material"), c.materiais);
    EXPECT_EQ(quantas("chapa") > 0, c.chapas);
    EXPECT_EQ(quantas("ferramenta"), c.ferramentas);
    EXPECT_TRUE(log.contem("Nao foi possivel semear cadastros: "));
    EXPECT_EQ(j.windowTitle(), u8("Novo projeto — Ravelin 0.3.0"));
  }
}

TEST_F(MainWindowFrame, ArmacaoComDocasEFaixa) {
  MainWindow& j = abrir();
  // isHidden() tells a widget hidden on purpose from one whose window is just not on screen;
  // isVisible() is false for both.
  EXPECT_TRUE(j.abas->isHidden());
  EXPECT_TRUE(j.abas->documentMode());
  EXPECT_EQ(j.abas->tabPosition(), QTabWidget::South);
  EXPECT_TRUE(j.faixa->isHidden());
  EXPECT_EQ(j.dockWidgetArea(j.dock_projeto), Qt::LeftDockWidgetArea);
  EXPECT_EQ(j.dock_projeto->minimumWidth(), 400);
  EXPECT_EQ(j.dockWidgetArea(j.dock_relatorio), Qt::RightDockWidgetArea);
  EXPECT_EQ(j.dockWidgetArea(j.dock_sobras), Qt::RightDockWidgetArea);
  // The list leaves out the dock it is asked about, so one entry means that the report and the
  // leftovers share a tab group with nothing else in it.
  EXPECT_EQ(j.tabifiedDockWidgets(j.dock_relatorio), QList<QDockWidget*>{j.dock_sobras});
  EXPECT_TRUE(j.texto_relatorio->isReadOnly());
  EXPECT_EQ(j.texto_relatorio->toPlainText(), u8("O relatório de aproveitamento aparece aqui depois da otimização."));
  EXPECT_EQ(j.desfazer->undoLimit(), 200);
  EXPECT_TRUE(j.findChildren<QToolBar*>().isEmpty());
}

// --- unsaved work ---

class MainWindowAlteracao : public JanelaIsolada {};

// An L of 100 x 50 and its mirror image: the same box, area and perimeter.
PartPtr em_l(bool espelhado = false) {
  // Either way the area is 100 x 20 + 20 x 30 = 2600 and the perimeter 300. Mirrored, (20, 50)
  // becomes (80, 50), so only a comparison of the points themselves tells the two shapes apart.
  Contour anel{{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 50}, {0, 50}};
  if (espelhado)
    for (Point& p : anel) p.x = 100 - p.x;
  return Part::criar({.nome = "A", .geometry = make_polygon(anel)});
}

// Each change made to a saved project with one placed part, and whether it marks the title:
// whatever a save stores counts, the machine (kept by the panel) does not.
TEST_F(MainWindowAlteracao, OQueContaComoMudanca) {
  // One edit and whether it must count as unsaved work. The edit receives the whole window because
  // some cases touch the panel or the preferences and not the project.
  struct Caso {
    const char* nome;
    std::function<void(MainWindow&)> mudar;
    bool pendente;
  };
  // Puts a changed copy in the part's place in the list, while the simpler cases write a field of
  // the existing part through its pointer. Both routes have to be noticed.
  const auto trocar_peca = [](MainWindow& j, const std::function<void(PartCampos&)>& mudar) {
    j.projeto.parts[0] = j.projeto.parts[0]->copy(mudar);
  };
  // The two small moves bracket the tolerance on positions: from x = 10, a shift to 10.0004 is
  // still the same place and one to 10.001 is a change. Kerf and leftovers per sheet are edited
  // outside j.projeto and count all the same, because they belong to the job's configuration; the
  // theme does not.
  const std::vector<Caso> casos{
      {"desmarcar", [](MainWindow& j) { j.projeto.parts[0]->incluida = false; }, true},
      {"quantidade", [](MainWindow& j) { j.projeto.parts[0]->quantidade = 3; }, true},
      // assign: gcc 12 at -O3 misreads a one-letter literal assigned through the pointer.
      {"renomear peça", [](MainWindow& j) { j.projeto.parts[0]->nome.assign(1, 'B'); }, true},
      {"mudar medida",
       [&](MainWindow& j) {
         // Only the outline is taken from the temporary rectangle; the part keeps its own name and
         // quantity, so the measure is the single difference.
         trocar_peca(j, [](PartCampos& c) { c.geometry = Part::retangular("A", 120, 50)->geometry(); });
       },
       true},
      {"contorno espelhado, mesma caixa e área",
       [&](MainWindow& j) { trocar_peca(j, [](PartCampos& c) { c.geometry = em_l(true)->geometry(); }); }, true},
      {"rotação", [](MainWindow& j) { j.projeto.parts[0]->rotacao_permitida = RotationPolicy::NONE; }, true},
      {"prioridade", [](MainWindow& j) { j.projeto.parts[0]->prioridade = 5; }, true},
      {"virar gravação",
       [&](MainWindow& j) {
         trocar_peca(j, [](PartCampos& c) {
           c.tipo = PartType::GRAVACAO;
           c.profundidade_mm = 2;
         });
       },
       true},
      {"espessura da chapa", [](MainWindow& j) { j.projeto.sheets[0]->espessura_mm = 9; }, true},
      {"material da chapa",
       [](MainWindow& j) { j.projeto.sheets[0]->material = std::make_shared<Material>(Material{.nome = "MDF"}); },
       true},
      {"mover 0.0004 mm", [](MainWindow& j) { j.projeto.result->layouts[0].placements[0].x_mm += 0.0004; }, false},
      {"mover 0.001 mm", [](MainWindow& j) { j.projeto.result->layouts[0].placements[0].x_mm += 0.001; }, true},
      {"girar", [](MainWindow& j) { j.projeto.result->layouts[0].placements[0].angulo_graus = 90; }, true},
      {"aba movida à mão",
       [](MainWindow& j) {
         Placement& pl = j.projeto.result->layouts[0].placements[0];
         pl = pl.com_abas(std::vector<double>{10, 60});
       },
       true},
      {"kerf do painel", [](MainWindow& j) { j.spin_kerf->setValue(0.35); }, true},
      {"retalhos por chapa nas configurações", [](MainWindow& j) { j.preferencias.maximo_sobras_por_chapa = 7; },
       true},
      {"máquina", [](MainWindow& j) { j.projeto.machine = std::make_shared<Machine>(); }, false},
      {"tema", [](MainWindow& j) { j.preferencias.tema = "claro"; }, false},
  };
  MainWindow& j = abrir();
  // One window serves all the cases, so each rebuilds the project, the plan, the preferences and
  // the kerf. Otherwise the 0.35 kerf or the limit of 7 leftovers from one case would be part of
  // the next one's starting point.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    j.projeto = novo_projeto("Mesa");
    j.projeto.add_part(em_l());
    j.projeto.add_sheet(Sheet::criar({.largura_mm = 1000, .altura_mm = 500}));
    NestingResult r;
    Layout layout{.sheet = j.projeto.sheets[0], .numero = 1};
    layout.placements.emplace_back(j.projeto.parts[0], 10.0, 20.0);
    r.layouts.push_back(layout);
    j.projeto.result = r;
    j.preferencias = Preferencias{};
    j.spin_kerf->setValue(0.2);
    // Takes the state everything is compared with, so it comes after the whole setup. The title
    // without an asterisk then confirms a clean start before the edit.
    j._marcar_salvo();
    ASSERT_EQ(j.windowTitle(), u8("Mesa — Ravelin 0.3.0"));
    c.mudar(j);
    // The edits bypass the window's handlers, so the title has to be recomputed by hand before it
    // is read.
    j._atualizar_titulo();
    // The answer used when leaving and the asterisk in the title are checked together, so that the
    // two cannot disagree.
    EXPECT_EQ(j._ha_alteracao_pendente(), c.pendente);
    EXPECT_EQ(j.windowTitle().startsWith(u8("*Mesa — ")), c.pendente);
  }
}

// The kerf typed in the panel is unsaved work: the title says so and leaving asks; the saved
// project reopens with it and clean.
TEST_F(MainWindowAlteracao, KerfDigitadoMarcaOTituloESairPergunta) {
  MainWindow& j = abrir();
  j.projeto.add_part(peca("A"));
  j._atualizar_tabelas();
  {
    // The first save asks for a name, and the callback types it before Ok is pressed. The block
    // ends this answer before the boxes that come later.
    RespostaDeCaixa nome(QMessageBox::Ok, [](QWidget& w) { w.findChild<QLineEdit*>()->setText(u8("Mesa")); });
    ASSERT_TRUE(j._salvar_projeto());
  }
  EXPECT_EQ(j.windowTitle(), u8("Mesa — Ravelin 0.3.0"));
  // The Ctrl+Q further down is a shortcut, and shortcuts work only in the active window, so the
  // test waits until this one is.
  j.show();
  j.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
  // With the old value selected, typing replaces it instead of adding digits to it. The comma is
  // the decimal separator of the panel's language: "0,35" has to be read as 0.35.
  j.spin_kerf->selectAll();
  QTest::keyClicks(j.spin_kerf, u8("0,35"));
  EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 0.35);
  EXPECT_EQ(j.windowTitle(), u8("*Mesa — Ravelin 0.3.0"));
  {
    RespostaDeCaixa cancelar(u8("Cancelar"));
    QTest::keyClick(&j, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(cancelar.atendida());
    EXPECT_EQ(cancelar.titulo(), u8("Sair do Ravelin"));
    EXPECT_TRUE(j.isVisible());
  }
  {
    // Saving on the way out opens two boxes in a row, the question and then the name, so both
    // answers are ready before close(). The name is accepted as the box offers it.
    RespostaDeCaixa salvar(u8("Salvar"));
    RespostaDeCaixa nome(QMessageBox::Ok);
    EXPECT_TRUE(j.close());
    EXPECT_TRUE(salvar.atendida());
  }
  const std::vector<ResumoDeProjeto> salvos = j.projetos->listar();
  // Still one row: saving on exit updated the project stored earlier instead of adding a second
  // one.
  ASSERT_EQ(salvos.size(), 1u);
  // The panel goes back to 0.2 first, so the 0.35 read after adoption can only come from the
  // stored project.
  j.spin_kerf->setValue(0.2);
  j._adotar_projeto(j.projetos->abrir(salvos[0].id));
  EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 0.35);
  EXPECT_EQ(j.windowTitle(), u8("Mesa — Ravelin 0.3.0"));
}

TEST_F(MainWindowAlteracao, ProjetoVazioRenomeadoFechaSemPerguntar) {
  MainWindow& j = abrir();
  j.projeto.nome = "Outro nome";
  // If the question did appear, this answer would cancel the closing. A true close() and an unused
  // answer together prove that a project with no content is not worth asking about, whatever its
  // name.
  RespostaDeCaixa caixa(QMessageBox::Cancel);
  EXPECT_TRUE(j.close());
  EXPECT_FALSE(caixa.atendida());
}

TEST_F(MainWindowAlteracao, PecaNuncaSalvaPerguntaECancelarMantemTudo) {
  MainWindow& j = abrir();
  j.projeto.add_part(peca("A"));
  j._atualizar_tabelas();
  // Adding a part is enough to mark the title, even though the project was never saved and has no
  // stored state to differ from.
  EXPECT_EQ(j.windowTitle(), u8("*Novo projeto — Ravelin 0.3.0"));
  RespostaDeCaixa caixa(u8("Cancelar"), [](QWidget& w) {
    auto& mb = static_cast<QMessageBox&>(w);
    EXPECT_EQ(mb.icon(), QMessageBox::Warning);
    EXPECT_EQ(mb.text(), u8("O projeto 'Novo projeto' tem alterações não salvas."));
    EXPECT_EQ(mb.informativeText(), u8("O que você quer fazer com elas?"));
    const QList<QAbstractButton*> botoes = mb.buttons();
    // Keyed by the button's text, so the check covers which role goes with which label and does
    // not depend on the order in which the box holds its buttons.
    std::map<QString, QMessageBox::ButtonRole> papeis;
    for (QAbstractButton* b : botoes) papeis[b->text()] = mb.buttonRole(b);
    EXPECT_EQ(papeis, (std::map<QString, QMessageBox::ButtonRole>{{u8("Salvar"), QMessageBox::AcceptRole},
                                                                   {u8("Descartar"), QMessageBox::DestructiveRole},
                                                                   {u8("Cancelar"), QMessageBox::RejectRole}}));
    // Enter saves and Escape cancels, so neither of the keys pressed by reflex throws the work
    // away.
    EXPECT_EQ(mb.defaultButton()->text(), u8("Salvar"));
    EXPECT_EQ(mb.escapeButton()->text(), u8("Cancelar"));
    for (QAbstractButton* b : botoes) {
      if (b->text() == u8("Descartar")) {
        EXPECT_EQ(b->objectName(), tema::BOTAO_PERIGO);
      }
    }
  });
  EXPECT_FALSE(j.close());
  EXPECT_TRUE(caixa.atendida());
  EXPECT_EQ(caixa.titulo(), u8("Sair do Ravelin"));
  EXPECT_EQ(j.projeto.parts.size(), 1u);
  // A closing that was refused stores nothing: the geometry is written only when the window really
  // goes.
  EXPECT_TRUE(loja().value("janela/geometria").isNull());
}

TEST_F(MainWindowAlteracao, SalvarECancelarONomeMantemAJanela) {
  MainWindow& j = abrir();
  j.projeto.add_part(peca("A"));
  // Choosing to save and then giving up on the name means that nothing was saved. close() has to
  // return false here, or the window would go and take the only copy of the part with it.
  RespostaDeCaixa prompt(u8("Salvar"));
  RespostaDeCaixa nome(QMessageBox::Cancel);
  EXPECT_FALSE(j.close());
  EXPECT_TRUE(prompt.atendida());
  EXPECT_TRUE(nome.atendida());
  EXPECT_EQ(nome.titulo(), u8("Salvar projeto"));
  EXPECT_EQ(quantas("projeto"), 0);
}

TEST_F(MainWindowAlteracao, DescartarFechaEGuardaAGeometria) {
  MainWindow& j = abrir();
  j.projeto.add_part(peca("A"));
  RespostaDeCaixa caixa(u8("Descartar"));
  // Discarding gives up the project, not the window's own settings, so the geometry is still
  // stored on the way out.
  EXPECT_TRUE(j.close());
  EXPECT_FALSE(loja().value("janela/geometria").toByteArray().isEmpty());
}

// --- boxes and the shared guard ---

class MainWindowCaixas : public JanelaIsolada {};

TEST_F(MainWindowCaixas, ErroTemTresPartesEDetalhe) {
  MainWindow& j = abrir();
  RespostaDeCaixa caixa(QMessageBox::Ok, [](QWidget& w) {
    auto& mb = static_cast<QMessageBox&>(w);
    EXPECT_EQ(mb.icon(), QMessageBox::Warning);
    EXPECT_EQ(mb.informativeText(), u8("faça isto"));
    EXPECT_EQ(mb.detailedText(), u8("o erro"));
  });
  // The arguments land in the title, the text, the informative text and the detailed text, in this
  // order: the operation, what happened, what to do, and the technical error.
  j._erro(u8("Operação"), u8("aconteceu"), u8("faça isto"), u8("o erro"));
  EXPECT_EQ(caixa.titulo(), u8("Operação"));
  EXPECT_EQ(caixa.texto(), u8("aconteceu"));
}

// A preference edited by hand that the job configuration refuses: every operation that builds
// the configuration reports it under its own name and changes nothing.
TEST_F(MainWindowCaixas, PreferenciaRecusadaVaiParaOErroDaOperacao) {
  MainWindow& j = abrir();
  dar_plano(j);
  // Zero is written straight into the preferences, past the form that would limit it, and is
  // refused only when the job configuration is built from them.
  j.preferencias.tempo_limite_s = 0;
  {
    std::string detalhe;
    RespostaDeCaixa caixa(QMessageBox::Ok,
                          [&](QWidget& w) { detalhe = static_cast<QMessageBox&>(w).detailedText().toStdString(); });
    // The change is handled inside setValue(), so the error box opens and closes before the call
    // returns. The answer therefore has to exist already, and its results can be read on the next
    // line.
    j.spin_kerf->setValue(1.5);
    EXPECT_TRUE(caixa.atendida());
    EXPECT_EQ(caixa.titulo(), u8("Kerf"));
    EXPECT_EQ(detalhe, "O tempo limite deve ser positivo.");
  }
  j.projeto.add_part(peca("A"));
  // A name typed for a save that is then refused must not stick: the project is still "Novo
  // projeto" afterwards and no row is written.
  RespostaDeCaixa nome(QMessageBox::Ok, [](QWidget& w) { w.findChild<QLineEdit*>()->setText(u8("Outro")); });
  RespostaDeCaixa erro(QMessageBox::Ok);
  // Going through the menu entry runs the save as a person would, and the error box has to carry
  // that operation's name, "Salvar".
  for (QAction* a : j.menuBar()->actions()[0]->menu()->actions())
    if (a->text() == u8("&Salvar")) a->trigger();
  EXPECT_TRUE(erro.atendida());
  EXPECT_EQ(erro.titulo(), u8("Salvar"));
  EXPECT_EQ(j.projeto.nome, "Novo projeto");
  EXPECT_EQ(quantas("projeto"), 0);
}

TEST_F(MainWindowCaixas, ConfirmarEmPortuguesDizSimENao) {
  MainWindow& j = abrir();
  QTranslator tradutor;
  // The Yes and No labels belong to Qt, not to the application, so they turn Portuguese only with
  // Qt's own catalogue loaded. It is installed before the box is built, because the buttons take
  // their text then.
  ASSERT_TRUE(tradutor.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  QCoreApplication::installTranslator(&tradutor);
  QStringList textos;
  RespostaDeCaixa caixa(QMessageBox::No, [&](QWidget& w) {
    for (QAbstractButton* b : static_cast<QMessageBox&>(w).buttons()) textos << b->text();
  });
  const bool sim = _confirmar(&j, u8("Remover"), u8("Certeza?"));
  // The translator acts on the whole application, so it is taken out as soon as the box has
  // closed, before the checks.
  QCoreApplication::removeTranslator(&tradutor);
  EXPECT_FALSE(sim);
  // The order of the buttons varies with the platform's style; sorting leaves only the labels to
  // compare.
  textos.sort();
  EXPECT_EQ(textos, (QStringList{u8("&Não"), u8("&Sim")}));
}

// --- menus ---

class MainWindowMenus : public JanelaIsolada {
 protected:
  // Finds a top-level menu by its exact text, ampersand included. A title that is not there is
  // recorded as a failure, which does not stop the test, and nullptr comes back.
  QMenu* menu(MainWindow& j, const QString& titulo) {
    for (QAction* a : j.menuBar()->actions())
      if (a->text() == titulo) return a->menu();
    ADD_FAILURE() << titulo.toStdString();
    return nullptr;
  }
  // Leaves separators out, so that positions match the lists of expected entries. The menu must
  // not be null.
  static QList<QAction*> entradas(QMenu* m) {
    QList<QAction*> r;
    for (QAction* a : m->actions())
      if (!a->isSeparator()) r << a;
    return r;
  }
};

TEST_F(MainWindowMenus, BarraComOitoMenusEAEngrenagem) {
  MainWindow& j = abrir();
  QStringList titulos;
  for (QAction* a : j.menuBar()->actions()) titulos << a->text();
  EXPECT_EQ(titulos, (QStringList{u8("&Arquivo"), u8("&Editar"), u8("E&xibir"), u8("&Desenho"), u8("&Cadastros"),
                                  u8("&Exportar"), u8("&Ferramentas"), u8("A&juda")}));
  auto* engrenagem = qobject_cast<QToolButton*>(j.menuBar()->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(engrenagem, nullptr);
  EXPECT_EQ(engrenagem->toolTip(), u8("Configurações (Ctrl+,)"));
  EXPECT_EQ(engrenagem->accessibleName(), u8("Configurações"));
  EXPECT_EQ(engrenagem->toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_TRUE(engrenagem->autoRaise());
  // The gear holds the very action of the Configurações menu entry, so shortcut, state and effect
  // are shared and cannot drift apart.
  EXPECT_EQ(engrenagem->defaultAction(), j.acao_configuracoes);
}

TEST_F(MainWindowMenus, CadaEntradaComLetraAtalhoEDica) {
  // One expected entry. "plano" marks those that need an optimised plan: with none, they are
  // disabled and their own tip gives way to a notice saying so.
  struct Entrada {
    const char* texto;
    const char* atalho;
    const char* dica;
    bool plano;
  };
  // The vectors follow the order of the menus on screen, and the check compares position by
  // position, so moving an entry means moving its row here.
  const std::map<QString, std::vector<Entrada>> esperado{
      {u8("&Arquivo"),
       {{"&Novo", "Ctrl+N", "", false},
        {"&Abrir...", "Ctrl+O", "Abre um projeto gravado neste computador", false},
        {"&Salvar", "Ctrl+S", "Grava o projeto neste computador", false},
        {"Salvar &como arquivo...", "Ctrl+Shift+S", "Grava o job num arquivo .ravelin, na pasta que você escolher",
         false},
        {"Abrir ar&quivo...", "Ctrl+Shift+O", "Abre um arquivo .ravelin recebido de outro computador", false},
        {"&Importar peças...", "Ctrl+I", "", false},
        {"&Otimizar", "F5", "Executa o nesting", false},
        {"Con&firmar job", "", "Baixa o estoque das chapas usadas e cataloga as sobras", true},
        {"Im&primir relatório...", "Ctrl+P", "Visualiza e imprime o relatório com uma página por chapa", true},
        {"&Exportar em PDF...", "Ctrl+Shift+P", "Grava o mesmo relatório em PDF, para anexar ou arquivar", true},
        {"Confi&gurações...", "Ctrl+,", "Qualidade, tempo máximo, rotação, folga extra e limiar de sobra", false},
        {"Sai&r", "Ctrl+Q", "", false}}},
      {u8("&Desenho"),
       {{"&Desenhar peça...", "Ctrl+D",
         "Abre a mesa de desenho 2D e cria uma peça pela medida, sem precisar de arquivo DXF/SVG", false}}},
      {u8("&Cadastros"),
       {{"&Materiais...", "", "", false},
        {"&Chapas...", "", "", false},
        {"Má&quinas...", "", "", false},
        {"&Tabela de corte...", "",
         "Avanço, kerf e perfuração por material e espessura — a tabela do fabricante da máquina", false},
        {"&Ferramentas...", "Ctrl+T", "Fresas, brocas e pontas em V — kerf, rotação, avanço e passe", false},
        {"&Biblioteca de sobras...", "Ctrl+B", "Retalhos guardados, prontos para entrar num próximo job", false},
        {"Cadastrar &padrões iniciais", "", "", false}}},
      {u8("&Exportar"),
       {{"&DMPL", "", "DMPL (Summa, recorte de vinil)", true},
        {"&AutoCAD DXF", "", "AutoCAD DXF (universal)", true},
        {"D&XF-AAMA/ASTM", "", "DXF-AAMA/ASTM (confecção, couro, estofaria)", true},
        {"&G-code", "", "G-code (post-processor da máquina)", true},
        {"G&P-GL", "", "GP-GL (Graphtec CE/FC, Silhouette)", true},
        {"&HPGL/PLT", "", "HPGL/PLT (plotter de corte, vinil e tecido)", true},
        {"PD&F", "", "PDF (relatório para impressão)", true},
        {"&SVG", "", "SVG (LightBurn / LaserGRBL)", true},
        {"&Tudo (DXF + SVG + G-code)...", "", "", true},
        {"&Relatório (TXT + CSV)...", "", "", true}}},
      {u8("&Ferramentas"),
       {{"&Simular corte da chapa...", "F6",
         "Anima a ferramenta percorrendo o corte da chapa em exibição, com tempo de máquina, de corte e de "
         "deslocamento",
         true},
        {"Corte &linear (barras e perfis)...", "Ctrl+L",
         "Otimiza lista de corte de tubos, perfis e barras a partir do comprimento da barra", false},
        {"Calculadora de fita de &bordo...", "Ctrl+Shift+B",
         "Metros de fita e rolos a comprar para as peças do projeto, borda a borda", false}}},
      {u8("A&juda"),
       {{"&Manual do usuário", "F1", "Abre o manual completo em PDF, no leitor do seu computador", false},
        {"&Verificar atualizações...", "", "Consulta se há uma versão nova publicada pelo fornecedor", false},
        {"&Sobre", "", "", false}}},
  };
  MainWindow& j = abrir();
  // While an action waits for a plan, its visible tips show the notice, so its own tip can be read
  // only from _acoes_com_resultado. The map allows looking it up by action.
  std::map<QAction*, QString> dica_propria;
  for (const auto& [a, dica] : j._acoes_com_resultado) dica_propria[a] = dica;
  for (const auto& [titulo, lista] : esperado) {
    SCOPED_TRACE(titulo.toStdString());
    const QList<QAction*> acoes = entradas(menu(j, titulo));
    // The loop below indexes the actions with the positions of the expected list, so a difference
    // in length has to stop the test here.
    ASSERT_EQ(acoes.size(), static_cast<qsizetype>(lista.size()));
    for (std::size_t i = 0; i < lista.size(); ++i) {
      const Entrada& e = lista[i];
      QAction* a = acoes[static_cast<qsizetype>(i)];
      SCOPED_TRACE(e.texto);
      EXPECT_EQ(a->text(), u8(e.texto));
      EXPECT_EQ(a->shortcut(), QKeySequence(u8(e.atalho)));
      // Checked in both directions: an entry that needs a plan has to be registered, and one that
      // works without it must not be, or it would stay disabled for no reason.
      EXPECT_EQ(dica_propria.count(a) == 1, e.plano);
      if (e.plano) {
        EXPECT_FALSE(a->isEnabled());
        EXPECT_EQ(a->toolTip(), u8("Disponível depois de otimizar"));
        EXPECT_EQ(a->statusTip(), u8("Disponível depois de otimizar"));
        EXPECT_EQ(dica_propria[a], u8(e.dica));
      } else {
        EXPECT_EQ(a->statusTip(), u8(e.dica));
      }
    }
  }
}

TEST_F(MainWindowMenus, EditarEExibir) {
  MainWindow& j = abrir();
  QStringList editar;
  for (QAction* a : entradas(menu(j, u8("&Editar")))) editar << a->text();
  EXPECT_EQ(editar, (QStringList{u8("&Desfazer"), u8("&Refazer")}));
  // Undo follows the platform's standard key instead of a fixed one, and with nothing on the stack
  // it starts disabled.
  EXPECT_EQ(j.acao_desfazer->shortcut(), QKeySequence(QKeySequence::Undo));
  EXPECT_FALSE(j.acao_desfazer->isEnabled());

  QStringList exibir;
  for (QAction* a : entradas(menu(j, u8("E&xibir")))) exibir << a->text();
  EXPECT_EQ(exibir, (QStringList{u8("&Percurso de corte (entrada, saída e ordem)"), u8("&Rótulos das peças"),
                                 u8("&Cotas da chapa"), u8("&Grade de 100 mm"), u8("&Sobras aproveitáveis"),
                                 u8("&Alinhamento magnético ao arrastar"), u8("&Enquadrar a chapa"), u8("Pai&néis"),
                                 u8("Tamanho do te&xto"), u8("&Tema")}));
  for (const auto& [chave, a] : j.acoes_exibicao) EXPECT_TRUE(a->isCheckable() && a->isChecked()) << chave;
  // A submenu that is not found gives an empty list, which then fails the comparison and shows
  // what was expected.
  auto textos_do_submenu = [&](const QString& titulo) {
    QStringList r;
    for (QAction* a : entradas(menu(j, u8("E&xibir"))))
      if (a->text() == titulo)
        for (QAction* b : entradas(a->menu())) r << b->text();
    return r;
  };
  EXPECT_EQ(textos_do_submenu(u8("Pai&néis")),
            (QStringList{u8("&Projeto"), u8("&Relatório de aproveitamento"), u8("&Sobras aproveitáveis")}));
  EXPECT_EQ(textos_do_submenu(u8("Tamanho do te&xto")),
            (QStringList{u8("&Normal (10 pt)"), u8("&Grande (12 pt)"), u8("&Maior (14 pt)")}));
  EXPECT_EQ(textos_do_submenu(u8("&Tema")), (QStringList{u8("&Escuro"), u8("&Claro")}));
  EXPECT_TRUE(j.acoes_tamanho.at("normal")->isChecked());
  EXPECT_TRUE(j.acoes_tema.at("escuro")->isChecked());
  EXPECT_FALSE(j.acoes_tema.at("claro")->isChecked());
}

// Every menu, submenus too: each letter once, and no shortcut on two entries.
TEST_F(MainWindowMenus, LetrasUnicasPorMenuEAtalhosSemRepeticao) {
  MainWindow& j = abrir();
  // Shared by all the menus, because a shortcut is valid in the whole window; the letters, valid
  // only inside an open menu, are collected anew on each call of conferir.
  std::map<QString, QString> donos;
  // Held in a std::function so that the lambda can call itself by name for the submenus.
  std::function<void(QMenu*)> conferir = [&](QMenu* m) {
    std::set<QChar> letras;
    for (QAction* a : entradas(m)) {
      auto letra = MainWindow::_letra_de_mnemonico(a->text());
      // Inside a lambda, ASSERT leaves only the current call: the rest of this menu is skipped,
      // while the others are still checked.
      ASSERT_TRUE(letra) << a->text().toStdString();
      EXPECT_TRUE(letras.insert(*letra).second) << m->title().toStdString() << ": " << a->text().toStdString();
      if (!a->shortcut().isEmpty()) {
        const QString atalho = a->shortcut().toString();
        EXPECT_TRUE(donos.emplace(atalho, a->text()).second)
            << atalho.toStdString() << " em " << a->text().toStdString() << " e " << donos[atalho].toStdString();
      }
      if (a->menu()) conferir(a->menu());
    }
  };
  for (QAction* a : j.menuBar()->actions()) conferir(a->menu());
}

// Alt+E opens the Editar menu at the first press: no button of the window takes its letter.
TEST_F(MainWindowMenus, AltEAbreOMenuEditar) {
  MainWindow& j = abrir();
  j.show();
  j.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
  QMenu* editar = menu(j, u8("&Editar"));
  ASSERT_NE(editar, nullptr);
  // The focus sits on an ordinary widget of the window, where a button's letter could compete with
  // the menu bar's.
  j.tabela_pecas->setFocus();
  QTest::keyClick(j.tabela_pecas, Qt::Key_E, Qt::AltModifier);
  // Compared with the Editar menu itself, so another popup would not pass; the wait gives the menu
  // time to open.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == editar; }, 5000));
  // An open popup grabs mouse and keyboard, so it is closed before the test ends, also when the
  // wrong one came up.
  if (QWidget* aberto = QApplication::activePopupWidget()) aberto->close();
}

TEST_F(MainWindowMenus, MnemonicoEscolhidoOuOPrimeiroLivre) {
  MainWindow& j = abrir();
  QMenu m;
  // The cases depend on one another, because letters already taken stay taken. "&Salvar" uses s,
  // so "&Sobre" moves to o; "Ó" is not the same letter as "o"; "A && B" finds a taken, skips the
  // literal ampersand and takes b. In "&& &Salvar tudo", s and a are gone, so l is used. "Sob" has
  // no letter left and "..." never had one, so both stay as they are.
  struct Caso {
    const char* texto;
    const char* esperado;
  };
  // In order, over one menu's letters.
  for (const Caso& c : {Caso{"&Salvar", "&Salvar"}, Caso{"&Sobre", "S&obre"}, Caso{"Sa&ir", "Sa&ir"},
                        Caso{"&Ótimo", "&Ótimo"}, Caso{"Ação", "&Ação"}, Caso{"A && B", "A && &B"},
                        Caso{"&& &Salvar tudo", "&& Sa&lvar tudo"}, Caso{"Sob", "Sob"}, Caso{"- 2 -", "- &2 -"},
                        Caso{"...", "..."}}) {
    EXPECT_EQ(j._com_mnemonico(u8(c.texto), &m), u8(c.esperado)) << c.texto;
  }
  // A doubled ampersand is a literal one, and an ampersand at the end has no letter after it, so
  // neither gives a mnemonic. The letter comes back in lower case, which makes "Ó" and "ó" count
  // as the same.
  EXPECT_EQ(MainWindow::_letra_de_mnemonico(u8("A && B")), std::nullopt);
  EXPECT_EQ(MainWindow::_letra_de_mnemonico(u8("Fim&")), std::nullopt);
  EXPECT_EQ(MainWindow::_letra_de_mnemonico(u8("&Ótimo")), QChar(u'ó'));
}

TEST_F(MainWindowMenus, CamadasDoExibirChegamATodasAsCenas) {
  MainWindow& j = abrir();
  Layout a{.sheet = Sheet::criar({.largura_mm = 1000, .altura_mm = 500})};
  a.placements.emplace_back(peca("A"), 10.0, 10.0);
  // Copied after the part is placed, so both sheets have a label to hide; only the number differs.
  Layout b = a;
  b.numero = 2;
  // The scenes live on the stack and the window merely borrows their addresses.
  LayoutScene primeira(a), segunda(b);
  j.cenas = {&primeira, &segunda};
  j.acoes_exibicao.at("alinhamento")->setChecked(false);
  j.acoes_exibicao.at("rotulos")->setChecked(false);
  for (LayoutScene* cena : j.cenas) {
    EXPECT_FALSE(cena->alinhamento_ativo());
    // Without this check, the loop over the labels would pass on an empty list without testing
    // anything.
    ASSERT_FALSE(cena->rotulos_de(0).empty());
    for (QGraphicsItem* rotulo : cena->rotulos_de(0)) EXPECT_FALSE(rotulo->isVisible());
  }
  j.acoes_exibicao.at("rotulos")->setChecked(true);
  for (QGraphicsItem* rotulo : segunda.rotulos_de(0)) EXPECT_TRUE(rotulo->isVisible());
  // The window outlives the two local scenes, so their addresses are taken out of it before they
  // are destroyed.
  j.cenas.clear();
}

TEST_F(MainWindowMenus, TemaClaroAplicaSalvaEAvisa) {
  MainWindow& j = abrir();
  j.acoes_tema.at("claro")->trigger();
  // Checked in three places: the theme in force, the stored preference and the menu marks, where
  // choosing one entry has to clear the other.
  EXPECT_EQ(tema::tema_atual().nome, "claro");
  EXPECT_EQ(loja().value("preferencias/tema").toString(), u8("claro"));
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("Tema claro."));
  EXPECT_TRUE(j.acoes_tema.at("claro")->isChecked());
  EXPECT_FALSE(j.acoes_tema.at("escuro")->isChecked());
  // The entry already checked stays checked, and is saved and applied again.
  loja().remove("preferencias/tema");
  // The key was just removed from the settings, so finding "claro" there again proves that this
  // second trigger wrote it.
  j.acoes_tema.at("claro")->trigger();
  EXPECT_TRUE(j.acoes_tema.at("claro")->isChecked());
  EXPECT_EQ(loja().value("preferencias/tema").toString(), u8("claro"));
}

TEST_F(MainWindowMenus, TamanhoDoTextoAplicaESalva) {
  MainWindow& j = abrir();
  j.acoes_tamanho.at("maior")->trigger();
  // "maior" is the menu's 14 pt entry. The setting keeps the word and not the number of points.
  EXPECT_EQ(tema::corpo_pt(), 14);
  EXPECT_EQ(loja().value("preferencias/escala_de_fonte").toString(), u8("maior"));
  EXPECT_TRUE(j.acoes_tamanho.at("maior")->isChecked());
  EXPECT_FALSE(j.acoes_tamanho.at("normal")->isChecked());
}

// --- project lifecycle ---

class MainWindowProjeto : public JanelaIsolada {
 protected:
  // A project with two parts and one stored sheet, as the window shows it.
  MainWindow& com_pecas() {
    // The parts and the sheet go straight into the project, so the tables are refreshed by hand.
    // Nothing is saved: the window comes back with unsaved work, and several tests count on the
    // question that this causes.
    MainWindow& j = abrir();
    j.projeto.add_part(peca("Lateral", 700, 300, 2));
    j.projeto.add_part(Part::retangular("Fundo", 650, 280, {.quantidade = 1, .incluida = false}));
    j.projeto.add_sheet(Sheet::criar({.largura_mm = 2750, .altura_mm = 1850, .espessura_mm = 15}));
    j._atualizar_tabelas();
    return j;
  }
  // Answers the name box that the save opens. A failed save is recorded without stopping the
  // caller, so the checks after it still run.
  void salvar_com_nome(MainWindow& j, const QString& nome) {
    RespostaDeCaixa caixa(QMessageBox::Ok, [&](QWidget& w) { w.findChild<QLineEdit*>()->setText(nome); });
    EXPECT_TRUE(j._salvar_projeto());
  }
};

// The store brings a project's sheets back through its plan's layouts.
TEST_F(MainWindowProjeto, SalvoEReabertoPeloSeletor) {
  MainWindow& j = com_pecas();
  NestingResult plano;
  Layout layout{.sheet = j.projeto.sheets[0]};
  // "Lateral" is 700 x 300 with quantity 2, so both copies are placed: the second starts at y =
  // 300, where the first one ends.
  layout.placements.emplace_back(j.projeto.parts[0], 0.0, 0.0);
  layout.placements.emplace_back(j.projeto.parts[0], 0.0, 300.0, 0.0, 1);
  plano.layouts.push_back(layout);
  j.projeto.result = plano;
  salvar_com_nome(j, u8("Armário"));
  EXPECT_EQ(j.windowTitle(), u8("Armário — Ravelin 0.3.0"));
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("Projeto 'Armário' salvo."));
  EXPECT_EQ(quantas("projeto"), 1);

  {
    RespostaDeCaixa descarte(QMessageBox::Ok);  // nothing pending: no prompt
    j._novo_projeto();
    EXPECT_FALSE(descarte.atendida());
  }
  EXPECT_TRUE(j.projeto.parts.empty());
  // The picker opens the selected row, so the callback selects the first one before Open is
  // pressed.
  RespostaDeCaixa seletor(QMessageBox::Open, [](QWidget& w) { w.findChild<QListWidget*>()->setCurrentRow(0); });
  j._abrir_projeto();
  ASSERT_TRUE(seletor.atendida());
  // The size is asserted, not just expected, because the following lines index the list.
  ASSERT_EQ(j.projeto.parts.size(), 2u);
  EXPECT_EQ(j.projeto.nome, "Armário");
  EXPECT_EQ(j.projeto.parts[0]->nome, "Lateral");
  EXPECT_EQ(j.projeto.parts[0]->quantidade, 2);
  EXPECT_FALSE(j.projeto.parts[1]->incluida);
  ASSERT_EQ(j.projeto.sheets.size(), 1u);
  EXPECT_EQ(j.projeto.sheets[0]->espessura_mm, 15);
  EXPECT_EQ(j.projeto.sheets[0]->largura_mm, 2750);
  ASSERT_TRUE(j.projeto.result);
  EXPECT_EQ(j.projeto.result->layouts[0].placements.size(), 2u);
  EXPECT_EQ(j.projeto.result->layouts[0].placements[1].y_mm, 300.0);
  EXPECT_EQ(j.tabela_pecas->rowCount(), 2);
  EXPECT_EQ(j.tabela_chapas->rowCount(), 1);
  // The opened plan is on screen, one tab per sheet.
  EXPECT_FALSE(j.abas->isHidden());
  EXPECT_TRUE(j.vazio->isHidden());
  ASSERT_EQ(j.abas->count(), 1);
  EXPECT_TRUE(j.abas->tabText(0).startsWith(u8("Chapa 1  (")));
  EXPECT_EQ(j.cenas.size(), 1u);
  // No asterisk: opening a project also makes it the state that later changes are compared with.
  EXPECT_EQ(j.windowTitle(), u8("Armário — Ravelin 0.3.0"));
}

TEST_F(MainWindowProjeto, SemProjetosSalvosAvisa) {
  MainWindow& j = abrir();
  // With no saved project the person gets a notice instead of an empty picker.
  RespostaDeCaixa caixa(QMessageBox::Ok);
  j._abrir_projeto();
  EXPECT_EQ(caixa.titulo(), u8("Abrir"));
  EXPECT_EQ(caixa.texto(), u8("Nenhum projeto salvo ainda."));
}

TEST_F(MainWindowProjeto, NovoComAlteracaoPerguntaECancelarMantem) {
  MainWindow& j = com_pecas();
  RespostaDeCaixa caixa(u8("Cancelar"));
  j._novo_projeto();
  // The same question serves several operations, and the title says which one asked.
  EXPECT_EQ(caixa.titulo(), u8("Novo projeto"));
  EXPECT_EQ(j.projeto.parts.size(), 2u);
}

TEST_F(MainWindowProjeto, NovoLimpaAbasEDesfazer) {
  MainWindow& j = abrir();
  // Each trace that a job leaves in the window is faked by hand, so that one call to _novo_projeto
  // can be seen clearing them all. The project itself stays empty, and so nothing is asked.
  j.abas->addTab(new QWidget, u8("Chapa 1"));
  j.abas->show();
  j.vazio->hide();
  // The stack takes ownership of the command, as the tab widget does of the page, so neither is
  // deleted here.
  j.desfazer->push(new QUndoCommand(u8("mover")));
  j.texto_relatorio->setPlainText(u8("relatório velho"));
  // These two describe the plan on screen. If they survived, the next job would start with its
  // leftovers taken as stored and its first sheet as adjusted by hand.
  j._sobras_guardadas = true;
  j._ajustes_manuais.insert(1);
  j._novo_projeto();
  EXPECT_EQ(j.abas->count(), 0);
  EXPECT_TRUE(j.abas->isHidden());
  EXPECT_FALSE(j.vazio->isHidden());
  EXPECT_EQ(j.desfazer->count(), 0);
  EXPECT_FALSE(j.acao_desfazer->isEnabled());
  EXPECT_TRUE(j.texto_relatorio->toPlainText().isEmpty());
  EXPECT_FALSE(j._sobras_guardadas);
  EXPECT_TRUE(j._ajustes_manuais.empty());
}

TEST_F(MainWindowProjeto, ArquivoLidoESalvoDuasVezesDaUmProjeto) {
  MainWindow& j = com_pecas();
  const QString arquivo = qcaminho(pasta / "mesa.ravelin");
  // Queued for the file dialog that the next call asks for, so that no real dialog opens.
  respostas.push_back({arquivo});
  j._salvar_como_arquivo();
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("Projeto gravado em %1.").arg(arquivo));
  EXPECT_FALSE(j._ha_alteracao_pendente());
  // Saving to a file settles the unsaved work but does not add the project to the local store.
  EXPECT_EQ(quantas("projeto"), 0);

  ASSERT_TRUE(j.abrir_arquivo_de_projeto(pasta / "mesa.ravelin"));
  EXPECT_EQ(j.projeto.parts.size(), 2u);
  salvar_com_nome(j, u8("Mesa"));
  salvar_com_nome(j, u8("Mesa"));
  // The project came from a file and has no row yet: the first save creates it and the second has
  // to find it again, leaving one and not two.
  EXPECT_EQ(quantas("projeto"), 1);
}

TEST_F(MainWindowProjeto, MaquinaAusenteAbreComRessalvas) {
  MainWindow& j = com_pecas();
  auto maquina = std::make_shared<Machine>();
  maquina->nome = "Laser da outra oficina";
  j.projeto.machine = maquina;
  ProjectService().salvar_como(j.projeto, pasta / "outra.ravelin");
  // The parts from com_pecas are still unsaved and would raise the question before the file is
  // opened. An empty project has nothing to lose, so the only box left is the one about
  // reservations.
  j.projeto = novo_projeto();
  RespostaDeCaixa caixa(QMessageBox::Ok);
  EXPECT_TRUE(j.abrir_arquivo_de_projeto(pasta / "outra.ravelin"));
  EXPECT_EQ(caixa.titulo(), u8("Projeto aberto com ressalvas"));
  EXPECT_TRUE(caixa.texto().startsWith(u8("O projeto abriu, com estas ressalvas:\n\n• "))) <<
      caixa.texto().toStdString();
  EXPECT_TRUE(caixa.texto().contains(u8("Laser da outra oficina")));
  EXPECT_EQ(j.projeto.parts.size(), 2u);
}

// A setting stored outside its form's range (an older version wrote it) opens at the nearest
// limit, and the person reads why in the opening's box, from the store as from a file; the
// panel then carries the value used.
TEST_F(MainWindowProjeto, ConfiguracaoForaDaFaixaAbreComRessalvas) {
  MainWindow& j = com_pecas();
  salvar_com_nome(j, u8("Mesa"));
  // The stored row is changed behind the window's back, since its own forms would not let 900
  // through.
  executar(R"(UPDATE projeto SET configuracao_json = '{"tempo_limite_s": 900}')");
  {
    RespostaDeCaixa seletor(QMessageBox::Open, [](QWidget& w) { w.findChild<QListWidget*>()->setCurrentRow(0); });
    RespostaDeCaixa ressalvas(QMessageBox::Ok);
    j._abrir_projeto();
    ASSERT_TRUE(ressalvas.atendida());
    EXPECT_EQ(ressalvas.titulo(), u8("Projeto aberto com ressalvas"));
    EXPECT_EQ(ressalvas.texto(), u8("O projeto abriu, com estas ressalvas:\n\n• tempo_limite_s da configuração vale "
                                    "900.0, fora da faixa de 1.0 a 600.0 s; foi usado 600.0 s em seu lugar."));
  }
  // 900 is above the range of 1 to 600 and becomes 600. The second check reads the configuration
  // built from the panel and the preferences: holding another value, they would bring it back at
  // the next run.
  EXPECT_EQ(j.projeto.config.tempo_limite_s, 600);
  EXPECT_EQ(j._config_atual().tempo_limite_s, 600);

  const std::filesystem::path arquivo = pasta / "antigo.ravelin";
  // The smallest file that shows the case: a format number and one setting. What is absent does
  // not prevent the opening, and 0.5 rises to the lower limit of 1.
  teste::escrever_zip(arquivo, {{"projeto.json", R"({"formato": 1, "projeto": {"config": {"tempo_limite_s": 0.5}}})"}});
  RespostaDeCaixa ressalvas(QMessageBox::Ok);
  ASSERT_TRUE(j.abrir_arquivo_de_projeto(arquivo));
  ASSERT_TRUE(ressalvas.atendida());
  EXPECT_EQ(ressalvas.texto(), u8("O projeto abriu, com estas ressalvas:\n\n• tempo_limite_s da configuração vale "
                                  "0.5, fora da faixa de 1.0 a 600.0 s; foi usado 1.0 s em seu lugar."));
  EXPECT_EQ(j.projeto.config.tempo_limite_s, 1);
}

// An installer about to run: the question was settled before it started, so closing asks
// nothing more even with unsaved work, and still keeps the window's geometry.
TEST_F(MainWindowProjeto, FecharSemPerguntarNaoPerguntaDeNovo) {
  MainWindow& j = com_pecas();
  // Without unsaved work there would be nothing to ask about, and the test would pass without
  // proving anything.
  ASSERT_TRUE(j._ha_alteracao_pendente());
  j.show();
  bool perguntou = false;
  QTimer vigia;
  // An interval of zero fires on each turn of the event loop, also the one a modal box runs. An
  // unexpected question is therefore noticed and rejected; left open, it would block the test for
  // good.
  vigia.setInterval(0);
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (auto* caixa = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      perguntou = true;
      caixa->reject();
    }
  });
  vigia.start();
  j.fechar_sem_perguntar();
  vigia.stop();
  EXPECT_FALSE(perguntou);
  EXPECT_FALSE(j.isVisible());
  EXPECT_TRUE(loja().contains("janela/geometria"));
}

TEST_F(MainWindowProjeto, ArquivoDanificadoNaoTrocaATela) {
  MainWindow& j = com_pecas();
  // A tab added by hand, to see that a failed opening leaves the tabs alone as well as the parts.
  j.abas->addTab(new QWidget, u8("Chapa 1"));
  { std::ofstream(pasta / "estragado.ravelin") << "isto nao e um zip"; }
  std::string detalhe;
  RespostaDeCaixa caixa(QMessageBox::Ok,
                        [&](QWidget& w) { detalhe = static_cast<QMessageBox&>(w).detailedText().toStdString(); });
  EXPECT_FALSE(j.abrir_arquivo_de_projeto(pasta / "estragado.ravelin"));
  EXPECT_EQ(caixa.titulo(), u8("O arquivo não abriu"));
  EXPECT_EQ(caixa.texto(), u8("'estragado.ravelin' não pôde ser lido. O que está na tela continua como estava."));
  EXPECT_FALSE(detalhe.empty());
  EXPECT_EQ(j.projeto.parts.size(), 2u);
  EXPECT_EQ(j.abas->count(), 1);
  EXPECT_TRUE(j._ha_alteracao_pendente());
}

TEST_F(MainWindowProjeto, SalvarComoSugereNomeSeguro) {
  MainWindow& j = abrir();
  j.projeto.nome = "Suporte Ação";
  j._salvar_como_arquivo();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].tipo, PedidoAoSistema::Tipo::GRAVAR_ARQUIVO);
  EXPECT_EQ(pedidos[0].titulo, u8("Salvar projeto como arquivo"));
  // The space becomes an underscore and the accented letters lose their marks, so "Suporte Ação"
  // turns into "Suporte_Acao" before the extension is added.
  EXPECT_EQ(pedidos[0].proposto, u8("Suporte_Acao.ravelin"));
  EXPECT_EQ(pedidos[0].filtro, u8("Projeto do Ravelin (*.ravelin)"));
}

// A file the project cannot fit in is no matter of folders: the box says in its text what is
// past the limit or wrong; only a refusal of the disk gets the advice about folders.
TEST_F(MainWindowProjeto, SalvarComoRecusadoDizACausaOuAconselhaAPasta) {
  const QString pastas = u8("Escolha uma pasta em que você grave sem pedir permissão");
  struct Caso {
    const char* nome;
    std::function<void(Project&, const std::filesystem::path&)> preparar;
    QString causa;  // in the box's text; empty for the disk's refusal
  };
  // Three ways to fail: a count past its limit, a text in which the byte e3 is followed by a plain
  // "o" and so is not valid UTF-8, and a directory that already holds the file's name. Only the
  // last is a refusal of the disk, so its cause is left empty.
  const std::vector<Caso> casos{
      {"limite",
       [](Project& p, const std::filesystem::path&) {
         // The loop includes both ends, so it defines p0 to p200: 201 parameters, the smallest
         // count past the limit of 200.
         Parametros parametros;
         for (int i = 0; i <= 200; ++i) parametros.definir(concatenar("p", std::to_string(i)), std::int64_t{i});
         p.machine = std::make_shared<Machine>(Machine{.nome = "Laser", .parametros = parametros});
       },
       u8("'mesa.ravelin' passa de um limite do Ravelin: 201 parâmetros da máquina (o limite é 200).")},
      {"texto que não é UTF-8", [](Project& p, const std::filesystem::path&) { p.observacoes = "Jo\xe3o"; },
       u8("Não foi possível gravar 'mesa.ravelin': há um texto que não é UTF-8.")},
      {"pasta no lugar do arquivo",
       [](Project&, const std::filesystem::path& alvo) { std::filesystem::create_directory(alvo); }, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    MainWindow& j = com_pecas();
    const std::filesystem::path alvo = pasta / "mesa.ravelin";
    c.preparar(j.projeto, alvo);
    respostas.push_back({qcaminho(alvo)});
    QString conselho, detalhe;
    RespostaDeCaixa caixa(QMessageBox::Ok, [&](QWidget& w) {
      conselho = static_cast<QMessageBox&>(w).informativeText();
      detalhe = static_cast<QMessageBox&>(w).detailedText();
    });
    j._salvar_como_arquivo();
    EXPECT_EQ(caixa.titulo(), u8("O arquivo não foi gravado"));
    const QString nada = u8("Nada foi escrito em %1. O projeto continua aberto.").arg(qcaminho(alvo));
    // The sentence saying that nothing was written comes in every case; the cause follows it after
    // a blank line only when it lies in the project.
    EXPECT_EQ(caixa.texto().toStdString(), (c.causa.isEmpty() ? nada : nada + u8("\n\n") + c.causa).toStdString());
    // The two sides have to agree: the advice about folders appears when there is no cause to show
    // and is absent when there is one.
    EXPECT_EQ(conselho.startsWith(pastas), c.causa.isEmpty()) << conselho.toStdString();
    EXPECT_FALSE(detalhe.isEmpty());
    // In the third case a directory really exists at this path, so the check is for a regular file
    // and not for mere existence.
    EXPECT_FALSE(std::filesystem::is_regular_file(alvo));
    EXPECT_TRUE(j._ha_alteracao_pendente());
    std::filesystem::remove_all(alvo);
  }
}

TEST_F(MainWindowProjeto, AbrirArquivoPeloMenuPerguntaAntes) {
  MainWindow& j = com_pecas();
  RespostaDeCaixa caixa(u8("Cancelar"));
  j._abrir_arquivo();
  EXPECT_EQ(caixa.titulo(), u8("Abrir arquivo"));
  // No file was asked for: the question about unsaved work comes before the file dialog, and
  // cancelling it ends the operation.
  EXPECT_TRUE(pedidos.empty());
}

// What the window shows of the open job, to compare before and after a failed open.
struct Tela {
  std::string nome, titulo, resumo, kerf, maquina, relatorio;
  std::vector<std::string> listas{}, rotulos{};
  // Pages and scenes are kept as addresses, just to be compared: equality means that the very same
  // objects are still on screen, and not others rebuilt to look alike.
  std::vector<QWidget*> abas{};
  std::vector<LayoutScene*> cenas{};
  int passos = 0;
  std::string desfazer;
  bool com_abas = false;

  static Tela de(const MainWindow& j) {
    // Fills what can be read in one expression; the table cells and the tabs are gathered by the
    // loops below. com_abas asks for both halves of the switch, the tabs showing and the
    // empty-state widget hidden.
    Tela t{.nome = j.projeto.nome,
           .titulo = j.windowTitle().toStdString(),
           .resumo = j.rotulo_resumo->text().toStdString(),
           .kerf = j.spin_kerf->text().toStdString(),
           .maquina = j.combo_maquina->currentText().toStdString(),
           .relatorio = j.texto_relatorio->toPlainText().toStdString(),
           .cenas = j.cenas,
           .passos = j.desfazer->count(),
           .desfazer = j.desfazer->undoText().toStdString(),
           .com_abas = !j.abas->isHidden() && j.vazio->isHidden()};
    // Both tables are flattened into one list. A cell without an item gets a marker of its own, so
    // it does not pass for one with empty text.
    for (const QTableWidget* tabela : std::initializer_list<const QTableWidget*>{j.tabela_pecas, j.tabela_chapas})
      for (int l = 0; l < tabela->rowCount(); ++l)
        for (int c = 0; c < tabela->columnCount(); ++c)
          t.listas.push_back(tabela->item(l, c) ? tabela->item(l, c)->text().toStdString() : "<vazia>");
    for (int i = 0; i < j.abas->count(); ++i) {
      t.abas.push_back(j.abas->widget(i));
      t.rotulos.push_back(j.abas->tabText(i).toStdString());
    }
    return t;
  }
};

// Compares field by field with EXPECT, so one failed opening reports everything that it changed
// and not only the first difference.
void mesma_tela(const Tela& antes, const Tela& depois) {
  EXPECT_EQ(depois.nome, antes.nome);
  EXPECT_EQ(depois.titulo, antes.titulo);
  EXPECT_EQ(depois.resumo, antes.resumo);
  EXPECT_EQ(depois.kerf, antes.kerf);
  EXPECT_EQ(depois.maquina, antes.maquina);
  EXPECT_EQ(depois.relatorio, antes.relatorio);
  EXPECT_EQ(depois.listas, antes.listas);
  EXPECT_EQ(depois.rotulos, antes.rotulos);
  EXPECT_EQ(depois.abas, antes.abas);
  EXPECT_EQ(depois.cenas, antes.cenas);
  EXPECT_EQ(depois.passos, antes.passos);
  EXPECT_EQ(depois.desfazer, antes.desfazer);
  EXPECT_EQ(depois.com_abas, antes.com_abas);
}

// A project that reads fine but fails while its second sheet is put on screen, opened from
// a file and from the store: the window keeps exactly the job it had, and that job's undo
// still reaches its live sheet.
TEST_F(MainWindowProjeto, AberturaQueFalhaAoMontarAsChapasNaoTrocaNada) {
  MainWindow& j = com_pecas();
  NestingResult plano;
  Layout layout{.sheet = j.projeto.sheets[0]};
  layout.placements.emplace_back(j.projeto.parts[0], 0.0, 0.0);
  plano.layouts.push_back(layout);
  plano.config = j._config_atual();
  j.projeto.nome = "Armário";
  j.projeto.result = plano;
  // Builds the tabs and scenes for the plan set by hand; from here on j.cenas[0] is the live scene
  // of its only sheet.
  j._montar_abas(*j.projeto.result);
  j._atualizar_relatorio();
  j._atualizar_tabelas();
  j.combo_maquina->setCurrentIndex(1);
  // Set after the machine, so that 1.35 is what stays in the panel whatever the choice of a
  // machine does to the kerf.
  j.spin_kerf->setValue(1.35);
  j.cenas[0]->selecionar(0);
  // Moves the part from x = 0 to 25 through the scene, which leaves exactly one undo step. That
  // step is what has to survive the failed openings.
  ASSERT_TRUE(j.cenas[0]->mover_selecionadas(25, 0));
  ASSERT_EQ(j.desfazer->count(), 1);
  j._marcar_salvo();  // opening asks nothing first

  // The other job: two sheets, in a file and in the store.
  Project outro = novo_projeto("Portas");
  // Name, part, sheet, kerf and number of tabs all differ from the job on screen, so if one of
  // them leaked in, the snapshots would no longer match.
  outro.parts = {peca("Porta", 400, 700)};
  outro.sheets = {Sheet::criar({.largura_mm = 1000, .altura_mm = 800})};
  outro.config = NestingConfig({.kerf_mm = 3});
  NestingResult dele;
  for (int n = 1; n <= 2; ++n) {
    dele.layouts.push_back(Layout{.sheet = outro.sheets[0], .numero = n});
    dele.layouts.back().placements = {Placement(outro.parts[0], 10, 10)};
  }
  outro.result = dele;
  ProjectService().salvar_como(outro, pasta / "portas.ravelin");
  ProjectService().salvar(outro);

  // The report is produced in the background. A snapshot taken before it settles would differ from
  // the later one for a reason that has nothing to do with the opening.
  ASSERT_TRUE(QTest::qWaitFor([&] { return j.rotulo_atualizando->isHidden() && !j.worker_relatorio; }, 10000));
  const Tela antes = Tela::de(j);
  int montadas = 0;
  // Takes the place of the step that builds a sheet's scene and fails on the second call. The
  // first scene already exists by then, so this is the moment when a half-made swap would show.
  j.cena_da_chapa = [&](Layout& l, const OpcoesDaCena& o) -> LayoutScene* {
    if (++montadas == 2) throw DegenerateGeometryError("a chapa 2 não entrou na tela");
    return new LayoutScene(l, o);
  };
  // When the box's title is left empty, the case handles its own boxes and the loop prepares no
  // answer.
  struct Caso {
    const char* de_onde;
    std::function<void()> abrir;
    QString caixa, texto;
  };
  const Caso casos[] = {
      {"arquivo",
       [&] { EXPECT_FALSE(j.abrir_arquivo_de_projeto(pasta / "portas.ravelin")); },
       u8("O arquivo não abriu"),
       u8("'portas.ravelin' não pôde ser lido. O que está na tela continua como estava.")},
      {"banco",
       [&] {
         // Opening from the store shows two boxes in sequence. The answer to the error is prepared
         // inside the picker's callback, so it exists just in time for the second box and cannot
         // be used up by the first.
         std::optional<RespostaDeCaixa> erro;
         RespostaDeCaixa seletor(QMessageBox::Open, [&](QWidget& w) {
           w.findChild<QListWidget*>()->setCurrentRow(0);
           erro.emplace(QMessageBox::Ok, [](QWidget& caixa) {
             EXPECT_EQ(caixa.windowTitle(), u8("O projeto não abriu"));
             EXPECT_EQ(static_cast<QMessageBox&>(caixa).text(),
                       u8("O que está na tela continua como estava — nada foi trocado pela metade."));
           });
         });
         j._abrir_projeto();
         ASSERT_TRUE(seletor.atendida());
         ASSERT_TRUE(erro && erro->atendida());
       },
       {},
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.de_onde);
    // The counter is shared by both cases; left at 2, it would never reach the failing call again.
    montadas = 0;
    {
      std::optional<RespostaDeCaixa> caixa;
      std::string detalhe;
      if (!c.caixa.isEmpty())
        caixa.emplace(QMessageBox::Ok,
                      [&](QWidget& w) { detalhe = static_cast<QMessageBox&>(w).detailedText().toStdString(); });
      c.abrir();
      if (caixa) {
        ASSERT_TRUE(caixa->atendida());
        EXPECT_EQ(caixa->titulo(), c.caixa);
        EXPECT_EQ(caixa->texto(), c.texto);
        EXPECT_EQ(detalhe, "a chapa 2 não entrou na tela");
      }
    }
    // Exactly two: the opening got past the first sheet and stopped at the second, so the failure
    // is the intended one and not an earlier refusal.
    EXPECT_EQ(montadas, 2);
    mesma_tela(antes, Tela::de(j));
    EXPECT_EQ(j.projeto.nome, "Armário");
    EXPECT_TRUE(j.acao_desfazer->isEnabled());
  }

  // The step of the job still on screen undoes on its own sheet.
  j.desfazer->undo();
  // Both sides of the undo are checked: the position in the project and the one of the item in the
  // scene. Had the scene been rebuilt, the step could have acted on one and missed the other.
  EXPECT_EQ(j.projeto.result->layouts[0].placements[0].x_mm, 0.0);
  EXPECT_EQ(j.cenas[0]->itens()[0]->placement().x_mm, 0.0);
  // The hook refers to a local counter and the window outlives this function, so it is removed
  // before leaving.
  j.cena_da_chapa = {};
}

// "m:ss" or "h:mm:ss" in seconds.
double segundos_de(const QString& tempo) {
  // Each field multiplies what came before by 60, so one loop serves both forms: "2:30" gives 2 x
  // 60 + 30 = 150, and "1:02:03" gives (1 x 60 + 2) x 60 + 3 = 3723.
  double total = 0;
  for (const QString& parte : tempo.split(':')) total = total * 60 + parte.toDouble();
  return total;
}

// A reopened project shows the machine it cuts with, its own kerf kept: the simulation and
// the report count the same machine time, and a new run keeps that machine.
TEST_F(MainWindowProjeto, ProjetoReabertoMostraAMaquinaQueUsa) {
  MainWindow& j = abrir();
  const std::vector<MachinePtr> catalogo = MachineService().listar();
  // Turns a catalogue position into a row of the machine box, one further down because row 0 is
  // the "nenhuma" entry. Not found gives -1, so the asserts below require a value above zero.
  const auto achar = [&](auto&& qual) {
    const auto onde = std::find_if(catalogo.begin(), catalogo.end(), qual);
    return onde == catalogo.end() ? -1 : static_cast<int>(onde - catalogo.begin()) + 1;
  };
  const int router = achar([](const MachinePtr& m) { return m->nome.starts_with("Router CNC 1325 (Mach3"); });
  const int laser = achar([](const MachinePtr& m) { return m->tipo_processo == ProcessType::LASER; });
  ASSERT_GT(router, 0);
  ASSERT_GT(laser, 0);
  // This machine exists only in the file, never in the catalogue. Its default kerf of 1.8 is not
  // the project's 4.2, which shows whether opening keeps the project's own value.
  auto de_fora = std::make_shared<Machine>(Machine{.nome = "Plasma da outra oficina",
                                                   .tipo_processo = ProcessType::PLASMA,
                                                   .dialeto_controlador = "PLASMA_GENERICO",
                                                   .kerf_padrao_mm = 1.8,
                                                   .velocidade_corte_mm_min = 2200,
                                                   .velocidade_deslocamento_mm_min = 9000});
  QAction* simular = nullptr;
  for (QAction* a : j.findChildren<QAction*>())
    if (a->text() == u8("&Simular corte da chapa...")) simular = a;
  ASSERT_NE(simular, nullptr);

  struct Caso {
    const char* nome;
    MachinePtr maquina;
    QString na_caixa;
  };
  const Caso casos[] = {
      {"do cadastro", catalogo[router - 1], qtexto(catalogo[router - 1]->descricao())},
      {"de outra instalação", de_fora, qtexto(de_fora->descricao()) + u8(" (não cadastrada)")},
      {"sem máquina", nullptr, u8("(nenhuma — exportação sem G-code)")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Project p = novo_projeto("Tampos");
    p.parts = {peca("Tampo", 600, 400, 2)};
    p.sheets = {Sheet::criar({.largura_mm = 1830, .altura_mm = 1000, .quantidade = 3})};
    p.machine = c.maquina;
    // The fast quality and the shortest time limit allowed keep the real optimisation at the end
    // of each case brief.
    p.config = NestingConfig(
        {.kerf_mm = 4.2, .qualidade = NestingQuality::RAPIDA, .tempo_limite_s = FAIXA_TEMPO_LIMITE_S.minimo});
    NestingResult plano;
    plano.layouts.push_back(Layout{.sheet = p.sheets[0]});
    // The parts are 600 x 400: the first ends at y = 410 and the second starts at 430, so they do
    // not touch, and both fit in the 1000 mm height.
    plano.layouts[0].placements = {Placement(p.parts[0], 10, 10), Placement(p.parts[0], 10, 430, 0, 1)};
    plano.config = p.config;
    p.result = plano;
    const std::filesystem::path arquivo = pasta / "tampos.ravelin";
    ProjectService().salvar_como(p, arquivo);

    // The panel on another machine before the file opens.
    j.combo_maquina->setCurrentIndex(laser);
    {
      std::optional<RespostaDeCaixa> ressalvas;
      // Only the machine that is not in the catalogue brings up the box with reservations. In the
      // other cases no answer is prepared, since none should be needed.
      if (c.maquina == de_fora) ressalvas.emplace(QMessageBox::Ok);
      ASSERT_TRUE(j.abrir_arquivo_de_projeto(arquivo));
      if (ressalvas) {
        EXPECT_TRUE(ressalvas->atendida());
      }
    }
    EXPECT_EQ(j.combo_maquina->currentText().toStdString(), c.na_caixa.toStdString());
    EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 4.2);
    // The panel and the project have to agree on whether there is a machine at all, before either
    // name is read.
    ASSERT_EQ(j.maquina_atual() != nullptr, c.maquina != nullptr);
    ASSERT_EQ(j.projeto.machine != nullptr, c.maquina != nullptr);
    if (c.maquina) {
      EXPECT_EQ(j.maquina_atual()->nome, c.maquina->nome);
      EXPECT_EQ(j.projeto.machine->nome, c.maquina->nome);
    }
    // A router shows its tool row; kerf and tool stay the project's.
    EXPECT_EQ(j.linha_ferramenta->isHidden(), c.maquina != catalogo[router - 1]);

    QString tempo, rodape;
    {
      // The simulation window is modal, so it is examined from the callback, and Escape closes it
      // afterwards.
      RespostaDeCaixa janela(Qt::Key_Escape, [&](QWidget& w) {
        auto* simulacao = qobject_cast<SimulacaoDialog*>(&w);
        ASSERT_NE(simulacao, nullptr);
        // The simulation is prepared in the background; read sooner, the labels would not hold the
        // final time yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return simulacao->pronta(); }, 20000));
        tempo = w.findChildren<QLabel*>(tema::NUMERO_FORTE).value(0)->text();
        rodape = w.findChild<QLabel*>(tema::ROTULO_FRACO)->text();
      });
      simular->trigger();
      ASSERT_TRUE(janela.atendida());
    }
    // The footer warns exactly when no machine is chosen; with one, the warning must be absent.
    EXPECT_EQ(rodape.contains(u8("Máquina não escolhida")), c.maquina == nullptr) << rodape.toStdString();
    if (c.maquina) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return j.rotulo_atualizando->isHidden(); }, 10000));
      const QRegularExpressionMatch no_relatorio =
          QRegularExpression(u8("Tempo de máquina estimado \\.+ ([0-9.]+) min"))
              .match(j.texto_relatorio->toPlainText());
      ASSERT_TRUE(no_relatorio.hasMatch()) << j.texto_relatorio->toPlainText().toStdString();
      const double minutos = no_relatorio.captured(1).toDouble();
      EXPECT_GT(minutos, 0.0);
      // The report rounds to a tenth of a minute, at most 0.05 off, and the simulation to a whole
      // second, at most 0.5 / 60 of a minute off. The tolerance is the sum of the two, so a larger
      // gap means that they counted different times.
      EXPECT_NEAR(segundos_de(tempo) / 60, minutos, 0.05 + 0.5 / 60) << tempo.toStdString();
    }

    j.botao_otimizar->click();
    // A finished worker is not enough: its result is still to be taken in by the window, and the
    // hidden progress bar shows that this is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return j.worker && j.worker->isFinished() && j.progresso->isHidden(); }, 30000));
    EXPECT_EQ(j.projeto.machine ? j.projeto.machine->nome : std::string(), c.maquina ? c.maquina->nome : std::string());
    EXPECT_EQ(j.combo_maquina->currentText().toStdString(), c.na_caixa.toStdString());
    EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 4.2);
    // The run replaced the plan, which is unsaved work. Marked as saved, it does not make the next
    // case's opening stop at a question.
    j._marcar_salvo();
  }

  // Another machine chosen: the one the file brought is no longer the project's, nor listed.
  EXPECT_EQ(j.combo_maquina->count(), static_cast<int>(catalogo.size()) + 1);
  {
    RespostaDeCaixa ressalvas(QMessageBox::Ok);
    Project p = novo_projeto("De fora");
    p.machine = de_fora;
    ProjectService().salvar_como(p, pasta / "de_fora.ravelin");
    ASSERT_TRUE(j.abrir_arquivo_de_projeto(pasta / "de_fora.ravelin"));
  }
  // The "nenhuma" row, the catalogue, and one extra row for the machine that came with the file.
  EXPECT_EQ(j.combo_maquina->count(), static_cast<int>(catalogo.size()) + 2);
  // Moving away from the outside machine removes its row, so the box is back to the catalogue plus
  // one and cannot offer that machine again.
  j.combo_maquina->setCurrentIndex(laser);
  EXPECT_EQ(j.projeto.machine->nome, catalogo[laser - 1]->nome);
  EXPECT_EQ(j.combo_maquina->count(), static_cast<int>(catalogo.size()) + 1);
  EXPECT_EQ(j.combo_maquina->findText(u8("(não cadastrada)"), Qt::MatchEndsWith), -1);
}

// Adoption replaces the sheet-job preferences with the project's and keeps the rest.
TEST_F(MainWindowProjeto, AdotarTrocaSoAsPreferenciasDoJob) {
  MainWindow& j = abrir();
  // These five are personal choices that a project does not carry; they are set so that their loss
  // would show after adoption.
  j.preferencias.tema = "claro";
  j.preferencias.escala_de_fonte = "grande";
  j.preferencias.ferramenta_id = 7;
  j.preferencias.abas_ativas = true;
  j.preferencias.linear_refile_mm = 4;
  Project p = novo_projeto("Recebido");
  p.config = NestingConfig({.kerf_mm = 1.5,
                            .separacao_mm = 2,
                            .distancia_borda_mm = 3,
                            .qualidade = NestingQuality::RAPIDA,
                            .rotacao_forcada = RotationPolicy::NONE,
                            .tempo_limite_s = 12,
                            .corte_guilhotinado = true,
                            .preferir_sobras = false,
                            .area_minima_sobra_mm2 = 5000,
                            .lado_minimo_sobra_mm = 80,
                            .maximo_sobras_por_chapa = 2,
                            .razao_maxima_sobra = 3,
                            .sobras_irregulares = true});
  // The expectation starts as a copy of the current preferences, and only the fields that the
  // project brings are overwritten below. Comparing the whole object also catches a change in a
  // field nobody listed.
  Preferencias esperado = j.preferencias;
  j._adotar_projeto(p);
  esperado.qualidade = NestingQuality::RAPIDA;
  esperado.tempo_limite_s = 12;
  esperado.separacao_mm = 2;
  esperado.distancia_borda_mm = 3;
  esperado.rotacao_forcada = RotationPolicy::NONE;
  esperado.corte_guilhotinado = true;
  esperado.preferir_sobras = false;
  esperado.area_minima_sobra_mm2 = 5000;
  esperado.lado_minimo_sobra_mm = 80;
  esperado.maximo_sobras_por_chapa = 2;
  esperado.razao_maxima_sobra = 3;
  esperado.sobras_irregulares = true;
  EXPECT_EQ(j.preferencias, esperado);
  EXPECT_EQ(j.preferencias.tema, "claro");
  EXPECT_EQ(j.preferencias.ferramenta_id, 7);
  // The kerf is not among the preferences compared above: it lives in the panel and is adopted
  // there.
  EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 1.5);
  EXPECT_EQ(j.windowTitle(), u8("Recebido — Ravelin 0.3.0"));
}

}  // namespace
}  // namespace ravelin
