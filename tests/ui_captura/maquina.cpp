// Machine form: one new machine per process, a stored one whose dialect serves another
// process and whose JSON box holds its own keys, and the refusal of a blank name.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "captura.h"
#include "core/process_profiles.h"
#include "exporters/gcode/gcode.h"
#include "ui/dialogs.h"

namespace ravelin::captura {

namespace {

// A machine of that process holding the process's starting values, as a new one shows after
// choosing it; a form changed after it was built would ask before the capture closes it.
std::unique_ptr<QWidget> nova(ProcessType processo, const char* nome) {
  registrar_dialetos();
  auto m = std::make_shared<Machine>();
  m->nome = nome;
  m->tipo_processo = processo;
  const auto dialetos = post_processors_para(processo);
  if (!dialetos.empty()) m->dialeto_controlador = dialetos.front().first;
  m->kerf_padrao_mm = processo == ProcessType::KNIFE ? 0.0 : 0.2;
  m->parametros = perfil_de(processo).parametros_iniciais;
  if (const auto& chave = perfil_de(processo).chave_potencia)
    if (const ValorParametro* v = m->param(*chave)) m->potencia_padrao = como_numero(*v).value_or(100.0);
  return std::make_unique<MaquinaDialog>(nullptr, m);
}

MachinePtr plasma_guardado() {
  auto m = std::make_shared<Machine>();
  m->nome = "Plasma da serralheria";
  m->fabricante = "Oficina Norte";
  m->tipo_processo = ProcessType::PLASMA;
  m->dialeto_controlador = "GRBL";
  m->kerf_padrao_mm = 1.6;
  m->potencia_padrao = 45;
  m->parametros = Parametros{{"lead_in_mm", 5.0},
                             {"usar_thc", true},
                             {"codigo_tocha_liga", std::string("M7")},
                             {"codigo_tocha_desliga", std::string("M9")},
                             {"extensao_saida", std::string(".tap")},
                             {"codigo_vacuo_liga", std::string("M62")},
                             {"zonas", JsonBruto{"[1, 2]"}}};
  m->observacoes_mcodes_proprietarios = "Vácuo zona 1 M62, zona 2 M63.";
  return m;
}

void recusar_nome(QWidget& janela) { janela.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }

}  // namespace

void registrar_cenas_da_maquina(std::vector<Cena>& cenas) {
  cenas.push_back({"maquina_laser", [] { return nova(ProcessType::LASER, "Laser CO2 130 W"); }});
  cenas.push_back({"maquina_plasma", [] { return nova(ProcessType::PLASMA, "Plasma 60 A"); }});
  cenas.push_back({"maquina_jato", [] { return nova(ProcessType::WATERJET, "Jato abrasivo"); }});
  cenas.push_back({"maquina_router", [] { return nova(ProcessType::ROUTER_CNC, "Router 1325"); }});
  cenas.push_back({"maquina_faca", [] { return nova(ProcessType::KNIFE, "Plotter de recorte"); }});
}

void registrar_cenas_da_maquina_guardada(std::vector<Cena>& cenas) {
  cenas.push_back({"maquina_guardada", [] {
                     registrar_dialetos();
                     return std::make_unique<MaquinaDialog>(nullptr, plasma_guardado());
                   }});
  cenas.push_back({"maquina_nome_em_branco",
                   [] {
                     registrar_dialetos();
                     return std::make_unique<MaquinaDialog>();
                   },
                   recusar_nome});
}

void capturar_maquina(Capturador& capturador) {
  // A new machine switched from plasma to router while shown: the window shrinks with the
  // form. Hidden rather than closed, since a changed form would ask first.
  {
    registrar_dialetos();
    MaquinaDialog d;
    d.show();
    if (QTest::qWaitForWindowExposed(&d)) {
      QComboBox* processo = nullptr;
      for (auto* lista : d.findChildren<QComboBox*>())
        if (lista->findText(QStringLiteral("Router CNC")) >= 0) processo = lista;
      for (const char* nome : {"Plasma", "Router CNC"}) {
        processo->setCurrentIndex(processo->findText(QString::fromUtf8(nome)));
        QTest::qWait(30);
        capturador.salvar(d.grab(), std::string("maquina_nova_trocada_") + (nome[0] == 'P' ? "plasma" : "router"));
      }
    }
    d.hide();
  }

  // The end of the tallest form: the JSON box and the notes, under the scroll bar's travel.
  auto d = nova(ProcessType::PLASMA, "Plasma 60 A");
  capturador.janela(*d, "maquina_plasma_fim", [](QWidget& janela) {
    auto* rolador = janela.findChild<QScrollArea*>();
    rolador->verticalScrollBar()->setValue(rolador->verticalScrollBar()->maximum());
  });
}

}  // namespace ravelin::captura
