// Plain runner: writes the knife program of a sheet of 300 plates (two holes each) a number of
// times and prints the time of one; the program itself goes to a file, so two builds can be
// compared byte for byte and side by side.
//   programa_de_faca SAIDA.nc [VEZES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/numeros.h"
#include "exporters/gcode/faca.h"
#include "toolpath_chapas.h"

int main(int argc, char** argv) {
  using namespace ravelin;
  if (argc < 2) {
    std::fprintf(stderr, "uso: programa_de_faca SAIDA.nc [VEZES]\n");
    return 2;
  }
  const int vezes = argc > 2 ? std::max(1, std::stoi(argv[2])) : 5;
  const Layout l = bancada::chapa_de_placas(300);
  Machine m;
  m.nome = "Faca";
  m.tipo_processo = ProcessType::KNIFE;
  m.dialeto_controlador = "FACA_GCODE";
  const NestingConfig config({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::NENHUMA});
  FacaGCodePostProcessor pp;
  std::string programa;
  const auto inicio = std::chrono::steady_clock::now();
  for (int i = 0; i < vezes; ++i) programa = pp.generate(l, m, &config);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count() / vezes;
  std::ofstream(argv[1], std::ios::binary) << programa;
  std::printf("knife_program parts=300 bytes=%zu seconds_per_program=%s\n", programa.size(), texto_fixo(s, 4).c_str());
  return 0;
}
