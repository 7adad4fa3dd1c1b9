// The rectangular strategy's plans on benchmark and random instances, byte for byte against
// plans the strategy wrote before: a faster packer must put every box where it went before.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../core/texto_fixado.h"
#include "core/concatenar.h"
#include "core/numeros.h"
#include "core/random.h"
#include "nesting/request.h"
#include "nesting/strategies/rectangular.h"
#include "pedidos.h"

namespace ravelin {
namespace {

const std::filesystem::path DADOS = RAVELIN_TEST_DATA;

struct Pedido {
  std::vector<PartPtr> parts;
  std::vector<SheetPtr> sheets;
};

// "sheet L H" and then one "length height demand" a line; the sheet has a copy per part.
Pedido de_arquivo(const std::string& nome) {
  std::ifstream arquivo(DADOS / "instancias" / (nome + ".txt"));
  EXPECT_TRUE(arquivo) << nome;
  Pedido p;
  double largura = 0, altura = 0;
  int total = 0;
  std::string linha;
  while (std::getline(arquivo, linha)) {
    if (linha.empty() || linha[0] == '#') continue;
    std::istringstream campos(linha);
    if (linha.rfind("sheet", 0) == 0) {
      std::string rotulo;
      campos >> rotulo >> largura >> altura;
      continue;
    }
    double w = 0, h = 0;
    int demanda = 0;
    campos >> w >> h >> demanda;
    p.parts.push_back(teste::peca(concatenar("item", std::to_string(p.parts.size() + 1)), w, h, demanda));
    total += demanda;
  }
  p.sheets.push_back(teste::chapa(largura, altura, total));
  return p;
}

// Sides drawn to a tenth of a millimetre; a part in ten may not be turned and one in four
// goes first by priority.
std::vector<PartPtr> pecas_aleatorias(int distintas, double menor, double maior, int quantidade_maxima,
                                      std::int64_t semente) {
  GeradorAleatorio g(semente);
  std::vector<PartPtr> parts;
  for (int i = 0; i < distintas; ++i) {
    const double w = arredondar(g.uniforme(menor, maior), 1), h = arredondar(g.uniforme(menor, maior), 1);
    const int q = static_cast<int>(g.inteiro_entre(1, quantidade_maxima));
    const RotationPolicy r = g.inteiro_abaixo(10) == 0 ? RotationPolicy::NONE : RotationPolicy::QUARTER;
    parts.push_back(Part::retangular(concatenar("p", std::to_string(i + 1)), w, h,
                                     {.quantidade = q, .rotacao_permitida = r,
                                      .prioridade = g.inteiro_abaixo(4) == 0 ? 1 : 0}));
  }
  return parts;
}

SheetPtr sobra(double w, double h, int qtd) {
  return Sheet::criar({.largura_mm = w, .altura_mm = h, .quantidade = qtd, .eh_sobra = true});
}

std::string texto_do_plano(const NestingResult& r) {
  std::string t = "iteracoes " + texto_plano(r.iteracoes) + "\n";
  for (const std::string& a : r.avisos) t += "aviso " + a + "\n";
  for (const Layout& l : r.layouts) {
    t += "chapa " + texto_plano(l.numero) + " " + l.sheet->nome + " " + texto_plano(l.sheet->largura_mm) + "x" +
         texto_plano(l.sheet->altura_mm) + "\n";
    for (const Placement& p : l.placements)
      t += "  " + p.nome() + " " + texto_plano(p.x_mm) + " " + texto_plano(p.y_mm) + " " +
           texto_plano(p.angulo_graus) + "\n";
  }
  for (const UnplacedPart& u : r.nao_posicionadas)
    t += "fora " + u.part->nome + " " + texto_plano(u.quantidade) + " " + u.motivo + "\n";
  return t;
}

struct Caso {
  std::string nome;
  std::function<Pedido()> pedido;
  int orcamento;
  std::function<void(NestingConfigCampos&)> config = {};
};

void guilhotina(NestingConfigCampos& c) { c.corte_guilhotinado = true; }

std::vector<Caso> casos() {
  std::vector<Caso> v;
  for (const char* nome : {"CLASS01_100_01", "CLASS03_040_01", "CLASS05_100_01", "CLASS07_060_01", "CLASS09_100_01",
                           "CLASS10_040_01", "HOPPER_n4a", "HOPPER_t4a", "HOPPER_n7a"}) {
    v.push_back({nome, [nome] { return de_arquivo(nome); }, 8});
    v.push_back({std::string(nome) + "_guilhotina", [nome] { return de_arquivo(nome); }, 2, guilhotina});
  }
  // Kerf and gap, margins, remnants first, priorities and parts that may not turn; 24
  // attempts reach the first shuffled order.
  auto com_sobras = [] {
    return Pedido{pecas_aleatorias(300, 20, 400, 1, 11),
                  {teste::chapa(2440, 1220, 20, 5), sobra(900, 600, 2), sobra(1200, 450, 1)}};
  };
  v.push_back({"aleatoria_300_sobras", com_sobras, 24, [](NestingConfigCampos& c) {
                 c.kerf_mm = 0.2;
                 c.separacao_mm = 1;
               }});
  v.push_back({"aleatoria_300_sobras_guilhotina", com_sobras, 6, [](NestingConfigCampos& c) {
                 c.kerf_mm = 0.2;
                 c.corte_guilhotinado = true;
               }});
  // Stock that runs out leaves parts over.
  v.push_back({"aleatoria_estoque_curto", [] { return Pedido{pecas_aleatorias(120, 50, 600, 3, 12), {teste::chapa(1500, 1000, 3)}}; },
               4});
  auto repetidas = [] { return Pedido{pecas_aleatorias(400, 10, 300, 9, 13), {teste::chapa(3000, 1500, 2000)}}; };
  v.push_back({"aleatoria_2000_repetidas", repetidas, 4});
  v.push_back({"aleatoria_2000_repetidas_guilhotina", repetidas, 2, guilhotina});
  // Many small distinct parts on one sheet: the free list grows long.
  auto miudas = [] { return Pedido{pecas_aleatorias(2000, 1, 30, 1, 14), {teste::chapa(1000, 1000, 2)}}; };
  v.push_back({"aleatoria_2000_distintas", miudas, 1});
  v.push_back({"aleatoria_2000_distintas_guilhotina", miudas, 1, guilhotina});
  return v;
}

class PlanosFixados : public ::testing::TestWithParam<Caso> {};

// A clock that never moves: the budget alone ends the search, on any machine.
TEST_P(PlanosFixados, RepeteOPlanoGuardado) {
  const Caso& caso = GetParam();
  Pedido p = caso.pedido();
  NestingRequest request(p.parts, p.sheets, teste::config(caso.config), {}, [] { return 0.0; });
  request.orcamento = caso.orcamento;
  const NestingResult r = RectangularBinPackingStrategy().nest(request);
  teste::conferir_com_arquivo(texto_do_plano(r), DADOS / "planos" / (caso.nome + ".txt"));
}

INSTANTIATE_TEST_SUITE_P(Retangular, PlanosFixados, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) { return i.param.nome; });

}  // namespace
}  // namespace ravelin
