// Every number box of the forms, typed into as a person types: a comma or a point is the
// decimal separator, typed or pasted, a second separator is refused, and the box shows its
// number with a point. Under a Brazilian locale and under C.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <clocale>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "campos.h"
#include "core/tooling.h"
#include "main_window_apoio.h"
#include "ui/dialogs.h"
#include "ui/edge_banding_dialog.h"
#include "ui/linear_window.h"
#include "ui/main_window.h"
#include "ui/preferences.h"
#include "ui/settings_dialog.h"
#include "ui/sketch_view.h"
#include "ui/tool_library.h"

namespace ravelin {
namespace {

struct Formulario {
  const char* nome;
  std::function<std::unique_ptr<QWidget>()> abrir;
};

std::unique_ptr<QWidget> maquina(const char* processo) {
  auto d = std::make_unique<MaquinaDialog>();
  auto* lista = teste::campo<QComboBox>(*d, QStringLiteral("Processo:"));
  const int i = lista ? lista->findText(QString::fromUtf8(processo)) : -1;
  EXPECT_GE(i, 0) << processo;
  if (i >= 0) lista->setCurrentIndex(i);
  return d;
}

// The corner panel with the notch, whose measure and depth are the editor's number boxes.
std::unique_ptr<QWidget> contorno_nos_cantos() {
  auto d = std::make_unique<EditorContornoDialog>(nullptr, Part::retangular("A", 300, 200));
  const QList<QComboBox*> listas = d->editor().findChildren<QComboBox*>();
  EXPECT_GE(listas.size(), 2);
  if (listas.size() < 2) return d;
  listas[0]->setCurrentIndex(listas[0]->findData(QStringLiteral("cantos")));
  listas[1]->setCurrentIndex(listas[1]->findData(QStringLiteral("entalhar")));
  return d;
}

const std::vector<Formulario>& formularios() {
  static const std::vector<Formulario> todos{
      {"configurações", [] { return std::make_unique<ConfiguracoesDialog>(nullptr, Preferencias{}); }},
      {"peça", [] { return std::make_unique<PecaDialog>(); }},
      {"chapa", [] { return std::make_unique<ChapaDialog>(); }},
      {"material", [] { return std::make_unique<MaterialDialog>(); }},
      {"máquina laser", [] { return maquina("Laser"); }},
      {"máquina plasma", [] { return maquina("Plasma"); }},
      {"máquina jato", [] { return maquina("Jato d'água"); }},
      {"máquina router", [] { return maquina("Router CNC"); }},
      {"máquina faca", [] { return maquina("Faca (vinil, tecido, couro, papelão)"); }},
      {"fita de bordo",
       [] {
         const std::vector<PartPtr> pecas{Part::retangular("A", 600, 400, {.quantidade = 2})};
         return std::make_unique<FitaDeBordoDialog>(nullptr, pecas);
       }},
      {"ferramenta", [] { return std::make_unique<FerramentaDialog>(); }},
      {"ferramenta em polegada",
       [] {
         return std::make_unique<FerramentaDialog>(
             nullptr, Tool(ToolCampos{.nome = "Fresa 1/4", .diametro_mm = 6.35, .unidade = Unit::INCH}));
       }},
      {"corte linear", [] { return std::make_unique<CorteLinearDialog>(nullptr, Preferencias{}); }},
      {"peça linear", [] { return std::make_unique<PecaLinearDialog>(); }},
      {"desenho", [] { return std::make_unique<SketchDialog>(); }},
      {"contorno, cantos entalhados", [] { return contorno_nos_cantos(); }},
      {"janela principal (kerf)", [] { return std::make_unique<MainWindow>(); }},
  };
  return todos;
}

// The number the box should show, written as the forms write numbers.
QString mostrado(const QAbstractSpinBox& caixa) {
  if (auto* d = qobject_cast<const QDoubleSpinBox*>(&caixa)) {
    if (!d->specialValueText().isEmpty() && d->value() == d->minimum()) return d->specialValueText();
    return d->prefix() + QString::number(d->value(), 'f', d->decimals()) + d->suffix();
  }
  auto& i = static_cast<const QSpinBox&>(caixa);
  if (!i.specialValueText().isEmpty() && i.value() == i.minimum()) return i.specialValueText();
  return i.prefix() + QString::number(i.value()) + i.suffix();
}

// A value with one decimal inside the range, so that it can be typed digit by digit.
double valor_de_teste(const QDoubleSpinBox& caixa) {
  const double v = std::floor(caixa.minimum()) + 1.5;
  return v <= caixa.maximum() ? v : caixa.minimum();
}

QString com_virgula(double v) { return QString::number(v, 'f', 1).replace('.', ','); }

void digitar(QAbstractSpinBox& caixa, const QString& texto) {
  caixa.selectAll();
  QTest::keyClicks(&caixa, texto);
}

void colar(QAbstractSpinBox& caixa, const QString& texto) {
  QApplication::clipboard()->setText(texto);
  caixa.selectAll();
  QTest::keyClick(&caixa, Qt::Key_V, Qt::ControlModifier);
}

class CaixasDosFormularios : public teste::JanelaIsolada, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    JanelaIsolada::SetUp();
    locale_c_ = std::setlocale(LC_ALL, nullptr);
    locale_qt_ = QLocale();
    if (std::string(GetParam()) == "pt_BR") {
      ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr) << "a localidade pt_BR.UTF-8 não está instalada";
      QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    } else {
      QLocale::setDefault(QLocale::c());
    }
  }
  void TearDown() override {
    QLocale::setDefault(locale_qt_);
    std::setlocale(LC_ALL, locale_c_.c_str());
    JanelaIsolada::TearDown();
  }

  // Every number box of the form, each tab of it shown in turn: the boxes a person can reach.
  static std::vector<QAbstractSpinBox*> alcancaveis(QWidget& form) {
    std::vector<QAbstractSpinBox*> caixas;
    std::set<QAbstractSpinBox*> vistas;
    auto colher = [&] {
      for (QAbstractSpinBox* c : form.findChildren<QAbstractSpinBox*>())
        if (c->isVisibleTo(&form) && c->isEnabled() && !c->isReadOnly() && vistas.insert(c).second) caixas.push_back(c);
    };
    colher();
    for (QTabWidget* abas : form.findChildren<QTabWidget*>())
      for (int i = 0; i < abas->count(); ++i) {
        abas->setCurrentIndex(i);
        colher();
      }
    return caixas;
  }

 private:
  std::string locale_c_;
  QLocale locale_qt_;
};

TEST_P(CaixasDosFormularios, VirgulaOuPontoDigitadosOuColadosEMostradosComPonto) {
  for (const Formulario& f : formularios()) {
    SCOPED_TRACE(f.nome);
    std::unique_ptr<QWidget> form = f.abrir();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    int decimais = 0;
    for (QAbstractSpinBox* caixa : alcancaveis(*form)) {
      SCOPED_TRACE(caixa->text().toStdString());
      EXPECT_EQ(caixa->text().toStdString(), mostrado(*caixa).toStdString());
      auto* d = qobject_cast<QDoubleSpinBox*>(caixa);
      if (!d || d->decimals() < 1) continue;
      ++decimais;
      const double v = valor_de_teste(*d);
      digitar(*d, com_virgula(v));
      EXPECT_DOUBLE_EQ(d->value(), v);
      EXPECT_FALSE(d->text().contains(',')) << d->text().toStdString();
      digitar(*d, QString::number(v + 1, 'f', 1));
      EXPECT_DOUBLE_EQ(d->value(), v + 1);
      colar(*d, com_virgula(v));
      EXPECT_DOUBLE_EQ(d->value(), v);
      EXPECT_FALSE(d->text().contains(',')) << d->text().toStdString();
      // A pasted text with two separators is not a number: the box keeps what it had.
      const QString antes = d->text();
      colar(*d, QStringLiteral("1,2.3"));
      EXPECT_EQ(d->text().toStdString(), antes.toStdString());
      EXPECT_DOUBLE_EQ(d->value(), v);
    }
    EXPECT_GT(decimais, 0) << "nenhuma caixa decimal alcançada";
  }
}

// A box that shows words at its least value ("não informado", "padrão do dialeto", "sem
// preço") never turns a number typed with more decimals than it holds into those words: the
// number is rounded to what the box holds, and one below its least step keeps that step.
TEST_P(CaixasDosFormularios, NumeroDigitadoComCasasDemaisNaoViraOTextoDoMinimo) {
  int especiais = 0;
  for (const Formulario& f : formularios()) {
    SCOPED_TRACE(f.nome);
    std::unique_ptr<QWidget> form = f.abrir();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (QAbstractSpinBox* caixa : alcancaveis(*form)) {
      auto* d = qobject_cast<QDoubleSpinBox*>(caixa);
      if (!d || d->specialValueText().isEmpty()) continue;
      SCOPED_TRACE(d->specialValueText().toStdString());
      ++especiais;
      const double passo = std::pow(10.0, -d->decimals());
      // The least value with one more decimal: "0,4" in a box of whole numbers, "0,04" with one.
      const QString minimo = QString::number(d->minimum(), 'f', d->decimals());
      const QString digitado = (d->decimals() == 0 ? minimo + QStringLiteral(",") : minimo) + QStringLiteral("4");
      digitar(*d, QString(digitado).replace('.', ','));
      // What leaving the box does (Enter, Tab or a click elsewhere).
      d->interpretText();
      EXPECT_NE(d->text(), d->specialValueText());
      EXPECT_NEAR(d->value(), d->minimum() + passo, passo / 100);
      digitar(*d, QString::number(d->minimum() + 2 * passo, 'f', d->decimals() + 1).replace('.', ',') +
                      QStringLiteral("6"));
      d->interpretText();
      EXPECT_NEAR(d->value(), d->minimum() + 2 * passo, passo / 100);
    }
  }
  EXPECT_GT(especiais, 0) << "nenhuma caixa com texto no mínimo alcançada";
}

INSTANTIATE_TEST_SUITE_P(Localidades, CaixasDosFormularios, testing::Values("C", "pt_BR"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// Typing goes key by key: the second separator is the key refused, the digits after it land.
TEST_P(CaixasDosFormularios, SegundoSeparadorDigitadoERecusadoEOPontoSobreOPontoAvanca) {
  PecaDialog d;
  d.show();
  auto* largura = teste::campo<QDoubleSpinBox>(d, QStringLiteral("Largura:"));
  ASSERT_NE(largura, nullptr);
  ASSERT_EQ(largura->decimals(), 2);
  digitar(*largura, QStringLiteral("1,2.3"));
  EXPECT_DOUBLE_EQ(largura->value(), 1.23);
  EXPECT_EQ(largura->text().toStdString(), "1.23 mm");
  // A comma typed with the cursor just before the point steps over it.
  largura->setValue(12.5);
  ASSERT_EQ(largura->text().toStdString(), "12.50 mm");
  QTest::keyClick(largura, Qt::Key_Home);
  QTest::keyClick(largura, Qt::Key_Right);
  QTest::keyClick(largura, Qt::Key_Right);
  QTest::keyClick(largura, Qt::Key_Comma);
  EXPECT_EQ(largura->text().toStdString(), "12.50 mm");
  QTest::keyClick(largura, Qt::Key_Delete);
  QTest::keyClick(largura, Qt::Key_7);
  EXPECT_DOUBLE_EQ(largura->value(), 12.7);
}

}  // namespace
}  // namespace ravelin
