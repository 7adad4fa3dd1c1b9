/*
 * Exercises the dialog that lists saved projects and hands back the id of the chosen one. Each
 * test builds the dialog from summaries of id, name and date text, finds its list with findChild,
 * acts through a row, a button, the mouse or the keyboard, and then checks the answer. The
 * summaries are written by hand except in one test, which takes them from a ProjectService over an
 * in-memory database.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "persistence/dados.h"
#include "persistence/database.h"
#include "persistence/repositorios.h"
#include "services/project_service.h"
#include "ui/dialogs.h"

namespace ravelin {
namespace {

QStringList linhas(QListWidget& lista) {
  QStringList textos;
  for (int i = 0; i < lista.count(); ++i) textos << lista.item(i)->text();
  return textos;
}

TEST(SelecionarProjetoDialog, LinhaComNomeTravessaoEData) {
  SelecionarProjetoDialog dialogo(nullptr, {{7, "Armário", "01/03/2025 14:05"}});
  EXPECT_EQ(dialogo.windowTitle(), "Abrir projeto");
  EXPECT_EQ(dialogo.size(), QSize(520, 380));
  auto* lista = dialogo.findChild<QListWidget*>();
  EXPECT_EQ(linhas(*lista), QStringList{"Armário    —    01/03/2025 14:05"});
  lista->setCurrentRow(0);
  EXPECT_EQ(dialogo.projeto_selecionado(), 7);
}

TEST(SelecionarProjetoDialog, ProjetosDoServicoNaOrdemDadaEDuploCliqueAceita) {
  // An in-memory SQLite database starts empty, so the schema has to exist before the first save.
  auto banco = std::make_shared<Database>(url_sqlite(":memory:"));
  banco->criar_schema();
  ProjectService servico{banco};
  // Two projects share a name, so the name alone could not tell which one was opened; the id each
  // row keeps under Qt::UserRole does.
  for (const char* nome : {"Mesa", "Armário", "Armário"}) {
    Project p = novo_projeto(nome);
    servico.salvar(p);
  }
  const std::vector<ResumoDeProjeto> salvos = servico.listar();
  ASSERT_EQ(salvos.size(), 3u);

  SelecionarProjetoDialog dialogo(nullptr, salvos);
  dialogo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogo));
  auto* lista = dialogo.findChild<QListWidget*>();
  ASSERT_EQ(lista->count(), 3);
  // Row i must match salvos[i] in both text and id: the dialog keeps the order it is given and
  // does not sort.
  for (int i = 0; i < 3; ++i) {
    const auto& s = salvos[static_cast<std::size_t>(i)];
    EXPECT_EQ(lista->item(i)->text().toStdString(), s.nome + "    —    " + s.atualizado_em);
    EXPECT_EQ(lista->item(i)->data(Qt::UserRole).toLongLong(), s.id);
  }

  // visualItemRect answers in viewport coordinates, so the mouse events go to the viewport and not
  // to the list itself.
  const QRect segunda = lista->visualItemRect(lista->item(1));
  // A real double click: a click, then the second press that the platform reports as double.
  QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, segunda.center());
  QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, segunda.center());
  EXPECT_EQ(dialogo.result(), QDialog::Accepted);
  EXPECT_FALSE(dialogo.isVisible());
  EXPECT_EQ(dialogo.projeto_selecionado(), salvos[1].id);
}

TEST(SelecionarProjetoDialog, AbrirSemLinhaAtualNaoDaNenhum) {
  SelecionarProjetoDialog dialogo(nullptr, {{1, "Mesa", "02/03/2025 09:00"}, {2, "Mesa", "01/03/2025 08:00"}});
  auto* lista = dialogo.findChild<QListWidget*>();
  // With no current row, Open still accepts the dialog, so a caller must test the optional even
  // after Accepted.
  lista->setCurrentItem(nullptr);
  dialogo.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
  EXPECT_EQ(dialogo.result(), QDialog::Accepted);
  EXPECT_EQ(dialogo.projeto_selecionado(), std::nullopt);
}

// Shown, the list takes the focus with the first (newest) project current: Open or Enter at
// once gives it; the arrow key moves from it.
TEST(SelecionarProjetoDialog, MostradoAPrimeiraLinhaEAtual) {
  enum class Gesto { ENTER, ABRIR, SETA_E_ENTER };
  struct Caso {
    const char* nome;
    Gesto gesto;
    std::optional<std::int64_t> esperado;
  };
  for (const Caso& c : {Caso{"Enter", Gesto::ENTER, 1}, Caso{"Abrir", Gesto::ABRIR, 1},
                        Caso{"seta e Enter", Gesto::SETA_E_ENTER, 2}}) {
    SCOPED_TRACE(c.nome);
    SelecionarProjetoDialog dialogo(nullptr, {{1, "Mesa", "02/03/2025 09:00"}, {2, "Armário", "01/03/2025 08:00"}});
    dialogo.show();
    dialogo.activateWindow();
    // A widget has the focus only while its window is active, so a window that is merely exposed
    // would not do for the focus check below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    auto* lista = dialogo.findChild<QListWidget*>();
    ASSERT_TRUE(lista->hasFocus());
    EXPECT_EQ(dialogo.projeto_selecionado(), 1);
    EXPECT_TRUE(lista->item(0)->isSelected());
    switch (c.gesto) {
      case Gesto::ENTER: QTest::keyClick(lista, Qt::Key_Return); break;
      case Gesto::ABRIR: QTest::mouseClick(dialogo.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open),
                                           Qt::LeftButton);
        break;
      case Gesto::SETA_E_ENTER:
        // Down moves the current row from id 1 to id 2, and Return then accepts id 2.
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Return);
        break;
    }
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_EQ(dialogo.projeto_selecionado(), c.esperado);
  }
}

}  // namespace
}  // namespace ravelin
