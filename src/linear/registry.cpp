/*
 * Holds a single map from strategy name to factory, which the three public functions reach through
 * registro() and touch only under its mutex. Factories are called after the lock is released, on
 * copies taken while it was held. A strategy is therefore built anew for each request and never
 * stored here.
 */
#include "linear/registry.h"

#include <map>
#include <mutex>

#include "core/exceptions.h"
#include "core/texto.h"
#include "linear/strategies/best_pattern.h"
#include "linear/strategies/first_fit.h"

namespace ravelin::linear {

namespace {

struct Registro {
  std::mutex trava;
  std::map<std::string, FabricaDeEstrategia> fabricas;  // sorted by character code

  Registro() {
    fabricas[FirstFitStrategy::NOME] = [] { return std::make_unique<FirstFitStrategy>(); };
    fabricas[BestPatternStrategy::NOME] = [] { return std::make_unique<BestPatternStrategy>(); };
  }
};

// Filled with the built-ins on first use, never by a static initialiser that a static
// library could drop.
Registro& registro() {
  static Registro r;
  return r;
}

}  // namespace

void register_strategy(const std::string& nome, FabricaDeEstrategia fabrica) {
  Registro& r = registro();
  std::lock_guard<std::mutex> lock(r.trava);
  // A name already present has its factory overwritten, built-ins included.
  r.fabricas[nome] = std::move(fabrica);
}

std::unique_ptr<BaseLinearStrategy> get_strategy(const std::string& nome) {
  Registro& r = registro();
  FabricaDeEstrategia fabrica;
  {
    std::lock_guard<std::mutex> lock(r.trava);
    auto it = r.fabricas.find(nome);
    if (it == r.fabricas.end()) {
      std::vector<std::string> nomes;
      for (const auto& [n, f] : r.fabricas) nomes.push_back(n);
      throw ValidationError("Estratégia de corte linear desconhecida: '" + nome + "'. Disponíveis: " +
                            juntar(nomes, ", ") + ".");
    }
    // Copied out so that the factory runs without the lock: one that called the registry itself
    // would otherwise lock trava twice on the same thread.
    fabrica = it->second;
  }
  return fabrica();
}

std::vector<std::pair<std::string, std::string>> available_strategies() {
  std::vector<std::pair<std::string, FabricaDeEstrategia>> copia;
  {
    Registro& r = registro();
    std::lock_guard<std::mutex> lock(r.trava);
    copia.assign(r.fabricas.begin(), r.fabricas.end());
  }
  std::vector<std::pair<std::string, std::string>> saida;
  // Reading a label takes a live strategy, so each factory runs once per call.
  for (const auto& [nome, fabrica] : copia) saida.emplace_back(nome, fabrica()->rotulo());
  return saida;
}

}  // namespace ravelin::linear
