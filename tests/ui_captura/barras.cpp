// The bar-cutting window: empty, after a real run on each tab, with a long plan, and the
// cut-list item form. The run goes through the window's own worker.
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "../security/pasta_temporaria.h"
#include "captura.h"
#include "persistence/dados.h"
#include "persistence/database.h"
#include "services/bar_service.h"
#include "ui/linear_window.h"

namespace ravelin::captura {

namespace {

// Member order matters: the database needs the folder's path and the service needs the database.
// Destruction runs in reverse, so the folder is the last to go.
struct Estoque {
  teste::PastaTemporaria pasta;
  std::shared_ptr<Database> banco = std::make_shared<Database>(url_sqlite(pasta / "ravelin.db"));
  std::shared_ptr<BarService> barras = std::make_shared<BarService>(banco);
  Estoque() { banco->criar_schema(); }
};

// The store is created on first use and shared by all bar windows of the run.
std::shared_ptr<BarService> servico() {
  static Estoque e;
  return e.barras;
}

LinearPartPtr peca(const char* nome, double comprimento, int quantidade, double angulo = 90, ProfilePtr perfil = {}) {
  return LinearPart::criar({.nome = nome,
                            .comprimento_mm = comprimento,
                            .quantidade = quantidade,
                            .perfil = std::move(perfil),
                            .angulo_inicial_graus = angulo});
}

// Low quality and a 2 s limit keep each real run short. The parts are put straight into the
// window's list, so the table must be rewritten afterwards to show them.
std::unique_ptr<CorteLinearDialog> janela(std::vector<LinearPartPtr> pecas) {
  Preferencias p;
  p.linear_qualidade = NestingQuality::RAPIDA;
  p.linear_tempo_limite_s = 2;
  p.linear_priorizar_sobras = false;
  auto j = std::make_unique<CorteLinearDialog>(nullptr, p, servico());
  j->pecas = std::move(pecas);
  j->reescrever_tabela();
  return j;
}

// All four items share one profile object. Together they are 24 pieces and 29060 mm: 6 x 2350 + 8
// x 1180 + 6 x 640 + 4 x 420.
std::vector<LinearPartPtr> serralheria() {
  const ProfilePtr tubo = Profile::criar({.nome = "Tubo 40x40x2"});
  return {peca("Montante", 2350, 6, 90, tubo), peca("Travessa", 1180, 8, 45, tubo), peca("Reforço", 640, 6, 90, tubo),
          peca("Pé", 420, 4, 90, tubo)};
}

// Many lengths that repeat no pattern: one row per bar, more than the tab shows.
std::vector<LinearPartPtr> longa() {
  std::vector<LinearPartPtr> pecas;
  // Lengths step by 37 mm from 3100 to 4099 mm (3100 + 37 x 27), so no two parts are equal.
  for (int i = 0; i < 28; ++i)
    pecas.push_back(LinearPart::criar({.nome = "Peça " + std::to_string(i + 1), .comprimento_mm = 3100.0 + 37.0 * i}));
  return pecas;
}

// Presses "Otimizar" and waits for the run, then shows the tab.
std::function<void(QWidget&)> rodar_e_mostrar(int aba) {
  return [aba](QWidget& w) {
    // A window of another type throws `std::bad_cast` here instead of being misread.
    auto& j = dynamic_cast<CorteLinearDialog&>(w);
    j.otimizar();
    // Waits up to about 20 s for the worker to exist, to finish and for the button to be enabled
    // again. The last test matters because the worker can end before the window has dealt with its
    // result.
    for (int t = 0; t < 20000 && (!j.worker || !j.worker->isFinished() || !j.botao_otimizar->isEnabled()); t += 10)
      QTest::qWait(10);
    // The tab is chosen after the run, so nothing the run does to the tabs can undo it; the short
    // wait then lets pending events be handled.
    j.abas->setCurrentIndex(aba);
    QTest::qWait(50);
  };
}

}  // namespace

void registrar_cenas_das_barras(std::vector<Cena>& cenas) {
  cenas.push_back({"corte_linear_vazio", [] { return janela({}); }});
  // One scene per tab index, each with its own window and its own full run.
  for (auto [nome, aba] : {std::pair{"corte_linear_plano", 0}, std::pair{"corte_linear_relatorio", 1},
                           std::pair{"corte_linear_retalhos", 2}})
    cenas.push_back({nome, [] { return janela(serralheria()); }, rodar_e_mostrar(aba)});
  cenas.push_back({"corte_linear_plano_longo", [] { return janela(longa()); }, rodar_e_mostrar(0)});
  cenas.push_back({"peca_linear_nova", [] { return std::make_unique<PecaLinearDialog>(); }});
  cenas.push_back({"peca_linear_edicao", [] {
                     return std::make_unique<PecaLinearDialog>(
                         nullptr, peca("Travessa superior", 1180, 8, 45, Profile::criar({.nome = "Tubo 40x40x2"})));
                   }});
}

void capturar_barras(Capturador&) {}

}  // namespace ravelin::captura
