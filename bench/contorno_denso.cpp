// One part of a single dense outline on a router with a 6 mm cutter: at 100 000, 200 000 and
// 400 000 points, the time the outline limit takes to accept it, the tool path's time under
// software and controller compensation (median of three), the reach analysis alone, and how
// long a cancel asked 0.5 s into the tool path (halfway through a shorter one) waits to be
// honoured. Two drawings, each traced in more points: an ellipse of 1200 x 600 mm with twelve
// notches 40 mm deep and under 1 mm wide, and the ellipse waving 400 times round.
//
// Usage: contorno_denso [inteiro]   ("inteiro": also, up to 200 000 points, the reach analysis
// offsetting the whole ring at once, as it did before it was looked at window by window)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "core/layout.h"
#include "core/machine.h"
#include "core/machining.h"
#include "core/nesting_config.h"
#include "core/part.h"
#include "core/passos_do_contorno.h"
#include "core/sheet.h"
#include "exporters/alcance_da_ferramenta.h"
#include "exporters/andamento.h"
#include "exporters/toolpath_geracao.h"
#include "mediana.h"

using namespace ravelin;

namespace {

constexpr double KERF = 6.0;

double agora() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Contour elipse_entalhada(std::size_t n) {
  Contour c;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    const bool no_entalhe = std::fmod(a * 12 / (2 * std::numbers::pi), 1.0) < 0.003;
    c.push_back({600 + (no_entalhe ? 560 : 600) * std::cos(a), 300 + (no_entalhe ? 260 : 300) * std::sin(a)});
  }
  return c;
}

// The same ellipse, its edge waving 400 times by up to 5 mm: a hollow the cutter cannot follow
// at every wave.
Contour elipse_ondulada(std::size_t n) {
  Contour c;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    const double r = 1 + std::sin(400 * a) / 112.5;
    c.push_back({600 + 600 * r * std::cos(a), 300 + 300 * r * std::sin(a)});
  }
  return c;
}

Layout uma_peca(const Polygon& p) {
  const PartPtr part = Part::criar({.nome = "Denso", .geometry = p});
  const Bounds b = bounds(p);
  Layout l{.sheet = Sheet::criar({.largura_mm = b.width() + 40, .altura_mm = b.height() + 40})};
  l.placements.emplace_back(part, 20 - b.minx, 20 - b.miny, 0.0, 0);
  return l;
}

Machine router() {
  Machine m;
  m.nome = "Router";
  m.tipo_processo = ProcessType::ROUTER_CNC;
  m.kerf_padrao_mm = KERF;
  return m;
}

struct Corte {
  const char* nome;
  KerfCompensationMode modo;
};

// How long after the cancel is asked, `apos` seconds in, the tool path gives up; -1 when it
// ends first.
double atraso_do_cancelamento(const Layout& l, const Machine& m, const NestingConfig& config, const OpcoesToolpath& o,
                              double apos) {
  std::atomic<bool> cancelar{false}, terminou{false};
  double abandonado_em = -1;
  std::thread t([&] {
    const EscopoDoAndamento escopo([&] { return cancelar.load(); });
    try {
      gerar_toolpath(l, &m, &config, o);
    } catch (const TrabalhoAbandonado&) {
      abandonado_em = agora();
    }
    terminou = true;
  });
  const double inicio = agora();
  while (!terminou && agora() - inicio < apos) std::this_thread::sleep_for(std::chrono::microseconds(100));
  const double pedido = agora();
  cancelar = true;
  t.join();
  return abandonado_em < 0 ? -1 : abandonado_em - pedido;
}

}  // namespace

int main(int argc, char** argv) {
  const bool inteiro = argc > 1 && std::strcmp(argv[1], "inteiro") == 0;
  struct Forma {
    const char* nome;
    std::function<Contour(std::size_t)> contorno;
  };
  const Forma formas[] = {{"elipse entalhada", elipse_entalhada}, {"elipse ondulada", elipse_ondulada}};
  const Corte cortes[] = {{"software", KerfCompensationMode::SOFTWARE}, {"controlador", KerfCompensationMode::MAQUINA}};
  const Machine m = router();
  OpcoesToolpath opcoes;
  opcoes.usinagem = MachiningConfig(MachiningConfigCampos{.tool = Tool(ToolCampos{.nome = "Fresa 6", .diametro_mm = KERF})});
  std::printf("%-18s %8s %9s %8s %9s %12s %9s %9s %10s %10s\n", "contorno", "pontos", "limite s", "detalhes",
              "alcance s", "percurso", "s", "cancela s", "atraso s", inteiro ? "inteiro s" : "");
  for (const Forma& f : formas) {
    for (std::size_t n : {100000u, 200000u, 400000u}) {
      const Polygon p = make_polygon(f.contorno(n));
      double t0 = agora();
      exigir_contorno_tratavel(p);
      const double limite = agora() - t0;
      t0 = agora();
      const std::size_t detalhes = detalhes_fora_do_alcance(p, KERF).size();
      const double alcance = agora() - t0;
      double antes = -1;
      if (inteiro && n <= 200000) {
        t0 = agora();
        detalhes_fora_do_alcance(p, KERF, std::numeric_limits<std::size_t>::max());
        antes = agora() - t0;
      }
      const Layout l = uma_peca(p);
      for (const Corte& c : cortes) {
        const NestingConfig config({.kerf_mm = KERF, .compensacao_kerf = c.modo});
        const double percurso = bench::mediana(3, [&] { gerar_toolpath(l, &m, &config, opcoes); }).parede_s;
        // Asked 0.5 s in, or halfway through a shorter one.
        const double apos = std::min(0.5, percurso / 2);
        const double atraso = atraso_do_cancelamento(l, m, config, opcoes, apos);
        std::printf("%-18s %8zu %9.3f %8zu %9.3f %12s %9.3f %9.3f %10s", f.nome, n, limite, detalhes, alcance, c.nome,
                    percurso, apos, atraso < 0 ? "(terminou)" : std::to_string(atraso).substr(0, 8).c_str());
        if (inteiro && antes >= 0) std::printf(" %10.3f", antes);
        std::printf("\n");
        std::fflush(stdout);
      }
    }
  }
}
