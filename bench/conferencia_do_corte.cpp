// Plain runner: the plans a workshop cuts, checked by a program that knows nothing of ours.
//   conferencia_do_corte PASTA [--seconds S] [--dados PASTA_NESTING] [--so NOME]
//   conferencia_do_corte --contar-leads CASO.json
// jakobs1, swim and shirts (parts with holes, turned freely) and a cabinet list are nested
// through the nesting service for router cutters of 3.175, 6, 8 and 12.7 mm, plasma at 1.5 and
// laser at 0.3, under software and controller compensation, and each plan is written in every
// dialect of its process under PASTA/CASO/. Then scripts/conferir_programas.py measures every
// case; its lines and its exit status are this runner's. A refused export is a fault.
// --so runs the cases whose name contains the text. --contar-leads prints how many contours of
// a written plan get leads, cut by plasma at 1.5 in each compensation mode, and how many of
// those leads come nearer another part than the mode allows (the same plan, so two builds can
// be compared).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "conferencia_do_corte.h"
#include "core/distancia_2d.h"
#include "core/numeros.h"
#include "exporters/toolpath_geracao.h"

namespace {

using namespace ravelin;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

[[noreturn]] void falhar(const std::string& texto) {
  std::fprintf(stderr, "conferencia_do_corte: %s\n", texto.c_str());
  std::exit(2);
}

// A hole where the part has room for one: round in one part, square in the next (a square
// window can hold a smaller part), a quarter of the room in from every side.
Polygon com_furo(const Polygon& g, bool quadrado) {
  const Point c = representative_point(g);
  const double folga = boundary_distance(g, c);
  const double r = 0.5 * folga;
  if (r < 8.0) return g;
  Contour furo;
  if (quadrado) {
    const double s = r / std::sqrt(2.0);
    furo = {{c.x - s, c.y - s}, {c.x + s, c.y - s}, {c.x + s, c.y + s}, {c.x - s, c.y + s}};
  } else {
    for (int i = 0; i < 32; ++i) furo.push_back({c.x + r * std::cos(i * M_PI / 16), c.y + r * std::sin(i * M_PI / 16)});
  }
  return make_polygon(g.exterior(), {furo});
}

// A strip-packing set as parts at the scale given, each turned freely and with its hole.
std::vector<PartPtr> pecas_do_conjunto(const fs::path& arquivo, double escala) {
  std::ifstream f(arquivo);
  if (!f) falhar("não foi possível ler " + arquivo.string());
  const ordered_json j = ordered_json::parse(f, nullptr, false);
  if (j.is_discarded() || !j.contains("items")) falhar(arquivo.string() + " não é um conjunto de peças");
  std::vector<PartPtr> parts;
  int k = 0;
  for (const ordered_json& it : j["items"]) {
    Contour anel;
    for (const ordered_json& v : it["shape"]["data"]) anel.push_back({v[0].get<double>() * escala, v[1].get<double>() * escala});
    const Polygon g = Part::criar({.nome = "p", .geometry = make_polygon(anel)})->geometry();
    parts.push_back(Part::criar({.nome = "Peça " + std::to_string(++k),
                                 .geometry = com_furo(g, k % 2 == 0),
                                 .quantidade = it["demand"].get<int>(),
                                 .rotacao_permitida = RotationPolicy::FREE}));
  }
  return parts;
}

std::vector<PartPtr> armario() {
  const auto r = [](const char* nome, double w, double h, int q) {
    return Part::retangular(nome, w, h, {.quantidade = q});
  };
  return {r("Lateral", 720, 560, 4), r("Base", 764, 560, 2), r("Tampo", 800, 580, 2), r("Prateleira", 762, 540, 4),
          r("Porta", 716, 396, 4), r("Fundo", 760, 716, 2), r("Gaveta frente", 396, 180, 6), r("Gaveta lado", 500, 150, 12)};
}

SheetPtr chapa_para(const bench::Corte& c) {
  const double espessura = c.fresa() ? 18.0 : c.processo == ProcessType::PLASMA ? 6.0 : 3.0;
  const MaterialPtr m = std::make_shared<Material>(Material{.nome = c.fresa() ? "MDF" : "Aço"});
  return Sheet::criar({.largura_mm = 2440, .altura_mm = 1220, .espessura_mm = espessura, .material = m, .quantidade = 20});
}

// The placed nominal outlines of a written case, each a part of its own placed where it lies.
Layout layout_do_caso(const ordered_json& chapa, const SheetPtr& sheet) {
  Layout l{.sheet = sheet, .numero = chapa["numero"].get<int>()};
  for (const ordered_json& p : chapa["pecas"]) {
    const auto anel = [](const ordered_json& a) {
      Contour c;
      for (const ordered_json& v : a) c.push_back({v[0].get<double>(), v[1].get<double>()});
      return c;
    };
    std::vector<Contour> furos;
    for (const ordered_json& f : p["furos"]) furos.push_back(anel(f));
    const Polygon g = make_polygon(anel(p["exterior"]), furos);
    const Bounds b = bounds(g);
    l.placements.push_back(Placement(Part::criar({.nome = p["nome"].get<std::string>(), .geometry = g}), b.minx, b.miny));
  }
  return l;
}

// The least distance from a lead's stretches to the placed outlines of every other part.
double folga_do_lead(const CutContour& c, const Layout& layout) {
  std::vector<std::pair<Point, Point>> trechos;
  const auto& q = c.pontos;
  const auto ponto = [&](std::size_t k) { return Point{q[k].x, q[k].y}; };
  for (std::size_t k = 0; k < static_cast<std::size_t>(std::max(0, c.inicio_perfil)); ++k)
    trechos.emplace_back(ponto(k), ponto(k + 1));
  for (std::size_t k = q.size() - 1 - static_cast<std::size_t>(c.pontos_lead_out); k + 1 < q.size(); ++k)
    trechos.emplace_back(ponto(k), ponto(k + 1));
  double folga = INFINITY;
  for (std::size_t i = 0; i < layout.placements.size(); ++i) {
    if (static_cast<int>(i) == c.colocacao) continue;
    const Polygon g = layout.placements[i].geometry();
    std::vector<Contour> aneis{g.exterior()};
    for (const Contour& f : g.holes()) aneis.push_back(f);
    for (const auto& [a, b] : trechos) {
      if (contains_point(g, a) || contains_point(g, b)) return 0.0;
      for (const Contour& anel : aneis)
        for (std::size_t k = 0; k < anel.size(); ++k)
          folga = std::min(folga, distancia_entre_segmentos(a, b, anel[k], anel[(k + 1) % anel.size()]));
    }
  }
  return folga;
}

// Leads counted, and those whose programmed path comes nearer another part than the mode
// allows: half the kerf where the path is the beam's centre, the whole kerf where the
// controller still moves it half a kerf aside.
int contar_leads(const fs::path& arquivo) {
  std::ifstream f(arquivo);
  const ordered_json caso = ordered_json::parse(f, nullptr, false);
  if (caso.is_discarded()) falhar("não foi possível ler " + arquivo.string());
  const bench::Corte plasma{ProcessType::PLASMA, 1.5};
  for (KerfCompensationMode modo :
       {KerfCompensationMode::SOFTWARE, KerfCompensationMode::MAQUINA, KerfCompensationMode::NENHUMA}) {
    const MachinePtr m = bench::maquina_de("PLASMA_GENERICO", plasma);
    const NestingConfig config({.kerf_mm = 1.5, .compensacao_kerf = modo});
    const double exigida = (modo == KerfCompensationMode::MAQUINA ? 1.0 : 0.5) * plasma.kerf_mm - 0.01;
    int contornos = 0, com_lead = 0, perto = 0;
    double menor = INFINITY;
    for (const ordered_json& chapa : caso["chapas"]) {
      const Layout layout = layout_do_caso(chapa, chapa_para(plasma));
      const ToolPath tp = gerar_toolpath(layout, m.get(), &config, {});
      for (const CutContour& c : tp.contornos) {
        ++contornos;
        if (!c.tem_lead_in() && !c.tem_lead_out()) continue;
        ++com_lead;
        const double folga = folga_do_lead(c, layout);
        menor = std::min(menor, folga);
        perto += folga < exigida;
      }
    }
    std::printf("caso=%s compensacao=%s contornos=%d com_lead=%d leads_perto_de_outra_peca=%d menor_folga_do_lead=%.4f\n",
                caso["nome"].get<std::string>().c_str(), std::string(valor(modo)).c_str(), contornos, com_lead, perto,
                menor);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--contar-leads") return contar_leads(argv[2]);
  if (argc < 2) falhar("uso: conferencia_do_corte PASTA [--seconds S] [--dados PASTA] [--so NOME]");
  const fs::path saida = argv[1];
  double segundos = 20.0;
  fs::path dados = fs::path(RAVELIN_BENCH_DATA) / "nesting";
  std::string so;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string opcao = argv[i], v = argv[i + 1];
    if (opcao == "--seconds") {
      const auto s = ler_numero(v);
      if (!s || !(*s > 0)) falhar("--seconds precisa de um número positivo");
      segundos = *s;
    } else if (opcao == "--dados") {
      dados = v;
    } else if (opcao == "--so") {
      so = v;
    } else {
      falhar("opção desconhecida: " + opcao);
    }
  }
  struct Conjunto {
    std::string nome;
    std::vector<PartPtr> parts;
  };
  const std::vector<Conjunto> conjuntos{{"jakobs1", pecas_do_conjunto(dados / "jakobs1.json", 40.0)},
                                        {"swim", pecas_do_conjunto(dados / "swim.json", 0.25)},
                                        {"shirts", pecas_do_conjunto(dados / "shirts.json", 40.0)},
                                        {"armario", armario()}};
  std::vector<bench::Corte> cortes;
  for (KerfCompensationMode modo : {KerfCompensationMode::SOFTWARE, KerfCompensationMode::MAQUINA}) {
    for (double d : {3.175, 6.0, 8.0, 12.7}) cortes.push_back({ProcessType::ROUTER_CNC, d, modo});
    cortes.push_back({ProcessType::PLASMA, 1.5, modo});
    cortes.push_back({ProcessType::LASER, 0.3, modo});
  }
  std::vector<std::string> pastas;
  int recusas = 0;
  for (const Conjunto& conjunto : conjuntos)
    for (const bench::Corte& corte : cortes) {
      const std::string nome = conjunto.nome + "_" + corte.nome();
      if (!so.empty() && nome.find(so) == std::string::npos) continue;
      Project p;
      p.nome = nome;
      p.parts = conjunto.parts;
      p.sheets = {chapa_para(corte)};
      p.config = NestingConfig({.qualidade = NestingQuality::EQUILIBRADA, .tempo_limite_s = segundos});
      const NestingResult r = bench::aninhar(p, corte);
      std::printf("caso=%s chapas=%d colocadas=%d nao_colocadas=%d kerf_nesting=%s\n", nome.c_str(), r.chapas_usadas(),
                  r.total_pecas_posicionadas(), static_cast<int>(r.nao_posicionadas.size()),
                  texto_plano(r.config->kerf_mm).c_str());
      for (const bench::Escrita& e : bench::escrever_caso(saida / nome, nome, p, corte))
        if (!e.recusa.empty()) {
          ++recusas;
          std::printf("  RECUSA %s: %s\n", e.dialeto.c_str(), e.recusa.c_str());
        }
      std::fflush(stdout);
      pastas.push_back((saida / nome).string());
    }
  std::vector<std::string> conferir{"/usr/bin/python3", RAVELIN_SOURCE_ROOT "/scripts/conferir_programas.py"};
  conferir.insert(conferir.end(), pastas.begin(), pastas.end());
  const int status = bench::rodar(conferir);
  std::printf("recusas=%d conferencia=%d\n", recusas, status);
  return recusas == 0 && status == 0 ? 0 : 1;
}
