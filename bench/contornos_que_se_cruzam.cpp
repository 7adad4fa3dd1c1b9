// Outlines that cost the kernel more than their size. Three tables, median of three runs each:
// 1. stars about the limit of crossings (the "star" whose vertex i is i·(n/2) mod n of n
//    points on a circle crosses itself n(n-3)/2 times): the time to count the crossings and
//    the time GEOS takes to repair them, the figure LIMITE_CRUZAMENTOS comes from;
// 1b. the readers' rebuild of a contour that crosses itself by its winding (Clipper's union),
//    on stars, sunbursts and diameters through one centre about the limit: what the union's
//    cost (custo_da_uniao) weighs them, the time to weigh them and the time of the rebuild,
//    the figure that shows LIMITE_CRUZAMENTOS bounds the union as it bounds GEOS's repair;
// 2. outlines with no crossing about the limit of steps: their steps and the time of each
//    kernel step they stand for (GEOS's validity check, its repair by a buffer of 0, the
//    topology-preserving simplification, and the nesting's preparation: simplified, offset by
//    Clipper and simplified again, and offset alone when the settings simplify nothing), the
//    figure LIMITE_PASSOS comes from;
// 3. a star, a zigzag along one line, a valid slanted comb and a ring snapped to a grid, at
//    n and 2n points up to the project file's most points of one outline: the time to read
//    or refuse each through the DXF reader, the SVG reader and the project file, with the
//    ratio of 2n to n.
// 4. drawings of real shops at n and 2n holes or points (a plate of parallel slanted slots, a
//    screen of slots, a plate of round holes, a square turned 45° traced on a pixel grid, a
//    slanted comb, a gear, a sunburst): the time to read each through the DXF reader and the
//    SVG reader, the holes each read, the time to prepare the part for nesting and, side by
//    side, GEOS's own simplification and mitred buffer and Clipper's offset of the same polygon
//    as drawn, with the ratio of 2n to n, and the steps the measure counts at n and 2n;
// 5. the same kinds and the costliest outlines without crossings, once each: the measure's
//    terms beside the real time of each kernel step the check and the preparation run (GEOS's
//    validity check and repair, the nesting's first simplification, Clipper's offset and the
//    second simplification), the figures each term's weight comes from.
// Pin it to two cores: taskset -c 0,1 contornos_que_se_cruzam
//
// Usage: contornos_que_se_cruzam [pasta [refazer | ler | reais | calibrar [forma...]]]   (default:
// a folder under the system's temporary one; "refazer": table 1b alone, "ler": the third table
// alone, "reais": the fourth; "calibrar": the fifth, of the shapes named)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "dxf_de_aneis.h"
#include "membros_zip.h"
#include "../tests/core/chapas_furadas.h"
#include "../tests/core/pente.h"
#include "core/cruzamentos.h"
#include "core/exceptions.h"
#include "core/preenchimento.h"
#include "core/geos_polygon.h"
#include "core/nesting_config.h"
#include "core/numeros.h"
#include "core/offset_de_corte.h"
#include "core/part.h"
#include "core/passos_do_contorno.h"
#include "core/project.h"
#include "importers/dxf_importer.h"
#include "importers/svg_importer.h"
#include "nesting/kerf.h"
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

Contour circulo(std::size_t n) {
  Contour c;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
    c.push_back({500 + 500 * std::cos(a), 500 + 500 * std::sin(a)});
  }
  return c;
}

Contour zigue_zague(std::size_t n) {
  Contour c;
  for (std::size_t i = 0; i < n; ++i) c.push_back({i % 2 ? 100.0 : 0.0, 0.0});
  return c;
}

// A tooth every four points, 20 mm tall: near its top and bottom a sweep across it meets
// thousands of teeth at once.
Contour engrenagem(std::size_t n) {
  Contour c;
  const double dentes = static_cast<double>(n / 4);
  for (std::size_t i = 0; i < n; ++i) {
    const double a = 2 * M_PI * (static_cast<double>(i / 4) + static_cast<double>(i % 4) / 4.0) / dentes;
    const double r = (i % 4 == 1 || i % 4 == 2) ? 520 : 500;
    c.push_back({500 + r * std::cos(a), 500 + r * std::sin(a)});
  }
  return c;
}

// Upright teeth of every height: Clipper's sweep meets most teeth at every stop.
Contour horizonte(std::size_t n) {
  std::mt19937_64 gerador(11);
  Contour c;
  const std::size_t dentes = n / 4;
  for (std::size_t i = 0; i < dentes; ++i) {
    const double x = 2.0 * static_cast<double>(i), h = 1.0 + static_cast<double>(gerador() % 100000) / 100.0;
    c.insert(c.end(), {{x, 0}, {x, h}, {x + 1, h}, {x + 1, 0}});
  }
  c.push_back({2.0 * static_cast<double>(dentes), -1});
  c.push_back({0, -1});
  return c;
}

Contour na_grade(std::size_t n) {
  std::mt19937_64 gerador(3);
  Contour c;
  for (std::size_t i = 0; i < n; ++i)
    c.push_back({static_cast<double>(gerador() % 101) * 10.0, static_cast<double>(gerador() % 101) * 10.0});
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

const GEOSGeometry* geos_de(const Polygon& p) { return with_geos(p, [](const GEOSGeometry* g) { return g; }); }

void gravar_projeto(const fs::path& caminho, const std::string& nome, const Contour& anel) {
  const nlohmann::ordered_json manifesto = {
      {"formato", 1},
      {"projeto",
       {{"nome", nome},
        {"pecas", nlohmann::ordered_json::array({{{"nome", nome}, {"geometria", "geometria/0001.wkb"}, {"quantidade", 1}}})},
        {"chapas", nlohmann::ordered_json::array({{{"largura_mm", 3000}, {"altura_mm", 1500}}})}}}};
  const auto wkb = to_wkb(raw_polygon(anel));
  bench::gravar_zip(caminho, {{"projeto.json", manifesto.dump()}, {"geometria/0001.wkb", std::string(wkb.begin(), wkb.end())}});
}

void gravar_dxf(const fs::path& caminho, const Contour& anel) { bench::gravar_dxf_aneis(caminho, {anel}); }

void gravar_svg(const fs::path& caminho, const Contour& anel) {
  std::ofstream f(caminho, std::ios::binary);
  f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000mm\" "
       "height=\"2000mm\" viewBox=\"-1000 -1000 2000 2000\">\n<polygon points=\"";
  for (const Point& p : anel) f << texto_plano(p.x) << "," << texto_plano(p.y) << " ";
  f << "\"/>\n</svg>\n";
}

std::string coluna(const std::string& texto, std::size_t largura) {
  return texto.size() < largura ? texto + std::string(largura - texto.size(), ' ') : texto + " ";
}

// What reading the file gave, in a few words.
std::string desfecho(const std::function<std::string()>& ler) {
  try {
    return ler();
  } catch (const std::exception& e) {
    const std::string m = e.what();
    if (m.find("se cruza mais de") != std::string::npos) return "recusado: cruzamentos";
    if (m.find("passos de cálculo") != std::string::npos) return "recusado: passos";
    return "falhou: " + m.substr(0, 60);
  }
}

std::string resultado_da_importacao(const ImportResult& r) {
  if (!r.parts.empty()) return std::to_string(r.parts.size()) + " peça";
  for (const std::string& a : r.avisos) {
    if (a.find("se cruza mais de") != std::string::npos) return "ignorado: cruzamentos";
    if (a.find("passos de cálculo") != std::string::npos) return "ignorado: passos";
  }
  return "sem peça";
}

void estrelas_no_limite() {
  std::cout << "1. Reparo de estrelas perto do limite de " << LIMITE_CRUZAMENTOS << " cruzamentos\n"
            << "pontos  cruzamentos  contar_s  reparar_s\n";
  for (std::size_t n : {101, 151, 171, 185, 201, 203, 221, 251, 301}) {
    const Contour anel = estrela(n);
    std::size_t cruzamentos = 0;
    const double contar = segundos([&] { cruzamentos = contar_cruzamentos({&anel}, LIMITE_CRUZAMENTOS + 1); });
    const std::size_t todos = contar_cruzamentos({&anel}, 1u << 30);
    const Polygon p = raw_polygon(anel);
    const double reparo = segundos([&] { GeosGeom g(GEOSBuffer_r(geos_context(), geos_de(p), 0.0, 8)); });
    std::cout << coluna(std::to_string(n), 8) << coluna(std::to_string(todos), 13) << coluna(texto_fixo(contar, 4), 10)
              << texto_fixo(reparo, 3) << (cruzamentos > LIMITE_CRUZAMENTOS ? "  (recusada)" : "") << "\n";
  }
}

Contour diametros(std::size_t n) {
  Contour c;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = M_PI * static_cast<double>(i) / static_cast<double>(n), x = 100 * std::cos(a),
                 y = 100 * std::sin(a);
    c.push_back(i % 2 ? Point{-x, -y} : Point{x, y});
    c.push_back(i % 2 ? Point{x, y} : Point{-x, -y});
  }
  return c;
}

void refazer_no_limite() {
  std::cout << "\n1b. Reconstrução pelo enrolamento (união do Clipper) perto do limite de " << LIMITE_CRUZAMENTOS
            << "\nforma                pontos   custo_uniao  medir_s  refazer_s  pedacos\n";
  struct Forma {
    const char* nome;
    Contour anel;
  };
  const Forma formas[] = {
      {"estrela 201", estrela(201)},         {"estrela 301", estrela(301)},
      {"sol de 101 pétalas", sol_de_petalas(101, 100, 0.45)}, {"sol de 1000 pétalas", sol_de_petalas(1000, 100, 0.45)},
      {"100 diâmetros", diametros(100)},     {"200 diâmetros", diametros(200)},
      {"400 diâmetros", diametros(400)},
  };
  for (const Forma& f : formas) {
    std::size_t custo = 0;
    const double medir = segundos([&] { custo = custo_da_uniao({&f.anel}, 1u << 30); });
    std::size_t pedacos = 0;
    bool recusado = false;
    const double refazer = segundos([&] {
      try {
        pedacos = pedacos_do_preenchimento(f.anel).size();
      } catch (const ExcessoDeCruzamentos&) {
        recusado = true;
      }
    });
    std::cout << coluna(f.nome, 21) << coluna(std::to_string(f.anel.size()), 9) << coluna(std::to_string(custo), 13)
              << coluna(texto_fixo(medir, 4), 9) << coluna(texto_fixo(refazer, 3), 11)
              << (recusado ? "(recusado)" : std::to_string(pedacos)) << "\n";
  }
}

void passos_no_limite() {
  std::cout << "\n2. Contornos sem cruzamento perto do limite de " << LIMITE_PASSOS << " passos\n"
            << "forma               pontos   passos      medir_s  validar_s  reparar_s  simplificar_s  preparar_s  "
               "preparar_sem_simplificar_s\n";
  const NestingConfig config;
  struct Forma {
    const char* nome;
    Contour (*contorno)(std::size_t);
    std::vector<std::size_t> pontos;
  };
  const Forma formas[] = {
      {"pente inclinado", [](std::size_t n) { return pente_inclinado(n); }, {1000, 2000, 3000, 4000}},
      {"dentes crescentes", [](std::size_t n) { return dentes_crescentes(n); }, {6000, 8000, 10000, 12000}},
      {"horizonte", horizonte, {3000, 4000, 5000, 6000}},
      {"engrenagem", engrenagem, {15000, 20000, 25000, 30000}},
      {"círculo", circulo, {125000, 250000, 500000}},
  };
  for (const Forma& f : formas)
    for (std::size_t n : f.pontos) {
      const Contour anel = f.contorno(n);
      std::uint64_t passos = 0;
      const double medir = segundos([&] { passos = passos_do_contorno({&anel}, std::uint64_t{1} << 60); });
      const Polygon p = raw_polygon(anel);
      const double validar = segundos([&] { GEOSisValid_r(geos_context(), geos_de(p)); });
      const double reparar = segundos([&] { GeosGeom g(GEOSBuffer_r(geos_context(), geos_de(p), 0.0, 8)); });
      const double simplificar = segundos([&] {
        GeosGeom g(GEOSTopologyPreserveSimplify_r(geos_context(), geos_de(p), config.simplificacao_mm));
      });
      // As the nesting prepares a part: simplified, grown by half the kerf and the gap, simplified
      // again at half the tolerance; a tolerance of 0 leaves the outline as drawn.
      auto preparar = [&](double s) {
        const SimplificacaoMedida base = simplificar_medindo(p, s);
        const Polygon inflado = offset_single(base.polygon, config.inflacao_mm() + base.desvio_mm, "miter", 2.0);
        if (s > 0) simplificar_medindo(inflado, s / 2);
      };
      const double preparado = segundos([&] { preparar(config.simplificacao_mm); });
      const double sem_simplificar = segundos([&] { preparar(0.0); });
      std::cout << coluna(f.nome, 20) << coluna(std::to_string(n), 9) << coluna(std::to_string(passos), 12)
                << coluna(texto_fixo(medir, 3), 9) << coluna(texto_fixo(validar, 3), 11) << coluna(texto_fixo(reparar, 3), 11)
                << coluna(texto_fixo(simplificar, 3), 15) << coluna(texto_fixo(preparado, 3), 12)
                << texto_fixo(sem_simplificar, 3)
                << (passos > LIMITE_PASSOS ? "  (recusado)" : "") << "\n";
    }
}

void ler_ou_recusar(const fs::path& pasta) {
  std::cout << "\n3. Ler ou recusar, até o máximo de pontos de um contorno do arquivo de projeto\n"
            << "forma            n        DXF_s(n)  DXF_s(2n)  2n/n   SVG_s(n)  SVG_s(2n)  2n/n   projeto_s(n)  projeto_s(2n)  2n/n   "
               "preparar_s(2n)  desfecho(2n): DXF / SVG / projeto\n";
  struct Forma {
    const char* nome;
    Contour (*contorno)(std::size_t);
  };
  const Forma formas[] = {
      {"estrela", estrela}, {"zigue-zague", zigue_zague}, {"pente inclinado", [](std::size_t n) { return pente_inclinado(n); }},
      {"grade", na_grade},
      {"círculo", circulo}};
  const NestingConfig config;
  for (const Forma& f : formas)
    for (std::size_t n : {1000u, 2000u, 4000u, 8000u, 16000u, 32000u, 64000u, 128000u, 249999u}) {
      double t[3][2];
      std::string desfechos[3];
      double preparar = 0;
      for (int k = 0; k < 2; ++k) {
        const Contour anel = f.contorno(k == 0 ? n : 2 * n);
        const fs::path dxf = pasta / "contorno.dxf", svg = pasta / "contorno.svg", projeto = pasta / "contorno.ravelin";
        gravar_dxf(dxf, anel);
        gravar_svg(svg, anel);
        gravar_projeto(projeto, f.nome, anel);
        t[0][k] = segundos([&] { desfechos[0] = desfecho([&] { return resultado_da_importacao(importar_dxf(dxf)); }); });
        t[1][k] = segundos([&] { desfechos[1] = desfecho([&] { return resultado_da_importacao(importar_svg(svg)); }); });
        std::optional<Project> aberto;
        t[2][k] = segundos([&] {
          desfechos[2] = desfecho([&] {
            aberto = arquivo_projeto::ler(projeto);
            return std::string("aberto");
          });
        });
        // A part kept as stored, refused, is never prepared.
        if (k == 1 && aberto && !aberto->parts.empty() && !aberto->parts.front()->recusa())
          preparar = segundos([&] { inflar_para_nesting(*aberto->parts.front(), config); });
        fs::remove(dxf);
        fs::remove(svg);
        fs::remove(projeto);
      }
      std::cout << coluna(f.nome, 17) << coluna(std::to_string(n), 9);
      for (auto& par : t)
        std::cout << coluna(texto_fixo(par[0], 3), 10) << coluna(texto_fixo(par[1], 3), 11)
                  << coluna(texto_fixo(par[0] > 0 ? par[1] / par[0] : 0, 2), 7);
      std::cout << "  " << coluna(preparar > 0 ? texto_fixo(preparar, 3) : "-", 14) << desfechos[0] << " / "
                << desfechos[1] << " / " << desfechos[2] << "\n";
    }
}

// One polygon element a ring, as a drawing program writes a plate's holes.
void gravar_svg_aneis(const fs::path& caminho, const std::vector<Contour>& aneis) {
  std::ofstream f(caminho, std::ios::binary);
  f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000mm\" "
       "height=\"2000mm\" viewBox=\"-1000 -1000 2000 2000\">\n";
  for (const Contour& anel : aneis) {
    f << "<polygon points=\"";
    for (const Point& p : anel) f << texto_plano(p.x) << "," << texto_plano(p.y) << " ";
    f << "\"/>\n";
  }
  f << "</svg>\n";
}

void desenhos_reais(const fs::path& pasta) {
  std::cout << "\n4. Desenhos reais em n e 2n furos ou pontos: ler (DXF e SVG), preparar, e a simplificação do GEOS, o "
               "seu buffer e o offset do Clipper do mesmo polígono (2n)\n"
            << "forma                  n       ler_s(n)  ler_s(2n)  2n/n   svg_s(n)  svg_s(2n)  2n/n   preparar_s(n)  "
               "preparar_s(2n)  2n/n   simplificar_geos_s  buffer_geos_s  offset_clipper_s  passos(n)    passos(2n)   "
               "furos(2n)  furos_svg(2n)  desfecho(2n)\n";
  struct Forma {
    const char* nome;
    std::function<std::vector<Contour>(std::size_t)> aneis;
    std::size_t n;
  };
  const Forma formas[] = {
      {"rasgos inclinados", [](std::size_t n) { return chapa_de_rasgos_inclinados(n); }, 1000},
      {"tela de rasgos", tela_de_rasgos, 1119},
      {"furos redondos", chapa_de_furos_redondos, 15000},
      {"escada de pixels", [](std::size_t n) { return std::vector<Contour>{escada_de_pixels(n)}; }, 16000},
      {"pente inclinado", [](std::size_t n) { return std::vector<Contour>{pente_inclinado(n)}; }, 5001},
      {"engrenagem", [](std::size_t n) { return std::vector<Contour>{engrenagem(n)}; }, 25000},
      {"sol de pétalas", [](std::size_t n) { return std::vector<Contour>{sol_de_petalas(n)}; }, 101},
  };
  const NestingConfig config;
  for (const Forma& f : formas) {
    double ler[2] = {0, 0}, ler_svg[2] = {0, 0}, preparar[2] = {0, 0}, simplificar = 0, buffer = 0, offset = 0;
    std::uint64_t passos[2] = {0, 0};
    std::size_t furos = 0, furos_svg = 0;
    std::string desfecho_2n;
    for (int k = 0; k < 2; ++k) {
      const std::vector<Contour> aneis = f.aneis(k == 0 ? f.n : 2 * f.n);
      std::vector<const Contour*> ponteiros;
      for (const Contour& a : aneis) ponteiros.push_back(&a);
      passos[k] = passos_do_contorno(ponteiros, std::uint64_t{1} << 60, config.simplificacao_mm);
      const fs::path dxf = pasta / "desenho.dxf";
      bench::gravar_dxf_aneis(dxf, aneis);
      ImportResult r;
      ler[k] = segundos([&] { r = importar_dxf(dxf); });
      fs::remove(dxf);
      const fs::path svg = pasta / "desenho.svg";
      gravar_svg_aneis(svg, aneis);
      ImportResult rs;
      ler_svg[k] = segundos([&] { rs = importar_svg(svg); });
      fs::remove(svg);
      if (k == 1 && !rs.parts.empty()) furos_svg = rs.parts.front()->geometry().holes().size();
      if (!r.parts.empty()) preparar[k] = segundos([&] { inflar_para_nesting(*r.parts.front(), config); });
      if (k == 0) continue;
      desfecho_2n = resultado_da_importacao(r);
      for (const std::string& a : r.avisos)
        if (a.find("foi lida sem") != std::string::npos) desfecho_2n += ", sem furos";
      if (!r.parts.empty()) furos = r.parts.front()->geometry().holes().size();
      // The kernel's own work on the polygon as drawn, whether the reader took it or not.
      const Polygon p = raw_polygon(aneis[0], std::vector<Contour>(aneis.begin() + 1, aneis.end()));
      simplificar = segundos([&] {
        GeosGeom g(GEOSTopologyPreserveSimplify_r(geos_context(), geos_de(p), config.simplificacao_mm));
      });
      buffer = segundos([&] {
        GeosGeom g(GEOSBufferWithStyle_r(geos_context(), geos_de(p), config.inflacao_mm() + 0.05, 8,
                                         GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 2.0));
      });
      offset = segundos([&] { offset_single(p, config.inflacao_mm() + 0.05, "miter", 2.0); });
    }
    auto razao = [](const double (&t)[2]) { return texto_fixo(t[0] > 0 ? t[1] / t[0] : 0, 2); };
    std::cout << coluna(f.nome, 23) << coluna(std::to_string(f.n), 8) << coluna(texto_fixo(ler[0], 3), 10)
              << coluna(texto_fixo(ler[1], 3), 11) << coluna(razao(ler), 7) << coluna(texto_fixo(ler_svg[0], 3), 10)
              << coluna(texto_fixo(ler_svg[1], 3), 11) << coluna(razao(ler_svg), 7) << coluna(texto_fixo(preparar[0], 3), 15)
              << coluna(texto_fixo(preparar[1], 3), 16) << coluna(razao(preparar), 7)
              << coluna(texto_fixo(simplificar, 3), 20) << coluna(texto_fixo(buffer, 3), 15)
              << coluna(texto_fixo(offset, 3), 18) << coluna(std::to_string(passos[0]), 13)
              << coluna(std::to_string(passos[1]), 13) << coluna(std::to_string(furos), 11)
              << coluna(std::to_string(furos_svg), 15) << desfecho_2n << "\n";
  }
}


// A plate of 1500 mm with `n` holes in rows: crosses of 12 points, or pairs of slots 0.1 mm
// apart (each pair simplified together); neither strictly convex, both simplified by GEOS.
std::vector<Contour> chapa_de_cruzes(std::size_t n, bool aos_pares) {
  std::vector<Contour> aneis{{{0, 0}, {1500, 0}, {1500, 1500}, {0, 1500}}};
  const auto lado = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
  const double passo = 1480.0 / static_cast<double>(lado), r = passo / 3, e = r / 3;
  for (std::size_t i = 0; i < n; ++i) {
    const double cx = 10 + passo * (static_cast<double>(i % lado) + 0.5), cy = 10 + passo * (static_cast<double>(i / lado) + 0.5);
    if (aos_pares) {
      aneis.push_back({{cx - r, cy - r}, {cx - 0.05, cy - r}, {cx - 0.05, cy + r}, {cx - r, cy + r}, {cx - r, cy}});
      aneis.push_back({{cx + 0.05, cy - r}, {cx + r, cy - r}, {cx + r, cy + r}, {cx + 0.05, cy + r}, {cx + 0.05, cy}});
      ++i;
      continue;
    }
    aneis.push_back({{cx - e, cy - r}, {cx + e, cy - r}, {cx + e, cy - e}, {cx + r, cy - e}, {cx + r, cy + e}, {cx + e, cy + e},
                     {cx + e, cy + r}, {cx - e, cy + r}, {cx - e, cy + e}, {cx - r, cy + e}, {cx - r, cy - e}, {cx - e, cy - e}});
  }
  return aneis;
}

// One run each, the measure's terms beside what each kernel step really takes: the figures
// the weights of the steps and their limit come from. The check of an outline read is the
// kernel's (ring by ring where the rings lie apart, else GEOS's of the whole), twice: as read,
// and moved to the origin as the part. Its preparation for nesting is inflar_para_nesting.
// The tool path's offset of the whole outline is shown beside them, outside the measure.
void calibrar(const std::vector<std::string>& so) {
  std::cout << "\n5. Calibração: os termos da medida e o tempo real de cada passo do núcleo (uma vez)\n"
            << "forma                      n       pontos   caixas      entre_grupos  alturas      distancias  secoes    "
               "aneis   convexos  pontos_convexos  pares_aneis  pontos_do_todo  passos       medir_s  validar_s  "
               "preparar_s  conferir_e_preparar_s  milhoes_de_passos_por_s  offset_do_corte_s\n";
  struct Forma {
    const char* nome;
    std::function<std::vector<Contour>(std::size_t)> aneis;
    std::vector<std::size_t> ns;
  };
  // A hole that touches the plate leaves the check to GEOS, which compares every slot with
  // every other.
  auto com_um_que_toca = [](std::vector<Contour> aneis) {
    aneis.push_back({{5, 0}, {7, 3}, {3, 3}});
    return aneis;
  };
  const Forma formas[] = {
      {"rasgos inclinados", [](std::size_t n) { return chapa_de_rasgos_inclinados(n); }, {250, 500, 1000, 2000}},
      {"rasgos e um furo que toca", [&](std::size_t n) { return com_um_que_toca(chapa_de_rasgos_inclinados(n)); }, {250, 500, 1000, 2000}},
      {"tela de rasgos", tela_de_rasgos, {1119, 2238}},
      {"furos redondos", chapa_de_furos_redondos, {7500, 15000, 30000}},
      {"furos e um que toca", [&](std::size_t n) { return com_um_que_toca(chapa_de_furos_redondos(n)); }, {15000, 30000}},
      {"pegboard", [](std::size_t n) { return pegboard(static_cast<int>(n), static_cast<int>(n)); }, {100, 150}},
      {"furos em cruz", [](std::size_t n) { return chapa_de_cruzes(n, false); }, {5000, 10000, 20000}},
      {"furos aos pares", [](std::size_t n) { return chapa_de_cruzes(n, true); }, {10000, 20000, 40000}},
      {"escada de pixels", [](std::size_t n) { return std::vector<Contour>{escada_de_pixels(n)}; }, {32000, 64000}},
      {"pente inclinado", [](std::size_t n) { return std::vector<Contour>{pente_inclinado(n)}; }, {2500, 5001, 10002}},
      {"engrenagem", [](std::size_t n) { return std::vector<Contour>{engrenagem(n)}; }, {25000, 50000, 100000}},
      {"sol de pétalas", [](std::size_t n) { return std::vector<Contour>{sol_de_petalas(n)}; }, {101, 202}},
      {"dentes crescentes", [](std::size_t n) { return std::vector<Contour>{dentes_crescentes(n)}; }, {4000, 8000, 20000}},
      {"horizonte", [](std::size_t n) { return std::vector<Contour>{horizonte(n)}; }, {3000, 6000, 12000}},
      {"círculo", [](std::size_t n) { return std::vector<Contour>{circulo(n)}; }, {100000, 250000}},
  };
  const NestingConfig config;
  auto uma_vez = [](const std::function<void()>& f) {
    const auto inicio = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  };
  for (const Forma& f : formas) {
    if (!so.empty() && std::find(so.begin(), so.end(), f.nome) == so.end()) continue;
    for (std::size_t n : f.ns) {
      const std::vector<Contour> aneis = f.aneis(n);
      std::vector<const Contour*> ponteiros;
      std::size_t pontos = 0;
      for (const Contour& a : aneis) ponteiros.push_back(&a), pontos += a.size();
      PassosDoContorno passos;
      const double medir = uma_vez([&] { passos = medir_passos(ponteiros, std::uint64_t{1} << 60, config.simplificacao_mm); });
      const Polygon p = raw_polygon(aneis[0], std::vector<Contour>(aneis.begin() + 1, aneis.end()));
      bool valido = true;
      const double validar = uma_vez([&] { valido = is_valid(p); });
      // The part as the reader leaves it (repaired where it crossed itself), unmeasured.
      const PartPtr peca = Part::como_gravada({.nome = f.nome, .geometry = valido ? p : sanitize(p), .quantidade = 1}, nullptr);
      const double preparar = uma_vez([&] { inflar_para_nesting(*peca, config); });
      const double cortar = uma_vez([&] { offset_de_corte(peca->geometry(), config.kerf_mm / 2, config.kerf_mm); });
      const double todo = 2 * validar + preparar;
      std::cout << coluna(f.nome, 27) << coluna(std::to_string(n), 8) << coluna(std::to_string(pontos), 9)
                << coluna(std::to_string(passos.caixas), 12) << coluna(std::to_string(passos.caixas_entre_grupos), 14)
                << coluna(std::to_string(passos.alturas), 13) << coluna(std::to_string(passos.distancias), 12)
                << coluna(std::to_string(passos.secoes), 10) << coluna(std::to_string(passos.aneis), 8)
                << coluna(std::to_string(passos.aneis_convexos), 10) << coluna(std::to_string(passos.pontos_convexos), 17)
                << coluna(std::to_string(passos.pares_de_aneis), 13) << coluna(std::to_string(passos.pontos_do_todo), 16)
                << coluna(std::to_string(passos.total()), 13) << coluna(texto_fixo(medir, 3), 9)
                << coluna(texto_fixo(validar, 3), 11) << coluna(texto_fixo(preparar, 3), 12)
                << coluna(texto_fixo(todo, 3), 23)
                << coluna(texto_fixo(todo > 0 ? static_cast<double>(passos.total()) / todo / 1e6 : 0.0, 1), 25)
                << texto_fixo(cortar, 3) << "\n";
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path pasta = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "ravelin_bench_cruzamentos";
  fs::create_directories(pasta);
  std::cout << std::unitbuf;  // each row as soon as it is measured
  if (argc > 2 && std::string(argv[2]) == "calibrar") {  // the fifth table alone, of the shapes named after it
    calibrar(std::vector<std::string>(argv + 3, argv + argc));
    return 0;
  }
  if (argc > 2 && std::string(argv[2]) == "ler") {  // the third table alone
    ler_ou_recusar(pasta);
    return 0;
  }
  if (argc > 2 && std::string(argv[2]) == "reais") {  // the fourth table alone
    desenhos_reais(pasta);
    return 0;
  }
  if (argc > 2 && std::string(argv[2]) == "refazer") {  // the rebuild's table alone
    refazer_no_limite();
    return 0;
  }
  estrelas_no_limite();
  refazer_no_limite();
  passos_no_limite();
  ler_ou_recusar(pasta);
  desenhos_reais(pasta);
  calibrar({});
  return 0;
}
