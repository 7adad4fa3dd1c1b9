// The bar strategies' plans on benchmark and random instances, byte for byte against plans
// they wrote before: a faster first fit must lay every piece where it went before.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../core/texto_fixado.h"
#include "core/concatenar.h"
#include "core/numeros.h"
#include "core/random.h"
#include "fabrica.h"
#include "linear/strategies/best_pattern.h"
#include "linear/strategies/first_fit.h"

namespace ravelin {
namespace {

const std::filesystem::path DADOS = RAVELIN_TEST_DATA;

struct Pedido {
  std::vector<LinearPartPtr> pecas;
  std::vector<BarPtr> barras;
};

// A cutting-stock file: "#" comments, "capacity C", then one "length demand" a line; the
// bars of its capacity are unlimited.
Pedido de_arquivo(const std::string& nome) {
  std::ifstream arquivo(DADOS / "instancias" / (nome + ".csp"));
  EXPECT_TRUE(arquivo) << nome;
  Pedido p;
  std::string linha;
  while (std::getline(arquivo, linha)) {
    if (linha.empty() || linha[0] == '#') continue;
    std::istringstream campos(linha);
    std::string a;
    double b = 0;
    campos >> a >> b;
    if (a == "capacity") {
      p.barras.push_back(teste::barra(b));
      continue;
    }
    p.pecas.push_back(teste::peca(concatenar("item", std::to_string(p.pecas.size() + 1)), *ler_numero(a), static_cast<int>(b)));
  }
  return p;
}

// Lengths to a tenth of a millimetre with a few priorities; remnants, trimmed whole bars of
// limited stock and an unlimited shorter bar; one piece longer than every bar.
Pedido aleatorio(int distintas, int quantidade_maxima, int estoque, std::int64_t semente) {
  GeradorAleatorio g(semente);
  Pedido p;
  for (int i = 0; i < distintas; ++i)
    p.pecas.push_back(teste::peca(concatenar("p", std::to_string(i + 1)), arredondar(g.uniforme(50, 2990), 1),
                                  static_cast<int>(g.inteiro_entre(1, quantidade_maxima)), nullptr,
                                  g.inteiro_abaixo(5) == 0 ? 1 : 0));
  p.pecas.push_back(teste::peca("longa", 7000));
  p.barras = {teste::barra(800, {.quantidade = 3, .sobra = true}), teste::barra(1700, {.quantidade = 2, .sobra = true}),
              teste::barra(6000, {.quantidade = estoque, .refile_inicial = 5, .refile_final = 5}),
              teste::barra(3000, {.quantidade = estoque < 0 ? 0 : estoque / 2})};
  return p;
}

std::string texto_do_plano(const Solucao& s) {
  std::string t = "iteracoes " + texto_plano(s.iteracoes) + "\n";
  for (const std::string& a : s.avisos) t += "aviso " + a + "\n";
  for (const BarLayout& l : s.layouts) {
    t += "barra " + texto_plano(l.numero) + " " + l.bar->nome + " " + texto_plano(l.bar->comprimento_mm) + "\n";
    for (const LinearPlacement& p : l.placements) t += "  " + p.nome() + " " + texto_plano(p.posicao_mm) + "\n";
  }
  for (const UnplacedLinearPart& u : s.nao_posicionadas)
    t += "fora " + u.part->nome + " " + texto_plano(u.quantidade) + " " + u.motivo + "\n";
  return t;
}

struct Caso {
  std::string nome;
  std::function<Pedido()> pedido;
  double serra = 0.0;
  bool melhor_padrao = false;  // the best-pattern run at the quick quality, else first fit
};

std::vector<Caso> casos() {
  std::vector<Caso> v;
  for (const char* nome : {"falkenauer_u250_00", "falkenauer_t120_00", "hard28_BPP14", "scholl_N2W2B1R0",
                           "scholl_N4C3W4_A", "scholl_HARD0"}) {
    v.push_back({std::string(nome) + "_primeiro_ajuste", [nome] { return de_arquivo(nome); }});
    v.push_back({std::string(nome) + "_melhor_padrao", [nome] { return de_arquivo(nome); }, 0.0, true});
  }
  v.push_back({"falkenauer_u250_00_serra", [] { return de_arquivo("falkenauer_u250_00"); }, 1.5});
  v.push_back({"aleatorio_2000_primeiro_ajuste", [] { return aleatorio(300, 12, 400, 21); }, 3.0});
  v.push_back({"aleatorio_2000_estoque_curto", [] { return aleatorio(300, 12, 150, 22); }, 3.0});
  v.push_back({"aleatorio_400_melhor_padrao", [] { return aleatorio(60, 12, 100, 23); }, 3.0, true});
  return v;
}

class PlanosFixados : public ::testing::TestWithParam<Caso> {};

// A clock that never moves: only the budget ends the best-pattern tries, on any machine.
TEST_P(PlanosFixados, RepeteOPlanoGuardado) {
  const Caso& caso = GetParam();
  Pedido p = caso.pedido();
  LinearRequest request(p.pecas, p.barras, teste::config(caso.serra, NestingQuality::RAPIDA), {}, "",
                        [] { return 0.0; });
  request.iniciar_cronometro();
  const Solucao s = caso.melhor_padrao ? BestPatternStrategy().otimizar(request) : FirstFitStrategy().otimizar(request);
  teste::conferir_com_arquivo(texto_do_plano(s), DADOS / "planos" / (caso.nome + ".txt"));
}

INSTANTIATE_TEST_SUITE_P(Barras, PlanosFixados, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) { return i.param.nome; });

}  // namespace
}  // namespace ravelin
