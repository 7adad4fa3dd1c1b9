// Plain runner: what holds each part to the sheet once every pass of the sheet is cut, on
// engine plans where neighbours share grooves. Two steps, so that two builds write programs
// for the very same plans:
//   abas_na_chapa aninhar PASTA [--seconds S]   nests every case for each cutter, PASTA/CASO/plano.json
//   abas_na_chapa escrever PASTA [--todos]      writes each plan's programs, LINUXCNC alone or
//                                                every router dialect, and programas.json
// then bench/abas_na_chapa.py PASTA measures them on the material every pass leaves.
// Cases: tiling sets (25 rectangles that tile a 1000 x 500 sheet, cut from a seeded guillotine
// split, 3 of each, on 1000 x 500 sheets), a workshop drawing read from DXF (a plate with
// rounded corners and two round holes, an arc segment, an ellipse drawn as a spline and a
// 3 x 200 strip) and a frame whose 200 x 120 window the engine fills with a part. Cutters 3.175
// and 12.7 mm under software compensation, 6 mm under the controller's (G41); 8 mm tabs,
// 1 mm thick, automatic count, on an 18 mm sheet.
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "conferencia_do_corte.h"
#include "core/numeros.h"
#include "core/random.h"
#include "importers/dxf_importer.h"

namespace {

using namespace ravelin;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr double PONTE_MM = 8.0;
constexpr double ESPESSURA_MM = 18.0;

[[noreturn]] void falhar(const std::string& texto) {
  std::fprintf(stderr, "abas_na_chapa: %s\n", texto.c_str());
  std::exit(2);
}

struct Caso {
  std::string nome;
  std::vector<PartPtr> parts;
  double largura, altura;
  int chapas;
};

// 25 rectangles that tile the sheet: the largest piece split across its longer side, between
// 30 and 70 % of it, until there are 25; three of each.
Caso ladrilhos(int semente) {
  struct R {
    double w, h;
  };
  std::vector<R> pecas{{1000, 500}};
  GeradorAleatorio rng(semente);
  while (pecas.size() < 25) {
    std::size_t k = 0;
    for (std::size_t i = 1; i < pecas.size(); ++i)
      if (pecas[i].w * pecas[i].h > pecas[k].w * pecas[k].h) k = i;
    const R r = pecas[k];
    const double f = std::round(rng.uniforme(0.3, 0.7) * 100) / 100;
    if (r.w >= r.h) {
      pecas[k] = {std::round(r.w * f), r.h};
      pecas.push_back({r.w - std::round(r.w * f), r.h});
    } else {
      pecas[k] = {r.w, std::round(r.h * f)};
      pecas.push_back({r.w, r.h - std::round(r.h * f)});
    }
  }
  Caso c{"tiling_" + std::to_string(semente), {}, 1000, 500, 8};
  for (std::size_t i = 0; i < pecas.size(); ++i)
    c.parts.push_back(Part::retangular("T" + std::to_string(i + 1), pecas[i].w, pecas[i].h, {.quantidade = 3}));
  return c;
}

std::string dxf_da_oficina() {
  std::string t = "0\nSECTION\n2\nENTITIES\n";
  const auto par = [&](int codigo, const std::string& v) { t += std::to_string(codigo) + "\n" + v + "\n"; };
  const auto num = [&](int codigo, double v) { par(codigo, texto_plano(v)); };
  const auto polilinha = [&](const std::vector<std::array<double, 3>>& v) {
    par(0, "LWPOLYLINE");
    par(8, "0");
    par(90, std::to_string(v.size()));
    par(70, "1");
    for (const auto& [x, y, b] : v) {
      num(10, x);
      num(20, y);
      if (b != 0.0) num(42, b);
    }
  };
  // The plate: 220 x 140, corners of radius 20, two holes of 30.
  const double q = std::tan(std::numbers::pi / 8);
  polilinha({{20, 0, 0}, {200, 0, q}, {220, 20, 0}, {220, 120, q}, {200, 140, 0}, {20, 140, q}, {0, 120, 0}, {0, 20, q}});
  for (double cx : {50.0, 170.0}) {
    par(0, "CIRCLE");
    par(8, "0");
    num(10, cx);
    num(20, 70);
    num(40, 15);
  }
  // The arc segment: radii 150 and 200 over 60 degrees.
  const double s = std::tan(std::numbers::pi / 12), c60 = 0.5, s60 = std::sqrt(3.0) / 2;
  polilinha({{300 + 150, 0, 0}, {300 + 200, 0, s}, {300 + 200 * c60, 200 * s60, 0}, {300 + 150 * c60, 150 * s60, -s}});
  // The ellipse as the rational quadratic spline a drawing program writes: 85 x 53.08 semi-axes.
  const double a = 85, b = 53.08, w = std::sqrt(0.5), cx = 700, cy = 100;
  par(0, "SPLINE");
  par(8, "0");
  par(70, "13");
  par(71, "2");
  par(72, "12");
  par(73, "9");
  for (double k : {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}) num(40, k);
  const double px[] = {a, a, 0, -a, -a, -a, 0, a, a}, py[] = {0, b, b, b, 0, -b, -b, -b, 0};
  for (int i = 0; i < 9; ++i) {
    num(10, cx + px[i]);
    num(20, cy + py[i]);
    num(30, 0);
    num(41, i % 2 ? w : 1.0);
  }
  // The strip.
  polilinha({{900, 0, 0}, {903, 0, 0}, {903, 200, 0}, {900, 200, 0}});
  return t + "0\nENDSEC\n0\nEOF\n";
}

Caso oficina(const fs::path& pasta) {
  const fs::path arquivo = pasta / "oficina.dxf";
  std::ofstream(arquivo) << dxf_da_oficina();
  const ImportResult r = importar_dxf(arquivo);
  Caso c{"oficina", {}, 1220, 610, 4};
  for (const PartPtr& p : r.parts) {
    const double area = ravelin::area(p->geometry());
    const auto [nome, quantidade] = area < 1000    ? std::pair{"Tira", 4}
                                   : area < 10000  ? std::pair{"Arco", 4}
                                   : area < 20000  ? std::pair{"Elipse", 3}
                                                   : std::pair{"Suporte", 3};
    c.parts.push_back(p->copy([&](PartCampos& f) {
      f.nome = nome;
      f.quantidade = quantidade;
      f.rotacao_permitida = RotationPolicy::QUARTER;
    }));
  }
  if (c.parts.size() != 4) falhar("o desenho da oficina deu " + std::to_string(c.parts.size()) + " peças, não 4");
  return c;
}

// A frame whose window holds a part: the sheet holds the frame alone, so the engine places the
// part in its window.
Caso moldura() {
  const Contour janela{{50, 50}, {250, 50}, {250, 170}, {50, 170}};
  Caso c{"moldura", {}, 330, 250, 1};
  c.parts.push_back(Part::criar({.nome = "Moldura", .geometry = make_polygon({{0, 0}, {300, 0}, {300, 220}, {0, 220}}, {janela})}));
  c.parts.push_back(Part::retangular("Miolo", 148, 80));
  return c;
}

std::vector<bench::Corte> cortes() {
  return {{ProcessType::ROUTER_CNC, 3.175, KerfCompensationMode::SOFTWARE},
          {ProcessType::ROUTER_CNC, 12.7, KerfCompensationMode::SOFTWARE},
          {ProcessType::ROUTER_CNC, 6.0, KerfCompensationMode::MAQUINA}};
}

MachiningConfig usinagem(const bench::Corte& corte) {
  MachiningConfigCampos u;
  u.tool = Tool(ToolCampos{.nome = "Fresa", .diametro_mm = corte.kerf_mm});
  u.abas = TabConfig(TabConfigCampos{.ativas = true, .comprimento_mm = PONTE_MM, .espessura_mm = 1.0});
  return MachiningConfig(u);
}

ordered_json anel(const Contour& a) {
  ordered_json out = ordered_json::array();
  for (const Point& p : a) out.push_back({p.x, p.y});
  return out;
}

Contour anel_de(const ordered_json& j) {
  Contour c;
  for (const ordered_json& v : j) c.push_back({v[0].get<double>(), v[1].get<double>()});
  return c;
}

int aninhar(const fs::path& saida, double segundos) {
  fs::create_directories(saida);
  std::vector<Caso> casos{ladrilhos(22), ladrilhos(5), oficina(saida), moldura()};
  for (const Caso& caso : casos)
    for (const bench::Corte& corte : cortes()) {
      const std::string nome = caso.nome + "_" + corte.nome();
      Project p;
      p.nome = nome;
      p.parts = caso.parts;
      p.sheets = {Sheet::criar({.largura_mm = caso.largura, .altura_mm = caso.altura, .espessura_mm = ESPESSURA_MM,
                                .quantidade = caso.chapas})};
      p.config = NestingConfig({.qualidade = NestingQuality::EQUILIBRADA, .tempo_limite_s = segundos});
      const NestingResult r = bench::aninhar(p, corte);
      ordered_json chapas = ordered_json::array();
      for (const Layout& l : r.layouts) {
        ordered_json pecas = ordered_json::array();
        for (const Placement& pl : l.placements) {
          const Polygon g = pl.geometry();
          ordered_json furos = ordered_json::array();
          for (const Contour& f : g.holes()) furos.push_back(anel(f));
          pecas.push_back({{"nome", pl.part->nome}, {"instancia", pl.instancia}, {"exterior", anel(g.exterior())},
                           {"furos", furos}});
        }
        chapas.push_back({{"numero", l.numero}, {"pecas", pecas}});
      }
      const ordered_json plano{{"nome", nome},
                               {"kerf_mm", corte.kerf_mm},
                               {"compensacao", std::string(valor(corte.compensacao))},
                               {"ponte_mm", PONTE_MM},
                               {"largura", caso.largura},
                               {"altura", caso.altura},
                               {"espessura", ESPESSURA_MM},
                               {"nao_colocadas", static_cast<int>(r.nao_posicionadas.size())},
                               {"chapas", chapas}};
      fs::create_directories(saida / nome);
      std::ofstream(saida / nome / "plano.json") << plano.dump(1) << '\n';
      std::printf("caso=%s chapas=%d colocadas=%d nao_colocadas=%d\n", nome.c_str(), r.chapas_usadas(),
                  r.total_pecas_posicionadas(), static_cast<int>(r.nao_posicionadas.size()));
      std::fflush(stdout);
    }
  return 0;
}

bench::Corte corte_do_plano(const ordered_json& plano) {
  for (const bench::Corte& c : cortes())
    if (plano["nome"].get<std::string>().ends_with(c.nome())) return c;
  falhar("corte desconhecido em " + plano["nome"].get<std::string>());
}

int escrever(const fs::path& saida, bool todos) {
  registrar_exportadores();
  for (const fs::directory_entry& d : fs::directory_iterator(saida)) {
    if (!fs::exists(d.path() / "plano.json")) continue;
    std::ifstream f(d.path() / "plano.json");
    const ordered_json plano = ordered_json::parse(f, nullptr, false);
    if (plano.is_discarded()) falhar("não foi possível ler " + (d.path() / "plano.json").string());
    const bench::Corte corte = corte_do_plano(plano);
    const SheetPtr sheet = Sheet::criar({.largura_mm = plano["largura"].get<double>(),
                                         .altura_mm = plano["altura"].get<double>(),
                                         .espessura_mm = plano["espessura"].get<double>()});
    std::vector<Layout> layouts;
    for (const ordered_json& ch : plano["chapas"]) {
      Layout l{.sheet = sheet, .numero = ch["numero"].get<int>()};
      for (const ordered_json& pc : ch["pecas"]) {
        std::vector<Contour> furos;
        for (const ordered_json& fu : pc["furos"]) furos.push_back(anel_de(fu));
        const Polygon g = make_polygon(anel_de(pc["exterior"]), furos);
        const Bounds b = bounds(g);
        l.placements.emplace_back(Part::criar({.nome = pc["nome"].get<std::string>(), .geometry = g}), b.minx, b.miny,
                                  0.0, pc["instancia"].get<int>());
      }
      layouts.push_back(std::move(l));
    }
    const NestingConfig config({.kerf_mm = corte.kerf_mm, .compensacao_kerf = corte.compensacao});
    const OpcoesToolpath opcoes{.usinagem = usinagem(corte)};
    const double topo = opcoes.usinagem->z_topo_da_aba(plano["espessura"].get<double>());
    ordered_json programas = ordered_json::array();
    const std::vector<std::string> dialetos =
        todos ? bench::dialetos_do_processo(ProcessType::ROUTER_CNC) : std::vector<std::string>{"LINUXCNC"};
    for (const std::string& dialeto : dialetos) {
      const MachinePtr m = bench::maquina_de(dialeto, corte);
      const auto pp = get_post_processor(std::string_view(dialeto));
      fs::create_directories(d.path() / dialeto);
      for (const Layout& l : layouts) {
        const std::string arquivo = dialeto + "/chapa_" + std::to_string(l.numero) + ".nc";
        std::ofstream(d.path() / arquivo, std::ios::binary) << pp->generate(l, *m, &config, opcoes);
        programas.push_back({{"dialeto", dialeto},
                             {"chapa", l.numero},
                             {"arquivo", arquivo},
                             {"compensa_controlador",
                              pp->compensacao_pelo_controlador && corte.compensacao == KerfCompensationMode::MAQUINA},
                             {"topo_da_aba", topo}});
      }
    }
    std::ofstream(d.path() / "programas.json") << programas.dump(1) << '\n';
    std::printf("caso=%s programas=%d\n", plano["nome"].get<std::string>().c_str(), static_cast<int>(programas.size()));
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) falhar("uso: abas_na_chapa aninhar|escrever PASTA [--seconds S] [--todos]");
  const std::string passo = argv[1];
  const fs::path pasta = argv[2];
  double segundos = 10.0;
  bool todos = false;
  for (int i = 3; i < argc; ++i) {
    const std::string opcao = argv[i];
    if (opcao == "--todos") {
      todos = true;
    } else if (opcao == "--seconds" && i + 1 < argc) {
      const auto s = ler_numero(argv[++i]);
      if (!s || !(*s > 0)) falhar("--seconds precisa de um número positivo");
      segundos = *s;
    } else {
      falhar("opção desconhecida: " + opcao);
    }
  }
  if (passo == "aninhar") return aninhar(pasta, segundos);
  if (passo == "escrever") return escrever(pasta, todos);
  falhar("passo desconhecido: " + passo);
}
