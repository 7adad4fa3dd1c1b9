/*
 * Walks one window through a whole working session in a single test: import parts, create a sheet,
 * pick a machine, nest, move a part and undo it, save and reopen, export, and confirm the job. The
 * steps build on the state left by earlier ones, so their order matters: the sheet's id and the
 * number of sheets used are found early and decide the final stock check. A RespostaDeCaixa must
 * exist before the key or action that opens its box, and file paths are queued in respostas before
 * the picker asks.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>
#include <fstream>
#include <tuple>
#include <vector>

#include "../core/programa_externo.h"
#include "apoio.h"
#include "campos.h"
#include "main_window_apoio.h"
#include "services/services.h"
#include "ui/background.h"
#include "ui/layout_view.h"
#include "ui/widgets.h"

namespace ravelin {
namespace {

using teste::JanelaIsolada;
using teste::RespostaDeCaixa;

using teste::u8;

class MainWindowJornada : public JanelaIsolada {
 protected:
  // The key pressed on the window, as the user would (shortcuts need it active).
  static void tecla(MainWindow& j, Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(&j, k, m); }
  // A hidden progress bar is not enough while the worker still runs. With no worker and the bar
  // hidden this is true as well, so it does not prove that a run took place; the caller must check
  // the result too.
  static bool terminou(MainWindow& j) { return j.progresso->isHidden() && (!j.worker || j.worker->isFinished()); }
};

TEST_F(MainWindowJornada, DoNovoProjetoAoJobConfirmado) {
  MainWindow& j = abrir();
  // The one-second limit and the fast quality keep the nesting short, as the wait after F5 gives
  // up at ten seconds.
  j.preferencias.tempo_limite_s = 1.0;
  j.preferencias.qualidade = NestingQuality::RAPIDA;
  j.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&j));

  tecla(j, Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(j.projeto.parts.empty());

  // Import a part list through the picker.
  {
    std::ofstream(pasta / "pecas.csv") << "nome;largura;altura;quantidade\nLateral;400;300;2\nPrateleira;300;200;3\n";
    respostas.push_back({qcaminho(pasta / "pecas.csv")});
    RespostaDeCaixa resumo(QMessageBox::Ok);
    tecla(j, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(resumo.atendida());
    EXPECT_EQ(resumo.titulo(), u8("Importação concluída"));
    ASSERT_EQ(j.tabela_pecas->rowCount(), 2);
    EXPECT_EQ(j.tabela_pecas->item(0, 0)->text(), u8("Lateral"));
    EXPECT_EQ(j.tabela_pecas->item(1, 0)->text(), u8("Prateleira"));
    ASSERT_EQ(j.projeto.parts.size(), 2u);
    EXPECT_EQ(j.projeto.parts[1]->quantidade, 3);
  }

  // A sheet filled in its dialog lands in the store with its stock.
  {
    // The fields are found by their labels. The five sheets entered here are the starting figure
    // for the stock check after the job is confirmed.
    RespostaDeCaixa dialogo(QMessageBox::Ok, [](QWidget& d) {
      teste::campo<QDoubleSpinBox>(d, "Largura:")->setValue(1000);
      teste::campo<QDoubleSpinBox>(d, "Altura:")->setValue(800);
      teste::campo<QDoubleSpinBox>(d, "Espessura:")->setValue(15);
      teste::campo<QSpinBox>(d, "Quantidade em estoque:")->setValue(5);
    });
    QTest::mouseClick(j.botao_nova_chapa, Qt::LeftButton);
    ASSERT_TRUE(dialogo.atendida());
  }
  ASSERT_EQ(j.projeto.sheets.size(), 1u);
  // Kept aside because the project is loaded anew further down, and the id of the sheet that comes
  // back is compared with this one.
  const SheetPtr chapa = j.projeto.sheets[0];
  ASSERT_TRUE(chapa->id);
  const std::string da_chapa = "id_chapa = " + std::to_string(*chapa->id);
  EXPECT_EQ(quantas("chapa", da_chapa + " AND quantidade_estoque = 5 AND largura_mm = 1000"), 1);
  EXPECT_EQ(j.tabela_chapas->rowCount(), 1);

  // A machine of the factory list, one that writes G-code.
  const auto fabrica = MachineService().listar();
  std::size_t router = 0;
  while (router < fabrica.size() && fabrica[router]->tipo_processo != ProcessType::ROUTER_CNC) ++router;
  ASSERT_LT(router, fabrica.size());
  // The combo has one entry ahead of the machines, so machine 0 sits at index 1; the name compared
  // below confirms the shift.
  j.combo_maquina->setCurrentIndex(static_cast<int>(router) + 1);
  ASSERT_TRUE(j.maquina_atual());
  EXPECT_EQ(j.maquina_atual()->nome, fabrica[router]->nome);

  // Back in the window after the sheet dialog, as the user is: shortcuts go to the active window.
  QApplication::setActiveWindow(&j);
  QTest::keyClick(&j, Qt::Key_F5);
  // qWaitFor handles events while it waits, which the window needs in order to hear that the
  // worker has ended.
  ASSERT_TRUE(QTest::qWaitFor([&] { return terminou(j); }, 10000));
  ASSERT_TRUE(j.projeto.result && j.projeto.result->completo());
  // The number of sheets the plan uses: tabs, scenes, exported programs and drawings, and the
  // stock taken are checked against it.
  const auto folhas = static_cast<std::int64_t>(j.projeto.result->layouts.size());
  EXPECT_EQ(j.abas->count(), folhas);
  EXPECT_FALSE(j.abas->isHidden());
  ASSERT_EQ(j.cenas.size(), static_cast<std::size_t>(folhas));

  // The part furthest right on sheet 1 dragged 40 mm further right with the mouse; Ctrl+Z
  // puts it back.
  {
    Layout& folha1 = j.projeto.result->layouts[0];
    // Picks the part with the largest right edge, so no other part reaches further into the space
    // it is dragged to.
    std::size_t i = 0;
    for (std::size_t k = 1; k < folha1.placements.size(); ++k)
      if (folha1.placements[k].bounds().maxx > folha1.placements[i].bounds().maxx) i = k;
    const Bounds caixa = folha1.placements[i].bounds();
    // 40 mm of drag plus 20 to spare: on the 1000 mm sheet the part must end before 940.
    ASSERT_LT(caixa.maxx + 60, folha1.sheet->largura_mm) << "no room to the right on sheet 1";
    const double x_antes = folha1.placements[i].x_mm;
    LayoutView& vista = *j.visualizacoes.at(0);
    j.abas->setCurrentIndex(0);
    // Scene points are mapped to pixels with the view's current scale, so the size and the fit
    // must be settled before the two ends of the drag are worked out.
    vista.resize(900, 700);
    vista.ajustar();
    QApplication::processEvents();
    const QPointF centro((caixa.minx + caixa.maxx) / 2, (caixa.miny + caixa.maxy) / 2);
    const QPoint de = vista.mapFromScene(para_cena(centro.x(), centro.y()));
    const QPoint para = vista.mapFromScene(para_cena(centro.x() + 40, centro.y()));
    QWidget* vp = vista.viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, de);
    // Eight moves instead of one jump, the last at para itself. Multiplying before dividing avoids
    // adding up rounding errors: over 30 pixels the first step is at 4 and the last at 30.
    for (int n = 1; n <= 8; ++n) QTest::mouseMove(vp, de + (para - de) * n / 8);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, para);
    QApplication::processEvents();
    // Half of the 40 mm is enough, as mouse positions are whole pixels. The value is read through
    // the project again, since folha1 would dangle if the move had replaced the result.
    EXPECT_GT(j.projeto.result->layouts[0].placements[i].x_mm, x_antes + 20);
    QApplication::setActiveWindow(&j);
    QTest::keyClick(&j, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(j.projeto.result->layouts[0].placements[i].x_mm, x_antes);
  }

  // Ctrl+S with a name, then Ctrl+O from the picker: parts, sheets and placements come back.
  const auto plano_de = [](const MainWindow& w) {
    // The tuples compare their doubles exactly, and the order of sheets and placements counts too.
    // The result must exist, which is asserted before each call below.
    std::vector<std::tuple<int, std::string, int, double, double, double>> v;
    for (const Layout& l : w.projeto.result->layouts)
      for (const Placement& p : l.placements) v.emplace_back(l.numero, p.part->nome, p.instancia, p.x_mm, p.y_mm, p.angulo_graus);
    return v;
  };
  // Taken after the undo, so this is the plan as nested, without the drag.
  const auto plano_salvo = plano_de(j);
  {
    RespostaDeCaixa nome(QMessageBox::Ok, [](QWidget& w) { w.findChild<QLineEdit*>()->setText(u8("Estante nova")); });
    QApplication::setActiveWindow(&j);
    QTest::keyClick(&j, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(nome.atendida());
  }
  EXPECT_EQ(quantas("projeto", "nome = 'Estante nova'"), 1);
  {
    RespostaDeCaixa seletor(QMessageBox::Open, [](QWidget& w) { w.findChild<QListWidget*>()->setCurrentRow(0); });
    QApplication::setActiveWindow(&j);
    QTest::keyClick(&j, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(seletor.atendida());
  }
  ASSERT_EQ(j.projeto.parts.size(), 2u);
  EXPECT_EQ(j.projeto.parts[0]->nome, "Lateral");
  EXPECT_EQ(j.projeto.parts[1]->nome, "Prateleira");
  ASSERT_EQ(j.projeto.sheets.size(), 1u);
  EXPECT_EQ(j.projeto.sheets[0]->id, chapa->id);
  ASSERT_TRUE(j.projeto.result);
  EXPECT_EQ(plano_de(j), plano_salvo);
  EXPECT_EQ(j.abas->count(), folhas);

  // Again through a project file: written, opened, the same plan.
  {
    const std::filesystem::path arquivo = pasta / "estante.ravelin";
    respostas.push_back({qcaminho(arquivo)});
    // The entry is found by its shortcut and triggered directly. The file is looked for right
    // after, so the save has to be done when trigger() returns.
    for (QAction* a : j.findChildren<QAction*>())
      if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)) a->trigger();
    ASSERT_TRUE(std::filesystem::exists(arquivo));
    respostas.push_back({qcaminho(arquivo)});
    QApplication::setActiveWindow(&j);
    QTest::keyClick(&j, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(j.projeto.result);
    EXPECT_EQ(plano_de(j), plano_salvo);
    ASSERT_EQ(j.projeto.sheets.size(), 1u);
    EXPECT_EQ(j.projeto.parts.size(), 2u);
  }

  // Export ▸ G-code: a program per sheet, each read by rs274; AutoCAD DXF clean under ezdxf's
  // audit; Ctrl+Shift+P a PDF that qpdf accepts.
  {
    // A folder of its own, so that counting its files counts the programs. The output of rs274
    // goes to pasta, outside the folder being listed.
    const std::filesystem::path gcode = pasta / "gcode";
    std::filesystem::create_directories(gcode);
    respostas.push_back({qcaminho(gcode / "estante")});
    RespostaDeCaixa fim(QMessageBox::Ok);
    j.acoes_exportar.at("gcode")->trigger();
    // The export may end after trigger() returns, so its closing box is waited for, up to a
    // minute.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fim.atendida(); }, 60000));
    int programas = 0;
    for (const auto& e : std::filesystem::directory_iterator(gcode)) {
      ++programas;
      const auto leitura = teste::ler_com_rs274(e.path(), pasta / ("rs274_" + e.path().filename().string()));
      EXPECT_EQ(leitura.status, 0) << e.path() << "\n" << leitura.texto;
    }
    EXPECT_EQ(programas, folhas);
  }
  {
    const std::filesystem::path dxf = pasta / "dxf";
    std::filesystem::create_directories(dxf);
    respostas.push_back({qcaminho(dxf / "estante")});
    RespostaDeCaixa fim(QMessageBox::Ok);
    j.acoes_exportar.at("dxf")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fim.atendida(); }, 60000));
    int desenhos = 0;
    for (const auto& e : std::filesystem::directory_iterator(dxf)) {
      ++desenhos;
      const auto auditoria = teste::auditar_dxf(e.path(), pasta / "auditoria.txt");
      EXPECT_EQ(auditoria.status, 0) << e.path() << "\n" << auditoria.texto;
    }
    EXPECT_EQ(desenhos, folhas);
  }
  {
    respostas.push_back({qcaminho(pasta / "estante_pdf")});
    RespostaDeCaixa fim(QMessageBox::Ok);
    QApplication::setActiveWindow(&j);
    QTest::keyClick(&j, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fim.atendida(); }, 60000));
    // The picker's answer had no extension, and the file is expected with .pdf added. qpdf exits
    // with 0 when it finds neither errors nor warnings.
    const auto qpdf = teste::rodar_programa({"qpdf", "--check", (pasta / "estante_pdf.pdf").string()}, pasta / "qpdf.txt");
    EXPECT_EQ(qpdf.status, 0) << qpdf.texto;
  }

  // A project file carries no store identifiers: the job is confirmed on the stored project.
  {
    RespostaDeCaixa seletor(QMessageBox::Open, [](QWidget& w) { w.findChild<QListWidget*>()->setCurrentRow(0); });
    QApplication::setActiveWindow(&j);
    QTest::keyClick(&j, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(seletor.atendida());
    ASSERT_EQ(j.projeto.sheets.size(), 1u);
    // This id ties the reopened project to the store row whose stock is checked after the job.
    EXPECT_EQ(j.projeto.sheets[0]->id, chapa->id);
  }

  // Confirming the job takes its sheets from the stock and keeps the remnants it counts.
  const std::int64_t sobras_antes = quantas("chapa", "eh_sobra = 1");
  // Both answers are set up before the action runs, because both boxes are expected to be over
  // when trigger() returns: Yes for the question, OK for the closing notice.
  RespostaDeCaixa pergunta(QMessageBox::Yes);
  RespostaDeCaixa fim(QMessageBox::Ok);
  for (QAction* a : j.findChildren<QAction*>())
    if (a->text() == u8("Con&firmar job")) a->trigger();
  ASSERT_TRUE(pergunta.atendida());
  ASSERT_TRUE(fim.atendida());
  EXPECT_EQ(fim.titulo(), u8("Job confirmado"));
  // A plan of one sheet leaves 5 - 1 = 4 in stock.
  EXPECT_EQ(quantas("chapa", da_chapa + " AND quantidade_estoque = " + std::to_string(5 - folhas)), 1);
  // The difference leaves out remnants stored earlier, and it decides which ending the message
  // must have: with 2 new rows it has to speak of 2, with none it has to say so.
  const std::int64_t novas = quantas("chapa", "eh_sobra = 1") - sobras_antes;
  EXPECT_TRUE(fim.texto().startsWith(u8("Estoque baixado: "))) << fim.texto().toStdString();
  EXPECT_TRUE(fim.texto().endsWith(novas > 0 ? u8("\n\n%1 sobra(s) cadastrada(s) para reuso.").arg(novas)
                                             : u8("\n\nNenhuma sobra cadastrada.")))
      << fim.texto().toStdString();
}

}  // namespace
}  // namespace ravelin
