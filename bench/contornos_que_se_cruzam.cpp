// Outlines that cross themselves: the "star" whose vertex i is i·(n/2) mod n of n points on a
// circle crosses itself n(n-3)/2 times. For stars about the kernel's limit of crossings the
// runner prints the time to count the crossings and the time GEOS takes to repair them (the
// figure the limit comes from); then the time to refuse a 2001-point star in a project file
// and a 1001-point star in a DXF polyline. Median of three runs each. Pin it to two cores:
// taskset -c 0,1 contornos_que_se_cruzam
//
// Usage: contornos_que_se_cruzam [pasta]   (default: a folder under the system's temporary one)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "membros_zip.h"
#include "core/cruzamentos.h"
#include "core/geos_polygon.h"
#include "core/numeros.h"
#include "core/project.h"
#include "importers/dxf_importer.h"
#include "persistence/project_file.h"

namespace fs = std::filesystem;
using namespace ravelin;

namespace {

Contour estrela(std::size_t n) {
  Contour c;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = 2 * M_PI * static_cast<double>(i * (n / 2) % n) / static_cast<double>(n);
    c.push_back({500 + 500 * std::cos(a), 500 + 500 * std::sin(a)});
  }
  return c;
}

double segundos(const std::function<void()>& f) {
  std::vector<double> vezes;
  for (int i = 0; i < 3; ++i) {
    const auto inicio = std::chrono::steady_clock::now();
    f();
    vezes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
  }
  std::sort(vezes.begin(), vezes.end());
  return vezes[1];
}

// GEOS's repair alone, as the kernel runs it once the count lets it.
void reparar(const Contour& anel) {
  const Polygon p = raw_polygon(anel);
  GeosGeom g(GEOSBuffer_r(geos_context(), with_geos(p, [](const GEOSGeometry* g) { return g; }), 0.0, 8));
}

void gravar_projeto(const fs::path& caminho, const Contour& anel) {
  const nlohmann::ordered_json manifesto = {
      {"formato", 1},
      {"projeto",
       {{"nome", "Estrela"},
        {"pecas", nlohmann::ordered_json::array({{{"nome", "Estrela"}, {"geometria", "geometria/0001.wkb"}, {"quantidade", 1}}})},
        {"chapas", nlohmann::ordered_json::array({{{"largura_mm", 3000}, {"altura_mm", 1500}}})}}}};
  const auto wkb = to_wkb(raw_polygon(anel));
  bench::gravar_zip(caminho, {{"projeto.json", manifesto.dump()}, {"geometria/0001.wkb", std::string(wkb.begin(), wkb.end())}});
}

void gravar_dxf(const fs::path& caminho, const Contour& anel) {
  std::ofstream f(caminho, std::ios::binary);
  f << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n"
    << anel.size() << "\n70\n1\n";
  for (const Point& p : anel) f << "10\n" << texto_plano(p.x) << "\n20\n" << texto_plano(p.y) << "\n";
  f << "0\nENDSEC\n0\nEOF\n";
}

std::string coluna(const std::string& texto, std::size_t largura) {
  return texto.size() < largura ? texto + std::string(largura - texto.size(), ' ') : texto + " ";
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path pasta = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "ravelin_bench_cruzamentos";
  fs::create_directories(pasta);

  std::cout << "Reparo de estrelas perto do limite de " << LIMITE_CRUZAMENTOS << " cruzamentos (mediana de 3)\n"
            << "pontos  cruzamentos  contar_s  reparar_s\n";
  for (std::size_t n : {101, 151, 171, 185, 201, 203, 221, 251, 301}) {
    const Contour anel = estrela(n);
    std::size_t cruzamentos = 0;
    const double contar = segundos([&] { cruzamentos = contar_cruzamentos({&anel}, LIMITE_CRUZAMENTOS + 1); });
    const std::size_t todos = contar_cruzamentos({&anel}, 1u << 30);
    const double reparo = segundos([&] { reparar(anel); });
    std::cout << coluna(std::to_string(n), 8) << coluna(std::to_string(todos), 13) << coluna(texto_fixo(contar, 4), 10)
              << texto_fixo(reparo, 3) << (cruzamentos > LIMITE_CRUZAMENTOS ? "  (recusada)" : "") << "\n";
  }

  std::cout << "\nContar até o limite num contorno sem cruzamentos (círculo)\npontos   contar_s\n";
  for (std::size_t n : {100000, 500000}) {
    Contour circulo;
    for (std::size_t i = 0; i < n; ++i) {
      const double a = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
      circulo.push_back({500 + 500 * std::cos(a), 500 + 500 * std::sin(a)});
    }
    std::cout << coluna(std::to_string(n), 9)
              << texto_fixo(segundos([&] { contar_cruzamentos({&circulo}, LIMITE_CRUZAMENTOS + 1); }), 3) << "\n";
  }

  std::cout << "\nRecusa de estrelas que passam do limite\nentrada                               segundos  resultado\n";
  const fs::path projeto = pasta / "estrela_2001.ravelin";
  gravar_projeto(projeto, estrela(2001));
  std::string resultado;
  const double abrir = segundos([&] {
    try {
      arquivo_projeto::ler(projeto);
      resultado = "aberto (não devia)";
    } catch (const std::exception& e) {
      resultado = e.what();
    }
  });
  std::cout << coluna("projeto, estrela de 2001 pontos", 38) << coluna(texto_fixo(abrir, 3), 10) << resultado << "\n";
  const fs::path dxf = pasta / "estrela_1001.dxf";
  gravar_dxf(dxf, estrela(1001));
  const double importar = segundos([&] {
    try {
      const ImportResult r = importar_dxf(dxf);
      resultado = std::to_string(r.parts.size()) + " peça(s); " + (r.avisos.empty() ? "" : r.avisos.back());
    } catch (const std::exception& e) {
      resultado = e.what();
    }
  });
  std::cout << coluna("DXF, estrela de 1001 pontos", 38) << coluna(texto_fixo(importar, 3), 10) << resultado << "\n";
  fs::remove(projeto);
  fs::remove(dxf);
  return 0;
}
