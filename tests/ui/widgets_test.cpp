/*
 * Checks the shared form widgets and helpers on real Qt widgets: help marks, the parts table, the
 * strip of numbers, shortened labels, drawn icons, required fields, unsaved-change detection,
 * sorting and the mouse wheel. A test builds the widget, shows it where size, focus or exposure
 * matters, drives it with calls or synthetic events, and reads back what the widget reports.
 * Theme, focus and tool tip belong to the whole application, so tests that compare a theme's
 * colours set that theme first, and focus checks wait for an active window. Layout changes arrive
 * as posted events, which are flushed or waited for before measuring. Code that opens a modal box
 * blocks its caller, so whatever answers the box has to be armed beforehand.
 */
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

#include "apoio.h"
#include "telas.h"
#include "ui/caixas.h"
#include "ui/qtexto.h"
#include "ui/widgets.h"

namespace ravelin {
namespace {

using namespace widgets;

// A negative section index counts from the end, so -1 is what follows the last line break; a text
// without one comes back whole.
QString ultima_linha(const QString& texto) { return texto.section('\n', -1); }

// Keyboard focus is only real in the active window, so showing is not enough for the focus checks.
// Returns false when activation does not arrive in time, which callers turn into an ASSERT so
// later checks do not fail for the wrong reason.
bool mostrar_e_ativar(QWidget& janela) {
  janela.show();
  janela.activateWindow();
  return QTest::qWaitForWindowActive(&janela);
}

TEST(IconeAjuda, NoTamanhoGrandeAPressaoMostraADicaNaHora) {
  // Comes before the icon is built: the 29 by 29 size expected below is the one for this font
  // scale.
  tema::aplicar_escala_de_fonte("grande");
  QWidget janela;
  auto* layout = new QVBoxLayout(&janela);
  auto* icone = new IconeAjuda("Espessura da chapa em milímetros.");
  layout->addWidget(icone);
  ASSERT_TRUE(mostrar_e_ativar(janela));
  EXPECT_EQ(icone->size(), QSize(29, 29));
  EXPECT_EQ(icone->text(), "?");
  EXPECT_EQ(icone->whatsThis(), "Espessura da chapa em milímetros.");
  EXPECT_EQ(icone->toolTip(), "Espessura da chapa em milímetros.\n\nShift+F1 mostra esta explicação sem o mouse.");
  EXPECT_EQ(icone->accessibleName(), "Ajuda");
  EXPECT_EQ(icone->accessibleDescription(), "Espessura da chapa em milímetros.");

  // The press goes on to the usual handling: the label lets it through to its parent.
  int pressoes_na_janela = 0;
  // Counts the presses that reach the window. Returning false lets the event carry on, so the
  // counter observes the handling without altering it.
  struct Contador : QObject {
    int* n;
    explicit Contador(int* n) : n(n) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) ++*n;
      return false;
    }
  } contador(&pressoes_na_janela);
  janela.installEventFilter(&contador);
  // The press is sent to the icon while the filter sits on its parent, so the count becomes 1 only
  // if the icon shows its help and still leaves the press unaccepted. Swallowing it would give 0.
  QTest::mousePress(icone, Qt::LeftButton, {}, QPoint(5, 5));
  QCoreApplication::processEvents();
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(ultima_linha(QToolTip::text()), "Shift+F1 mostra esta explicação sem o mouse.");
  EXPECT_EQ(pressoes_na_janela, 1);
  // Qt closes tool tips on every release: the click still leaves the help up.
  QTest::mouseRelease(icone, Qt::LeftButton, {}, QPoint(5, 5));
  QCoreApplication::processEvents();
  EXPECT_TRUE(QToolTip::isVisible());
  // The tool tip is one for the whole application, not a part of this window, so it is dismissed
  // here rather than left up for a later test.
  QToolTip::hideText();
}

// One Tab has to go from the first field straight to the second, though the help mark sits between
// them in the layout. If the mark took keyboard focus, the focus would stop there.
TEST(IconeAjuda, TabPassaPorCimaDaMarca) {
  QWidget janela;
  auto* layout = new QVBoxLayout(&janela);
  auto* primeiro = new QLineEdit;
  auto* segundo = new QLineEdit;
  layout->addWidget(com_ajuda(primeiro, "Nome da chapa."));
  layout->addWidget(segundo);
  ASSERT_TRUE(mostrar_e_ativar(janela));
  primeiro->setFocus();
  QTest::keyClick(primeiro, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), segundo);
}

// The tool tip and the "what's this" text are filled independently, and only where the field has
// none: a field with its own tool tip still receives the help text, and the other way round.
// Passing false as the last argument leaves the tool tip alone but still fills the help.
TEST(ComAjuda, DicaEAjudaDoCampoSoQuandoVazias) {
  struct Caso {
    const char* nome;
    QString dica_antes;
    QString ajuda_antes;
    bool dica_no_campo;
    QString dica_depois;
    QString ajuda_depois;
  };
  const Caso casos[] = {
      {"campo sem nada", "", "", true, "Ajuda.", "Ajuda."},
      {"dica própria fica", "Já tinha", "", true, "Já tinha", "Ajuda."},
      {"ajuda própria fica", "", "Explicação antiga", true, "Ajuda.", "Explicação antiga"},
      {"sem dica no campo", "", "", false, "", "Ajuda."},
      {"sem dica no campo, dica própria", "Já tinha", "", false, "Já tinha", "Ajuda."},
  };
  for (const auto& c : casos) {
    auto* campo = new QLineEdit;
    campo->setToolTip(c.dica_antes);
    campo->setWhatsThis(c.ajuda_antes);
    // The returned row becomes the field's parent through its layout, so this one pointer frees
    // both; deleting the field separately would free it twice.
    std::unique_ptr<QWidget> linha(com_ajuda(campo, "Ajuda.", c.dica_no_campo));
    EXPECT_EQ(campo->toolTip(), c.dica_depois) << c.nome;
    EXPECT_EQ(campo->whatsThis(), c.ajuda_depois) << c.nome;
  }
}

// Pins the row's make-up: the field takes all the spare width (stretch 1), while the mark keeps
// its own size (stretch 0) and is centred vertically.
TEST(ComAjuda, LinhaComOCampoEAMarca) {
  auto* campo = new QLineEdit;
  std::unique_ptr<QWidget> linha(com_ajuda(campo, "Ajuda."));
  EXPECT_TRUE(linha->objectName().isEmpty());
  auto* layout = qobject_cast<QHBoxLayout*>(linha->layout());
  ASSERT_NE(layout, nullptr);
  // A default QMargins is zero on the four sides, so the row lines up with fields that have no
  // help mark.
  EXPECT_EQ(layout->contentsMargins(), QMargins());
  EXPECT_EQ(layout->spacing(), 4);
  ASSERT_EQ(layout->count(), 2);
  EXPECT_EQ(layout->itemAt(0)->widget(), campo);
  EXPECT_EQ(layout->stretch(0), 1);
  auto* icone = qobject_cast<IconeAjuda*>(layout->itemAt(1)->widget());
  ASSERT_NE(icone, nullptr);
  EXPECT_EQ(layout->stretch(1), 0);
  EXPECT_EQ(layout->itemAt(1)->alignment(), Qt::AlignVCenter);
  EXPECT_EQ(icone->whatsThis(), "Ajuda.");
}

// What a drag of these cells carries: the model's drag data, as a drag start asks for it.
std::unique_ptr<QMimeData> arrastar(TabelaDePecas& tabela, std::initializer_list<std::pair<int, int>> celulas) {
  // Goes through the model directly because a real drag would run its own event loop. The caller
  // owns the data that mimeData returns, hence the unique_ptr.
  QModelIndexList indices;
  for (auto [linha, coluna] : celulas) indices << tabela.model()->index(linha, coluna);
  return std::unique_ptr<QMimeData>(tabela.model()->mimeData(indices));
}

// The payload is one row number in decimal text. The current row wins if it is among the dragged
// cells; otherwise the lowest dragged row does, whatever order the cells come in.
TEST(TabelaDePecas, UmArrasteLevaUmaSoPeca) {
  TabelaDePecas tabela(8, 2);
  // Only column 0 gets items, so a cell such as (4, 1) exists in the model but is empty.
  for (int i = 0; i < 8; ++i) tabela.setItem(i, 0, new QTableWidgetItem(QStringLiteral("Peça %1").arg(i)));
  struct Caso {
    const char* nome;
    int linha_atual;
    std::initializer_list<std::pair<int, int>> celulas;
    const char* carga;  // nullptr: no part payload
  };
  // With row 5 current, dragging 3, 5 and 7 carries "5". With row 1 current, dragging 7, 3 and 5
  // carries "3", since row 1 is not being dragged. Cells (4, 1) and (6, 0) carry "6": row 4 is
  // lower, but its cell is empty.
  const Caso casos[] = {
      {"a linha pressionada", 5, {{3, 0}, {5, 0}, {7, 0}}, "5"},
      {"a mais baixa quando a atual não vai", 1, {{7, 0}, {3, 0}, {5, 0}}, "3"},
      {"a linha 0", 0, {{0, 0}}, "0"},
      {"dois dígitos sem zeros", 7, {{7, 0}}, "7"},
      {"células vazias não contam", 2, {{4, 1}, {6, 0}}, "6"},
      {"nenhuma célula", 0, {}, nullptr},
  };
  for (const auto& c : casos) {
    // Has to come before the drag data is asked for, because the choice of row depends on the
    // current one.
    tabela.setCurrentCell(c.linha_atual, 0);
    auto dados = arrastar(tabela, c.celulas);
    // The data object is expected even when no cell is dragged; what is missing then is the part
    // format, not the object.
    ASSERT_NE(dados, nullptr) << c.nome;
    if (c.carga) {
      EXPECT_EQ(dados->data(MIME_PECA), QByteArray(c.carga)) << c.nome;
    } else {
      EXPECT_FALSE(dados->hasFormat(MIME_PECA)) << c.nome;
    }
  }
}

// Copy as the default action matters: after a drag that ends as a move, Qt's item views remove the
// dragged rows from the source.
TEST(TabelaDePecas, SoArrasta) {
  TabelaDePecas tabela(1, 1);
  EXPECT_TRUE(tabela.dragEnabled());
  EXPECT_EQ(tabela.dragDropMode(), QAbstractItemView::DragOnly);
  EXPECT_EQ(tabela.defaultDropAction(), Qt::CopyAction);
  EXPECT_FALSE(tabela.acceptDrops());
}

// Counts how often the style evaluates a widget again.
class EstiloContador : public QProxyStyle {
 public:
  using QProxyStyle::polish;
  // Overrides only the widget overload; the using declaration above keeps the palette and
  // application overloads from being hidden. The base call does the real polishing, so counting
  // does not change how the widget looks.
  void polish(QWidget* w) override {
    ++polimentos;
    QProxyStyle::polish(w);
  }
  int polimentos = 0;
};

// Labels and values are found by object name, and both lists are expected in cell order, so index
// 1 is the "Chapas" cell. Before any value is set, a cell shows a dash in the neutral tone.
TEST(FaixaDeNumeros, CelulasComRotuloValorETom) {
  FaixaDeNumeros faixa({"Aproveitamento", "Chapas", "Sobras"});
  EXPECT_EQ(faixa.objectName(), tema::FAIXA);
  EXPECT_EQ(faixa.frameShape(), QFrame::NoFrame);
  const auto rotulos = faixa.findChildren<QLabel*>(tema::ROTULO_MICRO);
  const auto valores = faixa.findChildren<QLabel*>(tema::NUMERO_FORTE);
  ASSERT_EQ(rotulos.size(), 3);
  ASSERT_EQ(valores.size(), 3);
  EXPECT_EQ(rotulos[1]->text(), "Chapas");
  // The capitals come from the font, so text() still returns "Chapas" as it was written.
  EXPECT_EQ(rotulos[1]->font().capitalization(), QFont::AllUppercase);
  for (auto* v : valores) {
    EXPECT_EQ(v->text(), "—");
    EXPECT_EQ(v->property("tom").toString(), "neutro");
  }
  int divisas = 0;
  // QLabel is itself a QFrame, so this search also returns the texts; the VLine shape singles out
  // the dividers. They stand between cells, so three cells have two.
  for (auto* f : faixa.findChildren<QFrame*>())
    if (f->frameShape() == QFrame::VLine) {
      ++divisas;
      EXPECT_EQ(f->maximumWidth(), 1);
    }
  EXPECT_EQ(divisas, 2);
  auto* celula = valores[0]->parentWidget();
  EXPECT_EQ(celula->layout()->contentsMargins(), QMargins(16, 8, 16, 8));
  EXPECT_EQ(celula->layout()->spacing(), 2);
}

// Polishing again is the costly part of a tone change, so a new value with the same tone must
// change the text and nothing else.
TEST(FaixaDeNumeros, DefinirRepoleSoComTomNovo) {
  FaixaDeNumeros faixa({"Aproveitamento", "Chapas"});
  QLabel* valor = faixa.findChildren<QLabel*>(tema::NUMERO_FORTE)[1];
  EstiloContador estilo;
  valor->setStyle(&estilo);
  // Setting the style polishes the label by itself, so the count starts again from zero here.
  estilo.polimentos = 0;

  faixa.definir(1, "3");
  EXPECT_EQ(valor->text(), "3");
  EXPECT_EQ(estilo.polimentos, 0);
  faixa.definir(1, "4", "neutro");
  EXPECT_EQ(estilo.polimentos, 0);
  // An empty tone is different from "neutro", so it counts as a change. At least one polish is
  // required rather than exactly one, as how many passes the restyle takes is not part of the
  // rule.
  faixa.definir(1, "5", "");
  EXPECT_EQ(valor->text(), "5");
  EXPECT_EQ(valor->property("tom").toString(), "");
  EXPECT_GE(estilo.polimentos, 1);
  // setStyle does not take ownership, and estilo is destroyed before faixa because it was declared
  // later. The label has to let go of it first.
  valor->setStyle(nullptr);
  // With two cells the valid indexes are 0 and 1; both the one just past the end and a negative
  // one throw instead of being ignored.
  EXPECT_THROW(faixa.definir(2, "1"), std::out_of_range);
  EXPECT_THROW(faixa.definir(-1, "1"), std::out_of_range);
}

// Qt does not re-evaluate a style sheet when a dynamic property changes, so a new tone only
// reaches the palette if the label is polished again. Reading the colour right after definir()
// shows that this happens inside the call.
TEST(FaixaDeNumeros, TomNovoRecoloreNaHora) {
  tema::aplicar_tema(*qApp, tema::ESCURO);
  FaixaDeNumeros faixa({"Aproveitamento"});
  QLabel* valor = faixa.findChild<QLabel*>(tema::NUMERO_FORTE);
  // The strip is never shown here, and showing is what normally triggers the first polish; without
  // these two calls the palette would not yet carry the style sheet's colours.
  faixa.ensurePolished();
  valor->ensurePolished();
  EXPECT_EQ(valor->palette().color(QPalette::WindowText).name(), qtexto(tema::ESCURO.TEXTO));
  faixa.definir(0, "87,4 %", "ok");
  EXPECT_EQ(valor->palette().color(QPalette::WindowText).name(), qtexto(tema::ESCURO.VERDE));
  faixa.definir(0, "12,0 %", "baixo");
  EXPECT_EQ(valor->palette().color(QPalette::WindowText).name(), qtexto(tema::ESCURO.AMBAR));
}

// Too narrow for its cells in one row, the strip folds into two with every text whole; too
// narrow for two, the texts are cut short; wide again, one row.
TEST(FaixaDeNumeros, DobraEmDuasLinhasAntesDeEncurtar) {
  FaixaDeNumeros faixa({"Aproveitamento", "Chapas usadas", "Peças cortadas", "Sobras aproveitáveis"});
  faixa.definir(3, QString::fromUtf8("4 · 1.370 m²"));
  // The cells share a row equally: a row holds them whole at four times the widest.
  int mais_larga = 0;
  // The parent of a value label is its cell, whose size hint takes in the margins and the label
  // above as well as the number.
  for (QLabel* v : faixa.findChildren<QLabel*>(tema::NUMERO_FORTE))
    mais_larga = std::max(mais_larga, v->parentWidget()->sizeHint().width());
  // Four equal cells plus the three one-pixel dividers between them. If the widest cell needs 100
  // px, one row needs 403.
  const int inteira = 4 * mais_larga + 3;
  faixa.resize(inteira, faixa.sizeHint().height());
  faixa.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&faixa));
  const auto textos = faixa.findChildren<RotuloEncurtavel*>();
  // Four cells with two texts each, a label and a value.
  ASSERT_EQ(textos.size(), 8);
  // A new text or width may leave a layout request in the queue; it is delivered first so that
  // each label is judged at its final width.
  const auto algum_encurtado = [&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return std::any_of(textos.begin(), textos.end(), [](const RotuloEncurtavel* r) { return r->encurtado(); });
  };
  const auto rotulos = faixa.findChildren<QLabel*>(tema::ROTULO_MICRO);
  struct Caso {
    int largura, colunas;
    bool encurtado;
  };
  // Taking 403 px as the full width: 241 folds into two columns of about 120, enough for 100; 100
  // leaves about 49 per column, so texts are cut; 399 gives a single row only 99 per cell, so it
  // folds; 443 returns to one row. The widths run on the same strip, so going back from narrow to
  // wide is covered too.
  for (const Caso& c : {Caso{inteira, 4, false}, Caso{inteira * 3 / 5, 2, false}, Caso{inteira / 4, 2, true},
                        Caso{inteira - 4, 2, false}, Caso{inteira + 40, 4, false}}) {
    SCOPED_TRACE(c.largura);
    faixa.resize(c.largura, faixa.height());
    EXPECT_EQ(faixa.colunas(), c.colunas);
    EXPECT_EQ(algum_encurtado(), c.encurtado);
    // Index 2 is the third cell: it sits below the first only when the strip is folded, and level
    // with it in a single row.
    EXPECT_EQ(rotulos[2]->mapTo(&faixa, QPoint()).y() > rotulos[0]->mapTo(&faixa, QPoint()).y(), c.colunas == 2);
    // The strip itself never asks for more than it was given.
    EXPECT_LE(faixa.minimumSizeHint().width(), c.largura);
  }
}

// A long summary narrows its label, not its window: the text ends in an ellipsis and the whole
// text is the tool tip; a tool tip of its own comes first.
TEST(RotuloEncurtavel, EncurtaEMostraOTextoTodoNaDica) {
  // The minimum width has to be far below the preferred one, here under a quarter, because a
  // window cannot be made narrower than its contents' minimum.
  RotuloEncurtavel rotulo(QString::fromUtf8("Armário da cozinha — 6 tipo(s), 12 peça(s), 2 chapa(s)  ·  1 fora do plano"));
  EXPECT_LT(rotulo.minimumSizeHint().width(), rotulo.sizeHint().width() / 4);
  rotulo.resize(rotulo.sizeHint());
  rotulo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&rotulo));
  // Asks for the tool tip as hovering would, with a help event sent straight to the label. An
  // empty string means that none came up.
  const auto dica = [&] {
    QToolTip::hideText();
    QHelpEvent pedido(QEvent::ToolTip, QPoint(4, 4), rotulo.mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(&rotulo, &pedido);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_FALSE(rotulo.encurtado());
  // At its preferred size the text is whole, so a tool tip repeating it would add nothing and none
  // is shown.
  EXPECT_EQ(dica(), QString());
  rotulo.resize(120, rotulo.height());
  EXPECT_TRUE(rotulo.encurtado());
  EXPECT_EQ(dica(), rotulo.text());
  // The label is still 120 px wide and cut short here, so this shows which tool tip wins, not
  // merely that a tool tip can be set.
  rotulo.setToolTip(QStringLiteral("outra"));
  EXPECT_EQ(dica(), QStringLiteral("outra"));
  QToolTip::hideText();
}

QImage imagem(const QIcon& icone, int lado) { return icone.pixmap(QSize(lado, lado)).toImage(); }

// Samples single pixels at known places of the drawing instead of comparing with a stored picture.
TEST(Icones, EngrenagemComFuroNoCentroEDentesNaCor) {
  const int s = 64;
  QImage g = imagem(icone_engrenagem(s, "#ff0000"), s);
  ASSERT_EQ(g.size(), QSize(s, s));
  // Turns an angle and a distance from the centre into a pixel, with the distance as a fraction of
  // the side. At half a step and 0.42 with a side of 64, the point is about 26.9 px out and lands
  // on pixel (59, 35).
  auto em = [&](double angulo, double raio) {
    return g.pixelColor(qRound(s / 2.0 + raio * s * std::cos(angulo)), qRound(s / 2.0 + raio * s * std::sin(angulo)));
  };
  // A thirty-second of a turn, 11.25 degrees. Half a step (about 5.6 degrees) falls on a tooth and
  // 2.5 steps (about 28.1 degrees) in a gap, where only the shorter radius of 0.25 still meets the
  // body.
  const double passo = 2 * M_PI / 32;
  EXPECT_EQ(g.pixelColor(s / 2, s / 2).alpha(), 0) << "o furo do centro";
  EXPECT_EQ(em(0.5 * passo, 0.42), QColor("#ff0000")) << "um dente";
  EXPECT_EQ(em(2.5 * passo, 0.42).alpha(), 0) << "entre dois dentes";
  EXPECT_EQ(em(2.5 * passo, 0.25), QColor("#ff0000")) << "o corpo";
  EXPECT_EQ(g.pixelColor(0, 0).alpha(), 0);

  // Without arguments the icon is 18 px and takes its colour from the current theme, so the theme
  // is chosen before the icon is made.
  tema::definir_tema(tema::CLARO);
  QImage padrao = imagem(icone_engrenagem(), 18);
  EXPECT_EQ(padrao.size(), QSize(18, 18));
  EXPECT_EQ(padrao.pixelColor(9, 4).name(), qtexto(tema::CLARO.TEXTO_3));
}

// Walks down the middle column, x = 32 on a side of 64: amber at 18, the bar at 30, amber again at
// 44, the dot at 49. The amber at 44 is what proves that bar and dot are separate.
TEST(Icones, AvisoTrianguloComBarraEPonto) {
  const int m = 64;
  QImage a = imagem(icone_aviso(m), m);
  EXPECT_EQ(a.pixelColor(32, 18).name(), qtexto(tema::AMBAR_MARCA)) << "acima da barra";
  EXPECT_EQ(a.pixelColor(32, 30).name(), qtexto(tema::TEXTO_SOBRE_AMBAR)) << "a barra";
  EXPECT_EQ(a.pixelColor(32, 49).name(), qtexto(tema::TEXTO_SOBRE_AMBAR)) << "o ponto";
  EXPECT_EQ(a.pixelColor(32, 44).name(), qtexto(tema::AMBAR_MARCA)) << "entre barra e ponto";
  EXPECT_EQ(a.pixelColor(4, 4).alpha(), 0);
  EXPECT_EQ(imagem(icone_aviso(), 16).size(), QSize(16, 16));
}

// The label is rich text so the asterisk can have its own colour, which means the name has to be
// escaped or its characters would be read as markup.
TEST(Obrigatorio, AsteriscoVermelhoETextoComoEscrito) {
  tema::definir_tema(tema::CLARO);
  std::unique_ptr<QLabel> rotulo(rotulo_obrigatorio("Nome <&\"'> da chapa"));
  EXPECT_EQ(rotulo->textFormat(), Qt::RichText);
  EXPECT_EQ(rotulo->accessibleDescription(), "Campo obrigatório");
  EXPECT_TRUE(rotulo->text().contains(qtexto(tema::CLARO.VERMELHO)));
  // The quotes are expected as entities as well. QString::toHtmlEscaped leaves the apostrophe as
  // it is, so replacing the escaping with that call alone would fail here.
  EXPECT_TRUE(rotulo->text().contains("&lt;&amp;&quot;&#39;&gt;"));
  // Parses the label's HTML and takes the plain text back, which shows that what the user reads is
  // the name exactly as given, after the asterisk.
  QTextDocument documento;
  documento.setHtml(rotulo->text());
  EXPECT_EQ(documento.toPlainText(), "* Nome <&\"'> da chapa");
}

// Text made only of blanks counts as empty. A refusal shows the message, moves the focus to the
// field and selects its content; acceptance hides the message. The field's text is never trimmed
// or cleared.
TEST(Obrigatorio, ExigirPreenchido) {
  QWidget janela;
  auto* layout = new QVBoxLayout(&janela);
  auto* outro = new QLineEdit;
  auto* campo = new QLineEdit;
  QLabel* aviso = aviso_de_campo();
  layout->addWidget(outro);
  layout->addWidget(campo);
  layout->addWidget(aviso);
  EXPECT_EQ(aviso->objectName(), tema::ROTULO_ERRO);
  EXPECT_TRUE(aviso->wordWrap());
  ASSERT_TRUE(mostrar_e_ativar(janela));
  // Checked after the window is on screen, since before that isVisible() would be false for any
  // child.
  EXPECT_FALSE(aviso->isVisible());

  struct Caso {
    const char* texto;
    bool aceito;
  };
  // The order matters: the accepted text comes last, so it also has to hide the message left by
  // the refusals before it.
  for (const Caso& c : {Caso{"   ", false}, Caso{"", false}, Caso{"\t ", false}, Caso{" Tampo ", true}}) {
    // Moves the focus away on each round, so finding it on campo afterwards can only be the work
    // of exigir_preenchido.
    outro->setFocus();
    campo->setText(c.texto);
    EXPECT_EQ(exigir_preenchido(*campo, *aviso, "Informe um nome."), c.aceito) << c.texto;
    EXPECT_EQ(aviso->isVisible(), !c.aceito) << c.texto;
    if (!c.aceito) {
      EXPECT_EQ(aviso->text(), "Informe um nome.");
      EXPECT_EQ(QApplication::focusWidget(), campo) << c.texto;
      EXPECT_EQ(campo->selectedText(), c.texto);
    }
    EXPECT_EQ(campo->text(), c.texto) << "nada do que foi digitado se perde";
  }
}

// An error line shown in a form already on the screen: the form grows until every line of
// it shows, a longer message given to the line already shown too, and the fields under it
// keep clear of it.
TEST(Obrigatorio, AvisoMostradoDepoisCabeInteiro) {
  teste::em_cada_tamanho_e_escala([](QScreen& tela, const char*) {
    QDialog dialogo;
    // The narrow width makes the longer message wrap, so the error line needs more height than a
    // single line of text.
    dialogo.setMinimumWidth(360);
    auto* form = new QFormLayout(&dialogo);
    auto* nome = new QLineEdit;
    QLabel* aviso = aviso_de_campo();
    auto* depois = new QLineEdit;
    form->addRow(QStringLiteral("Nome:"), nome);
    form->addRow(aviso);
    form->addRow(QStringLiteral("Observações:"), depois);
    teste::levar_para(dialogo, tela);
    // The dialog is shown while the error line is still hidden, so its first layout has no room
    // set aside for the message.
    ASSERT_TRUE(mostrar_e_ativar(dialogo));
    const QString mensagens[] = {
        QStringLiteral("Dê um nome."),
        QStringLiteral("Dê um nome ao material — \"MDF 15 mm\", \"Aço 1020 3 mm\". É por ele que você escolhe a "
                       "chapa depois, e é ele que o relatório e a etiqueta da chapa mostram ao operador.")};
    // Both messages go to the same dialog in turn. The first tests a hidden line appearing, the
    // second a visible line growing, where no change of visibility would prompt a new layout.
    for (const QString& mensagem : mensagens) {
      SCOPED_TRACE(mensagem.toStdString());
      EXPECT_FALSE(exigir_preenchido(*nome, *aviso, mensagem));
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      EXPECT_EQ(aviso->text(), mensagem);
      // heightForWidth is the height the wrapped text needs at the label's present width; anything
      // less would squeeze the lines together.
      EXPECT_GE(aviso->height(), aviso->heightForWidth(aviso->width())) << "as linhas dobradas, espremidas";
      EXPECT_LE(aviso->geometry().bottom(), depois->geometry().top());
      EXPECT_TRUE(dialogo.rect().contains(depois->geometry()));
    }
  });
}

// The step is cut short at its end to the bar's width, never at both ends as the centred
// text would be: the percentage (or what stands for it) shows whole, and given room the
// whole step comes back.
TEST(TextoNaBarra, PassoLongoEncurtadoEFimInteiro) {
  teste::em_cada_tamanho_e_escala([](QScreen& tela, const char*) {
    QWidget janela;
    auto* barra = new QProgressBar;
    barra->setRange(0, 100);
    barra->setValue(24);
    (new QVBoxLayout(&janela))->addWidget(barra);
    teste::levar_para(janela, tela);
    janela.resize(400, 60);
    ASSERT_TRUE(mostrar_e_ativar(janela));
    // Measures the text with the bar's own font against the area inside its frame, so the check
    // holds at whatever scale the callback is running.
    const auto cabe = [&] { return barra->fontMetrics().horizontalAdvance(barra->text()) <= barra->contentsRect().width(); };
    // Resizes the window and waits until the bar has followed. The 40 px allow for the layout's
    // margins: for 1300, the bar has to pass 1260.
    const auto larga = [&](int largura) {
      janela.resize(largura, 60);
      return QTest::qWaitFor([&] { return barra->width() > largura - 40; }, 2000);
    };
    const QString passo = QString::fromUtf8("Melhorando o arranjo (176 testados) · melhor até agora: 1 chapa · 24 peças");
    texto_na_barra(*barra, passo);
    EXPECT_TRUE(cabe()) << barra->text().toStdString();
    EXPECT_TRUE(barra->text().startsWith(QStringLiteral("Melhorando"))) << barra->text().toStdString();
    EXPECT_TRUE(barra->text().endsWith(QString::fromUtf8("… · 24%"))) << barra->text().toStdString();
    ASSERT_TRUE(larga(1300));
    // The whole step returns with no new call to texto_na_barra, so the full text has to be kept
    // apart from the shortened one and fitted again on resize.
    EXPECT_EQ(barra->text(), passo + QString::fromUtf8(" · 24%"));
    ASSERT_TRUE(larga(300));
    EXPECT_TRUE(cabe()) << barra->text().toStdString();
    EXPECT_TRUE(barra->text().endsWith(QString::fromUtf8("… · 24%"))) << barra->text().toStdString();
    // The third argument takes the place of the percentage and, like it, must never be the part
    // that is cut.
    texto_na_barra(*barra, QString::fromUtf8("Exportação de DXF, SVG e G-code"), QStringLiteral("cancelando"));
    EXPECT_TRUE(cabe()) << barra->text().toStdString();
    EXPECT_TRUE(barra->text().startsWith(QString::fromUtf8("Exportação"))) << barra->text().toStdString();
    EXPECT_TRUE(barra->text().endsWith(QStringLiteral(" · cancelando"))) << barra->text().toStdString();
    // With no step the percentage stands alone, without the separator that would otherwise come
    // before it.
    texto_na_barra(*barra, QString());
    EXPECT_EQ(barra->text(), QStringLiteral("24%"));
    // Too narrow for a word of the step: the percentage alone, not an ellipsis before it.
    texto_na_barra(*barra, passo);
    // Leaves room for about one wide letter besides the separator and the percentage. The width is
    // taken from the font, so it stays just as tight at every scale.
    barra->setFixedWidth(barra->fontMetrics().horizontalAdvance(QString::fromUtf8("W · 100%")) + 8);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(barra->text(), QStringLiteral("24%"));
  });
}

// A box with news shorter than its title is still as wide as the title with the frame's
// icon and buttons beside it (a title bar cuts it otherwise: "Export… ncluída"), after its
// title changes and after a text is added while it shows; so is any other dialog (an input
// box); and a title wider than the screen gives a box as wide as the screen's free area.
TEST(TitulosInteiros, CaixaEDialogoTemALarguraDoTitulo) {
  teste::em_cada_tamanho_e_escala([](QScreen& tela, const char*) {
    QFont negrito = QApplication::font();
    negrito.setBold(true);
    // Width a title needs: its text in the bold application font plus four minimum target widths
    // for the frame's icon and buttons. Bold is the wider case, so a title bar in regular weight
    // fits as well.
    const auto precisa = [&](const QWidget& janela) {
      return QFontMetrics(negrito).horizontalAdvance(janela.windowTitle()) + 4 * tema::ALVO_MINIMO_PX;
    };
    // The window goes to its screen before it is shown, so the first layout already uses that
    // screen's size and scale.
    const auto mostrada = [&](QWidget& janela) {
      teste::levar_para(janela, tela);
      janela.show();
      return QTest::qWaitForWindowExposed(&janela);
    };
    {
      QMessageBox caixa(QMessageBox::Information, QString::fromUtf8("Exportação concluída"),
                        QString::fromUtf8("1 arquivo(s) gerado(s):\n\n• chapa_1.nc"));
      ASSERT_TRUE(mostrada(caixa));
      EXPECT_GE(caixa.width(), precisa(caixa));
      caixa.setWindowTitle(QString::fromUtf8("A exportação em GCODE não terminou"));
      // The box is already on screen, so the new width may come a little after the title changes;
      // the check waits up to two seconds for it.
      EXPECT_TRUE(QTest::qWaitFor([&] { return caixa.width() >= precisa(caixa); }, 2000)) << caixa.width();
      // The box lays itself out afresh for a text added while shown; the title still counts.
      caixa.setInformativeText(QStringLiteral("Confira a pasta."));
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      EXPECT_GE(caixa.width(), precisa(caixa));
    }
    {
      QInputDialog pergunta;
      pergunta.setWindowTitle(QString::fromUtf8("Salvar o projeto no banco de dados da oficina"));
      pergunta.setLabelText(QStringLiteral("Nome:"));
      ASSERT_TRUE(mostrada(pergunta));
      EXPECT_GE(pergunta.width(), precisa(pergunta));
    }
    {
      QMessageBox enorme(QMessageBox::Warning, QString(300, QChar('M')), QStringLiteral("Curto."));
      ASSERT_TRUE(mostrada(enorme));
      // Here the limit is the other way round: 300 wide letters would ask for more than the
      // screen, and the frame counts too, since it also has to fit in the free area.
      EXPECT_LE(enorme.frameGeometry().width(), tela.availableGeometry().width());
    }
  });
}

// One field of each kind whose value the snapshot has to notice. Adding the fields to the layout
// makes them children of dialogo, which frees them; the pointers here own nothing.
struct Formulario {
  QWidget dialogo;
  QLineEdit* linha = new QLineEdit("Tampo");
  QSpinBox* inteiro = new QSpinBox;
  QDoubleSpinBox* real = new QDoubleSpinBox;
  QComboBox* lista = new QComboBox;
  QCheckBox* caixa = new QCheckBox("Incluída");
  QPlainTextEdit* simples = new QPlainTextEdit("nota");
  QTextEdit* rico = new QTextEdit("<b>nota</b>");
  Formulario() {
    auto* layout = new QVBoxLayout(&dialogo);
    // Adding items to an empty list makes the first one current, so selecting index 1 later is a
    // real change.
    lista->addItems({"Laser", "Plasma"});
    // Built per process type, without names: identity is what tells them apart.
    for (QWidget* w : std::initializer_list<QWidget*>{linha, inteiro, real, lista, caixa, simples, rico})
      layout->addWidget(w);
  }
};

TEST(EstadoDosCampos, IgualSoSemMudanca) {
  // One change per kind of field, each on a fresh form, so a kind that the snapshot leaves out
  // fails under its own name.
  const std::pair<const char*, std::function<void(Formulario&)>> mudancas[] = {
      {"texto", [](Formulario& f) { f.linha->setText("Tampo 2"); }},
      {"inteiro", [](Formulario& f) { f.inteiro->setValue(3); }},
      {"real", [](Formulario& f) { f.real->setValue(0.5); }},
      {"lista", [](Formulario& f) { f.lista->setCurrentIndex(1); }},
      {"caixa", [](Formulario& f) { f.caixa->setChecked(true); }},
      {"texto simples", [](Formulario& f) { f.simples->setPlainText("outra"); }},
      {"texto rico", [](Formulario& f) { f.rico->setPlainText("outra"); }},
  };
  for (const auto& [nome, mudar] : mudancas) {
    Formulario f;
    const EstadoDosCampos inicial = estado_dos_campos(f.dialogo);
    // Two snapshots of an untouched form have to be equal; otherwise any form would look changed
    // from the start.
    EXPECT_EQ(estado_dos_campos(f.dialogo), inicial) << nome;
    mudar(f);
    EXPECT_NE(estado_dos_campos(f.dialogo), inicial) << nome;
  }
  Formulario f;
  const EstadoDosCampos inicial = estado_dos_campos(f.dialogo);
  // The comparison is between values, not a record of edits: typing something else and then
  // restoring "Tampo" leaves nothing to discard.
  f.linha->setText("Tampo 2");
  f.linha->setText("Tampo");
  EXPECT_EQ(estado_dos_campos(f.dialogo), inicial) << "desfeita a mudança, o formulário volta a estar intacto";
}

// Closes the next modal box through its window's close, as the title bar's button does.
class FechamentoDeCaixa {
 public:
  // Has to exist before the box is opened, because the opening call does not return until the box
  // is closed. A zero interval fires on each pass of the event loop, the box's own loop included,
  // so the box is found as soon as it becomes the active modal window.
  FechamentoDeCaixa() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget* caixa = QApplication::activeModalWidget()) {
        // Stopped before closing, so one object closes a single box and does not go on to a later
        // one.
        timer_.stop();
        caixa->close();
      }
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

// The Escape responder is armed but must remain unused: the true result alone would not show that
// no box was opened.
TEST(ConfirmarDescarte, IntactoFechaSemPerguntar) {
  Formulario f;
  const EstadoDosCampos inicial = estado_dos_campos(f.dialogo);
  teste::RespostaDeCaixa resposta(Qt::Key_Escape);
  EXPECT_TRUE(confirmar_descarte_do_formulario(f.dialogo, inicial));
  EXPECT_FALSE(resposta.atendida());
}

TEST(ConfirmarDescarte, ComMudancaPergunta) {
  // Runs while the box is open. The reference cast throws if the box is not a QMessageBox, and an
  // ASSERT in here leaves only this lambda, not the test.
  auto verificar = [](QWidget& caixa) {
    auto& mb = dynamic_cast<QMessageBox&>(caixa);
    EXPECT_EQ(mb.windowTitle(), "Descartar o que você preencheu?");
    EXPECT_EQ(mb.text(), "Este formulário tem alterações que ainda não foram salvas.");
    EXPECT_EQ(mb.informativeText(),
              "Fechar agora descarta tudo o que você digitou aqui. Não há como recuperar depois.");
    EXPECT_EQ(mb.icon(), QMessageBox::Warning);
    ASSERT_EQ(mb.buttons().size(), 2);
    QAbstractButton* descartar = nullptr;
    for (QAbstractButton* b : mb.buttons())
      if (b->text() == "Descartar") descartar = b;
    ASSERT_NE(descartar, nullptr);
    EXPECT_EQ(descartar->objectName(), tema::BOTAO_PERIGO);
    EXPECT_EQ(mb.buttonRole(descartar), QMessageBox::DestructiveRole);
    // The default button is the one that keeps the form, so pressing Enter by reflex does not lose
    // what was typed.
    ASSERT_NE(mb.defaultButton(), nullptr);
    EXPECT_EQ(mb.defaultButton()->text(), "Continuar editando");
    EXPECT_EQ(mb.buttonRole(mb.defaultButton()), QMessageBox::RejectRole);
  };
  struct Caso {
    const char* nome;
    // A factory instead of a ready responder: each one is made only when its case runs, so several
    // are not waiting for the same box.
    std::function<std::unique_ptr<teste::RespostaDeCaixa>()> responder;
    bool fecha;
  };
  const Caso casos[] = {
      {"Escape", [&] { return std::make_unique<teste::RespostaDeCaixa>(Qt::Key_Escape, verificar); }, false},
      {"Enter no padrão", [&] { return std::make_unique<teste::RespostaDeCaixa>(Qt::Key_Return, verificar); }, false},
      {"Continuar editando",
       [&] { return std::make_unique<teste::RespostaDeCaixa>(QString("Continuar editando"), verificar); }, false},
      {"Descartar", [&] { return std::make_unique<teste::RespostaDeCaixa>(QString("Descartar"), verificar); }, true},
  };
  for (const auto& c : casos) {
    Formulario f;
    const EstadoDosCampos inicial = estado_dos_campos(f.dialogo);
    f.caixa->setChecked(true);
    // Armed after the form is changed and before the question is asked, since the call on the next
    // line blocks until the box is answered.
    auto resposta = c.responder();
    EXPECT_EQ(confirmar_descarte_do_formulario(f.dialogo, inicial), c.fecha) << c.nome;
    EXPECT_TRUE(resposta->atendida()) << c.nome;
  }
  Formulario f;
  const EstadoDosCampos inicial = estado_dos_campos(f.dialogo);
  f.linha->setText("outro");
  // Closing the box from its window chooses no button, and has to count as keeping the form.
  FechamentoDeCaixa fechar;
  EXPECT_FALSE(confirmar_descarte_do_formulario(f.dialogo, inicial)) << "fechar a caixa";
}

// Sorted as text these sizes would come out as 10, 100, 9; sorted by the number kept in each cell
// they come out as 9, 10, 100.
TEST(Ordenacao, NumerosPeloValorEIndiceDaListaDeOrigem) {
  QTableWidget tabela(3, 2);
  const std::tuple<const char*, const char*, double> linhas[] = {
      {"Lateral", "10 mm", 10}, {"Porta", "9 mm", 9}, {"Tampo", "100 mm", 100}};
  for (int i = 0; i < 3; ++i) {
    auto [nome, texto, valor] = linhas[i];
    tabela.setItem(i, 0, new QTableWidgetItem(nome));
    tabela.setItem(i, 1, celula_numerica(texto, valor));
    // Marked before sorting is turned on, while row and source index still agree. The mark then
    // travels with the row, so a selection can be traced back to the source list.
    marcar_indice(tabela, i, i);
  }
  ligar_ordenacao(tabela, 1);
  EXPECT_TRUE(tabela.isSortingEnabled());
  EXPECT_TRUE(tabela.horizontalHeader()->isSortIndicatorShown());
  EXPECT_EQ(tabela.horizontalHeader()->sortIndicatorSection(), 1);
  EXPECT_EQ(tabela.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
  EXPECT_EQ(tabela.item(0, 1)->text(), "9 mm");
  EXPECT_EQ(tabela.item(1, 1)->text(), "10 mm");
  EXPECT_EQ(tabela.item(2, 1)->text(), "100 mm");
  EXPECT_EQ(tabela.item(0, 1)->textAlignment(), Qt::AlignRight | Qt::AlignVCenter);
  // After sorting, the rows are Porta, Lateral, Tampo. The first row therefore has to answer 1,
  // Porta's place in the source list, and not 0, its place on screen.
  tabela.setCurrentCell(0, 1);
  EXPECT_EQ(indice_do_modelo(tabela), 1);
  tabela.setCurrentCell(2, 0);
  EXPECT_EQ(indice_do_modelo(tabela), 2);
}

// Two numeric cells compare by value, so 9 comes before 10. Against a plain item there is no
// number to compare, so the text decides and "10 mm" precedes "9 mm"; the reverse comparison has
// to agree, or sorting a mixed column would have no consistent order.
TEST(Ordenacao, CelulaNumericaContraTextoSimplesVaiPeloTexto) {
  std::unique_ptr<QTableWidgetItem> numero(celula_numerica("10 mm", 10));
  std::unique_ptr<QTableWidgetItem> outro_numero(celula_numerica("9 mm", 9));
  QTableWidgetItem texto("9 mm");
  EXPECT_TRUE(*outro_numero < *numero);
  EXPECT_TRUE(*numero < texto) << "\"10 mm\" vem antes de \"9 mm\" na ordem do texto";
  EXPECT_FALSE(texto < *numero);
}

// The mark is kept on the row's first cell. With no current row, or no first cell, the answer is
// -1; a row that has the cell but was never marked answers with its own row number, here 1.
TEST(Ordenacao, IndiceDoModeloSemLinhaOuSemMarca) {
  QTableWidget tabela(3, 2);
  EXPECT_EQ(indice_do_modelo(tabela), -1) << "sem linha atual";
  tabela.setItem(1, 0, new QTableWidgetItem("Porta"));
  tabela.setItem(2, 1, new QTableWidgetItem("sem primeira célula"));
  tabela.setCurrentCell(1, 0);
  EXPECT_EQ(indice_do_modelo(tabela), 1) << "linha nunca marcada";
  marcar_indice(tabela, 1, 7);
  EXPECT_EQ(indice_do_modelo(tabela), 7);
  marcar_indice(tabela, 2, 9);  // nothing: the first cell is missing
  tabela.setCurrentCell(2, 1);
  EXPECT_EQ(indice_do_modelo(tabela), -1);
}

// --- the wheel ------------------------------------------------------------------------------

// A tall form scrolled in a window, its fields halfway down: a box of the form helpers, a
// whole box and a drop-down made by hand.
class RodaSoComFoco : public ::testing::Test {
 protected:
  void SetUp() override {
    roda_so_com_foco(*qApp);  // already installed by the test runner: a second call adds nothing
    auto* conteudo = new QWidget;
    auto* coluna = new QVBoxLayout(conteudo);
    foco = new QLineEdit;  // holds the focus away from the fields
    coluna->addWidget(foco);
    // The spacing above and below makes the form far taller than its 300 px window, so it can
    // scroll in both directions while the fields are in view.
    coluna->addSpacing(700);
    numero = caixas::spin(0, 50, 3.5, " mm", 2, 0.5);
    inteiro = new QSpinBox;
    inteiro->setValue(5);
    lista = new QComboBox;
    lista->addItems({"a", "b", "c"});
    lista->setCurrentIndex(1);
    for (QWidget* w : std::initializer_list<QWidget*>{numero, inteiro, lista}) coluna->addWidget(w);
    coluna->addSpacing(700);
    area.setWidget(conteudo);
    area.resize(300, 300);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    // Brings the fields into view and leaves room below, so a downward notch is not stopped by the
    // end of the scroll bar.
    area.verticalScrollBar()->setValue(600);
    // What one notch scrolls over the form's empty part.
    const int antes = rolagem();
    // Measured instead of assumed, because the distance of a notch depends on the scroll bar's
    // step and on the platform's settings.
    teste::rodar_sobre(*area.viewport(), -1);
    passo_da_rolagem = rolagem() - antes;
    // A step of zero would let the scrolling tests pass with nothing moving.
    ASSERT_GT(passo_da_rolagem, 0);
    area.verticalScrollBar()->setValue(600);
  }

  int rolagem() const { return area.verticalScrollBar()->value(); }

  // The value is read through a function so that it can be taken again after the wheel turns,
  // whatever the kind of field.
  struct Campo {
    const char* nome;
    QWidget* campo;
    std::function<QString()> valor;
    QString depois_de_um_entalhe;
  };
  // Built on demand, since the pointers are only set in SetUp. One notch down takes 3.5 to 3.00 by
  // the 0.5 step and 5 to 4, while the list moves forward from "b" to "c".
  std::vector<Campo> campos() {
    return {{"caixa decimal", numero, [this] { return numero->text(); }, "3.00 mm"},
            {"caixa inteira", inteiro, [this] { return inteiro->text(); }, "4"},
            {"lista", lista, [this] { return lista->currentText(); }, "c"}};
  }

  // Takes ownership of the form and so of the fields in it; the pointers below only refer to them.
  QScrollArea area;
  QLineEdit* foco = nullptr;
  QDoubleSpinBox* numero = nullptr;
  QSpinBox* inteiro = nullptr;
  QComboBox* lista = nullptr;
  int passo_da_rolagem = 0;
};

TEST_F(RodaSoComFoco, SemFocoARodaRolaOPainelEOValorFica) {
  for (const Campo& c : campos()) {
    SCOPED_TRACE(c.nome);
    foco->setFocus();
    // The previous field's notch has moved the form, so it is put back for each field to start
    // from the same place.
    area.verticalScrollBar()->setValue(600);
    const QString antes = c.valor();
    const int rolagem_antes = rolagem();
    teste::rodar_sobre(*c.campo, -1);
    EXPECT_EQ(c.valor(), antes);
    // Equal to one measured step, not just more than zero: a notch passed on by hand and also
    // propagated by Qt would scroll twice.
    EXPECT_EQ(rolagem() - rolagem_antes, passo_da_rolagem) << "a roda chega uma vez à rolagem";
    EXPECT_FALSE(c.campo->hasFocus());
    // Qt would hand a wheel-focus field the focus under the wheel before the field sees it.
    EXPECT_NE(c.campo->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
    // Both checks mask before comparing because the policies are bit sets, and WheelFocus contains
    // all the bits of StrongFocus. The field must have the strong bits without the extra one for
    // the wheel.
    EXPECT_EQ(c.campo->focusPolicy() & Qt::StrongFocus, Qt::StrongFocus) << "clique e Tab ainda dão o foco";
  }
}

// The other half of the rule: a focused field uses up the notch, so its value moves by one step
// and the form behind it stays still.
TEST_F(RodaSoComFoco, ComFocoOCampoTomaARodaComoAntes) {
  for (const Campo& c : campos()) {
    SCOPED_TRACE(c.nome);
    c.campo->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(c.campo->hasFocus());
    const int rolagem_antes = rolagem();
    teste::rodar_sobre(*c.campo, -1);
    EXPECT_EQ(c.valor(), c.depois_de_um_entalhe);
    EXPECT_EQ(rolagem(), rolagem_antes);
  }
}

// With no scroll area around the field there is nothing to pass the wheel to, and the value still
// must not move. An accepted upward notch would have made it 4.0.
TEST(RodaSoComFocoForaDeRolagem, ARodaNaoMudaNada) {
  QWidget janela;
  auto* coluna = new QVBoxLayout(&janela);
  // Takes the window's initial focus, which would otherwise fall on the number box and let it
  // accept the wheel.
  coluna->addWidget(new QLineEdit);  // first in the focus chain
  QDoubleSpinBox* numero = caixas::spin(0, 50, 3.5, " mm", 2, 0.5);
  coluna->addWidget(numero);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  ASSERT_FALSE(numero->hasFocus());
  teste::rodar_sobre(*numero, 1);
  EXPECT_EQ(numero->value(), 3.5);
}

}  // namespace
}  // namespace ravelin
