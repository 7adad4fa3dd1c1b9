#pragma once
// The bar strategies by name. Kept in namespace linear: the sheet engine offers a registry
// with the same function names, and both libraries end up in one program.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "linear/base_strategy.h"

namespace ravelin::linear {

using FabricaDeEstrategia = std::function<std::unique_ptr<BaseLinearStrategy>()>;

// Adds or replaces; the built-ins ("primeiro_ajuste", "melhor_padrao") are there from the
// first use.
void register_strategy(const std::string& nome, FabricaDeEstrategia fabrica);
// A new strategy; ValidationError for a name not registered, listing the registered ones.
std::unique_ptr<BaseLinearStrategy> get_strategy(const std::string& nome);
// Name and label of every registered strategy, sorted by name.
std::vector<std::pair<std::string, std::string>> available_strategies();

}  // namespace ravelin::linear
