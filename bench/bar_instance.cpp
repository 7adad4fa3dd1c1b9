// Cuts one one-dimensional cutting-stock instance (.csp) on unlimited bars of its capacity
// and prints one line of key=value figures:
//   bar_instance FILE [--seconds S] [--quality rapida|equilibrada|alta] [--saw MM]
//   bar_instance --scaling
// Beside the plan's figures: ffd (first fit's bar count, "timeout" when first fit alone did
// not end within the time limit), overrun_s (how far the run went past its time limit: the
// try in progress when it passed) and late_tries (tries begun after it).
// --scaling prints one first-fit row per size: 1k, 2k, 4k, 10k, 100k and 1M pieces of 10 mm
// into unlimited 100 mm bars, saw 0, and the growth over the row before.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/enums.h"
#include "core/exceptions.h"
#include "core/linear_models.h"
#include "core/numeros.h"
#include "core/progress.h"
#include "core/texto.h"
#include "linear/linear_engine.h"

namespace {

using namespace ravelin;

struct Instancia {
  std::string nome;
  double capacidade = 0.0;
  std::vector<std::pair<double, int>> itens;  // length, demand
};

[[noreturn]] void falhar(const std::string& texto) {
  std::fprintf(stderr, "bar_instance: %s\n", texto.c_str());
  std::exit(2);
}

Instancia ler_instancia(const std::filesystem::path& caminho) {
  std::ifstream arquivo(caminho);
  if (!arquivo) falhar("não foi possível abrir " + caminho.string());
  Instancia inst;
  inst.nome = caminho.stem().string();
  std::string linha;
  int numero = 0;
  while (std::getline(arquivo, linha)) {
    ++numero;
    const std::string_view texto = aparar(linha);
    if (texto.empty() || texto.front() == '#') continue;
    std::istringstream campos{std::string(texto)};
    std::string a, b, resto;
    campos >> a >> b >> resto;
    if (a.empty() || b.empty() || !resto.empty()) falhar("linha " + std::to_string(numero) + " ilegível");
    if (a == "capacity") {
      const auto c = ler_numero(b);
      if (!c || *c <= 0) falhar("capacidade inválida na linha " + std::to_string(numero));
      inst.capacidade = *c;
      continue;
    }
    const auto comprimento = ler_numero(a);
    const auto demanda = ler_inteiro(b);
    if (!comprimento || *comprimento <= 0 || !demanda || *demanda < 0 || *demanda > 1000000)
      falhar("item inválido na linha " + std::to_string(numero));
    inst.itens.emplace_back(*comprimento, static_cast<int>(*demanda));
  }
  if (inst.capacidade <= 0) falhar("a instância não declara a capacidade");
  if (inst.itens.empty()) falhar("a instância não tem itens");
  return inst;
}

// Every unit cut exactly once and no bar holding more than its length allows.
bool plano_valido(const LinearResult& r, const std::vector<LinearPartPtr>& pecas, double capacidade, double serra) {
  std::map<std::pair<const LinearPart*, int>, int> vistos;
  for (const auto& layout : r.layouts) {
    if (!layout.problemas().empty()) return false;
    double ocupado = 0.0;
    for (const auto& p : layout.placements) {
      ocupado += p.part->comprimento_mm;
      if (++vistos[{p.part.get(), p.instancia}] > 1) return false;
    }
    if (!layout.placements.empty()) ocupado += serra * static_cast<double>(layout.placements.size() - 1);
    if (ocupado > capacidade + TOL_MM) return false;
  }
  if (!r.nao_posicionadas.empty()) return false;
  for (const auto& p : pecas)
    for (int i = 0; i < p->quantidade; ++i)
      if (vistos.find({p.get(), i}) == vistos.end()) return false;
  return true;
}

void escalar() {
  LinearConfigCampos cc;
  cc.espessura_serra_mm = 0.0;
  cc.tempo_limite_s = 100000.0;
  const LinearConfig config(cc);
  BarCampos b;
  b.comprimento_mm = 100.0;
  const std::vector<BarPtr> barras{Bar::criar(b)};
  double anterior = 0.0;
  int n_anterior = 0;
  for (int n : {1000, 2000, 4000, 10000, 100000, 1000000}) {
    LinearPartCampos c;
    c.nome = "peca";
    c.comprimento_mm = 10.0;
    c.quantidade = n;
    const std::vector<LinearPartPtr> pecas{LinearPart::criar(c)};
    const auto inicio = std::chrono::steady_clock::now();
    const LinearResult r = LinearEngine("primeiro_ajuste").otimizar(pecas, barras, config);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    const std::string crescimento =
        anterior > 0.0 ? texto_fixo(s / anterior, 2) + "x/" + texto_fixo(double(n) / n_anterior, 1) + "x" : "-";
    std::printf("scaling=first_fit pieces=%d bars=%d uncut=%d seconds=%s growth=%s valid=%s\n", n, r.barras_usadas(),
                r.total_pecas_nao_posicionadas(), texto_fixo(s, 3).c_str(), crescimento.c_str(),
                plano_valido(r, pecas, 100.0, 0.0) ? "yes" : "no");
    std::fflush(stdout);
    anterior = s;
    n_anterior = n;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--scaling") {
    escalar();
    return 0;
  }
  if (argc < 2)
    falhar("uso: bar_instance ARQUIVO [--seconds S] [--quality rapida|equilibrada|alta] [--saw MM] | bar_instance --scaling");
  std::filesystem::path caminho = argv[1];
  std::optional<double> segundos;
  NestingQuality qualidade = NestingQuality::EQUILIBRADA;
  double serra = 0.0;
  for (int i = 2; i < argc; ++i) {
    const std::string opcao = argv[i];
    if (i + 1 >= argc) falhar("falta o valor de " + opcao);
    const std::string valor = argv[++i];
    if (opcao == "--seconds") {
      segundos = ler_numero(valor);
      if (!segundos || *segundos <= 0) falhar("--seconds precisa de um número positivo");
    } else if (opcao == "--quality") {
      if (valor == "rapida") qualidade = NestingQuality::RAPIDA;
      else if (valor == "equilibrada") qualidade = NestingQuality::EQUILIBRADA;
      else if (valor == "alta") qualidade = NestingQuality::ALTA;
      else falhar("qualidade desconhecida: " + valor);
    } else if (opcao == "--saw") {
      const auto s = ler_numero(valor);
      if (!s || *s < 0) falhar("--saw precisa de um número não negativo");
      serra = *s;
    } else {
      falhar("opção desconhecida: " + opcao);
    }
  }
  if (!std::filesystem::exists(caminho) && caminho.is_relative())
    caminho = std::filesystem::path(RAVELIN_BENCH_DATA) / "bars" / caminho;
  const Instancia inst = ler_instancia(caminho);

  try {
    std::vector<LinearPartPtr> pecas;
    double soma = 0.0;
    for (std::size_t i = 0; i < inst.itens.size(); ++i) {
      LinearPartCampos c;
      c.nome = "item" + std::to_string(i + 1);
      c.comprimento_mm = inst.itens[i].first;
      c.quantidade = inst.itens[i].second;
      pecas.push_back(LinearPart::criar(c));
      soma += inst.itens[i].first * inst.itens[i].second;
    }
    BarCampos b;
    b.comprimento_mm = inst.capacidade;
    const std::vector<BarPtr> barras{Bar::criar(b)};
    LinearConfigCampos cc;
    cc.espessura_serra_mm = serra;
    cc.qualidade = qualidade;
    if (segundos) cc.tempo_limite_s = *segundos;
    const LinearConfig config(cc);

    // Every further try of the best-pattern run is announced by one "Refinando" report. This
    // clock starts before the run's own, so a try it sees begin past the limit may have begun a
    // hair earlier on the run's clock, never later: late_tries=0 proves none started late.
    Cronometro relogio;
    int tentativas_tardias = 0;
    const ProgressCallback contar_tardias = [&](const std::string& texto, double) {
      if (texto.rfind("Refinando", 0) == 0 && relogio.decorrido_s() >= config.tempo_limite_s) ++tentativas_tardias;
    };
    relogio.iniciar();
    const LinearResult r = LinearEngine().otimizar(pecas, barras, config, contar_tardias);
    // The comparison is held to the same limit: first fit checks no clock of its own.
    Cronometro relogio_ffd;
    relogio_ffd.iniciar();
    const ProgressCallback ate_o_limite = [&](const std::string&, double) {
      return relogio_ffd.decorrido_s() < config.tempo_limite_s;
    };
    std::string ffd = "timeout";
    try {
      const LinearResult primeiro = LinearEngine("primeiro_ajuste").otimizar(pecas, barras, config, ate_o_limite);
      ffd = std::to_string(primeiro.barras_usadas());
    } catch (const NestingCancelledError&) {
    }
    const double excesso = std::max(0.0, r.tempo_s - config.tempo_limite_s);
    std::printf(
        "instance=%s bars=%d lower_bound=%d ffd=%s yield=%s uncut=%d seconds=%s overrun_s=%s late_tries=%d "
        "iterations=%d valid=%s\n",
        inst.nome.c_str(), r.barras_usadas(), static_cast<int>(std::ceil(soma / inst.capacidade - 1e-9)),
        ffd.c_str(), texto_fixo(r.aproveitamento_global(), 4).c_str(), r.total_pecas_nao_posicionadas(),
        texto_fixo(r.tempo_s, 3).c_str(), texto_fixo(excesso, 3).c_str(), tentativas_tardias, r.iteracoes,
        plano_valido(r, pecas, inst.capacidade, serra) ? "yes" : "no");
  } catch (const RavelinError& e) {
    falhar(e.what());
  }
  return 0;
}
