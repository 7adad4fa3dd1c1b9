// The catalogue forms (the material's with each of its warnings), the settings (one capture
// per tab), the edge-banding calculator showing a refusal, and a box of short news under a
// longer title.
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "captura.h"
#include "core/geometry.h"
#include "persistence/repositorios.h"
#include "ui/dialogs.h"
#include "ui/edge_banding_dialog.h"
#include "ui/settings_dialog.h"

namespace ravelin::captura {

namespace {

std::unique_ptr<QWidget> configuracoes(const char* aba) {
  Preferencias p;
  p.distancia_borda_mm = 6;
  p.rotacao_forcada = RotationPolicy::QUARTER;
  return std::make_unique<ConfiguracoesDialog>(nullptr, p, aba);
}

PartPtr tampa() {
  const auto quadrado = [](double x, double y, double lado) {
    return Contour{{x, y}, {x + lado, y}, {x + lado, y + lado}, {x, y + lado}};
  };
  return Part::criar({.nome = "Tampa com furos",
                      .geometry = make_polygon({{0, 0}, {200, 0}, {200, 100}, {120, 140}, {0, 100}},
                                               {quadrado(20, 20, 10), quadrado(150, 40, 10)}),
                      .quantidade = 4,
                      .tipo = PartType::GRAVACAO,
                      .profundidade_mm = 1.5,
                      .origem = "tampa.dxf"});
}

std::vector<MaterialPtr> materiais() {
  return {std::make_shared<Material>(Material{.nome = "MDF cru", .id = 1}),
          std::make_shared<Material>(Material{.nome = "Aço 1020", .id = 2})};
}

void mostrar_erro_do_material(QWidget& janela) {
  janela.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// A figure typed in g/cm³: the line under the density asks, with the kg/m³ it probably is.
void mostrar_densidade_em_gramas(QWidget& janela) {
  auto& dialogo = dynamic_cast<MaterialDialog&>(janela);
  dialogo.findChild<QLineEdit*>()->setText(QStringLiteral("MDF 15 mm"));
  auto* densidade = dialogo.findChild<QDoubleSpinBox*>();
  densidade->setFocus();
  densidade->selectAll();
  QTest::keyClicks(densidade, QStringLiteral("0,75"));
  mostrar_erro_do_material(janela);
}

// A box of short news under a longer title, as an export ends.
std::unique_ptr<QWidget> caixa_de_exportacao() {
  return std::make_unique<QMessageBox>(QMessageBox::Information, QString::fromUtf8("Exportação concluída"),
                                       QString::fromUtf8("1 arquivo(s) gerado(s):\n\n• chapa_1.nc"));
}

std::unique_ptr<QWidget> abrir_projeto(bool escolhido) {
  auto dialogo = std::make_unique<SelecionarProjetoDialog>(
      nullptr, std::vector<ResumoDeProjeto>{{3, "Armário de cozinha", "01/03/2025 14:05"},
                                            {2, "Armário", "28/02/2025 09:12"},
                                            {1, "Armário", "27/02/2025 18:40"}});
  if (escolhido) dialogo->findChild<QListWidget*>()->setCurrentRow(1);
  return dialogo;
}

std::unique_ptr<QWidget> fita_com_recusa() {
  auto dialogo = std::make_unique<FitaDeBordoDialog>(
      nullptr, std::vector<PartPtr>{Part::retangular("Lateral", 720, 550, {.quantidade = 2}),
                                    Part::retangular("Tampo", 1200, 600), Part::retangular("Prateleira", 764, 300,
                                                                                           {.quantidade = 3})});
  const auto caixas = dialogo->findChildren<QDoubleSpinBox*>();
  caixas[3]->setValue(12.5);  // price per metre
  caixas[2]->setValue(1);     // a roll shorter than the top's long edge
  return dialogo;
}

}  // namespace

void registrar_cenas_dos_dialogos(std::vector<Cena>& cenas) {
  cenas.push_back({"configuracoes_chapa", [] { return configuracoes("chapa"); }});
  cenas.push_back({"configuracoes_usinagem", [] { return configuracoes("usinagem"); }});
  cenas.push_back({"configuracoes_linear", [] { return configuracoes("linear"); }});
  cenas.push_back({"peca_nova", [] { return std::make_unique<PecaDialog>(); }});
  cenas.push_back({"peca_irregular", [] { return std::make_unique<PecaDialog>(nullptr, tampa()); }});
  cenas.push_back({"chapa", [] { return std::make_unique<ChapaDialog>(nullptr, materiais()); }});
  cenas.push_back({"material_erro", [] { return std::make_unique<MaterialDialog>(); }, mostrar_erro_do_material});
  cenas.push_back({"material_densidade", [] { return std::make_unique<MaterialDialog>(); }, mostrar_densidade_em_gramas});
  cenas.push_back({"caixa_exportacao_concluida", caixa_de_exportacao});
  cenas.push_back({"abrir_projeto", [] { return abrir_projeto(true); }});
  // As it opens: the list has the focus and no row is current yet.
  cenas.push_back({"abrir_projeto_ao_abrir", [] { return abrir_projeto(false); }});
  cenas.push_back({"fita_de_bordo_recusa", fita_com_recusa});
}

}  // namespace ravelin::captura
