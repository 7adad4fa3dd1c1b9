// Plain runner: nests one rectangle instance with the engine and prints one line of figures.
//   nest_instance FILE [--seconds S] [--quality rapida|equilibrada|alta] [--seed N] [--layout OUT.json]
// Kerf and gap are 0; a sheet of null stock is given as many copies as there are parts.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "nesting/engine.h"

namespace {

using namespace ravelin;
using nlohmann::ordered_json;

[[noreturn]] void falhar(const std::string& texto) {
  std::fprintf(stderr, "nest_instance: %s\n", texto.c_str());
  std::exit(2);
}

double numero_positivo(const ordered_json& j, const char* campo) {
  if (!j.contains(campo) || !j[campo].is_number() || !(j[campo].get<double>() > 0))
    falhar(std::string("campo ") + campo + " ausente ou não positivo");
  return j[campo].get<double>();
}

int inteiro_nao_negativo(const ordered_json& j, const char* campo) {
  if (!j[campo].is_number_integer() || j[campo].get<long long>() < 0 || j[campo].get<long long>() > 10000000)
    falhar(std::string("campo ") + campo + " inválido");
  return static_cast<int>(j[campo].get<long long>());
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    falhar("uso: nest_instance ARQUIVO [--seconds S] [--quality rapida|equilibrada|alta] [--seed N] [--layout SAIDA.json]");
  std::filesystem::path caminho = argv[1];
  NestingConfigCampos cc;
  cc.kerf_mm = 0.0;
  cc.separacao_mm = 0.0;
  std::optional<std::filesystem::path> saida;
  for (int i = 2; i < argc; ++i) {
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
    } else {
      falhar("opção desconhecida: " + opcao);
    }
  }
  if (!std::filesystem::exists(caminho) && caminho.is_relative())
    caminho = std::filesystem::path(RAVELIN_BENCH_DATA) / "rect" / caminho;

  ordered_json inst;
  try {
    std::ifstream arquivo(caminho);
    if (!arquivo) falhar("não foi possível abrir " + caminho.string());
    inst = ordered_json::parse(arquivo);
  } catch (const nlohmann::json::exception& e) {
    falhar("JSON ilegível: " + std::string(e.what()));
  }
  if (!inst.is_object() || !inst["Objects"].is_array() || !inst["Items"].is_array() || inst["Objects"].empty())
    falhar("a instância precisa de Objects e Items");

  try {
    std::vector<PartPtr> parts;
    int pedidas = 0;
    double soma_areas = 0.0;
    for (std::size_t i = 0; i < inst["Items"].size(); ++i) {
      const ordered_json& it = inst["Items"][i];
      const double w = numero_positivo(it, "Length"), h = numero_positivo(it, "Height");
      const int demanda = inteiro_nao_negativo(it, "Demand");
      parts.push_back(Part::retangular("item" + std::to_string(i + 1), w, h, {.quantidade = demanda}));
      pedidas += demanda;
      soma_areas += w * h * demanda;
    }
    std::vector<SheetPtr> sheets;
    for (const ordered_json& o : inst["Objects"]) {
      const int estoque = o["Stock"].is_null() ? pedidas : inteiro_nao_negativo(o, "Stock");
      sheets.push_back(Sheet::criar(
          {.largura_mm = numero_positivo(o, "Length"), .altura_mm = numero_positivo(o, "Height"), .quantidade = estoque}));
    }
    const NestingConfig config(cc);
    const NestingResult r = NestingEngine().nest(parts, sheets, config);

    bool valido = true;
    for (const Layout& l : r.layouts) valido = valido && l.eh_valido();
    const double area_chapa = sheets.front()->area_mm2();
    const long long limite = static_cast<long long>(std::ceil(soma_areas / area_chapa - 1e-9));
    const std::string nome = inst.contains("Name") && inst["Name"].is_string() ? inst["Name"].get<std::string>()
                                                                                : caminho.stem().string();
    std::printf("instance=%s placed=%d/%d sheets=%d lower_bound=%lld utilisation=%s seconds=%s valid=%s\n",
                nome.c_str(), r.total_pecas_posicionadas(), pedidas, r.chapas_usadas(), limite,
                texto_fixo(r.aproveitamento_global(), 4).c_str(), texto_fixo(r.tempo_s, 2).c_str(),
                valido ? "yes" : "no");
    if (saida) {
      std::ofstream arquivo(*saida);
      arquivo << plano_em_json(r).dump() << '\n';
      if (!arquivo) falhar("não foi possível gravar " + saida->string());
    }
  } catch (const RavelinError& e) {
    falhar(e.what());
  }
  return 0;
}
