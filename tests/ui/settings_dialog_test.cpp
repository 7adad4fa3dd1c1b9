/*
 * Checks that the settings dialog carries a Preferencias record into its controls and back out,
 * within what each control can hold. Most tests build the dialog from a record, press a button and
 * compare preferencias() with the record expected; others read the controls, tabs and help texts
 * directly. The dialog itself does not write to the store: tests that need an INI file save and
 * load it through Preferencias, with a QSettings opened on a temporary folder.
 */
#include "ui/settings_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QLayout>
#include <QTest>
#include <functional>

#include "campos.h"
#include "ui/widgets.h"

namespace ravelin {
namespace {

using teste::campo;
using Mudar = std::function<void(Preferencias&)>;

// Starts from the defaults and applies only the changes given, so a case names just the fields it
// is about. An empty function is skipped, since calling one would throw std::bad_function_call.
Preferencias com(const Mudar& mudar) {
  Preferencias p;
  if (mudar) mudar(p);
  return p;
}

// Every field away from its default, at values the boxes show exactly.
Preferencias de_oficina() {
  // The boxes must not round these, or the round trip would fail: decimals stop at two places, the
  // times are whole seconds, and 25000 mm² is exactly 250 cm².
  return com([](Preferencias& p) {
    p.tema = "claro";
    p.escala_de_fonte = "maior";
    p.ferramenta_id = 7;
    p.qualidade = NestingQuality::RAPIDA;
    p.tempo_limite_s = 45;
    p.separacao_mm = 1.25;
    p.distancia_borda_mm = 6;
    p.rotacao_forcada = RotationPolicy::QUARTER;
    p.corte_guilhotinado = true;
    p.preferir_sobras = false;
    p.area_minima_sobra_mm2 = 25000;
    p.lado_minimo_sobra_mm = 80;
    p.maximo_sobras_por_chapa = 7;
    p.razao_maxima_sobra = 12;
    p.sobras_irregulares = true;
    p.linear_qualidade = NestingQuality::EQUILIBRADA;
    p.linear_tempo_limite_s = 20;
    p.linear_refile_mm = 12.5;
    p.linear_sobra_minima_mm = 450;
    p.linear_priorizar_sobras = false;
    p.profundidade_passe_mm = 3.25;
    p.passes = 3;
    p.folga_fundo_mm = 0.75;
    p.z_seguranca_mm = 12.5;
    p.abas_ativas = true;
    p.abas_automatico = false;
    p.abas_quantidade = 6;
    p.abas_comprimento_mm = 9.5;
    p.abas_espessura_mm = 1.25;
    p.abas_em_furos = true;
  });
}

// Finds a button by its standard role, whatever its label; teste::botao is the one that searches
// by text. The dialog must hold a button box with that role.
QPushButton& botao(QDialog& d, QDialogButtonBox::StandardButton b) {
  return *d.findChild<QDialogButtonBox*>()->button(b);
}

TEST(ConfiguracoesDialog, OsControlesDevolvemORegistroNoQueAsCaixasMostram) {
  struct Caso {
    const char* nome;
    std::optional<Preferencias> dado;
    Preferencias esperado;
  };
  // Each case pairs the record given with the one read back after Ok. Seconds are cut, not
  // rounded: 30.7 becomes 30, which is also the default, so a plain Preferencias is expected. The
  // area is edited in whole cm²: 12345 mm² is 123.45 cm², shown as 123 and returned as 12300 mm².
  const Caso casos[] = {
      {"sem registro", std::nullopt, Preferencias{}},
      {"oficina", de_oficina(), de_oficina()},
      {"segundos truncados", com([](Preferencias& p) { p.tempo_limite_s = 30.7; }), Preferencias{}},
      {"tempo acima do teto", com([](Preferencias& p) { p.tempo_limite_s = 900; }),
       com([](Preferencias& p) { p.tempo_limite_s = 600; })},
      {"tempo linear abaixo do piso", com([](Preferencias& p) { p.linear_tempo_limite_s = 0.4; }),
       com([](Preferencias& p) { p.linear_tempo_limite_s = 1; })},
      {"área em cm² inteiros", com([](Preferencias& p) { p.area_minima_sobra_mm2 = 12345; }),
       com([](Preferencias& p) { p.area_minima_sobra_mm2 = 12300; })},
      {"casas da caixa", com([](Preferencias& p) { p.separacao_mm = 1.234; }),
       com([](Preferencias& p) { p.separacao_mm = 1.23; })},
      {"fora das faixas", com([](Preferencias& p) {
         p.z_seguranca_mm = 0.1;
         p.passes = 500;
         p.maximo_sobras_por_chapa = 40;
         p.abas_quantidade = 0;
       }),
       com([](Preferencias& p) {
         // A value outside its box's range comes back as the nearest limit: 500 passes become 100,
         // and 0 tabs become 1.
         p.z_seguranca_mm = 0.5;
         p.passes = 100;
         p.maximo_sobras_por_chapa = 20;
         p.abas_quantidade = 1;
       })},
      {"rotação livre", com([](Preferencias& p) { p.rotacao_forcada = RotationPolicy::FREE; }),
       com([](Preferencias& p) { p.rotacao_forcada = RotationPolicy::FREE; })},
  };
  for (const auto& c : casos) {
    ConfiguracoesDialog dialogo(nullptr, c.dado);
    // click() works on a dialog that was never shown, so these cases need no window on the screen.
    botao(dialogo, QDialogButtonBox::Ok).click();
    EXPECT_EQ(dialogo.result(), QDialog::Accepted) << c.nome;
    EXPECT_EQ(dialogo.preferencias(), c.esperado) << c.nome;
  }
}

TEST(ConfiguracoesDialog, SegundosTruncadosEZerosComTextoProprio) {
  ConfiguracoesDialog dialogo(nullptr, com([](Preferencias& p) {
                                p.tempo_limite_s = 30.7;
                                p.linear_tempo_limite_s = 900;
                              }));
  auto* abas = dialogo.findChild<QTabWidget*>();
  // "Tempo máximo:" appears on both the sheet tab (0) and the linear tab (2), so the search is
  // confined to one page. The 900 s given to the linear field shows as its ceiling, 600 s.
  EXPECT_EQ(campo<QSpinBox>(*abas->widget(0), "Tempo máximo:")->text(), "30 s");
  EXPECT_EQ(campo<QSpinBox>(*abas->widget(2), "Tempo máximo:")->text(), "600 s");
  struct Caso {
    const char* legenda;
    const char* no_zero;
  };
  // These four fields are left at their defaults, and each box shows words in place of a bare
  // zero.
  for (const Caso& c : {Caso{"Proporção máxima do retalho:", "Sem limite"}, Caso{"Distância da borda:", "Desligada"},
                        Caso{"Profundidade por passe:", "da ferramenta"}, Caso{"Número de passes:", "automático"}}) {
    auto* caixa = campo<QAbstractSpinBox>(dialogo, c.legenda);
    ASSERT_NE(caixa, nullptr) << c.legenda;
    EXPECT_EQ(caixa->text(), c.no_zero) << c.legenda;
  }
  // The box shows cm² while the record holds mm², so 100 cm² here stands for 10000 mm².
  EXPECT_EQ(campo<QDoubleSpinBox>(dialogo, "Área mínima do retalho:")->text(), "100 cm²");
  EXPECT_EQ(campo<QDoubleSpinBox>(dialogo, "Proporção máxima do retalho:")->suffix(), "  : 1");
  // The words are display only: the box that reads "Sem limite" still gives back 0.0.
  EXPECT_EQ(dialogo.preferencias().razao_maxima_sobra, 0.0);
}

// The third constructor argument picks the tab to open on; a name it does not know, such as
// "outra", falls back to the first tab.
TEST(ConfiguracoesDialog, AbaInicialPeloNome) {
  struct Caso {
    const char* aba;
    const char* mostrada;
  };
  for (const Caso& c : {Caso{"chapa", "Corte de chapa"}, Caso{"usinagem", "Usinagem e abas"},
                        Caso{"linear", "Corte linear"}, Caso{"outra", "Corte de chapa"}}) {
    ConfiguracoesDialog dialogo(nullptr, std::nullopt, c.aba);
    auto* abas = dialogo.findChild<QTabWidget*>();
    ASSERT_EQ(abas->count(), 3);
    EXPECT_EQ(abas->tabText(abas->currentIndex()), c.mostrada) << c.aba;
  }
}

class ConfiguracoesNoIni : public testing::Test {
 protected:
  // Opens a new QSettings on the same file at each call. The temporary lives until the end of the
  // full expression, and its destructor writes pending changes, so a save has reached the file
  // before the next statement.
  std::unique_ptr<QSettings> loja() const {
    return std::make_unique<QSettings>(pasta_.filePath("preferencias.ini"), QSettings::IniFormat);
  }
  // GoogleTest builds a new fixture for each test, so each gets its own folder, removed along with
  // the fixture.
  QTemporaryDir pasta_;
};

TEST_F(ConfiguracoesNoIni, RestaurarPadroesSoMudaOsControles) {
  const Preferencias dado = de_oficina();
  dado.salvar(loja().get());

  {
    ConfiguracoesDialog dialogo(nullptr, dado);
    dialogo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogo));
    QPushButton* restaurar = teste::botao<QPushButton>(dialogo, "Restaurar padrões");
    ASSERT_NE(restaurar, nullptr);
    restaurar->click();
    // Restoring resets the controls but must leave the dialog open, so the user can still give it
    // up with Escape.
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_EQ(campo<QComboBox>(dialogo, "Rotação das peças:")->currentText(), "Conforme cada peça");
    QTest::keyClick(&dialogo, Qt::Key_Escape);
    EXPECT_EQ(dialogo.result(), QDialog::Rejected);
  }
  EXPECT_EQ(dado, de_oficina());
  EXPECT_EQ(Preferencias::carregar(loja().get()), de_oficina());

  // Second round: restore, then Ok. The machining and nesting fields come back as defaults, while
  // theme, font scale and tool keep the values the dialog was given.
  ConfiguracoesDialog dialogo(nullptr, dado);
  teste::botao<QPushButton>(dialogo, "Restaurar padrões")->click();
  botao(dialogo, QDialogButtonBox::Ok).click();
  ASSERT_EQ(dialogo.result(), QDialog::Accepted);
  EXPECT_EQ(dialogo.preferencias(), com([](Preferencias& p) {
              p.tema = "claro";
              p.escala_de_fonte = "maior";
              p.ferramenta_id = 7;
            }));
  // Even after Ok the file holds the old record, because storing the result is left to whoever
  // opened the dialog.
  EXPECT_EQ(Preferencias::carregar(loja().get()), de_oficina());
}

TEST_F(ConfiguracoesNoIni, RotacaoLivreEscolhidaSeGuardaComoLivre) {
  ConfiguracoesDialog dialogo;
  auto* rotacao = campo<QComboBox>(dialogo, "Rotação das peças:");
  ASSERT_EQ(rotacao->count(), 4);
  // findText gives -1 when no entry matches, and that index would leave the box with no choice at
  // all.
  rotacao->setCurrentIndex(rotacao->findText("Livre"));
  botao(dialogo, QDialogButtonBox::Ok).click();
  const Preferencias p = dialogo.preferencias();
  EXPECT_EQ(p.rotacao_forcada, RotationPolicy::FREE);
  p.salvar(loja().get());
  // Reads the raw key as well as the loaded record, so a change to the stored word fails here even
  // if saving and loading still agree with each other.
  EXPECT_EQ(loja()->value("preferencias/rotacao_forcada").toString(), "livre");
  EXPECT_EQ(Preferencias::carregar(loja().get()).rotacao_forcada, RotationPolicy::FREE);
}

TEST(ConfiguracoesDialog, AjudaDeCadaLinhaNaDicaNoOQueEIssoENaMarca) {
  struct Caso {
    int aba;
    const char* legenda;  // a check box by its text when it has no caption
    QString ajuda;
  };
  const Caso casos[] = {
      {0, "Distância da borda:",
       "Distância que o corte mantém das bordas da chapa nova, além do kerf.\n\n"
       "A chapa chega com a borda batida do transporte, fora de esquadro e com a casca da laminação. Peça colada "
       "nessa borda corta meio kerf no ar: o plasma perde o arco, a serra puxa e o lado de fora da peça sai sem "
       "cota. Este campo empurra o corte para dentro o quanto a sua chapa pede.\n\n"
       "É a distância do corte até a borda, e não se soma à folga extra entre peças: borda de chapa não é peça. "
       "Com 6 mm nos dois campos, o corte passa a 6 mm da borda.\n\n"
       "Vale só para chapa inteiriça. A sobra não recua: a borda dela foi cortada pela sua própria máquina e já "
       "está limpa e esquadrada — descontar recuo ali seria jogar retalho fora por um problema que ele não tem."
       "\n\nEm zero, o corte encosta na borda como antes."},
      {2, "Qualidade:",
       "Quanto esforço o programa gasta procurando o melhor encaixe.\n\n"
       "• Rápida: resposta imediata, aproveitamento menor — para conferir uma lista enquanto se digita.\n"
       "• Equilibrada: bom aproveitamento em poucos segundos.\n"
       "• Alta (padrão): tenta muito mais combinações e costuma economizar material; leva mais tempo, limitado "
       "pelo campo abaixo.\n\n"
       "Na dúvida, deixe em Alta: o computador esperar meio minuto custa menos que meia chapa no lixo."},
      {1, "Espessura da aba:",
       "Quanto de material fica **por baixo** da aba, medido do fundo da chapa para cima.\n\n"
       "Fina o bastante para quebrar na mão, grossa o bastante para segurar: 0,8 a 1,5 mm em MDF."},
      {2, "Usar os retalhos antes de barra nova",
       "Consome primeiro os retalhos do mesmo perfil, do menor para o maior, antes de abrir barra inteira."},
  };
  ConfiguracoesDialog dialogo;
  auto* abas = dialogo.findChild<QTabWidget*>();
  for (const auto& c : casos) {
    // Looks only inside the page named by the case, since the same caption can occur on more than
    // one tab.
    QWidget& aba = *abas->widget(c.aba);
    // A captioned row holds the control and its mark; a check box is its own row.
    QWidget* linha = campo<QWidget>(aba, c.legenda);
    // In a captioned row the control has to be the first item of the layout, with the help mark
    // after it. When no caption matches, the text is taken as that of a check box.
    QWidget* controle = linha ? linha->layout()->itemAt(0)->widget() : teste::botao<QCheckBox>(aba, c.legenda);
    ASSERT_NE(controle, nullptr) << c.legenda;
    EXPECT_EQ(controle->toolTip(), c.ajuda) << c.legenda;
    EXPECT_EQ(controle->whatsThis(), c.ajuda) << c.legenda;
    // The mark is looked up from the control's parent, because it sits beside the control and not
    // inside it.
    auto* marca = controle->parentWidget()->findChild<widgets::IconeAjuda*>();
    ASSERT_NE(marca, nullptr) << c.legenda;
    EXPECT_EQ(marca->toolTip(), c.ajuda + "\n\nShift+F1 mostra esta explicação sem o mouse.") << c.legenda;
  }
}

}  // namespace
}  // namespace ravelin
