#pragma once
// The dialect registry: one process-wide list of dialect classes by upper-case key, in
// registration order. A machine names its dialect; the export, the machine warnings and
// the machine form look it up here.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/enums.h"

namespace ravelin {

class BasePostProcessor;

using FabricaDeDialeto = std::function<std::unique_ptr<BasePostProcessor>()>;

// A dialect class as the registry keeps it: what it declares and how to build one.
struct ClasseDePostProcessor {
  std::string dialeto;  // as the class declares it
  std::string rotulo;
  std::vector<ProcessType> processos;
  FabricaDeDialeto criar;
};

// What a class declares, read from one instance the factory makes.
ClasseDePostProcessor classe_de_dialeto(FabricaDeDialeto criar);
template <class Dialeto>
ClasseDePostProcessor classe_de_dialeto() {
  return classe_de_dialeto([] { return std::unique_ptr<BasePostProcessor>(std::make_unique<Dialeto>()); });
}

// Stores the class under its `dialeto` upper-cased; a key already present is replaced in
// its place. Returns the class.
ClasseDePostProcessor register_post_processor(ClasseDePostProcessor classe);
template <class Dialeto>
ClasseDePostProcessor register_post_processor() {
  return register_post_processor(classe_de_dialeto<Dialeto>());
}

// True when the upper-cased key is registered.
bool dialeto_registrado(std::string_view dialeto);

// A new instance of the class under the key (trimmed, upper-cased); UnknownDialectError
// naming the text as passed and every registered key otherwise.
std::unique_ptr<BasePostProcessor> get_post_processor(std::string_view dialeto);
std::unique_ptr<BasePostProcessor> get_post_processor(const std::optional<std::string>& dialeto);

// Key to label of every registered dialect, ordered by key.
std::vector<std::pair<std::string, std::string>> available_post_processors();
// The dialects serving the process, most specific first; no process, or a text that is no
// process value, gives every dialect.
std::vector<std::pair<std::string, std::string>> post_processors_para(std::optional<ProcessType> processo);
std::vector<std::pair<std::string, std::string>> post_processors_para(std::string_view processo);

// The registry as it stands, and a wholesale replacement (tests).
std::vector<ClasseDePostProcessor> dialetos_registrados();
void substituir_dialetos(std::vector<ClasseDePostProcessor> classes);

}  // namespace ravelin
