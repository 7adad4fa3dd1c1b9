/*
 * Drives the machine form through its captioned rows and checks what it shows, seeds, hides,
 * refuses and hands back. The fixture swaps the dialect list and the failure-box hook before a
 * test and puts both back afterwards; its helpers find fields by caption. A test opens
 * MaquinaDialog empty or on a Machine built in memory, changes fields, then reads maquina() or
 * parametros_informados(), or presses OK and stores the result through MachineService. The fixture
 * aliases give gtest separate suite names over one class. The last test covers altura_do_rolador,
 * a plain function that needs no window.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <string>
#include <vector>

#include "../services/banco_em_pasta.h"
#include "apoio.h"
#include "campos.h"
#include "exporters/gcode/fanuc.h"
#include "exporters/gcode/registro.h"
#include "services/machine_service.h"
#include "ui/dialogs.h"
#include "ui/guarda.h"

namespace ravelin {
namespace {

using teste::campo;
using teste::rotulo;

// Text expected in the read-only "Kerf:" row, which takes the place of the editable "Kerf padrão:"
// row while the process is knife.
const QString KERF_ZERO = QString::fromUtf8("0 mm — a lâmina não remove material, então não há o que compensar.");

// An empty processos list means the dialect serves all processes. The factory builds a
// FanucPostProcessor whatever the key, so these entries differ just in key, label and processes,
// which is what the form's list depends on.
ClasseDePostProcessor dialeto(const char* chave, const char* rotulo, std::vector<ProcessType> processos) {
  return {chave, rotulo, std::move(processos),
          [] { return std::unique_ptr<BasePostProcessor>(std::make_unique<FanucPostProcessor>()); }};
}

// Three dialects: one for laser, one for plasma, one for every process; the form on a real
// machine service over a store of its own, its boxes recorded instead of shown.
class MaquinaDialogTeste : public teste::BancoEmPasta {
 protected:
  // The base class prepares its store first. The previous dialects are copied before the swap,
  // since TearDown has no other source to restore them from.
  void SetUp() override {
    BancoEmPasta::SetUp();
    dialetos_antes_ = dialetos_registrados();
    substituir_dialetos({dialeto("GERAL", "Geral", {}), dialeto("SO_LASER", "Só laser", {ProcessType::LASER}),
                         dialeto("SO_PLASMA", "Só plasma", {ProcessType::PLASMA})});
    // The call returns the handler it replaces, kept for TearDown. The lambda captures this, so it
    // must be uninstalled before the fixture is destroyed.
    falha_antes_ = definir_mostrar_falha([this](QWidget*, const std::string& titulo, const std::string& texto) {
      caixas.push_back({QString::fromStdString(titulo), QString::fromStdString(texto)});
    });
  }
  void TearDown() override {
    definir_mostrar_falha(falha_antes_);
    substituir_dialetos(dialetos_antes_);
  }

  // Keeps the order of the list, so comparing the result checks the sorting of the entries as well
  // as their presence.
  static QStringList entradas(QComboBox& lista) {
    QStringList textos;
    for (int i = 0; i < lista.count(); ++i) textos << lista.itemText(i);
    return textos;
  }
  // findText matches the whole text by default, so callers pass the full "KEY — label" form.
  // ASSERT_GE leaves this helper when the text is missing, not the calling test, and it is allowed
  // here because the function returns void.
  static void escolher(QComboBox& lista, const QString& texto) {
    const int i = lista.findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    lista.setCurrentIndex(i);
  }
  static void processo(MaquinaDialog& d, const char* nome) { escolher(*campo<QComboBox>(d, "Processo:"), nome); }
  // EXPECT is used because a gtest ASSERT can't appear in a function that returns a value; the
  // caption goes into the message to tell which row was asked for.
  static QDoubleSpinBox& caixa(MaquinaDialog& d, const char* legenda) {
    auto* c = campo<QDoubleSpinBox>(d, QString::fromUtf8(legenda));
    EXPECT_NE(c, nullptr) << legenda;
    return *c;
  }
  // The power box, found by the caption the process gives it.
  static QDoubleSpinBox& potencia(MaquinaDialog& d, const char* legenda) {
    // The caption changes with the process ("Potência do laser (S):", "Corrente de corte:",
    // "Rotação do spindle:"), so it must be the one for the process now selected. The label's
    // buddy then leads to the box itself.
    QLabel* r = rotulo(d, QString::fromUtf8(legenda));
    EXPECT_NE(r, nullptr) << legenda;
    return *qobject_cast<QDoubleSpinBox*>(r->buddy());
  }
  // isVisibleTo answers whether the row would show if the dialog were shown, so this works on a
  // dialog that was never opened. The label must exist even when the row is expected to be hidden:
  // a mistyped caption fails instead of passing as "not shown".
  static bool mostrada(MaquinaDialog& d, const char* legenda) {
    QLabel* r = rotulo(d, QString::fromUtf8(legenda));
    EXPECT_NE(r, nullptr) << legenda;
    return r && r->isVisibleTo(&d);
  }
  static QPlainTextEdit& json(MaquinaDialog& d) { return *campo<QPlainTextEdit>(d, "Outros parâmetros (JSON):"); }
  static void ok(MaquinaDialog& d) { d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }

  // OK pressed, the machine stored and read back from the store.
  MachinePtr aceita_e_guardada(MaquinaDialog& d) {
    // The dialog is shown and its real OK button clicked, so the form's own checks run before
    // maquina() is read. Reading the machine back by the id that salvar gives it means the later
    // expectations also cover the trip through the store.
    d.show();
    ok(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const MachinePtr salva = servico.salvar(d.maquina());
    return servico.obter(*salva->id);
  }
  // Builds the machine in memory without an id; nothing is written to the store. The default
  // dialect serves all processes, so the dialect list adds no special entry unless a test asks for
  // one.
  static MachinePtr guardada(ProcessType processo, Parametros parametros, const char* dialeto = "GERAL") {
    auto m = std::make_shared<Machine>();
    m->nome = "Mesa";
    m->tipo_processo = processo;
    m->dialeto_controlador = dialeto;
    m->parametros = std::move(parametros);
    return m;
  }

  // Made from the base class's banco, which already exists at this point because base classes are
  // constructed before members.
  MachineService servico{banco};
  struct Caixa {
    QString titulo, texto;
  };
  // Failure boxes in the order they were raised, filled by the hook set in SetUp. Tests that loop
  // over several cases clear it at the start of a round so that a size of 1 refers to that round.
  std::vector<Caixa> caixas;

 private:
  // State found by SetUp and put back by TearDown, so tests that run later in the same process
  // don't see the three test dialects or a handler pointing at a dead fixture.
  std::vector<ClasseDePostProcessor> dialetos_antes_;
  MostrarFalha falha_antes_;
};

using MaquinaDialogNova = MaquinaDialogTeste;

// A new form starts on laser with its starting values in place, and those values don't count as
// changes.
TEST_F(MaquinaDialogNova, AbreEmLaserComOsDialetosDoLaserEOsValoresDeFabrica) {
  MaquinaDialog d;
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Perfil de máquina"));
  EXPECT_EQ(campo<QComboBox>(d, "Processo:")->currentText(), "Laser");
  // The dialect made for laser comes before the general one, although GERAL was registered first;
  // the plasma dialect is left out.
  EXPECT_EQ(entradas(*campo<QComboBox>(d, "Dialeto do controlador:")),
            (QStringList{QString::fromUtf8("SO_LASER — Só laser"), QString::fromUtf8("GERAL — Geral")}));
  // Reads text() and not value(), because the box shows words in place of a number while no kerf
  // is given.
  EXPECT_EQ(caixa(d, "Kerf padrão:").text(), QString::fromUtf8("não informado"));
  EXPECT_EQ(caixa(d, "Velocidade de corte:").value(), 1500.0);
  EXPECT_EQ(caixa(d, "Velocidade de deslocamento:").value(), 3000.0);
  EXPECT_EQ(potencia(d, "Potência do laser (S):").value(), 100.0);
  EXPECT_EQ(campo<QComboBox>(d, "Extensão do arquivo:")->currentText(), "");

  // No answer is prepared for a question here; the dialog must simply be gone after reject().
  d.show();
  d.reject();
  EXPECT_FALSE(d.isVisible()) << "um formulário intocado fecha sem perguntar";
}

// The Cancel button, the Escape key and closing the window are three separate ways out, and all
// three must ask before typed data is lost. The name edit is the change that makes them ask.
TEST_F(MaquinaDialogNova, CancelarEscapeEFecharPerguntamQuandoHaAlteracao) {
  MaquinaDialog d;
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  campo<QLineEdit>(d, "Nome:")->setText("Laser da oficina");
  {
    // The answer is set up before the click that raises the question, and atendida() is read after
    // it to prove the question came. Its own block ends it before the next one is created.
    teste::RespostaDeCaixa continuar(QStringLiteral("Continuar editando"));
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_TRUE(continuar.atendida());
  }
  EXPECT_TRUE(d.isVisible());
  {
    teste::RespostaDeCaixa continuar(QStringLiteral("Continuar editando"));
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(continuar.atendida());
  }
  EXPECT_TRUE(d.isVisible());
  {
    teste::RespostaDeCaixa continuar(QStringLiteral("Continuar editando"));
    d.close();
    EXPECT_TRUE(continuar.atendida());
  }
  EXPECT_TRUE(d.isVisible());
  // Choosing to go on editing must leave the typed text alone, not just keep the window open.
  EXPECT_EQ(campo<QLineEdit>(d, "Nome:")->text(), "Laser da oficina");
  // With the same change still pending, the other answer lets reject() through and the result is
  // Rejected.
  teste::RespostaDeCaixa descartar(QStringLiteral("Descartar"));
  d.reject();
  EXPECT_TRUE(descartar.atendida());
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);
}

// Changing to plasma fills the boxes the operator hasn't touched with plasma's starting values,
// while THC stays at the dialect's default.
TEST_F(MaquinaDialogNova, PlasmaSemeiaPerfuracaoEEntradaEDeixaOTHCNoPadrao) {
  MaquinaDialog d;
  // Picks a laser-only dialect on purpose. It was chosen in this form and not loaded from a
  // machine, so it must drop out of the plasma list; a dialect stored in a machine is kept and
  // marked instead.
  escolher(*campo<QComboBox>(d, "Dialeto do controlador:"), QString::fromUtf8("SO_LASER — Só laser"));
  processo(d, "Plasma");
  EXPECT_EQ(entradas(*campo<QComboBox>(d, "Dialeto do controlador:")),
            (QStringList{QString::fromUtf8("SO_PLASMA — Só plasma"), QString::fromUtf8("GERAL — Geral")}))
      << "o dialeto escolhido para o laser não fica na lista do plasma";
  EXPECT_EQ(caixa(d, "Atraso de perfuração:").value(), 0.5);
  EXPECT_EQ(caixa(d, "Altura de perfuração:").value(), 3.8);
  EXPECT_EQ(caixa(d, "Altura de corte:").value(), 1.5);
  EXPECT_EQ(caixa(d, "Entrada de corte:").value(), 6.0);
  EXPECT_EQ(potencia(d, "Corrente de corte:").suffix(), " A");
  EXPECT_EQ(campo<QComboBox>(d, "Controle de altura (THC):")->currentText(), QString::fromUtf8("padrão do dialeto"));

  // A box the operator changed keeps its value through later changes of process.
  caixa(d, "Entrada de corte:").setValue(8.0);
  processo(d, "Laser");
  processo(d, "Plasma");
  // The 8.0 typed above outlives the round trip through laser, while the untouched pierce delay
  // still shows its 0.5 seed.
  EXPECT_EQ(caixa(d, "Entrada de corte:").value(), 8.0);
  EXPECT_EQ(caixa(d, "Atraso de perfuração:").value(), 0.5);
}

// The power box serves both laser power and spindle speed. A typed 2000 is carried over to the
// router as it stands, whereas an untouched 100 gives way to 18000.
TEST_F(MaquinaDialogNova, PotenciaDigitadaFicaNoRouterEIntocadaRecebeARotacao) {
  {
    MaquinaDialog d;
    potencia(d, "Potência do laser (S):").setValue(2000);
    processo(d, "Router CNC");
    EXPECT_EQ(potencia(d, "Rotação do spindle:").value(), 2000.0);
    // The unit follows the process even when the number is kept, so 2000 now reads as rpm.
    EXPECT_EQ(potencia(d, "Rotação do spindle:").suffix(), " rpm");
    EXPECT_EQ(caixa(d, "Altura de segurança:").value(), 10.0);
  }
  MaquinaDialog d;
  campo<QLineEdit>(d, "Nome:")->setText("Router");
  processo(d, "Router CNC");
  EXPECT_EQ(potencia(d, "Rotação do spindle:").value(), 18000.0);
  const MachinePtr m = aceita_e_guardada(d);
  // ASSERT stops the test here, since the next line dereferences the pointer.
  ASSERT_NE(m->param("rpm"), nullptr);
  EXPECT_EQ(como_numero(*m->param("rpm")), 18000.0);
  // The spindle speed is held twice, as the rpm parameter and as potencia_padrao, and the two must
  // agree after saving.
  EXPECT_EQ(m->potencia_padrao, 18000.0);
  EXPECT_EQ(m->param_numero("z_seguranca_mm", 0), 10.0);
  EXPECT_EQ(m->tipo_processo, ProcessType::ROUTER_CNC);
  EXPECT_EQ(m->dialeto_controlador, "GERAL");
}

// A blade removes no material, so knife forces the kerf to 0, but the 0.3 typed before is
// remembered and comes back with laser.
TEST_F(MaquinaDialogNova, FacaTrocaOKerfPelaNotaELaserODevolve) {
  MaquinaDialog d;
  campo<QLineEdit>(d, "Nome:")->setText("Plotter");
  caixa(d, "Kerf padrão:").setValue(0.3);
  processo(d, "Faca (vinil, tecido, couro, papelão)");
  EXPECT_FALSE(mostrada(d, "Kerf padrão:"));
  ASSERT_TRUE(mostrada(d, "Kerf:"));
  EXPECT_EQ(campo<QLabel>(d, "Kerf:")->text(), KERF_ZERO);
  // The hidden box really holds 0; the row isn't just covered by the note.
  EXPECT_EQ(caixa(d, "Kerf padrão:").value(), 0.0);
  EXPECT_EQ(caixa(d, "Arraste da lâmina:").value(), 0.25);
  EXPECT_EQ(campo<QComboBox>(d, "Tratamento de canto:")->currentText(), "Giro em arco (faca de arraste)");

  processo(d, "Laser");
  EXPECT_TRUE(mostrada(d, "Kerf padrão:"));
  EXPECT_FALSE(mostrada(d, "Kerf:"));
  EXPECT_EQ(caixa(d, "Kerf padrão:").value(), 0.3);

  processo(d, "Faca (vinil, tecido, couro, papelão)");
  potencia(d, "Força da lâmina:").setValue(80);
  campo<QSpinBox>(d, "Passes da lâmina:")->setValue(2);
  const MachinePtr m = aceita_e_guardada(d);
  // The stored kerf is 0 although 0.3 was typed under laser: what counts is the process at the
  // moment of saving.
  EXPECT_EQ(m->kerf_padrao_mm, 0.0);
  EXPECT_EQ(m->param_numero("forca_faca", 0), 80.0);
  EXPECT_EQ(m->param_numero("passes_faca", 0), 2.0);
  // The store holds the short key "arraste", not the sentence the list displays.
  EXPECT_EQ(m->param_texto("canto_faca", ""), "arraste");
  // Nobody touched the turning height, so this 2.0 is knife's starting value reaching the store.
  EXPECT_EQ(m->param_numero("z_giro_mm", 0), 2.0);
}

// Starting values of a process go into the saved machine even when their row is hidden. A visible
// row has the last word, including when it says that nothing is given.
TEST_F(MaquinaDialogNova, ValoresIniciaisDeLinhasOcultasChegamSoPelaMistura) {
  struct Caso {
    const char* processo;
    // std::nullopt means the key must be absent from the saved machine, which differs from being
    // stored as false.
    std::optional<bool> usar_thc;
  };
  // Waterjet hides the THC row and keeps its starting value; plasma shows it at "not given",
  // which takes the starting value out.
  for (const Caso& c : {Caso{"Jato d'água", false}, Caso{"Plasma", std::nullopt}}) {
    MaquinaDialog d;
    campo<QLineEdit>(d, "Nome:")->setText("Mesa");
    processo(d, c.processo);
    const MachinePtr m = aceita_e_guardada(d);
    SCOPED_TRACE(c.processo);
    // Tests whether the optional holds a value, not the value itself: the waterjet case carries
    // false and still enters this branch.
    if (c.usar_thc) {
      ASSERT_NE(m->param("usar_thc"), nullptr);
      EXPECT_EQ(std::get<bool>(*m->param("usar_thc")), *c.usar_thc);
    } else {
      EXPECT_EQ(m->param("usar_thc"), nullptr);
    }
    // Both processes seed the same lead-in, so this line holds for either case.
    EXPECT_EQ(m->param_numero("lead_in_mm", 0), 6.0);
  }
}

// For each process, lists rows that must show and rows that must not. The lists are samples, not
// the complete set of rows.
TEST_F(MaquinaDialogNova, CadaProcessoMostraSoAsSuasLinhas) {
  struct Caso {
    const char* processo;
    std::vector<const char*> mostradas, ocultas;
  };
  const std::vector<Caso> casos{
      {"Laser",
       {"Kerf padrão:", "Potência dinâmica:", "Entrada de corte:", "Forma da entrada:", "Atraso de perfuração:"},
       {"Kerf:", "Altura de segurança:", "Altura de perfuração:", "Controle de altura (THC):", "Arraste da lâmina:"}},
      {"Plasma",
       {"Altura de perfuração:", "Códigos da tocha:", "Controle de altura (THC):", "Códigos do THC:",
        "Altura de segurança:"},
       {"Potência dinâmica:", "Método de perfuração:", "Passes da lâmina:"}},
      {"Jato d'água",
       {"Método de perfuração:", "Códigos da tocha:", "Saída de corte:"},
       {"Controle de altura (THC):", "Códigos do THC:"}},
      {"Router CNC",
       {"Kerf padrão:", "Altura de segurança:"},
       {"Entrada de corte:", "Atraso de perfuração:", "Tratamento de canto:", "Potência dinâmica:"}},
      {"Faca (vinil, tecido, couro, papelão)",
       {"Kerf:", "Arraste da lâmina:", "Tratamento de canto:", "Velocidade da lâmina:", "Altura de giro:",
        "Altura de segurança:"},
       {"Kerf padrão:", "Entrada de corte:", "Atraso de perfuração:"}},
  };
  // One dialog goes through all the cases, so a row left showing by the previous process would be
  // caught by the next one.
  MaquinaDialog d;
  for (const Caso& c : casos) {
    processo(d, c.processo);
    for (const char* l : c.mostradas) EXPECT_TRUE(mostrada(d, l)) << c.processo << ": " << l;
    for (const char* l : c.ocultas) EXPECT_FALSE(mostrada(d, l)) << c.processo << ": " << l;
  }
  processo(d, "Router CNC");
  // A router has neither lead-ins nor a blade, so these two groups must vanish whole; hiding just
  // their rows would leave an empty titled frame.
  for (auto* g : d.findChildren<QGroupBox*>()) {
    if (g->title() == QString::fromUtf8("Entrada e saída de corte") || g->title() == QString::fromUtf8("Lâmina")) {
      EXPECT_FALSE(g->isVisibleTo(&d)) << g->title().toStdString();
    }
  }
}

using MaquinaDialogGuardada = MaquinaDialogTeste;

// Opening a stored machine must show what it holds and nothing invented. Starting values come in
// when the process is changed by hand, and then just for keys the machine lacks.
TEST_F(MaquinaDialogGuardada, AbreComoFoiGuardadaSemSemearPorCima) {
  auto m = guardada(ProcessType::PLASMA,
                    {{"lead_in_mm", 3.0}, {"usar_thc", true}, {"codigo_tocha_liga", std::string("M7")}});
  m->kerf_padrao_mm = 1.6;
  m->potencia_padrao = 45;
  m->fabricante = "Oficina";
  m->observacoes_mcodes_proprietarios = "vácuo M62";
  MaquinaDialog d(nullptr, m);
  EXPECT_EQ(caixa(d, "Entrada de corte:").value(), 3.0);
  // The machine has no pierce delay, so the box says so instead of showing plasma's 0.5 seed.
  EXPECT_EQ(caixa(d, "Atraso de perfuração:").text(), QString::fromUtf8("padrão do dialeto"));
  EXPECT_EQ(caixa(d, "Kerf padrão:").value(), 1.6);
  EXPECT_EQ(potencia(d, "Corrente de corte:").value(), 45.0);
  EXPECT_EQ(campo<QComboBox>(d, "Controle de altura (THC):")->currentText(), "Sim — a mesa tem controle de altura");
  EXPECT_EQ(campo<QLineEdit>(d, "Códigos da tocha:")->text(), "M7");
  d.show();
  d.reject();
  EXPECT_FALSE(d.isVisible()) << "uma máquina aberta sem mudança fecha sem perguntar";

  // After loading, a change of process seeds what the machine does not store, never a stored key.
  MaquinaDialog outra(nullptr, m);
  processo(outra, "Laser");
  processo(outra, "Plasma");
  // The stored 3.0 wins over plasma's seed of 6.0, while the pierce delay, absent from the
  // machine, now takes 0.5.
  EXPECT_EQ(caixa(outra, "Entrada de corte:").value(), 3.0);
  EXPECT_EQ(caixa(outra, "Atraso de perfuração:").value(), 0.5);
  const MachinePtr lida = outra.maquina();
  // The manufacturer and the M-code notes aren't edited in this test, so they must pass from the
  // source machine to the result unchanged.
  EXPECT_EQ(lida->fabricante, "Oficina");
  EXPECT_EQ(lida->observacoes_mcodes_proprietarios, "vácuo M62");
  EXPECT_EQ(lida->param_texto("codigo_tocha_liga", ""), "M7");
  EXPECT_EQ(lida->param_booleano("usar_thc", false), true);
  // The source machine had no id, and the form must not make one up.
  EXPECT_FALSE(lida->id);
}

// The plasma machine carries two keys plasma has no row for: rpm, which the form knows from the
// router, and a vacuum code it has no field for. Just the second appears in the JSON box, yet both
// must survive a save.
TEST_F(MaquinaDialogGuardada, ChavesDeOutroProcessoSobrevivemEOJsonMostraAsOutras) {
  auto m = guardada(ProcessType::PLASMA, {{"rpm", std::int64_t{12000}}, {"codigo_vacuo_liga", std::string("M62")}});
  {
    MaquinaDialog d(nullptr, m);
    EXPECT_EQ(json(d).toPlainText(), "{\n  \"codigo_vacuo_liga\": \"M62\"\n}");
    processo(d, "Laser");
    processo(d, "Plasma");
    const MachinePtr lida = aceita_e_guardada(d);
    EXPECT_EQ(lida->param_numero("rpm", 0), 12000.0);
    EXPECT_EQ(lida->param_texto("codigo_vacuo_liga", ""), "M62");
  }
  // Opens a second form on the same machine, this time emptying the box. A key that was displayed
  // there counts as deleted, but rpm was not displayed, so clearing the box must not remove it.
  MaquinaDialog d(nullptr, m);
  json(d).setPlainText("");
  const Parametros p = d.parametros_informados();
  EXPECT_FALSE(p.contem("codigo_vacuo_liga")) << "apagada da caixa, sai da máquina";
  EXPECT_TRUE(p.contem("rpm"));
}

// The box lists the keys without a field in the order they were stored, not sorted, indented by
// two spaces. Accented letters stay readable, and rpm is left out because it has its own field.
TEST_F(MaquinaDialogGuardada, JsonMostraListasEObjetosComoJsonESemEscaparAcentos) {
  auto m = guardada(ProcessType::ROUTER_CNC, {{"rpm", std::int64_t{18000}},
                                              {"nota", std::string("ação")},
                                              {"zonas", JsonBruto{"[1, 2]"}},
                                              {"vacuo", JsonBruto{"{\"liga\": \"M62\", \"ok\": true}"}},
                                              {"fator", 1.5}});
  MaquinaDialog d(nullptr, m);
  EXPECT_EQ(json(d).toPlainText(), QString::fromUtf8("{\n"
                                                     "  \"nota\": \"ação\",\n"
                                                     "  \"zonas\": [\n"
                                                     "    1,\n"
                                                     "    2\n"
                                                     "  ],\n"
                                                     "  \"vacuo\": {\n"
                                                     "    \"liga\": \"M62\",\n"
                                                     "    \"ok\": true\n"
                                                     "  },\n"
                                                     "  \"fator\": 1.5\n"
                                                     "}"));
  // Read back as they were, not as texts.
  const Parametros p = d.parametros_informados();
  // The box spreads the list over four lines, yet reading it gives back the compact "[1, 2]" as
  // raw JSON, so opening and saving doesn't alter the stored value.
  EXPECT_EQ(*p.procurar("zonas"), ValorParametro(JsonBruto{"[1, 2]"}));
  EXPECT_EQ(*p.procurar("nota"), ValorParametro(std::string("ação")));
  EXPECT_EQ(*p.procurar("fator"), ValorParametro(1.5));

  // The box wins over the fields.
  json(d).setPlainText("{\"rpm\": 9000}");
  // The machine holds rpm 18000, and the key typed in the box replaces it with 9000.
  EXPECT_EQ(como_numero(*d.parametros_informados().procurar("rpm")), 9000.0);
}

// A machine may hold a dialect that doesn't serve its process. It stays selected at the end of the
// list with a remark, so opening the form doesn't silently change the machine.
TEST_F(MaquinaDialogGuardada, DialetoGuardadoDeOutroProcessoFicaNoFimMarcado) {
  MaquinaDialog d(nullptr, guardada(ProcessType::LASER, {}, "so_plasma"));
  auto& lista = *campo<QComboBox>(d, "Dialeto do controlador:");
  EXPECT_EQ(entradas(lista),
            (QStringList{QString::fromUtf8("SO_LASER — Só laser"), QString::fromUtf8("GERAL — Geral"),
                         QString::fromUtf8("SO_PLASMA — Só plasma (não previsto para este processo)")}));
  EXPECT_EQ(lista.currentIndex(), 2);
  // The stored key was lower case; it is matched without regard to case and handed back as the
  // registry spells it.
  EXPECT_EQ(d.maquina()->dialeto_controlador, "SO_PLASMA");
  // On its own process it is an ordinary entry.
  processo(d, "Plasma");
  EXPECT_EQ(entradas(lista),
            (QStringList{QString::fromUtf8("SO_PLASMA — Só plasma"), QString::fromUtf8("GERAL — Geral")}));
  // The selection follows the dialect and not the position: it was third in the laser list and is
  // first here, without the remark.
  EXPECT_EQ(lista.currentText(), QString::fromUtf8("SO_PLASMA — Só plasma"));
}

// Stored values a field can't represent, such as the text "alto" in a numeric box or an unknown
// list key, must not stop the form from opening. Numbers fall back to the dialect's default and
// lists to a known entry.
TEST_F(MaquinaDialogGuardada, ValorQueOCampoNaoEntendeMostraOZeroEAbre) {
  MaquinaDialog d(nullptr, guardada(ProcessType::KNIFE, {{"z_giro_mm", std::string("alto")},
                                                         {"passes_faca", std::string("dois")},
                                                         {"canto_faca", std::string("serrilhado")},
                                                         {"lead_forma", std::string("espiral")},
                                                         {"metodo_perfuracao", std::string("laser")},
                                                         {"overcut_mm", 2.7}}));
  EXPECT_EQ(caixa(d, "Altura de giro:").text(), QString::fromUtf8("padrão do dialeto"));
  EXPECT_EQ(campo<QSpinBox>(d, "Passes da lâmina:")->text(), QString::fromUtf8("padrão do dialeto"));
  EXPECT_EQ(campo<QComboBox>(d, "Tratamento de canto:")->currentText(), "Giro em arco (faca de arraste)");
  // This row and the next are hidden for knife, but their fields still exist and are loaded, so
  // they can be read.
  EXPECT_EQ(campo<QComboBox>(d, "Forma da entrada:")->currentIndex(), 0);
  EXPECT_EQ(campo<QComboBox>(d, "Método de perfuração:")->currentIndex(), 0);
  // A usable value among the bad ones is loaded normally.
  EXPECT_EQ(caixa(d, "Overcut de fechamento:").value(), 2.7);
}

using MaquinaDialogRecusa = MaquinaDialogTeste;

// The blank name is refused inside the form itself, so the recorded boxes stay empty; the JSON and
// extension refusals below do raise one.
TEST_F(MaquinaDialogRecusa, NomeEmBrancoFicaAbertoComAMensagem) {
  MaquinaDialog d;
  teste::recusa_nome_em_branco(d, QString::fromUtf8("Dê um nome à máquina — é por ele que você a escolhe antes de "
                                                    "otimizar, e ele vai no cabeçalho do G-code."));
  EXPECT_TRUE(caixas.empty());
}

// Refused JSON keeps the form open with the text as typed, so the operator can correct it. The
// cases are valid JSON that isn't an object, a trailing comma, and a missing colon after blank
// lines.
TEST_F(MaquinaDialogRecusa, JsonQueNaoServeFicaAbertoComOTextoDigitado) {
  struct Caso {
    const char* texto;
    const char* inicio;
    // A part expected somewhere after the beginning; an empty string is found in any text, so the
    // first case checks just the beginning.
    const char* depois;
  };
  const Caso casos[] = {
      {"[1, 2]", "'Outros parâmetros' precisa ser um objeto JSON entre chaves, no formato {\"chave\": valor}.", ""},
      {"{\n  \"a\": 1,\n}", "O texto em 'Outros parâmetros' não é JSON válido: syntax error",
       " (linha 3, coluna 1).\n\nCorrija ou apague o texto antes de salvar — gravar assim apagaria os parâmetros já "
       "cadastrados nesta máquina."},
      // The position counts on the box as shown, blank lines before the text included.
      {"\n\n  {\"a\" 1}", "O texto em 'Outros parâmetros' não é JSON válido: syntax error", " (linha 3, coluna 8)."},
  };
  for (const Caso& c : casos) {
    caixas.clear();
    MaquinaDialog d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    campo<QLineEdit>(d, "Nome:")->setText("Mesa");
    json(d).setPlainText(QString::fromUtf8(c.texto));
    ok(d);
    SCOPED_TRACE(c.texto);
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].titulo, QString::fromUtf8("Parâmetros inválidos"));
    EXPECT_TRUE(caixas[0].texto.startsWith(QString::fromUtf8(c.inicio))) << caixas[0].texto.toStdString();
    EXPECT_TRUE(caixas[0].texto.contains(QString::fromUtf8(c.depois))) << caixas[0].texto.toStdString();
    // The JSON library puts its own exception name and English position in its message; neither
    // may reach the operator, who gets the position in Portuguese.
    EXPECT_FALSE(caixas[0].texto.contains("json.exception")) << caixas[0].texto.toStdString();
    EXPECT_FALSE(caixas[0].texto.contains("at line")) << caixas[0].texto.toStdString();
    EXPECT_EQ(json(d).toPlainText(), QString::fromUtf8(c.texto));
    EXPECT_TRUE(json(d).hasFocus());
    // Reading the parameters directly fails as well, so a caller that skips the OK button can't
    // take the bad text for an empty set.
    EXPECT_THROW(d.parametros_informados(), ValidationError);
  }
}

// An extension with a space, with a dot in the middle or nine letters long is refused with a
// message that quotes it. Accepted ones are stored exactly as typed.
TEST_F(MaquinaDialogRecusa, ExtensaoSemFormaDeExtensaoERecusadaEAsOutrasGuardadasComoDigitadas) {
  const QString cauda = QString::fromUtf8(
      "' não serve como extensão de arquivo. Use letras e números, sem ponto no meio nem espaço — as usuais são .nc, "
      ".tap, .cnc, .gcode, .ngc, .mpf, .din.\n\nDeixe em branco para usar a extensão padrão do dialeto.");
  for (const char* digitada : {"t ap", "a.b", "abcdefghi"}) {
    caixas.clear();
    MaquinaDialog d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    campo<QLineEdit>(d, "Nome:")->setText("Mesa");
    auto& extensao = *campo<QComboBox>(d, "Extensão do arquivo:");
    extensao.setEditText(digitada);
    ok(d);
    EXPECT_TRUE(d.isVisible()) << digitada;
    ASSERT_EQ(caixas.size(), 1u) << digitada;
    EXPECT_EQ(caixas[0].titulo, QString::fromUtf8("Extensão inválida"));
    EXPECT_EQ(caixas[0].texto, "'" + QString::fromUtf8(digitada) + cauda);
    EXPECT_EQ(extensao.currentText(), digitada);
    // In an editable combo box the keyboard focus may be reported by the combo or by its inner
    // line edit, so either will do.
    EXPECT_TRUE(extensao.hasFocus() || extensao.lineEdit()->hasFocus());
  }
  // A leading "*." and capital letters are accepted, and the stored text isn't normalised: "*.tap"
  // stays "*.tap".
  for (const char* digitada : {"*.tap", "CNC"}) {
    MaquinaDialog d;
    campo<QLineEdit>(d, "Nome:")->setText("Mesa");
    campo<QComboBox>(d, "Extensão do arquivo:")->setEditText(digitada);
    const MachinePtr m = aceita_e_guardada(d);
    EXPECT_EQ(m->param_texto("extensao_saida", ""), digitada);
  }
  // Blank removes it, even when the JSON box names one.
  MaquinaDialog d(nullptr, guardada(ProcessType::LASER, {{"extensao_saida", std::string(".tap")}}));
  EXPECT_EQ(campo<QComboBox>(d, "Extensão do arquivo:")->currentText(), ".tap");
  // A single space counts as blank. This is the exception to the box winning over the fields: the
  // emptied extension field removes the key although the JSON names .cnc.
  campo<QComboBox>(d, "Extensão do arquivo:")->setEditText(" ");
  json(d).setPlainText("{\"extensao_saida\": \".cnc\"}");
  EXPECT_FALSE(d.parametros_informados().contem("extensao_saida"));
}

// Uses TEST without the fixture, because the height is computed from plain numbers. A missing
// screen height means there is no limit to apply.
TEST(MaquinaDialogAltura, CabeNaTelaSemDescerDoMinimo) {
  struct Caso {
    int conteudo, botoes;
    std::optional<int> tela;
    int esperado;
  };
  // The results fit min(conteudo + 12, max(320, floor(0.92 × tela) − botoes − 24)). For a screen
  // of 1200 the room is 1104 − 30 − 24 = 1050, so 600 + 12 = 612 fits whole. For 300 it is 276 −
  // 30 − 24 = 222, raised to 320, which cuts the content of 900 but leaves 200 + 12 = 212 as it
  // is.
  const Caso casos[] = {
      {600, 30, 1200, 612},  // a tall screen takes the whole content
      {900, 30, 700, 590},   // floor(0.92 × 700) = 644, less the buttons and two margins
      {900, 30, 300, 320},   // never below the least scroll height
      {200, 30, 300, 212},   // a short content stays short on a short screen
      {900, 30, std::nullopt, 912},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(altura_do_rolador(c.conteudo, c.botoes, c.tela), c.esperado) << c.conteudo << " " << c.tela.value_or(-1);
}

}  // namespace
}  // namespace ravelin
