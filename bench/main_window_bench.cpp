// The main window's follow-up of the plan on screen, 20 sheets of 100 parts: one hand edit
// (a part moved on one sheet, then its re-check, the tab label, the remnants and the job
// report) and the re-check of every sheet that a derived-only change asks for; the lists
// refilled after a sheet is added to a long part list. Offscreen,
// with settings and data in a temporary folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../tests/ui/ambiente_isolado.h"
#include "core/part.h"
#include "exporters/exporters.h"
#include "reporting/pdf_exporter.h"
#include "ui/layout_view.h"
#include "ui/main_window.h"

namespace ravelin {
namespace {

constexpr int CHAPAS = 20;
constexpr int PECAS_POR_CHAPA = 100;

void garantir_aplicacao() {
  static int argc = 1;
  static char nome[] = "main_window_bench";
  static char* argv[] = {nome, nullptr};
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Removed at exit; made before the application, which reads its folders.
  static teste::AmbienteIsolado ambiente;
  if (!ambiente.pronto()) std::abort();
  // Never destroyed: Qt's exit routines would run after the static objects they use.
  new QApplication(argc, argv);
  iniciar_relatorios();
  registrar_exportadores();
}

// Sheets of 3000 x 1500 with a 10 x 10 grid of 280 x 140 rectangles, 20 mm apart, five
// kinds of part spread over the plan so every sheet shows several names.
struct JanelaComPlano {
  std::unique_ptr<MainWindow> janela;

  JanelaComPlano() {
    garantir_aplicacao();
    janela = std::make_unique<MainWindow>();
    MainWindow& j = *janela;
    std::vector<PartPtr> tipos;
    for (const char* nome : {"P1", "P2", "P3", "P4", "P5"})
      tipos.push_back(
          j.projeto.add_part(Part::retangular(nome, 280, 140, {.quantidade = CHAPAS * PECAS_POR_CHAPA / 5})));
    NestingResult plano;
    std::vector<int> instancia(tipos.size(), 0);
    for (int n = 1; n <= CHAPAS; ++n) {
      Layout layout{.sheet = Sheet::criar({.largura_mm = 3000, .altura_mm = 1500}), .numero = n};
      for (int i = 0; i < PECAS_POR_CHAPA; ++i) {
        const std::size_t k = static_cast<std::size_t>((n + i) % 5);
        layout.placements.emplace_back(tipos[k], 10 + (i % 10) * 300.0, 5 + (i / 10) * 150.0, 0, instancia[k]++);
      }
      plano.layouts.push_back(std::move(layout));
    }
    plano.config = j._config_atual();
    j.projeto.config = j._config_atual();
    j.projeto.result = std::move(plano);
    j._montar_abas(*j.projeto.result);
    j._atualizar_tabelas();
    QCoreApplication::processEvents();
  }
};

// The move itself stays out of the time: only what the window does after it is measured,
// with the event loop's turn that follows every edit on screen.
void EdicaoDeUmaChapa(benchmark::State& estado) {
  JanelaComPlano f;
  MainWindow& j = *f.janela;
  LayoutScene* cena = j.cenas.at(0);
  Placement& peca = j.projeto.result->layouts.at(0).placements.at(0);
  double passo = 1.0;
  for (auto _ : estado) {
    estado.PauseTiming();
    peca.x_mm += passo;
    passo = -passo;
    cena->atualizar_pecas(std::vector<int>{0});
    estado.ResumeTiming();
    j._layout_editado(cena);
    QCoreApplication::processEvents();
  }
  estado.counters["pecas"] = static_cast<double>(cena->itens().size());
}
BENCHMARK(EdicaoDeUmaChapa)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

void ConferenciaDeTodas(benchmark::State& estado) {
  JanelaComPlano f;
  MainWindow& j = *f.janela;
  for (auto _ : estado) {
    j._layout_editado();
    QCoreApplication::processEvents();
  }
  estado.counters["chapas"] = static_cast<double>(j.cenas.size());
}
BENCHMARK(ConferenciaDeTodas)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

// The lists refilled after one sheet is added to a job of N kinds of part, the window on
// screen: the rows are laid out and the columns sized once, so the time grows with the rows.
void ListasDepoisDeUmaChapa(benchmark::State& estado) {
  garantir_aplicacao();
  auto janela = std::make_unique<MainWindow>();
  MainWindow& j = *janela;
  const int pecas = static_cast<int>(estado.range(0));
  for (int i = 0; i < pecas; ++i)
    j.projeto.add_part(Part::retangular("Peça " + std::to_string(i + 1), 100 + i % 700, 50 + i % 300,
                                        {.quantidade = 1 + i % 4}));
  j._atualizar_tabelas();
  j.show();
  QCoreApplication::processEvents();
  for (auto _ : estado) {
    estado.PauseTiming();
    j.projeto.add_sheet(Sheet::criar({.largura_mm = 2750, .altura_mm = 1840, .espessura_mm = 15}));
    estado.ResumeTiming();
    j._atualizar_tabelas();
    QCoreApplication::processEvents();
  }
  estado.counters["linhas"] = pecas;
  estado.SetComplexityN(pecas);
}
BENCHMARK(ListasDepoisDeUmaChapa)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace ravelin
