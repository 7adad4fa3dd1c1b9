// The sheet view on full sheets (offscreen): rebuild, paint at the fit zoom and at 10×, hit
// tests, drag steps with the magnet in free space and against a neighbour, a nudge and a
// label toggle, for 500, 2000 and 5000 plates with two holes and some engravings. The
// tool-path layer on the tool-path benchmark's plasma sheets of 400 and 2000 flanges: its
// redraw beside the tool path alone, the paint with the layer on, the first paint after a
// redraw and hit tests over it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>

#include "core/part.h"
#include "toolpath_chapas.h"
#include "ui/layout_view.h"

namespace ravelin {
namespace {

void garantir_aplicacao() {
  static int argc = 1;
  static char nome[] = "layout_view_bench";
  static char* argv[] = {nome, nullptr};
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: Qt's exit routines would run after the static objects they use.
  new QApplication(argc, argv);
}

// A grid of plates over 3000 × 1500, every tenth an engraving; plate i + 1 sits beside i.
struct Folha {
  Layout layout;
  std::unique_ptr<LayoutScene> cena;
  std::unique_ptr<LayoutView> vista;
  double celula = 0;

  explicit Folha(int n) {
    garantir_aplicacao();
    layout.sheet = Sheet::criar({.largura_mm = 3000, .altura_mm = 1500});
    celula = std::sqrt(3000.0 * 1500.0 / n) * 0.98;
    const double lado = celula * 0.8;
    const double r = lado * 0.12;
    auto furo = [&](double cx) {
      return Contour{{cx - r, lado / 2 - r}, {cx - r, lado / 2 + r}, {cx + r, lado / 2 + r}, {cx + r, lado / 2 - r}};
    };
    const PartPtr placa = Part::criar({.nome = "placa",
                                       .geometry = make_polygon({{0, 0}, {lado, 0}, {lado, lado}, {0, lado}},
                                                                {furo(lado / 3), furo(2 * lado / 3)}),
                                       .quantidade = n});
    const PartPtr marca = Part::criar({.nome = "marca", .geometry = rectangle(lado, lado / 3), .quantidade = n,
                                       .tipo = PartType::GRAVACAO, .profundidade_mm = 1});
    const int colunas = static_cast<int>(3000.0 / celula);
    for (int i = 0; i < n; ++i) {
      const double x = (i % colunas) * celula;
      const double y = (i / colunas) * celula;
      layout.placements.emplace_back(i % 10 == 9 ? marca : placa, x, y, 0, i);
    }
    cena = std::make_unique<LayoutScene>(layout, OpcoesDaCena{.folga_mm = 0.2});
    vista = std::make_unique<LayoutView>(cena.get());
    vista->resize(1600, 1000);
    vista->ajustar();
  }
};

const std::vector<std::int64_t> TAMANHOS{500, 2000, 5000};

void Reconstrucao(benchmark::State& estado) {
  Folha f(static_cast<int>(estado.range(0)));
  for (auto _ : estado) f.cena->redesenhar();
  estado.counters["itens"] = static_cast<double>(f.cena->items().size());
}
BENCHMARK(Reconstrucao)->ArgsProduct({TAMANHOS})->Unit(benchmark::kMillisecond);

void Pintura(benchmark::State& estado) {
  Folha f(static_cast<int>(estado.range(0)));
  if (estado.range(1) > 1) f.vista->scale(static_cast<double>(estado.range(1)), static_cast<double>(estado.range(1)));
  QImage imagem(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : estado) {
    QPainter pintor(&imagem);
    f.vista->render(&pintor);
  }
}
BENCHMARK(Pintura)->ArgsProduct({TAMANHOS, {1, 10}})->Unit(benchmark::kMillisecond);

void AcertoDoMouse(benchmark::State& estado) {
  Folha f(static_cast<int>(estado.range(0)));
  for (auto _ : estado)
    for (int i = 0; i < 1000; ++i)
      benchmark::DoNotOptimize(f.cena->itemAt(para_cena(3.0 * i, 1.5 * i), QTransform()));
}
BENCHMARK(AcertoDoMouse)->ArgsProduct({TAMANHOS})->Unit(benchmark::kMillisecond);

void Laco(benchmark::State& estado) {
  Folha f(static_cast<int>(estado.range(0)));
  for (auto _ : estado) benchmark::DoNotOptimize(f.cena->items(QRectF(0, -750, 1500, 750)));
}
BENCHMARK(Laco)->ArgsProduct({TAMANHOS})->Unit(benchmark::kMillisecond);

// One drag step of plate 0 each iteration, the displacement changing so the step cache misses.
void Arrasto(benchmark::State& estado) {
  Folha f(static_cast<int>(estado.range(0)));
  const bool contra_vizinha = estado.range(1) != 0;
  PlacementItem& item = *f.cena->itens()[0];
  int k = 0;
  for (auto _ : estado) {
    const double dx = contra_vizinha ? f.celula * 0.5 + 1e-3 * (k % 7) : 1e-3 * (k % 7);
    const double dy = contra_vizinha ? 0 : f.celula * 0.05;
    benchmark::DoNotOptimize(f.cena->ajustar_arrasto(item, item.layout_para_pos(dx, dy)));
    ++k;
  }
}
BENCHMARK(Arrasto)->ArgsProduct({TAMANHOS, {0, 1}})->Unit(benchmark::kMillisecond);

void Empurrao(benchmark::State& estado) {
  Folha f(static_cast<int>(estado.range(0)));
  f.cena->selecionar(0);
  double sentido = 0.01;
  for (auto _ : estado) {
    f.cena->mover_selecionadas(sentido, 0);
    sentido = -sentido;
  }
}
BENCHMARK(Empurrao)->ArgsProduct({TAMANHOS})->Unit(benchmark::kMillisecond);

void Rotulos(benchmark::State& estado) {
  Folha f(static_cast<int>(estado.range(0)));
  bool visivel = false;
  for (auto _ : estado) {
    f.cena->alternar_rotulos(visivel);
    visivel = !visivel;
  }
}
BENCHMARK(Rotulos)->ArgsProduct({TAMANHOS})->Unit(benchmark::kMillisecond);

// The plasma of the tool-path benchmark, with arc leads, cutting a sheet of flanges.
struct FolhaDePlasma {
  bancada::Corte corte = bancada::cortes().at(0);
  Layout layout;
  std::unique_ptr<LayoutScene> cena;
  std::unique_ptr<LayoutView> vista;

  explicit FolhaDePlasma(int n) : layout(bancada::chapa_de_placas(n)) {
    garantir_aplicacao();
    cena = std::make_unique<LayoutScene>(layout, OpcoesDaCena{.percurso = [this](const Layout& l) {
                                           return std::optional<ToolPath>(gerar_toolpath(l, corte.machine(), &corte.config, corte.opcoes));
                                         }});
    vista = std::make_unique<LayoutView>(cena.get());
    vista->resize(1600, 1000);
    vista->ajustar();
    // The scene indexes its new items once the event loop runs, as after any edit.
    QCoreApplication::processEvents();
  }
};

const std::vector<std::int64_t> TAMANHOS_DE_PERCURSO{400, 2000};

void ToolpathSozinho(benchmark::State& estado) {
  FolhaDePlasma f(static_cast<int>(estado.range(0)));
  for (auto _ : estado)
    benchmark::DoNotOptimize(gerar_toolpath(f.layout, f.corte.machine(), &f.corte.config, f.corte.opcoes));
}
BENCHMARK(ToolpathSozinho)->ArgsProduct({TAMANHOS_DE_PERCURSO})->Unit(benchmark::kMillisecond);

// With the event loop's indexing of the new items, which follows every redraw on screen.
void AtualizarPercurso(benchmark::State& estado) {
  FolhaDePlasma f(static_cast<int>(estado.range(0)));
  for (auto _ : estado) {
    f.cena->atualizar_percurso();
    QCoreApplication::processEvents();
  }
  estado.counters["itens"] = static_cast<double>(f.cena->itens_por_papel(PAPEL_PERCURSO).size());
}
BENCHMARK(AtualizarPercurso)->ArgsProduct({TAMANHOS_DE_PERCURSO})->Unit(benchmark::kMillisecond);

// Painted as the view paints the screen, antialiased; the second argument: the layer off (0)
// or on (1).
void PinturaComPercurso(benchmark::State& estado) {
  FolhaDePlasma f(static_cast<int>(estado.range(0)));
  f.cena->alternar_percurso(estado.range(1) != 0);
  QImage imagem(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : estado) {
    QPainter pintor(&imagem);
    pintor.setRenderHints(f.vista->renderHints());
    f.vista->render(&pintor);
  }
}
BENCHMARK(PinturaComPercurso)->ArgsProduct({TAMANHOS_DE_PERCURSO, {0, 1}})->Unit(benchmark::kMillisecond);

// The first paint after the layer was drawn again, as after every hand edit: nothing of the
// layer's last picture can serve.
void PinturaAposRedesenho(benchmark::State& estado) {
  FolhaDePlasma f(static_cast<int>(estado.range(0)));
  QImage imagem(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : estado) {
    estado.PauseTiming();
    f.cena->atualizar_percurso();
    QCoreApplication::processEvents();
    estado.ResumeTiming();
    QPainter pintor(&imagem);
    pintor.setRenderHints(f.vista->renderHints());
    f.vista->render(&pintor);
  }
}
BENCHMARK(PinturaAposRedesenho)->ArgsProduct({TAMANHOS_DE_PERCURSO})->Unit(benchmark::kMillisecond);

// A thousand hit tests across the sheet with the layer on, as the pointer's hover asks.
void AcertoComPercurso(benchmark::State& estado) {
  FolhaDePlasma f(static_cast<int>(estado.range(0)));
  const QRectF chapa(0, -f.layout.sheet->altura_mm, f.layout.sheet->largura_mm, f.layout.sheet->altura_mm);
  for (auto _ : estado)
    for (int i = 0; i < 1000; ++i)
      benchmark::DoNotOptimize(f.cena->itemAt(
          QPointF(chapa.left() + chapa.width() * i / 1000.0, chapa.top() + chapa.height() * ((i * 7) % 1000) / 1000.0),
          QTransform()));
}
BENCHMARK(AcertoComPercurso)->ArgsProduct({TAMANHOS_DE_PERCURSO})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravelin
