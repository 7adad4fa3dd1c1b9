// Reading large drawings: a DXF of closed LWPOLYLINE parts with bulges (10 000 and 100 000
// parts, the larger about 30 MB) and an SVG of 20 000 paths, each imported in a process of
// its own so that its peak memory is its own; ezdxf.readfile reads the same DXF beside it.
//
// Usage: importar_desenhos [pasta]   (default: a folder under the system's temporary one)
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "processo_filho.h"
#include "core/numeros.h"
#include "core/part.h"
#include "importers/dxf_importer.h"
#include "importers/svg_importer.h"

namespace fs = std::filesystem;
using namespace ravelin;

namespace {

// Parts side by side, three widths, two corners rounded by bulges (as CAD programs write them).
void gerar_dxf(const fs::path& caminho, int pecas) {
  std::ofstream f(caminho, std::ios::binary);
  f << "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1024\n  9\n$INSUNITS\n 70\n4\n  0\nENDSEC\n"
       "  0\nSECTION\n  2\nENTITIES\n";
  // A bulge is the tangent of a quarter of the arc's angle, so a 90° corner takes tan(22.5°),
  // about 0.4142.
  const std::string bulge = texto_plano(std::tan(M_PI / 8));
  // A near-square grid: 10 000 parts give 100 columns, 100 000 give 317.
  const int colunas = static_cast<int>(std::ceil(std::sqrt(pecas)));
  // Counting up from 0x30 keeps each entity's handle unique and clear of the owner handle 1F
  // written below.
  unsigned handle = 0x30;
  for (int i = 0; i < pecas; ++i) {
    // The widths cycle through 50, 51 and 52, so in cells of 60 × 40 neighbours stay at least 8
    // apart across and 10 apart upwards.
    const double x = (i % colunas) * 60.0, y = (i / colunas) * 40.0, w = 50.0 + i % 3, h = 30.0, r = 5.0;
    char hexa[16];
    // to_chars writes no terminating NUL, so the text ends at the returned pointer.
    const auto fim = std::to_chars(hexa, hexa + sizeof hexa, handle++, 16).ptr;
    f << "  0\nLWPOLYLINE\n  5\n" << std::string(hexa, fim) << "\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbPolyline\n"
      << " 90\n6\n 70\n1\n";
    // The third value marks a vertex whose outgoing segment is an arc. The outline runs
    // counter-clockwise, so a positive bulge rounds the corner outwards: (x + w, y + h - r) to (x
    // + w - r, y + h) is a quarter circle of radius 5.
    const double v[6][3] = {{x, y, 0}, {x + w, y, 0}, {x + w, y + h - r, 1}, {x + w - r, y + h, 0}, {x + r, y + h, 1}, {x, y + h - r, 0}};
    for (const auto& p : v) {
      f << " 10\n" << texto_plano(p[0]) << "\n 20\n" << texto_plano(p[1]) << "\n";
      if (p[2] != 0) f << " 42\n" << bulge << "\n";
    }
  }
  f << "  0\nENDSEC\n  0\nEOF\n";
}

// Writes a grid of closed rounded rectangles, with the viewBox equal to the size in millimetres so
// that one unit is 1 mm. For 20 000 paths the grid has 142 columns and 141 rows, about 11 360 ×
// 7050, which fits the page.
void gerar_svg(const fs::path& caminho, int caminhos) {
  std::ofstream f(caminho, std::ios::binary);
  f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000mm\" "
       "height=\"20000mm\" viewBox=\"0 0 20000 20000\">\n";
  const int colunas = static_cast<int>(std::ceil(std::sqrt(caminhos)));
  for (int i = 0; i < caminhos; ++i) {
    const double x = (i % colunas) * 80.0, y = (i / colunas) * 50.0;
    // Relative commands from the top edge's left end; the four arcs and the sides cancel out, so
    // the path returns to its start before z. Each shape is 60 to 62 wide and 40 high.
    f << "  <path d=\"M " << texto_plano(x + 5) << " " << texto_plano(y) << " h " << 50 + i % 3
      << " a 5 5 0 0 1 5 5 v 30 a 5 5 0 0 1 -5 5 h -" << 50 + i % 3 << " a 5 5 0 0 1 -5 -5 v -30 a 5 5 0 0 1 5 -5 z\"/>\n";
  }
  f << "</svg>\n";
}

// The -1 values stand for a measurement that was not obtained.
struct Medida {
  double segundos = -1;
  double pico_mb = -1;
  std::string saida;
};

// Runs a program; its own printed seconds and its peak resident memory.
Medida medir(const std::vector<std::string>& argv) {
  rusage uso{};
  Medida m;
  auto saida = bench::saida_de(argv, &uso);
  if (!saida) return m;
  m.saida = *saida;
  // Linux reports ru_maxrss in KiB, so this division gives the same unit as the file sizes in
  // main.
  m.pico_mb = static_cast<double>(uso.ru_maxrss) / 1024.0;
  // Only the first line is parsed, so each measured program must print its seconds there; text
  // that is not a number becomes -1.
  m.segundos = ler_numero(m.saida.substr(0, m.saida.find('\n'))).value_or(-1);
  return m;
}

// The child: reads one file and prints the seconds it took and what it read.
int ler(const fs::path& caminho) {
  const auto inicio = std::chrono::steady_clock::now();
  // The match is exact and case-sensitive: any extension other than ".svg" goes to the DXF
  // importer.
  const ImportResult r = caminho.extension() == ".svg" ? importar_svg(caminho) : importar_dxf(caminho);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  // The seconds stand alone on the first line for medir; main echoes the second line after
  // "lido:".
  std::cout << texto_fixo(s, 3) << "\n" << r.total_pecas() << " peças, " << r.parts.size() << " distintas\n";
  return 0;
}

std::string mb(double v) { return texto_fixo(v, 1); }

}  // namespace

// Generates the drawings and prints the tables, running this same executable again with --ler or
// --base as the measured child. Those modes are tested first, so a child never generates files.
int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--ler") == 0) return ler(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "--base") == 0) {
    // A number on the first line, as medir expects; only this process's peak memory matters.
    std::cout << "0\n";
    return 0;
  }
  const fs::path pasta = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "ravelin_bench_desenhos";
  fs::create_directories(pasta);
  // Resolved to a real path, so the children start whatever argv[0] or the current folder is.
  const std::string eu = fs::canonical("/proc/self/exe").string();
  // The clock starts after the import, so the seconds cover readfile alone, while the peak memory
  // still includes the interpreter and the library.
  const std::string ezdxf =
      "import sys, time, ezdxf\nt = time.perf_counter()\nezdxf.readfile(sys.argv[1])\nprint(time.perf_counter() - t)\n";

  std::cout << "DXF: LWPOLYLINE fechadas com bulges\n";
  std::cout << "peças    arquivo_MB  ravelin_s  ravelin_pico_MB  pico/arquivo  us_por_peça  ezdxf_s  ezdxf_pico_MB  ezdxf/ravelin\n";
  for (int pecas : {10000, 100000}) {
    const fs::path dxf = pasta / ("pecas_" + std::to_string(pecas) + ".dxf");
    gerar_dxf(dxf, pecas);
    const double tamanho = static_cast<double>(fs::file_size(dxf)) / (1024.0 * 1024.0);
    const Medida nos = medir({eu, "--ler", dxf.string()});
    const Medida eles = medir({"/usr/bin/python3", "-c", ezdxf, dxf.string()});
    std::cout << pecas << "  " << mb(tamanho) << "  " << texto_fixo(nos.segundos, 3) << "  " << mb(nos.pico_mb) << "  "
              << texto_fixo(nos.pico_mb / tamanho, 2) << "  " << texto_fixo(nos.segundos / pecas * 1e6, 2) << "  "
              << texto_fixo(eles.segundos, 3) << "  " << mb(eles.pico_mb) << "  "
              << texto_fixo(eles.segundos / nos.segundos, 1) << "\n";
    std::cout << "    lido: " << nos.saida.substr(nos.saida.find('\n') + 1);
  }

  std::cout << "SVG: caminhos com arcos\n";
  std::cout << "caminhos  arquivo_MB  ravelin_s  ravelin_pico_MB  pico/arquivo\n";
  const fs::path svg = pasta / "caminhos_20000.svg";
  gerar_svg(svg, 20000);
  const double tamanho = static_cast<double>(fs::file_size(svg)) / (1024.0 * 1024.0);
  const Medida nos = medir({eu, "--ler", svg.string()});
  std::cout << 20000 << "  " << mb(tamanho) << "  " << texto_fixo(nos.segundos, 3) << "  " << mb(nos.pico_mb) << "  "
            << texto_fixo(nos.pico_mb / tamanho, 2) << "\n";
  std::cout << "    lido: " << nos.saida.substr(nos.saida.find('\n') + 1);
  // The floor under the peaks above: what this executable occupies without importing anything.
  std::cout << "processo sem leitura: " << mb(medir({eu, "--base"}).pico_mb) << " MB de pico\n";
  return 0;
}
