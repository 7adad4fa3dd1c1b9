// The program of a plasma plate with slots of 1 mm, narrower than its 1.5 mm kerf, exported as a
// person exports it (the cut bands checked, the file written), beside the same plate without
// slots: 3000 x 1500 with 10 and 40 slots, 12 000 x 10 000 with 400. Every slot is left out of
// the program and named in its warning, so the slots should cost little beside the plate: the
// width a warning quotes is measured on the slot alone. Median of N runs (5 unless given). With
// --programas PASTA each program is also kept there, to compare two builds byte for byte.
// Usage: chapas_de_rasgos [--repeticoes N] [--programas PASTA]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "../tests/core/chapas_furadas.h"
#include "core/layout.h"
#include "core/log.h"
#include "core/machine.h"
#include "core/nesting_config.h"
#include "core/numeros.h"
#include "core/part.h"
#include "core/sheet.h"
#include "exporters/export_context.h"
#include "exporters/toolpaths_guardados.h"
#include "mediana.h"
#include "services/export_service.h"

namespace ravelin {
namespace {

Layout chapa(double largura, double altura, std::size_t rasgos) {
  const std::vector<Contour> aneis = chapa_de_rasgos_de_1mm(largura, altura, rasgos);
  const PartPtr p = Part::criar(
      {.nome = "Chapa", .geometry = make_polygon(aneis[0], std::vector<Contour>(aneis.begin() + 1, aneis.end()))});
  Layout l{.sheet = Sheet::criar({.largura_mm = largura + 40, .altura_mm = altura + 40, .espessura_mm = 3.0})};
  l.placements.emplace_back(p, 20.0, 20.0, 0.0, 0);
  l.numero = 1;
  return l;
}


struct Caso {
  double largura, altura;
  std::size_t rasgos;
};

int rodar(int repeticoes, const std::optional<std::string>& pasta) {
  namespace fs = std::filesystem;
  definir_saida_padrao(false);  // one line per export would bury the table
  auto plasma = std::make_shared<Machine>();
  plasma->nome = "Plasma";
  plasma->tipo_processo = ProcessType::PLASMA;
  plasma->dialeto_controlador = "PLASMA_GENERICO";
  plasma->kerf_padrao_mm = 1.5;
  const ExportService servico;
  const fs::path destino = fs::temp_directory_path() / ("chapas_de_rasgos_" + std::to_string(::getpid()));
  fs::create_directories(destino);
  // As the window exports: the sheet's tool path made once, for the check of the cut bands
  // and the program alike.
  const auto exportar = [&](const Layout& l) {
    ToolpathsGuardados guardados;
    ExportContext ctx;
    ctx.caminhos = &guardados;
    ctx.machine = plasma;
    ctx.config = NestingConfig({.kerf_mm = 0.0});
    const auto escritos = servico.exportar_layouts({l}, "gcode", destino / "chapa", ctx);
    std::ifstream f(escritos.at(0), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  std::printf("%-12s %6s %10s %10s %6s %10s %10s %6s %6s\n", "chapa", "rasgos", "com_s", "sem_s", "razao", "com_cpu_s",
              "sem_cpu_s", "razao", "linhas");
  for (const Caso& c : {Caso{3000, 1500, 10}, Caso{3000, 1500, 40}, Caso{12000, 10000, 400}}) {
    const Layout com = chapa(c.largura, c.altura, c.rasgos), sem = chapa(c.largura, c.altura, 0);
    std::string programa;
    const bench::Mediana t_com = bench::mediana(repeticoes, [&] { programa = exportar(com); });
    const bench::Mediana t_sem = bench::mediana(repeticoes, [&] { exportar(sem); });
    const std::string nome = texto_curto(c.largura) + "x" + texto_curto(c.altura);
    std::printf("%-12s %6zu %10s %10s %6s %10s %10s %6s %6ld\n", nome.c_str(), c.rasgos,
                texto_fixo(t_com.parede_s, 4).c_str(), texto_fixo(t_sem.parede_s, 4).c_str(),
                texto_fixo(t_com.parede_s / t_sem.parede_s, 2).c_str(), texto_fixo(t_com.cpu_s, 4).c_str(),
                texto_fixo(t_sem.cpu_s, 4).c_str(), texto_fixo(t_com.cpu_s / t_sem.cpu_s, 2).c_str(),
                static_cast<long>(std::count(programa.begin(), programa.end(), '\n')));
    if (pasta) std::ofstream(*pasta + "/rasgos_" + nome + "_" + std::to_string(c.rasgos) + ".nc", std::ios::binary) << programa;
  }
  fs::remove_all(destino);
  return 0;
}

}  // namespace
}  // namespace ravelin

int main(int argc, char** argv) {
  int repeticoes = 5;
  std::optional<std::string> pasta;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--repeticoes" && i + 1 < argc) {
      repeticoes = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--programas" && i + 1 < argc) {
      pasta = argv[++i];
    } else {
      std::fprintf(stderr, "uso: chapas_de_rasgos [--repeticoes N] [--programas PASTA]\n");
      return 2;
    }
  }
  return ravelin::rodar(repeticoes, pasta);
}
