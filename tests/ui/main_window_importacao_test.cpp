/*
 * Drives the import of part lists through a real main window and checks the progress dialog, the
 * summary box, the parts in the project and the rows of the table. A test writes small files to
 * the fixture's folder, queues their paths as the picker's answer and clicks the button or
 * triggers the menu entry. An observer polls the top-level widgets meanwhile, notes what is shown
 * and answers the box. The answer must be queued and the observer alive before the click, because
 * the checks follow as soon as it returns.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <set>

#include "apoio.h"
#include "core/concatenar.h"
#include "core/part.h"
#include "importers/base_importer.h"
#include "main_window_apoio.h"
#include "ui/widgets.h"

namespace ravelin {
namespace {

using teste::JanelaIsolada;

using teste::u8;

// Watches the progress dialogs of the application: whether one was shown, the modality it
// had, and a press of its Cancel when a given announcement appears.
class ObservadorDeProgresso : public QObject {
 public:
  // The filter on the application sees the events of its widgets, so dialogs the window creates
  // later need no hook of their own. The zero-interval timer runs olhar() whenever an event loop
  // turns, the nested loop of a modal box included; that is how a box gets answered while the
  // click that opened it is still running.
  explicit ObservadorDeProgresso(QString cancelar_em = {}) : cancelar_em_(std::move(cancelar_em)) {
    qApp->installEventFilter(this);
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { olhar(); });
    timer_.start();
  }
  ~ObservadorDeProgresso() override { qApp->removeEventFilter(this); }

  // The summary box, answered with OK as soon as it shows.
  QString titulo_da_caixa;
  QString texto_da_caixa;
  int caixas = 0;
  int mostrados = 0;
  Qt::WindowModality modalidade = Qt::NonModal;
  QStringList rotulos;

  bool algum_visivel() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QProgressDialog*>(w) && w->isVisible()) return true;
    return false;
  }

 protected:
  // Counts Show events, so a dialog hidden and shown again counts twice. The modality is read at
  // that moment, since the dialog may be gone when the test looks.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* d = qobject_cast<QProgressDialog*>(o)) {
        ++mostrados;
        modalidade = d->windowModality();
      }
    return false;
  }

 private:
  void olhar() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* caixa = qobject_cast<QMessageBox*>(w); caixa && caixa->isVisible()) {
        ++caixas;
        // The texts are copied before the click, because OK ends the box and its owner may then
        // destroy it. The box must have an OK button, as button() gives null otherwise.
        titulo_da_caixa = caixa->windowTitle();
        texto_da_caixa = caixa->text();
        caixa->button(QMessageBox::Ok)->click();
        continue;
      }
      auto* d = qobject_cast<QProgressDialog*>(w);
      if (!d || !d->isVisible()) continue;
      // Several polls can see the same label, so a text is added when it differs from the last
      // one: 1, 1, 2 is kept as 1, 2.
      if (rotulos.isEmpty() || rotulos.back() != d->labelText()) rotulos << d->labelText();
      // contains() is true for an empty text, so without the first test an observer with nothing
      // to cancel at would cancel the first dialog it saw.
      if (!cancelar_em_.isEmpty() && d->labelText().contains(cancelar_em_)) d->cancel();
    }
  }

  QString cancelar_em_;
  QTimer timer_;
};

class MainWindowImportacao : public JanelaIsolada {
 protected:
  // A part list with one part per name, each 100 × 50, two units.
  QString lista(const std::string& arquivo, const std::vector<std::string>& nomes) {
    std::ofstream saida(pasta / arquivo);
    saida << "nome;largura;altura;quantidade\n";
    for (const std::string& n : nomes) saida << n << ";100;50;2\n";
    return qcaminho(pasta / arquivo);
  }
  // Text that is no drawing; under a .dxf name the import has to report it as not read. The
  // temporary stream closes at the end of its statement, so the file is complete when the path is
  // returned.
  QString quebrado(const std::string& arquivo) {
    std::ofstream(pasta / arquivo) << "isto nao e um desenho";
    return qcaminho(pasta / arquivo);
  }
  QStringList listas(int n) {
    QStringList caminhos;
    // Numbering from 10 keeps two digits up to n = 90, so the names sort in the order they were
    // made. With n = 2 the files are l10.csv holding P10 and l11.csv holding P11.
    for (int i = 0; i < n; ++i)
      caminhos << lista(concatenar("l", std::to_string(i + 10), ".csv"), {concatenar("P", std::to_string(i + 10))});
    return caminhos;
  }
  // Presses the list's import button with the files as the picker's answer; the summary
  // box is answered and returned.
  // (The progress dialog is modal too, so the box is told apart by its class.)
  std::pair<QString, QString> importar(MainWindow& j, const QStringList& caminhos, ObservadorDeProgresso& observador) {
    respostas.push_back(caminhos);
    QTest::mouseClick(j.botao_importar, Qt::LeftButton);
    // EXPECT, as ASSERT cannot be used in a function that returns a value. The count also shows
    // that the box was over before the click returned.
    EXPECT_EQ(observador.caixas, 1);
    return {observador.titulo_da_caixa, observador.texto_da_caixa};
  }
  std::pair<QString, QString> importar(MainWindow& j, const QStringList& caminhos) {
    ObservadorDeProgresso observador;
    return importar(j, caminhos, observador);
  }
  static std::vector<std::string> nomes(const MainWindow& j) {
    std::vector<std::string> n;
    for (const PartPtr& p : j.projeto.parts) n.push_back(p->nome);
    return n;
  }
};

TEST_F(MainWindowImportacao, UmArquivoSemProgressoComSoOResumoDele) {
  MainWindow& j = abrir();
  ObservadorDeProgresso observador;
  const auto [titulo, texto] = importar(j, {lista("porta.csv", {"Lateral", "Fundo"})}, observador);

  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].tipo, PedidoAoSistema::Tipo::ABRIR_ARQUIVOS);
  EXPECT_EQ(pedidos[0].titulo, u8("Importar peças"));
  EXPECT_TRUE(pedidos[0].proposto.isEmpty());
  EXPECT_EQ(pedidos[0].filtro, qtexto(filtro_arquivos()));
  EXPECT_EQ(observador.mostrados, 0);
  EXPECT_EQ(titulo, u8("Importação concluída"));
  EXPECT_EQ(texto, u8("2 peça(s) distintas (4 unidades) de porta.csv"));
  ASSERT_EQ(j.tabela_pecas->rowCount(), 2);
  EXPECT_EQ(j.tabela_pecas->item(1, 0)->text(), u8("Fundo"));
  EXPECT_EQ(j.tabela_pecas->item(1, 0)->checkState(), Qt::Checked);
  EXPECT_TRUE(j._ha_alteracao_pendente());
}

TEST_F(MainWindowImportacao, NadaEscolhidoNaoMudaNada) {
  MainWindow& j = abrir();
  // An empty list stands for a picker closed with no choice. No observer is created, so nothing in
  // this test would answer a summary box.
  respostas.push_back({});
  QTest::mouseClick(j.botao_importar, Qt::LeftButton);
  EXPECT_EQ(pedidos.size(), 1u);
  EXPECT_TRUE(j.projeto.parts.empty());
}

TEST_F(MainWindowImportacao, CadaPecaGanhaSuaCopiaDosAvisosDoArquivo) {
  MainWindow& j = abrir();
  std::ofstream(pasta / "avisos.csv") << "nome;largura;altura;quantidade\nA;100;50;1\nB;;50;1\nC;80;40;1\n";
  const auto [titulo, texto] = importar(j, {qcaminho(pasta / "avisos.csv"), lista("limpo.csv", {"D"})});

  ASSERT_EQ(nomes(j), (std::vector<std::string>{"A", "C", "D"}));
  const std::vector<std::string> esperado{"Linha 3: largura/altura ausente ou não numérica."};
  EXPECT_EQ(j.projeto.parts[0]->avisos, esperado);
  EXPECT_EQ(j.projeto.parts[1]->avisos, esperado);
  EXPECT_TRUE(j.projeto.parts[2]->avisos.empty());
  // A copy each: changing one part's list leaves the other's.
  j.projeto.parts[0]->avisos.clear();
  EXPECT_EQ(j.projeto.parts[1]->avisos, esperado);
  // Rows follow the part order: row 1 is C, which has the file's warning, and row 2 is D, from the
  // list without one.
  EXPECT_FALSE(j.tabela_pecas->item(1, 0)->icon().isNull());
  EXPECT_TRUE(j.tabela_pecas->item(2, 0)->icon().isNull());
  EXPECT_TRUE(j.tabela_pecas->item(1, 0)->toolTip().contains(u8("• ") + qtexto(esperado[0])));
  EXPECT_EQ(titulo, u8("Importação concluída"));
  // The heading is part of the expected ending, so the warning must be listed once even though two
  // parts carry it.
  EXPECT_TRUE(texto.endsWith(u8("\n\nAvisos:\n• avisos.csv: Linha 3: largura/altura ausente ou não numérica.")))
      << texto.toStdString();
}

TEST_F(MainWindowImportacao, LotesDeVariosArquivos) {
  struct Caso {
    const char* nome;
    int legiveis;
    int quebrados;
    QString cancelar_em;  // the announcement at which Cancel is pressed
    const char* titulo;
    std::size_t pecas;
    std::function<void(const QStringList& linhas)> verificar;
  };
  // Each readable file holds one part, so pecas is also the number of files read. A cancel takes
  // effect before the announced file is read: at (4 de 30) three parts remain, at (1 de 2) none.
  const Caso casos[] = {
      {"quinze", 15, 0, {}, "Importação concluída", 15,
       [](const QStringList& linhas) {
         // One total line, twelve files by name and one line for the other three: 1 + 12 + 1 = 14.
         // A failed ASSERT leaves the lambda, which keeps the indexes below in range.
         ASSERT_EQ(linhas.size(), 14);
         EXPECT_EQ(linhas[0], u8("15 peça(s) distintas (30 unidades) de 15 arquivo(s)"));
         for (int i = 1; i <= 12; ++i)
           EXPECT_EQ(linhas[i], u8("• 1 peça(s) distintas (2 unidades) de l%1.csv").arg(i + 9));
         EXPECT_EQ(linhas[13], u8("• (e mais 3 arquivo(s))"));
       }},
      {"cancelado no quarto de trinta", 30, 0, u8("(4 de 30)"), "Importação interrompida", 3,
       [](const QStringList& linhas) {
         ASSERT_EQ(linhas.size(), 4);
         EXPECT_TRUE(linhas[0].endsWith(u8("importação interrompida")));
       }},
      {"um legivel e um quebrado", 1, 1, {}, "Importação concluída", 1,
       [](const QStringList& linhas) {
         // One file read: its own summary, no batch lines.
         ASSERT_EQ(linhas.size(), 4) << linhas.join('|').toStdString();
         EXPECT_EQ(linhas[0], u8("1 peça(s) distintas (2 unidades) de l10.csv"));
         EXPECT_EQ(linhas[1], QString());
         EXPECT_EQ(linhas[2], u8("Não importados:"));
         EXPECT_TRUE(linhas[3].startsWith(u8("• q0.dxf: "))) << linhas[3].toStdString();
       }},
      {"todos quebrados", 0, 2, {}, "Falha na importação", 0,
       [](const QStringList& linhas) {
         ASSERT_EQ(linhas.size(), 2);
         EXPECT_TRUE(linhas[0].startsWith(u8("• q0.dxf: ")));
         EXPECT_TRUE(linhas[1].startsWith(u8("• q1.dxf: ")));
       }},
      {"cancelado antes do primeiro", 2, 0, u8("(1 de 2)"), "Falha na importação", 0,
       [](const QStringList& linhas) { EXPECT_EQ(linhas, QStringList{u8("Nenhum arquivo suportado na seleção.")}); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The expected totals count the files of one case, so the window has to start without parts
    // from the case before.
    MainWindow& j = abrir();
    QStringList caminhos = listas(c.legiveis);
    for (int i = 0; i < c.quebrados; ++i) caminhos << quebrado(concatenar("q", std::to_string(i), ".dxf"));
    ObservadorDeProgresso observador(c.cancelar_em);
    const auto [titulo, texto] = importar(j, caminhos, observador);

    EXPECT_EQ(observador.mostrados, 1);
    EXPECT_EQ(observador.modalidade, Qt::WindowModal);
    EXPECT_FALSE(observador.algum_visivel());
    if (c.cancelar_em.isEmpty() && c.legiveis > 0) {
      // The list is searched for a whole entry, so the two spaces before the parenthesis matter.
      EXPECT_TRUE(observador.rotulos.contains(u8("Lendo l10.csv  (1 de %1)").arg(caminhos.size())));
    }
    EXPECT_EQ(titulo, u8(c.titulo));
    EXPECT_EQ(j.projeto.parts.size(), c.pecas);
    EXPECT_EQ(j.tabela_pecas->rowCount(), static_cast<int>(c.pecas));
    // split() keeps empty entries, so a blank line in the box counts as one of the expected lines.
    c.verificar(texto.split('\n'));
  }
}

TEST_F(MainWindowImportacao, NomesIguaisEmArquivosDiferentesChegamDistintos) {
  MainWindow& j = abrir();
  importar(j, {lista("a.csv", {"Porta"}), lista("b.csv", {"Porta"})});
  const std::vector<std::string> n = nomes(j);
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0], "Porta");
  // The second part is renamed on arrival; the test does not fix the new name, just that it
  // differs.
  EXPECT_NE(n[1], n[0]);
  EXPECT_EQ(std::set<std::string>(n.begin(), n.end()).size(), 2u);
}

TEST_F(MainWindowImportacao, OAtalhoDoMenuAbreAMesmaImportacao) {
  MainWindow& j = abrir();
  QAction* entrada = nullptr;
  for (QAction* a : j.findChildren<QAction*>())
    if (a->text() == u8("&Importar peças...")) entrada = a;
  ASSERT_NE(entrada, nullptr);
  EXPECT_TRUE(entrada->isEnabled());
  EXPECT_EQ(entrada->shortcut(), QKeySequence(u8("Ctrl+I")));
  respostas.push_back({lista("um.csv", {"X"})});
  ObservadorDeProgresso observador;
  entrada->trigger();
  // Already 1 when trigger() returns: the menu entry runs the import to its end, box included, as
  // the button does.
  EXPECT_EQ(observador.caixas, 1);
  EXPECT_EQ(nomes(j), std::vector<std::string>{"X"});
}

}  // namespace
}  // namespace ravelin
