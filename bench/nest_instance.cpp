// Plain runner: nests one instance with the engine and prints one line of figures.
//   nest_instance FILE [--seconds S] [--quality rapida|equilibrada|alta] [--seed N] [--layout OUT.json]
//                      [--evaluations N] [--threads N] [--kerf MM]
//   nest_instance --scaling
//   nest_instance --short-limits [FILE]
// Kerf (unless --kerf gives one, in the instance's millimetres after scaling), gap, margin and
// edge distance are 0. --evaluations fixes the number of attempts or
// evaluations, so that two builds can be compared at equal work (give a generous --seconds).
// --threads sets the search's threads (default: the engine's, the CPUs allowed less one); the line
// then says what share of the attempts or children handed out was committed, and the most
// handed out ahead at once.
// A strip's line counts the placements of the plan and of its compression found past the first
// candidates tested for overlap (past_first_candidates), and every line the parts the engine
// took out of the plan for a conflict (removed).
// --short-limits runs a strip (shirts unless FILE is given) at "alta" with the wall-clock
// limits of 0.2 and 0.3 s on 1 and 4 threads, one row each: the evaluations committed and the
// parts placed.
// --scaling prints one row per size: a single rectangular attempt over 1k, 2k, 4k and 10k
// distinct parts of 1 to 3 mm on one 3000 x 1500 sheet, and the growth over the row before;
// then the first irregular evaluation of 1,000 small parts (20 kinds) on a strip 1000 high.
// A rectangle instance (Objects, Items): a sheet of null stock is given as many copies as
// there are parts.
// A strip-packing instance (strip_height, items): every part goes on one sheet of the strip's
// height and of a length that holds them all; the figure is the length used. A strip lower
// than 1000 is scaled up by a power of ten, since the default simplification and tolerances
// are in millimetres; the length is printed in the instance's own units.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/exceptions.h"
#include "core/concatenar.h"
#include "core/numeros.h"
#include "core/random.h"
#include "nesting/engine.h"
#include "nesting/request.h"
#include "nesting/strategies/rectangular.h"

namespace {

using namespace ravelin;
using nlohmann::ordered_json;

[[noreturn]] void falhar(const std::string& texto) {
  std::fprintf(stderr, "nest_instance: %s\n", texto.c_str());
  std::exit(2);
}

// A member of an object, or none: a read of a missing member of a const JSON value is
// undefined behaviour, and a member of a value that is no object is a type error.
const ordered_json* membro(const ordered_json& j, const char* campo) {
  if (!j.is_object()) return nullptr;
  const auto it = j.find(campo);
  return it == j.end() ? nullptr : &*it;
}

const ordered_json& objeto(const ordered_json& j, const std::string& onde) {
  if (!j.is_object()) falhar(onde + " não é um objeto JSON");
  return j;
}

double numero_positivo(const ordered_json& j, const char* campo) {
  const ordered_json* v = membro(j, campo);
  if (!v || !v->is_number() || !(v->get<double>() > 0) || !std::isfinite(v->get<double>()))
    falhar(std::string("campo ") + campo + " ausente ou não positivo");
  return v->get<double>();
}

int inteiro_nao_negativo(const ordered_json& j, const char* campo) {
  const ordered_json* v = membro(j, campo);
  if (!v || !v->is_number_integer() || v->get<long long>() < 0 || v->get<long long>() > 10000000)
    falhar(std::string("campo ") + campo + " ausente ou inválido");
  return static_cast<int>(v->get<long long>());
}

// The bound printed as a whole number: areas whose ratio leaves that range are refused.
long long limite_inferior(double soma_areas, double area_chapa) {
  const double razao = std::ceil(soma_areas / area_chapa - 1e-9);
  if (!std::isfinite(razao) || razao > 1e15) falhar("áreas grandes demais para o limite inferior");
  return static_cast<long long>(razao);
}

ordered_json anel(const Contour& c) {
  ordered_json pontos = ordered_json::array();
  // Rings are stored closed; the file lists each vertex once.
  for (std::size_t i = 0; i + 1 < c.size(); ++i) pontos.push_back({c[i].x, c[i].y});
  return pontos;
}

ordered_json plano_em_json(const NestingResult& r) {
  ordered_json chapas = ordered_json::array();
  for (const Layout& l : r.layouts) {
    ordered_json pecas = ordered_json::array();
    for (const Placement& p : l.placements) {
      const Polygon g = p.geometry();
      ordered_json furos = ordered_json::array();
      for (const Contour& f : g.holes()) furos.push_back(anel(f));
      pecas.push_back({{"name", p.nome()}, {"outline", anel(g.exterior())}, {"holes", furos}});
    }
    chapas.push_back({{"number", l.numero},
                      {"width", l.sheet->largura_mm},
                      {"height", l.sheet->altura_mm},
                      {"parts", pecas}});
  }
  return {{"sheets", chapas}};
}

void gravar_plano(const NestingResult& r, const std::optional<std::filesystem::path>& saida) {
  if (!saida) return;
  std::ofstream arquivo(*saida);
  arquivo << plano_em_json(r).dump() << '\n';
  if (!arquivo) falhar("não foi possível gravar " + saida->string());
}

std::string por_segundo(int avaliacoes, double segundos) {
  return segundos > 0.0 ? texto_fixo(avaliacoes / segundos, 1) : "inf";
}

struct Corrida {
  NestingResult r;
  NestingRequest::Rodadas rodadas;
  int retiradas = 0;  // placements the last guard took out of the plan
};

int posicionadas(const NestingResult& r) {
  int n = 0;
  for (const Layout& l : r.layouts) n += static_cast<int>(l.placements.size());
  return n;
}

// The engine's own run, with the attempt or evaluation budget and the threads replaced when
// given.
Corrida nest_com_orcamento(const std::vector<PartPtr>& parts, const std::vector<SheetPtr>& sheets,
                           const NestingConfig& config, std::optional<int> avaliacoes, std::optional<int> threads) {
  std::vector<SheetPtr> carimbadas;
  for (const SheetPtr& s : sheets) carimbadas.push_back(config.com_recuo_de_borda(s));
  validar_entrada(parts, carimbadas, config);
  NestingRequest request(parts, carimbadas, config);
  request.orcamento = avaliacoes;
  request.threads = threads.value_or(NestingEngine().threads());
  Corrida c{NestingEngine().escolher_estrategia(request)->nest(request), request.rodadas};
  const int antes = posicionadas(c.r);
  sanear_resultado(c.r);
  c.retiradas = antes - posicionadas(c.r);
  return c;
}

// Of the attempts or children handed out, the share committed (the rest were bred again or
// not wanted).
std::string comprometida(const NestingRequest::Rodadas& r) {
  return r.avaliados > 0 ? texto_fixo(static_cast<double>(r.comprometidas) / r.avaliados, 2) : "-";
}

bool mesmas_orientacoes(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i] - b[i]) > 1e-9) return false;
  return true;
}

void rodar_retangulos(const ordered_json& inst, const std::string& nome, const NestingConfig& config,
                      const std::optional<std::filesystem::path>& saida, std::optional<int> avaliacoes,
                      std::optional<int> threads) {
  std::vector<PartPtr> parts;
  int pedidas = 0;
  double soma_areas = 0.0;
  for (std::size_t i = 0; i < inst["Items"].size(); ++i) {
    const ordered_json& it = objeto(inst["Items"][i], "item " + std::to_string(i));
    const double w = numero_positivo(it, "Length"), h = numero_positivo(it, "Height");
    const int demanda = inteiro_nao_negativo(it, "Demand");
    parts.push_back(Part::retangular("item" + std::to_string(i + 1), w, h, {.quantidade = demanda}));
    pedidas += demanda;
    soma_areas += w * h * demanda;
  }
  std::vector<SheetPtr> sheets;
  for (const ordered_json& o : inst["Objects"]) {
    const ordered_json* stock = membro(objeto(o, "chapa"), "Stock");
    if (!stock) falhar("campo Stock ausente");
    const int estoque = stock->is_null() ? pedidas : inteiro_nao_negativo(o, "Stock");
    sheets.push_back(Sheet::criar(
        {.largura_mm = numero_positivo(o, "Length"), .altura_mm = numero_positivo(o, "Height"), .quantidade = estoque}));
  }
  const Corrida c = nest_com_orcamento(parts, sheets, config, avaliacoes, threads);
  const NestingResult& r = c.r;

  bool valido = true;
  for (const Layout& l : r.layouts) valido = valido && l.eh_valido();
  const double area_chapa = sheets.front()->area_mm2();
  const long long limite = limite_inferior(soma_areas, area_chapa);
  std::printf(
      "instance=%s placed=%d/%d sheets=%d lower_bound=%lld utilisation=%s evaluations=%d evaluations_per_s=%s "
      "committed_share=%s in_flight=%d seconds=%s removed=%d valid=%s\n",
      nome.c_str(), r.total_pecas_posicionadas(), pedidas, r.chapas_usadas(), limite,
      texto_fixo(r.aproveitamento_global(), 4).c_str(), r.iteracoes, por_segundo(r.iteracoes, r.tempo_s).c_str(),
      comprometida(c.rodadas).c_str(), c.rodadas.em_voo_max,
      texto_fixo(r.tempo_s, 2).c_str(), c.retiradas, valido ? "yes" : "no");
  gravar_plano(r, saida);
}

// A strip instance as parts and one sheet in millimetres.
struct Faixa {
  std::vector<PartPtr> parts;
  std::vector<SheetPtr> sheets;
  double escala = 1.0;
  double altura_mm = 0.0;
  int pedidas = 0;
  bool aproximadas = false;  // orientations other than none or the quarter turns
};

Faixa ler_faixa(const ordered_json& inst) {
  Faixa f;
  const double altura = numero_positivo(inst, "strip_height");
  while (altura * f.escala < 1000.0) f.escala *= 10.0;
  f.altura_mm = altura * f.escala;

  static const std::vector<double> SO_ZERO{0.0};
  static const std::vector<double> QUARTOS{0.0, 90.0, 180.0, 270.0};
  double comprimento_mm = 0.0;  // every part in one row, each at its longer side: always enough
  for (std::size_t i = 0; i < inst["items"].size(); ++i) {
    const ordered_json& it = objeto(inst["items"][i], "item " + std::to_string(i));
    const int demanda = inteiro_nao_negativo(it, "demand");
    const ordered_json* shape = membro(it, "shape");
    const ordered_json* data = shape ? membro(*shape, "data") : nullptr;
    if (!data || !data->is_array()) falhar("item " + std::to_string(i) + " sem shape.data");
    Contour anel_externo;
    for (const ordered_json& v : *data) {
      if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        falhar("vértice inválido no item " + std::to_string(i));
      anel_externo.push_back({v[0].get<double>() * f.escala, v[1].get<double>() * f.escala});
      if (!std::isfinite(anel_externo.back().x) || !std::isfinite(anel_externo.back().y))
        falhar("vértice inválido no item " + std::to_string(i));
    }
    std::vector<double> orientacoes;
    if (const ordered_json* o = membro(it, "allowed_orientations"); o && o->is_array())
      for (const ordered_json& a : *o)
        if (a.is_number()) orientacoes.push_back(a.get<double>());
    RotationPolicy politica = RotationPolicy::QUARTER;
    if (mesmas_orientacoes(orientacoes, SO_ZERO)) politica = RotationPolicy::NONE;
    else if (!mesmas_orientacoes(orientacoes, QUARTOS)) f.aproximadas = true;
    const ordered_json* id_lido = membro(it, "id");
    const std::string id = id_lido ? id_lido->dump() : std::to_string(i);
    PartPtr p = Part::criar({.nome = "item" + id,
                             .geometry = raw_polygon(anel_externo),
                             .quantidade = demanda,
                             .rotacao_permitida = politica});
    if (auto aviso = p->aviso_do_reparo()) std::fprintf(stderr, "aviso: %s\n", aviso->c_str());
    const auto [w, h] = size(p->geometry());
    comprimento_mm += std::max(w, h) * demanda;
    f.pedidas += demanda;
    f.parts.push_back(std::move(p));
  }
  // Not shorter than high, so the default rule advances along the strip.
  comprimento_mm = std::max(comprimento_mm, f.altura_mm);
  f.sheets = {Sheet::criar({.largura_mm = comprimento_mm, .altura_mm = f.altura_mm, .quantidade = 1})};
  return f;
}

void rodar_faixa(const ordered_json& inst, const std::string& nome, NestingConfigCampos cc,
                 const std::optional<std::filesystem::path>& saida, std::optional<int> avaliacoes,
                 std::optional<int> threads) {
  const Faixa f = ler_faixa(inst);
  cc.estrategia = "irregular";
  const Corrida c = nest_com_orcamento(f.parts, f.sheets, NestingConfig(cc), avaliacoes, threads);
  const NestingResult& r = c.r;

  bool valido = true;
  double usado_mm = 0.0, area_pecas = 0.0;
  for (const Layout& l : r.layouts) {
    valido = valido && l.eh_valido();
    if (auto b = l.bounds_ocupados()) usado_mm = std::max(usado_mm, b->maxx);
    area_pecas += l.area_utilizada_mm2();
  }
  const double densidade = usado_mm > 0.0 ? area_pecas / (f.altura_mm * usado_mm) : 0.0;
  std::printf("instance=%s placed=%d/%d length=%s density=%s evaluations=%d evaluations_per_s=%s "
              "committed_share=%s in_flight=%d seconds=%s past_first_candidates=%d removed=%d valid=%s%s\n",
              nome.c_str(), r.total_pecas_posicionadas(), f.pedidas, texto_fixo(usado_mm / f.escala, 3).c_str(),
              texto_fixo(densidade, 4).c_str(), r.iteracoes, por_segundo(r.iteracoes, r.tempo_s).c_str(),
              comprometida(c.rodadas).c_str(), c.rodadas.em_voo_max,
              texto_fixo(r.tempo_s, 2).c_str(), c.rodadas.alem_das_verificacoes,
              c.retiradas, valido ? "yes" : "no", f.aproximadas ? " orientations=approximated" : "");
  // Parts the engine took out of the plan show only as a lower placed count; say why.
  for (const std::string& aviso : r.avisos) std::fprintf(stderr, "aviso: %s\n", aviso.c_str());
  gravar_plano(r, saida);
}

// A short wall-clock limit keeps the evaluations finished within the search window on any
// thread count: the committed evaluations and the parts placed side by side.
void limites_curtos(const ordered_json& inst, const std::string& nome) {
  const Faixa f = ler_faixa(inst);
  for (double segundos : {0.2, 0.3}) {
    for (int threads : {1, 4}) {
      NestingConfigCampos cc;
      cc.kerf_mm = 0.0;
      cc.separacao_mm = 0.0;
      cc.distancia_borda_mm = 0.0;
      cc.margem_chapa_mm = 0.0;
      cc.qualidade = NestingQuality::ALTA;
      cc.estrategia = "irregular";
      cc.tempo_limite_s = segundos;
      const Corrida c = nest_com_orcamento(f.parts, f.sheets, NestingConfig(cc), std::nullopt, threads);
      std::printf("short_limit instance=%s limit_s=%s threads=%d committed=%d placed=%d/%d seconds=%s\n",
                  nome.c_str(), texto_fixo(segundos, 1).c_str(), threads, c.r.iteracoes,
                  c.r.total_pecas_posicionadas(), f.pedidas, texto_fixo(c.r.tempo_s, 3).c_str());
      std::fflush(stdout);
    }
  }
}

// Distinct parts (quantity 1, sides drawn to a thousandth of a millimetre) of one seed: the
// same instance on every run and every build.
std::vector<PartPtr> pecas_distintas(int n) {
  GeradorAleatorio g(20260807);
  std::vector<PartPtr> parts;
  parts.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    parts.push_back(Part::retangular(concatenar("p", std::to_string(i + 1)), arredondar(g.uniforme(1.0, 3.0), 3),
                                     arredondar(g.uniforme(1.0, 3.0), 3)));
  return parts;
}

// Small irregular parts of one seed: triangles, rectangles and L shapes of 5 to 15 mm, `tipos`
// kinds of `quantidade` units each.
std::vector<PartPtr> pecas_irregulares(int tipos, int quantidade) {
  GeradorAleatorio g(20260807);
  std::vector<PartPtr> parts;
  for (int i = 0; i < tipos; ++i) {
    const double a = arredondar(g.uniforme(5.0, 15.0), 3), b = arredondar(g.uniforme(5.0, 15.0), 3);
    Contour anel;
    switch (g.inteiro_abaixo(3)) {
      case 0: anel = {{0, 0}, {a, 0}, {0, b}}; break;
      case 1: anel = {{0, 0}, {a, 0}, {a, b}, {0, b}}; break;
      default: anel = {{0, 0}, {a, 0}, {a, 0.4 * b}, {0.4 * a, 0.4 * b}, {0.4 * a, b}, {0, b}}; break;
    }
    parts.push_back(Part::criar({.nome = concatenar("f", std::to_string(i + 1)), .geometry = make_polygon(anel), .quantidade = quantidade}));
  }
  return parts;
}

// The first irregular evaluation alone: one evaluation, and a time limit so short that no
// compression pass begins after it (the first plan is always finished).
void escalar_irregular() {
  NestingConfigCampos cc;
  cc.kerf_mm = 0.0;
  cc.separacao_mm = 0.0;
  cc.distancia_borda_mm = 0.0;
  cc.margem_chapa_mm = 0.0;
  cc.qualidade = NestingQuality::RAPIDA;
  cc.estrategia = "irregular";
  cc.tempo_limite_s = 0.001;
  const NestingConfig config(cc);
  const std::vector<PartPtr> parts = pecas_irregulares(20, 50);
  const std::vector<SheetPtr> sheets{Sheet::criar({.largura_mm = 15000, .altura_mm = 1000, .quantidade = 1})};
  const auto inicio = std::chrono::steady_clock::now();
  const NestingResult r = nest_com_orcamento(parts, sheets, config, 1, std::nullopt).r;
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  bool valido = true;
  for (const Layout& l : r.layouts) valido = valido && l.eh_valido();
  std::printf("scaling=irregular_first_evaluation parts=%d placed=%d sheets=%d seconds=%s valid=%s\n", 20 * 50,
              r.total_pecas_posicionadas(), r.chapas_usadas(), texto_fixo(s, 3).c_str(), valido ? "yes" : "no");
  std::fflush(stdout);
}

void escalar() {
  NestingConfigCampos cc;
  cc.kerf_mm = 0.0;
  cc.qualidade = NestingQuality::RAPIDA;  // one attempt
  cc.tempo_limite_s = 100000.0;
  const NestingConfig config(cc);
  const std::vector<SheetPtr> sheets{Sheet::criar({.largura_mm = 3000, .altura_mm = 1500, .quantidade = 1})};
  double anterior = 0.0;
  int n_anterior = 0;
  for (int n : {1000, 2000, 4000, 10000}) {
    const std::vector<PartPtr> parts = pecas_distintas(n);
    const auto inicio = std::chrono::steady_clock::now();
    const NestingResult r = NestingEngine().nest(parts, sheets, config);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    bool valido = true;
    for (const Layout& l : r.layouts) valido = valido && l.eh_valido();
    const std::string crescimento =
        anterior > 0.0 ? texto_fixo(s / anterior, 2) + "x/" + texto_fixo(double(n) / n_anterior, 1) + "x" : "-";
    std::printf(
        "scaling=rectangular parts=%d placed=%d sheets=%d evaluations=%d evaluations_per_s=%s seconds=%s growth=%s "
        "valid=%s\n",
        n, r.total_pecas_posicionadas(), r.chapas_usadas(), r.iteracoes, por_segundo(r.iteracoes, s).c_str(),
        texto_fixo(s, 3).c_str(), crescimento.c_str(), valido ? "yes" : "no");
    std::fflush(stdout);
    anterior = s;
    n_anterior = n;
  }
  escalar_irregular();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--scaling") {
    escalar();
    return 0;
  }
  if (argc < 2)
    falhar("uso: nest_instance ARQUIVO [--seconds S] [--quality rapida|equilibrada|alta] [--seed N] [--layout SAIDA.json] "
           "[--evaluations N] [--threads N] [--kerf MM] | nest_instance --scaling | nest_instance --short-limits [ARQUIVO]");
  const bool curtos = std::string(argv[1]) == "--short-limits";
  if (curtos && argc > 3) falhar("--short-limits aceita só o arquivo");
  std::filesystem::path caminho = curtos ? (argc == 3 ? argv[2] : "shirts.json") : argv[1];
  NestingConfigCampos cc;
  cc.kerf_mm = 0.0;
  cc.separacao_mm = 0.0;
  std::optional<std::filesystem::path> saida;
  std::optional<int> avaliacoes;
  std::optional<int> threads;
  for (int i = curtos ? argc : 2; i < argc; ++i) {
    const std::string opcao = argv[i];
    if (i + 1 >= argc) falhar("falta o valor de " + opcao);
    const std::string valor = argv[++i];
    if (opcao == "--seconds") {
      const auto s = ler_numero(valor);
      if (!s || *s <= 0) falhar("--seconds precisa de um número positivo");
      cc.tempo_limite_s = *s;
    } else if (opcao == "--quality") {
      if (valor == "rapida") cc.qualidade = NestingQuality::RAPIDA;
      else if (valor == "equilibrada") cc.qualidade = NestingQuality::EQUILIBRADA;
      else if (valor == "alta") cc.qualidade = NestingQuality::ALTA;
      else falhar("qualidade desconhecida: " + valor);
    } else if (opcao == "--seed") {
      const auto s = ler_inteiro(valor);
      if (!s) falhar("--seed precisa de um inteiro");
      cc.semente = *s;
    } else if (opcao == "--layout") {
      saida = valor;
    } else if (opcao == "--evaluations") {
      const auto n = ler_inteiro(valor);
      if (!n || *n < 1 || *n > 1000000) falhar("--evaluations precisa de um inteiro positivo");
      avaliacoes = static_cast<int>(*n);
    } else if (opcao == "--kerf") {
      const auto k = ler_numero(valor);
      if (!k || !(*k >= 0) || *k > 100) falhar("--kerf precisa de um número de 0 a 100");
      cc.kerf_mm = *k;
    } else if (opcao == "--threads") {
      const auto n = ler_inteiro(valor);
      if (!n || *n < 1 || *n > 256) falhar("--threads precisa de um inteiro de 1 a 256");
      threads = static_cast<int>(*n);
    } else {
      falhar("opção desconhecida: " + opcao);
    }
  }
  cc.distancia_borda_mm = 0.0;
  cc.margem_chapa_mm = 0.0;
  if (!std::filesystem::exists(caminho) && caminho.is_relative()) {
    for (const char* pasta : {"rect", "nesting"}) {
      const auto c = std::filesystem::path(RAVELIN_BENCH_DATA) / pasta / caminho;
      if (std::filesystem::exists(c)) {
        caminho = c;
        break;
      }
    }
  }

  ordered_json inst;
  try {
    std::ifstream arquivo(caminho);
    if (!arquivo) falhar("não foi possível abrir " + caminho.string());
    inst = ordered_json::parse(arquivo);
  } catch (const nlohmann::json::exception& e) {
    falhar("JSON ilegível: " + std::string(e.what()));
  }
  if (!inst.is_object()) falhar("a instância precisa ser um objeto JSON");
  const bool faixa = inst.contains("strip_height") && inst.contains("items") && inst["items"].is_array();
  if (!faixa && (!inst["Objects"].is_array() || !inst["Items"].is_array() || inst["Objects"].empty()))
    falhar("a instância precisa de Objects e Items, ou de strip_height e items");
  const char* campo_nome = faixa ? "name" : "Name";
  const std::string nome = inst.contains(campo_nome) && inst[campo_nome].is_string()
                               ? inst[campo_nome].get<std::string>()
                               : caminho.stem().string();

  try {
    if (curtos) {
      if (!faixa) falhar("--short-limits precisa de uma faixa (strip_height e items)");
      limites_curtos(inst, nome);
    } else if (faixa) rodar_faixa(inst, nome, cc, saida, avaliacoes, threads);
    else rodar_retangulos(inst, nome, NestingConfig(cc), saida, avaliacoes, threads);
  } catch (const RavelinError& e) {
    falhar(e.what());
  } catch (const nlohmann::json::exception& e) {
    falhar("instância malformada: " + std::string(e.what()));
  }
  return 0;
}
