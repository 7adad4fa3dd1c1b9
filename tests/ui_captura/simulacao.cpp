// Cutting simulation window: a plasma job mid-run, the same sheet without a machine, paused,
// with the footer's note on approximate times, and the window while its tool path is made.
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <stdexcept>

#include "caminho_segurado.h"
#include "captura.h"
#include "core/geometry.h"
#include "core/layout.h"
#include "core/machine.h"
#include "core/part.h"
#include "core/sheet.h"
#include "exporters/toolpaths_guardados.h"
#include "ui/simulation_view.h"

namespace ravelin::captura {

namespace {

// Sets up three states of the cutting simulation window over one sheet. chapa_de_aco lays out the
// parts and plasma gives the machine; each registered scene pairs a builder, which returns the
// window, with a step that brings it to the wanted moment. Two scenes go through pronta, which
// waits for the timeline before touching the controls. The third shares a path store with a thread
// held part-way, so its window is still waiting when the picture is taken.
Contour quadrado(double x, double y, double lado) {
  return {{x, y}, {x, y + lado}, {x + lado, y + lado}, {x + lado, y}};
}

PartPtr flange(const std::string& nome, double lado) {
  // The holes are as wide as their distance from the edge. For a side of 300, f is 36: the near
  // holes span 36 to 72 and the far ones 228 to 264.
  const double f = lado * 0.12;
  return Part::criar({.nome = nome,
                      .geometry = make_polygon({{0, 0}, {lado, 0}, {lado, lado}, {0, lado}},
                                               {quadrado(f, f, f), quadrado(lado - 2 * f, f, f),
                                                quadrado(lado - 2 * f, lado - 2 * f, f), quadrado(f, lado - 2 * f, f)}),
                      .quantidade = 2});
}

// Every call creates new Part objects, so two calls give equal sheets whose parts are not the same
// objects. A scene that needs the same parts twice must keep one result and pass it on.
Layout chapa_de_aco() {
  Layout layout;
  layout.sheet = Sheet::criar({.largura_mm = 1500, .altura_mm = 1000, .espessura_mm = 3, .margem_mm = 10});
  layout.numero = 3;
  const PartPtr base = flange("Base", 300);
  const PartPtr suporte = Part::retangular("Suporte", 500, 180, {.quantidade = 3});
  const PartPtr cantoneira = Part::criar(
      {.nome = "Cantoneira", .geometry = make_polygon({{0, 0}, {260, 0}, {260, 80}, {80, 80}, {80, 260}, {0, 260}}),
       .quantidade = 2});
  // Each part is placed as many times as its quantidade says: two bases, three supports and two
  // angles.
  layout.placements = {Placement(base, 40, 40),           Placement(base, 380, 40, 0, 1),
                       Placement(suporte, 740, 40),       Placement(suporte, 740, 250, 0, 1),
                       Placement(suporte, 740, 460, 0, 2), Placement(cantoneira, 40, 400),
                       Placement(cantoneira, 340, 400, 0, 1)};
  return layout;
}

// The speeds are per minute: 2400 cuts at 40 mm/s and 12000 travels at 200 mm/s. The pierce delay
// is in seconds and goes in as a named parameter, not as a field.
Machine plasma() {
  Machine m{.nome = "Plasma 3 mm", .tipo_processo = ProcessType::PLASMA, .dialeto_controlador = "GCODE_GENERICO",
            .velocidade_corte_mm_min = 2400, .velocidade_deslocamento_mm_min = 12000};
  m.parametros.definir("pierce_delay_s", 0.8);
  return m;
}

// The worker makes the timeline: the scene is taken once it is on screen.
SimulacaoDialog& pronta(QWidget& janela) {
  // The cast is unchecked, so only scenes whose builder returns a SimulacaoDialog may call this.
  // The wait keeps the event loop running, and after 60 seconds the scene fails with an exception
  // instead of saving an unfinished window.
  auto& dialogo = static_cast<SimulacaoDialog&>(janela);
  if (!QTest::qWaitFor([&] { return dialogo.pronta(); }, 60000))
    throw std::runtime_error("a simulação não ficou pronta");
  return dialogo;
}

}  // namespace

void registrar_cenas_da_simulacao(std::vector<Cena>& cenas) {
  cenas.push_back({"simulacao_plasma_em_andamento",
                   [] {
                     const Machine m = plasma();
                     auto janela = std::make_unique<SimulacaoDialog>(nullptr, chapa_de_aco(), &m, nullptr,
                                                                     std::nullopt, "Estrutura metálica");
                     janela->resize(960, 760);
                     return janela;
                   },
                   [](QWidget& janela) {
                     SimulacaoDialog& dialogo = pronta(janela);
                     // Playing at 25×, a little under half-way through the run, the head on a cut.
                     for (auto* s : dialogo.findChildren<QSlider*>())
                       if (s->maximum() == 7) s->setValue(4);
                     // The button is found by the start of its label and the slider above by its
                     // maximum of 7. If the window changes either, nothing matches and the step is
                     // skipped without an error.
                     for (auto* b : dialogo.findChildren<QPushButton*>())
                       if (b->text().startsWith(QStringLiteral("▶"))) b->click();
                     const SimulacaoCorte& sim = dialogo.simulacao();
                     // Both conditions must hold to stop: at least 45 % of the run has passed and
                     // the current move is a cut. In a 200 s run it steps to 90 s, then goes on
                     // past any travel or pierce to the next cut.
                     while (dialogo.tempo_s() < 0.45 * sim.duracao_s() || sim.tipo_em(dialogo.tempo_s()) != CORTE)
                       dialogo.avancar();
                   }});
  cenas.push_back({"simulacao_sem_maquina",
                   [] {
                     return std::make_unique<SimulacaoDialog>(nullptr, chapa_de_aco());
                   },
                   [](QWidget& janela) {
                     // The position slider is told from the others by its maximum of 1000, so 700
                     // stands at seven tenths of its travel.
                     for (auto* s : pronta(janela).findChildren<QSlider*>())
                       if (s->maximum() == 1000) s->setValue(700);
                   }});
  cenas.push_back({"simulacao_montando_o_percurso",
                   [] {
                     // Another thread is making the same sheet's path, held part-way: the
                     // window waits for it with its bar; the thread goes on when the window goes.
                     // The same sheet: the store knows its parts by identity.
                     const Layout chapa = chapa_de_aco();
                     const Machine m = plasma();
                     auto caminhos = std::make_shared<ToolpathsGuardados>();
                     // Sheet, machine and project name are repeated in the window's request below,
                     // so both sides ask for the same path. Change them together.
                     auto fazendo = std::make_shared<teste::CaminhoSegurado>(
                         *caminhos, chapa, m, std::nullopt, OpcoesToolpath{.nome_projeto = "Estrutura metálica"}, 0.4);
                     // The thread must already be holding the path before the window opens;
                     // otherwise the window could start the work itself and there would be nothing
                     // to wait for.
                     if (!fazendo->segurado()) throw std::runtime_error("o percurso de fora não começou");
                     auto janela = std::make_unique<SimulacaoDialog>(
                         nullptr, PedidoDeSimulacao{.layout = chapa, .maquina = m,
                                                    .nome_projeto = "Estrutura metálica", .caminhos = caminhos});
                     // The lambda's copies keep the held path and the store alive after this
                     // builder returns. The destroyed signal comes from the QObject destructor, so
                     // the release happens late in the window's teardown.
                     QObject::connect(janela.get(), &QObject::destroyed, [fazendo, caminhos] { fazendo->soltar(); });
                     janela->resize(960, 760);
                     return janela;
                   },
                   [](QWidget& janela) {
                     auto* barra = janela.findChild<QProgressBar*>();
                     // The 35 leaves a little room under the 0.4 given to the held path. A
                     // threshold beyond the hold point would run into the 30 second limit and
                     // throw.
                     if (!barra || !QTest::qWaitFor([&] { return barra->value() >= 35; }, 30000))
                       throw std::runtime_error("a janela não mostrou o andamento do percurso");
                   }});
}

// Saves nothing, as all the pictures here come from the registered scenes.
void capturar_simulacao(Capturador&) {}

}  // namespace ravelin::captura
