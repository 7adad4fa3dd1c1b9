// Big drawings that cost the kernel more than their size, read through the DXF reader and
// prepared for nesting as a run prepares them: a plate of long slots slanted at 60° (1 mm wide,
// 8 000 mm long, one every 3 mm: every slot's box holds the others') at n and 2n slots, and n
// random circles that cross each other, alone and as holes of a plate. For each: the time to
// read (median of three), what was read (parts, units, holes of the first), the warnings, the
// steps the measure counts for the first part, and the time to prepare every part read. A
// plate of slots read whole is also exported as a laser program (0.2 mm kerf, its tool path
// made as the window makes it): the time and the program's lines.
// Pin it to two cores: taskset -c 0,1 desenhos_hostis
// Usage: desenhos_hostis [rasgos | circulos] [conferir]   (default: both)
// With "conferir" each drawing also prints a hash of what was read (parts, outlines point for
// point, holes, warnings) and of the prepared outlines, to compare two builds bit for bit.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "../tests/core/chapas_furadas.h"
#include "dxf_de_aneis.h"
#include "core/layout.h"
#include "core/log.h"
#include "core/machine.h"
#include "core/nesting_config.h"
#include "core/numeros.h"
#include "core/part.h"
#include "core/passos_do_contorno.h"
#include "core/sheet.h"
#include "exporters/export_context.h"
#include "exporters/toolpaths_guardados.h"
#include "importers/dxf_importer.h"
#include "nesting/kerf.h"
#include "services/export_service.h"

namespace fs = std::filesystem;
using namespace ravelin;

namespace {

double segundos(const std::function<void()>& f, int vezes = 3) {
  std::vector<double> t;
  for (int i = 0; i < vezes; ++i) {
    const auto inicio = std::chrono::steady_clock::now();
    f();
    t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// FNV-1a over the bytes given; the temporary file's number is taken out of names and warnings.
struct Impressao {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
  }
  void numero(std::uint64_t v) { bytes(&v, sizeof v); }
  void texto(std::string t) {
    const std::string pid = "desenhos_hostis_" + std::to_string(::getpid());
    for (std::size_t i; (i = t.find(pid)) != std::string::npos;) t.replace(i, pid.size(), "desenhos_hostis_PID");
    numero(t.size());
    bytes(t.data(), t.size());
  }
  void anel(const Contour& c) {
    numero(c.size());
    for (const Point& p : c) bytes(&p.x, sizeof p.x), bytes(&p.y, sizeof p.y);
  }
  void poligono(const Polygon& p) {
    anel(p.exterior());
    numero(p.holes().size());
    for (const Contour& f : p.holes()) anel(f);
  }
};

bool conferir = false;

// The part as the only placement of a sheet that holds it, exported as a laser program.
void exportar(const PartPtr& peca) {
  auto laser = std::make_shared<Machine>();
  laser->nome = "Laser";
  laser->tipo_processo = ProcessType::LASER;
  laser->dialeto_controlador = "GRBL";
  laser->kerf_padrao_mm = 0.2;
  Layout l{.sheet = Sheet::criar(
               {.largura_mm = peca->largura_mm() + 40, .altura_mm = peca->altura_mm() + 40, .espessura_mm = 3.0})};
  l.placements.emplace_back(peca, 20.0, 20.0, 0.0, 0);
  l.numero = 1;
  const fs::path destino = fs::temp_directory_path() / ("desenhos_hostis_" + std::to_string(::getpid()));
  fs::create_directories(destino);
  std::size_t linhas = 0;
  Impressao impresso;
  const double t = segundos(
      [&] {
        ToolpathsGuardados guardados;
        ExportContext ctx;
        ctx.caminhos = &guardados;
        ctx.machine = laser;
        ctx.config = NestingConfig({.kerf_mm = 0.0});
        const auto escritos = ExportService().exportar_layouts({l}, "gcode", destino / "chapa", ctx);
        std::ifstream f(escritos.at(0), std::ios::binary);
        const std::string programa{std::istreambuf_iterator<char>(f), {}};
        linhas = static_cast<std::size_t>(std::count(programa.begin(), programa.end(), '\n'));
        if (conferir) impresso.texto(programa);
      },
      1);
  fs::remove_all(destino);
  std::printf("%22s exportar_s %s, %zu linhas\n", "", texto_fixo(t, 3).c_str(), linhas);
  if (conferir) std::printf("%22s conferir programa %016llx\n", "", static_cast<unsigned long long>(impresso.h));
}

std::string curto(const std::string& t, std::size_t n = 90) { return t.size() <= n ? t : t.substr(0, n) + "…"; }

void medir(const char* nome, std::size_t n, const std::vector<Contour>& aneis, bool exportar_chapa = false) {
  const fs::path dxf = fs::temp_directory_path() / ("desenhos_hostis_" + std::to_string(::getpid()) + ".dxf");
  bench::gravar_dxf_aneis(dxf, aneis);
  ImportResult r;
  const double ler = segundos([&] { r = importar_dxf(dxf); });
  fs::remove(dxf);
  const NestingConfig config;
  std::uint64_t passos = 0;
  if (!r.parts.empty()) {
    const Polygon& g = r.parts.front()->geometry();
    std::vector<const Contour*> p{&g.exterior()};
    for (const Contour& f : g.holes()) p.push_back(&f);
    passos = passos_do_contorno(p, std::uint64_t{1} << 60, config.simplificacao_mm);
  }
  std::size_t preparadas = 0;
  Impressao preparado;
  const double preparar = segundos(
      [&] {
        preparadas = 0;
        for (const PartPtr& p : r.parts)
          if (!p->recusa()) {
            const Polygon g = inflar_para_nesting(*p, config);
            ++preparadas;
            if (conferir) preparado.poligono(g);
          }
      },
      1);
  std::printf("%-22s %7zu %8s %7zu %8lld %7zu %12llu %9s %6zu  %s\n", nome, n, texto_fixo(ler, 3).c_str(), r.parts.size(),
              static_cast<long long>(r.total_pecas()), r.parts.empty() ? 0 : r.parts.front()->geometry().holes().size(),
              static_cast<unsigned long long>(passos), texto_fixo(preparar, 3).c_str(), r.avisos.size(),
              r.avisos.empty() ? "" : curto(r.avisos.front()).c_str());
  if (conferir) {
    Impressao lido;
    lido.numero(r.parts.size());
    for (const PartPtr& p : r.parts) {
      lido.texto(p->nome);
      lido.numero(static_cast<std::uint64_t>(p->quantidade));
      lido.texto(p->recusa().value_or("-"));
      lido.poligono(p->geometry());
    }
    lido.numero(r.avisos.size());
    for (const std::string& a : r.avisos) lido.texto(a);
    lido.numero(static_cast<std::uint64_t>(r.contornos_descartados));
    lido.numero(static_cast<std::uint64_t>(r.unidade_detectada));
    std::printf("%22s conferir lido %016llx, preparado %016llx (%zu)\n", "", static_cast<unsigned long long>(lido.h),
                static_cast<unsigned long long>(preparado.h), preparadas);
  }
  if (exportar_chapa && r.parts.size() == 1 && !r.parts.front()->geometry().holes().empty()) exportar(r.parts.front());
}

}  // namespace

int main(int argc, char** argv) {
  definir_saida_padrao(false);
  std::string so = argc > 1 ? argv[1] : "";
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "conferir") == 0) conferir = true;
  if (so == "conferir") so.clear();
  std::printf("%-22s %7s %8s %7s %8s %7s %12s %9s %6s  %s\n", "desenho", "n", "ler_s", "pecas", "unidades", "furos",
              "passos", "preparar_s", "avisos", "primeiro aviso");
  if (so.empty() || so == "rasgos")
    for (std::size_t n : {1000u, 2000u, 4000u}) medir("rasgos longos a 60°", n, chapa_de_rasgos_longos(n), true);
  if (so.empty() || so == "circulos")
    for (std::size_t n : {30000u, 60000u}) {
      const std::vector<Contour> soltos = circulos_sobrepostos(n);
      medir("círculos sobrepostos", n, soltos);
      std::vector<Contour> na_chapa{{{-100, -100}, {0, -100}, {0, 0}, {-100, 0}}};
      double lado = 0;
      for (const Contour& c : soltos)
        for (const Point& p : c) lado = std::max({lado, p.x, p.y});
      na_chapa[0] = {{-50, -50}, {lado + 50, -50}, {lado + 50, lado + 50}, {-50, lado + 50}};
      na_chapa.insert(na_chapa.end(), soltos.begin(), soltos.end());
      medir("círculos numa chapa", n, na_chapa);
    }
  return 0;
}
