// Opening a project file at each of the reader's limits alone (and at the counts of JSON
// values and object members the writer cannot reach, built by hand), each in a process of its
// own so that its peak memory is its own; three runs each, the median printed; and a workshop's
// project of 2 000 drawn parts with holes. Given an earlier version's build of this program,
// each file is also opened by it, side by side. Pin it to two cores:
// taskset -c 0,1 abrir_projeto_nos_limites
//
// Usage: abrir_projeto_nos_limites [pasta] [--anterior PROGRAMA]
//        (default folder: one under the system's temporary one)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "membros_zip.h"
#include "processo_filho.h"
#include "core/numeros.h"
#include "core/project.h"
#include "persistence/project_file.h"

namespace fs = std::filesystem;
using namespace ravelin;
using Json = nlohmann::ordered_json;
const arquivo_projeto::LimitesDoArquivo limites;

namespace {

Project vazio() {
  Project p;
  p.nome = "Limites";
  p.parts = {Part::retangular("Base", 100, 50, {.quantidade = 1})};
  p.sheets = {Sheet::criar({.largura_mm = 3000, .altura_mm = 1500})};
  return p;
}

NestingResult resultado(const Project& p) {
  NestingResult r;
  r.estrategia = "retangular";
  r.config = p.config;
  return r;
}

PartPtr circulo(const std::string& nome, std::size_t pontos) {
  Contour c;
  const std::size_t n = pontos - 1;  // the ring closes on its first point
  for (std::size_t i = 0; i < n; ++i) {
    const double a = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
    c.push_back({500 + 500 * std::cos(a), 500 + 500 * std::sin(a)});
  }
  return Part::criar({.nome = nome, .geometry = make_polygon(c), .quantidade = 1});
}

// A drawn part: a rounded outline of 128 points with four round holes of 32.
PartPtr desenhada(std::size_t i) {
  const auto anel = [](double cx, double cy, double rx, double ry, std::size_t n) {
    Contour c;
    for (std::size_t k = 0; k < n; ++k) {
      const double a = 2 * M_PI * static_cast<double>(k) / static_cast<double>(n);
      // a squircle: flat sides, round corners
      const double co = std::cos(a), si = std::sin(a);
      c.push_back({cx + rx * std::copysign(std::pow(std::abs(co), 0.5), co),
                   cy + ry * std::copysign(std::pow(std::abs(si), 0.5), si)});
    }
    return c;
  };
  const double w = 120 + static_cast<double>(i % 13), h = 80;
  std::vector<Contour> furos;
  for (const auto& [fx, fy] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}})
    furos.push_back(anel(w * fx, h * fy, 6, 6, 32));
  return Part::criar(
      {.nome = "Peça " + std::to_string(i + 1), .geometry = make_polygon(anel(w / 2, h / 2, w / 2, h / 2, 128), furos),
       .quantidade = 1});
}

Project com_pecas_desenhadas() {
  Project p = vazio();
  p.parts.clear();
  for (std::size_t i = 0; i < 2000; ++i) p.parts.push_back(desenhada(i));
  return p;
}

Project com_pecas() {
  Project p = vazio();
  p.parts.clear();
  for (std::size_t i = 0; i < limites.pecas; ++i)
    p.parts.push_back(Part::retangular("Peça " + std::to_string(i + 1), 10 + i % 7, 5, {.quantidade = 1}));
  return p;
}

Project com_chapas(bool com_material) {
  Project p = vazio();
  p.sheets.clear();
  for (std::size_t i = 0; i < limites.chapas; ++i) {
    MaterialPtr m = com_material ? std::make_shared<Material>(Material{.nome = "Aço " + std::to_string(i)}) : nullptr;
    p.sheets.push_back(Sheet::criar({.largura_mm = 1000.0 + i, .altura_mm = 500, .material = m}));
  }
  return p;
}

Project com_lista_do_projeto() {
  Project p = vazio();
  p.sheets.assign(limites.chapas, p.sheets.front());
  return p;
}

Project com_layouts(std::size_t layouts, std::size_t por_layout, std::size_t abas = 0) {
  Project p = vazio();
  NestingResult r = resultado(p);
  for (std::size_t l = 0; l < layouts; ++l) {
    Layout layout{.sheet = p.sheets.front(), .numero = static_cast<int>(l + 1)};
    for (std::size_t i = 0; i < por_layout; ++i) {
      Placement pl(p.parts.front(), static_cast<double>(i % 29) * 100.0, static_cast<double>(i / 29 % 29) * 50.0,
                   0.0, static_cast<int>(i));
      if (abas) {
        std::vector<double> a;
        for (std::size_t k = 0; k < abas; ++k) a.push_back(static_cast<double>(k) * 0.25);
        pl.abas_mm = a;
      }
      layout.placements.push_back(std::move(pl));
    }
    r.layouts.push_back(std::move(layout));
  }
  p.result = r;
  return p;
}

Project com_nao_posicionadas() {
  Project p = vazio();
  NestingResult r = resultado(p);
  for (std::size_t i = 0; i < limites.nao_posicionadas; ++i)
    r.nao_posicionadas.push_back({.part = p.parts.front(), .quantidade = 1, .motivo = "não coube"});
  p.result = r;
  return p;
}

Project com_avisos() {
  Project p = vazio();
  NestingResult r = resultado(p);
  for (std::size_t i = 0; i < limites.avisos; ++i) r.avisos.push_back("aviso número " + std::to_string(i));
  p.result = r;
  return p;
}

Project com_parametros() {
  Project p = vazio();
  Machine m{.nome = "Laser"};
  for (std::size_t i = 0; i < limites.parametros; ++i) m.parametros.definir("chave_" + std::to_string(i), 1.5);
  p.machine = std::make_shared<Machine>(m);
  return p;
}

Project com_pontos(std::size_t pecas) {
  Project p = vazio();
  p.parts.clear();
  for (std::size_t i = 0; i < pecas; ++i) p.parts.push_back(circulo("Círculo " + std::to_string(i), limites.pontos_por_contorno));
  return p;
}

// Notes as long as a text may be.
Project com_texto_longo() {
  Project p = vazio();
  p.observacoes.assign(limites.bytes_por_texto, 'a');
  return p;
}

// About the limit of bytes, in texts as long as they may be: the costliest bytes to read.
Project com_manifesto_cheio() {
  Project p = vazio();
  NestingResult r = resultado(p);
  const std::size_t n = limites.bytes_manifesto / (limites.bytes_por_texto + 16);
  for (std::size_t i = 0; i < n; ++i) r.avisos.push_back(std::string(limites.bytes_por_texto, 'a'));
  p.result = r;
  return p;
}

// A manifest written by hand beside one outline: the writer never makes these.
void gravar_manifesto(const fs::path& caminho, const Json& manifesto) {
  auto wkb = to_wkb(rectangle(100, 50));
  bench::gravar_zip(caminho, {{"projeto.json", manifesto.dump()}, {"geometria/0001.wkb", std::string(wkb.begin(), wkb.end())}});
}

Json manifesto_base() {
  return {{"formato", 1},
          {"projeto",
           {{"nome", "Limites"},
            {"pecas", Json::array({{{"nome", "Base"}, {"geometria", "geometria/0001.wkb"}, {"quantidade", 1}}})},
            {"chapas", Json::array({{{"largura_mm", 3000}, {"altura_mm", 1500}}})}}}};
}

// Unplaced items of as many members each as an object may hold, up to the limits of values
// and of bytes.
Json com_membros() {
  Json j = manifesto_base();
  Json fora = Json::array();
  const std::size_t por_valores = limites.valores / (limites.membros_por_objeto + 1) - 1;
  const std::size_t por_bytes = limites.bytes_manifesto / (limites.membros_por_objeto * 14) - 1;
  const std::size_t objetos = std::min({limites.nao_posicionadas, por_valores, por_bytes});
  for (std::size_t i = 0; i < objetos; ++i) {
    Json item = {{"peca", 0}, {"quantidade", 1}};
    for (std::size_t k = 2; k < limites.membros_por_objeto; ++k) item["extra_" + std::to_string(k)] = 0;  // 14 bytes
    fora.push_back(std::move(item));
  }
  j["projeto"]["resultado"] = {{"nao_posicionadas", std::move(fora)}};
  return j;
}

// Up to the limit of values, the cheapest to write: a list of zeros as the notes, which the
// reader turns into text.
Json com_valores() {
  Json j = manifesto_base();
  j["projeto"]["observacoes"] = Json::array();
  for (std::size_t i = 0; i + 20 < limites.valores; ++i) j["projeto"]["observacoes"].push_back(0);
  return j;
}

struct Caso {
  std::string nome;
  std::uint64_t limite;
  std::function<void(const fs::path&)> gravar;
};

std::function<void(const fs::path&)> pelo_gravador(std::function<Project()> construir) {
  return [construir](const fs::path& c) { arquivo_projeto::gravar(construir(), c); };
}
std::function<void(const fs::path&)> a_mao(std::function<Json()> construir) {
  return [construir](const fs::path& c) { gravar_manifesto(c, construir()); };
}

struct Medida {
  double segundos = -1, cpu = -1, pico_mb = -1;
  std::string lido;
};

// Runs this program on one file and reads back what it printed.
Medida medir(const std::vector<std::string>& argv) {
  Medida m;
  const auto saida = bench::saida_de(argv);
  if (!saida) return m;
  // Four lines: wall seconds, processor seconds, peak resident KiB, what was read.
  std::vector<std::string> linhas;
  for (std::size_t inicio = 0, fim; (fim = saida->find('\n', inicio)) != std::string::npos; inicio = fim + 1)
    linhas.push_back(saida->substr(inicio, fim - inicio));
  if (linhas.size() < 4) return m;
  m.segundos = ler_numero(linhas[0]).value_or(-1);
  m.cpu = ler_numero(linhas[1]).value_or(-1);
  m.pico_mb = ler_numero(linhas[2]).value_or(-1) / 1024.0;
  m.lido = linhas[3];
  return m;
}

double segundos_de_processador() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(uso.ru_utime) + s(uso.ru_stime);
}

// The peak resident memory of this process image in KiB (ru_maxrss would carry the peak of
// the parent that spawned it across exec).
double pico_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string linha; std::getline(status, linha);)
    if (linha.rfind("VmHWM:", 0) == 0) return ler_numero(linha.substr(6, linha.find(" kB") - 6)).value_or(-1);
  return -1;
}

// The child: opens one file and prints the seconds it took, its peak and what it read.
int abrir(const fs::path& caminho) {
  const auto inicio = std::chrono::steady_clock::now();
  const double cpu = segundos_de_processador();
  Project p;
  try {
    p = arquivo_projeto::ler(caminho);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  const double cpu_gasto = segundos_de_processador() - cpu;
  std::size_t posicoes = 0;
  if (p.result)
    for (const auto& l : p.result->layouts) posicoes += l.placements.size();
  std::cout << texto_fixo(s, 3) << "\n" << texto_fixo(cpu_gasto, 3) << "\n" << texto_fixo(pico_kib(), 0) << "\n"
            << p.parts.size() << " peças, " << p.sheets.size() << " chapas, "
            << (p.result ? p.result->layouts.size() : 0) << " layouts, " << posicoes << " posições\n";
  return 0;
}

// Padded to `largura` characters, not bytes.
std::string coluna(std::string texto, std::size_t largura) {
  std::size_t caracteres = 0;
  for (unsigned char c : texto) caracteres += (c & 0xc0) != 0x80;
  if (caracteres < largura) texto.append(largura - caracteres, ' ');
  return texto + " ";
}

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--abrir") == 0) return abrir(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "--base") == 0) {
    std::cout << "0\n0\n" << texto_fixo(pico_kib(), 0) << "\nnada\n";
    return 0;
  }
  fs::path pasta = fs::temp_directory_path() / "ravelin_bench_projetos";
  std::string anterior;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--anterior") == 0 && i + 1 < argc)
      anterior = argv[++i];
    else
      pasta = argv[i];
  }
  fs::create_directories(pasta);
  const std::string eu = fs::canonical("/proc/self/exe").string();
  const std::vector<Caso> casos = {
      {"peças", limites.pecas, pelo_gravador(com_pecas)},
      {"peças desenhadas com furos", 2000, pelo_gravador(com_pecas_desenhadas)},
      {"materiais", limites.materiais, pelo_gravador([] { return com_chapas(true); })},
      {"chapas", limites.chapas, pelo_gravador([] { return com_chapas(false); })},
      {"chapas na lista do projeto", limites.chapas, pelo_gravador(com_lista_do_projeto)},
      {"layouts (uma posição cada)", limites.layouts, pelo_gravador([] { return com_layouts(limites.layouts, 1); })},
      {"posições num layout", limites.posicoes_por_layout,
       pelo_gravador([] { return com_layouts(1, limites.posicoes_por_layout); })},
      {"abas numa posição", limites.abas_por_posicao,
       pelo_gravador([] { return com_layouts(1, 1, limites.abas_por_posicao); })},
      {"peças não posicionadas", limites.nao_posicionadas, pelo_gravador(com_nao_posicionadas)},
      {"avisos", limites.avisos, pelo_gravador(com_avisos)},
      {"parâmetros da máquina", limites.parametros, pelo_gravador(com_parametros)},
      {"pontos de um contorno", limites.pontos_por_contorno, pelo_gravador([] { return com_pontos(1); })},
      {"pontos de todos os contornos", limites.pontos,
       pelo_gravador([] { return com_pontos(limites.pontos / limites.pontos_por_contorno); })},
      {"posições em todos os layouts", limites.posicoes,
       pelo_gravador([] { return com_layouts(limites.posicoes / limites.posicoes_por_layout, limites.posicoes_por_layout); })},
      {"valores (zeros nas observações)", limites.valores, a_mao(com_valores)},
      {"membros por objeto", limites.membros_por_objeto, a_mao(com_membros)},
      {"bytes de um texto", limites.bytes_por_texto, pelo_gravador(com_texto_longo)},
      {"bytes do projeto.json (textos longos)", limites.bytes_manifesto, pelo_gravador(com_manifesto_cheio)},
  };

  std::cout << "Abrir um arquivo de projeto em cada limite (mediana de 3 processos)\n"
            << "limite                                   valor    arquivo_KB  segundos  cpu_s  pico_MB"
            << (anterior.empty() ? "" : "  anterior_s  razao") << "\n";
  for (std::size_t i = 0; i < casos.size(); ++i) {
    const Caso& c = casos[i];
    const fs::path arquivo = pasta / ("limite_" + std::to_string(i) + ".ravelin");
    c.gravar(arquivo);
    std::vector<double> segundos, cpu, picos;
    std::string lido;
    for (int vez = 0; vez < 3; ++vez) {
      const Medida m = medir({eu, "--abrir", arquivo.string()});
      segundos.push_back(m.segundos);
      cpu.push_back(m.cpu);
      picos.push_back(m.pico_mb);
      lido = m.lido;
    }
    std::cout << coluna(c.nome, 40) << coluna(std::to_string(c.limite), 9)
              << coluna(texto_fixo(static_cast<double>(fs::file_size(arquivo)) / 1024, 0), 12)
              << coluna(texto_fixo(mediana(segundos), 3), 10) << coluna(texto_fixo(mediana(cpu), 3), 7)
              << coluna(texto_fixo(mediana(picos), 1), 8);
    std::string lido_antes;
    if (!anterior.empty()) {
      std::vector<double> antes;
      for (int vez = 0; vez < 3; ++vez) {
        const Medida m = medir({anterior, "--abrir", arquivo.string()});
        antes.push_back(m.segundos);
        lido_antes = m.lido;
      }
      const double a = mediana(antes);
      std::cout << coluna(texto_fixo(a, 3), 11) << (a > 0 ? texto_fixo(mediana(segundos) / a, 2) : "-");
    }
    std::cout << "\n    lido: " << (lido.empty() ? "FALHOU" : lido)
              << (anterior.empty() ? "" : "   (anterior: " + (lido_antes.empty() ? "FALHOU" : lido_antes) + ")")
              << std::endl;
    if (!std::getenv("RAVELIN_BENCH_MANTER")) fs::remove(arquivo);
  }
  std::cout << "processo sem leitura: " << texto_fixo(medir({eu, "--base"}).pico_mb, 1) << " MB de pico" << std::endl;
  return 0;
}
