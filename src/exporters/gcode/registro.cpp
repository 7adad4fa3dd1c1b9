/*
 * Keeps the dialect classes in one mutex-guarded list and answers lookups from it, building a new
 * post-processor on request. Registration replaces or appends under the upper-cased key; the
 * listing functions copy key and label pairs out and sort the copy, so the list itself stays in
 * registration order. The mutex is not recursive, so no function here may call another locking one
 * while holding it.
 */
#include "exporters/gcode/registro.h"

#include <algorithm>
#include <mutex>

#include "core/exceptions.h"
#include "core/texto.h"
#include "exporters/gcode/base_post_processor.h"

namespace ravelin {

namespace {

struct Registro {
  std::mutex mutex;
  std::vector<std::pair<std::string, ClasseDePostProcessor>> classes;  // key, class
};

// Built on first use, which lets static initialisers elsewhere register dialects whatever order
// they run in.
Registro& registro() {
  static Registro r;
  return r;
}

std::string chave(std::string_view texto) { return maiusculas(aparar(texto)); }

// Takes the list as an argument and does not lock, so a caller that already holds the mutex can
// use it.
std::vector<std::pair<std::string, std::string>> por_chave(
    const std::vector<std::pair<std::string, ClasseDePostProcessor>>& classes) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [k, c] : classes) out.emplace_back(k, c.rotulo);
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

}  // namespace

ClasseDePostProcessor classe_de_dialeto(FabricaDeDialeto criar) {
  // The factory runs once here just to read the declared fields; the instance is then discarded.
  const auto modelo = criar();
  return {modelo->dialeto, modelo->rotulo, modelo->processos, std::move(criar)};
}

ClasseDePostProcessor register_post_processor(ClasseDePostProcessor classe) {
  auto& r = registro();
  std::lock_guard trava(r.mutex);
  const std::string k = maiusculas(classe.dialeto);
  auto it = std::find_if(r.classes.begin(), r.classes.end(), [&](const auto& e) { return e.first == k; });
  if (it != r.classes.end())
    it->second = classe;
  else
    r.classes.emplace_back(k, classe);
  return classe;
}

bool dialeto_registrado(std::string_view dialeto) {
  auto& r = registro();
  std::lock_guard trava(r.mutex);
  const std::string k = maiusculas(dialeto);
  return std::any_of(r.classes.begin(), r.classes.end(), [&](const auto& e) { return e.first == k; });
}

std::unique_ptr<BasePostProcessor> get_post_processor(std::string_view dialeto) {
  // The factory is copied out and called after the lock is released, so a constructor that
  // consults the registry does not deadlock. The keys are gathered in the same pass for the error
  // message.
  FabricaDeDialeto criar;
  std::vector<std::string> chaves;
  {
    auto& r = registro();
    std::lock_guard trava(r.mutex);
    const std::string k = chave(dialeto);
    for (const auto& [ck, c] : r.classes) {
      if (ck == k) criar = c.criar;
      chaves.push_back(ck);
    }
  }
  if (!criar) {
    ordenar_por_codigo(chaves);
    throw UnknownDialectError(std::string(dialeto), chaves);
  }
  return criar();
}

std::unique_ptr<BasePostProcessor> get_post_processor(const std::optional<std::string>& dialeto) {
  // No value is looked up as an empty text; the temporary string lives until the call returns.
  return get_post_processor(std::string_view(dialeto ? *dialeto : std::string()));
}

std::vector<std::pair<std::string, std::string>> available_post_processors() {
  auto& r = registro();
  std::lock_guard trava(r.mutex);
  return por_chave(r.classes);
}

std::vector<std::pair<std::string, std::string>> post_processors_para(std::optional<ProcessType> processo) {
  if (!processo) return available_post_processors();
  std::vector<std::pair<std::string, ClasseDePostProcessor>> servem;
  {
    auto& r = registro();
    std::lock_guard trava(r.mutex);
    for (const auto& e : r.classes) {
      const auto& p = e.second.processos;
      if (p.empty() || std::find(p.begin(), p.end(), *processo) != p.end()) servem.push_back(e);
    }
  }
  // An empty list means the dialect serves any process, so it counts as 99 and sorts last: one
  // process comes before four, four before none declared. Ties go by key.
  auto declarados = [](const ClasseDePostProcessor& c) { return c.processos.empty() ? 99 : c.processos.size(); };
  std::stable_sort(servem.begin(), servem.end(), [&](const auto& a, const auto& b) {
    const auto na = declarados(a.second), nb = declarados(b.second);
    return na != nb ? na < nb : a.first < b.first;
  });
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [k, c] : servem) out.emplace_back(k, c.rotulo);
  return out;
}

std::vector<std::pair<std::string, std::string>> post_processors_para(std::string_view processo) {
  for (ProcessType p : membros<ProcessType>())
    if (valor(p) == processo) return post_processors_para(std::optional(p));
  return available_post_processors();
}

std::vector<ClasseDePostProcessor> dialetos_registrados() {
  auto& r = registro();
  std::lock_guard trava(r.mutex);
  std::vector<ClasseDePostProcessor> out;
  for (const auto& e : r.classes) out.push_back(e.second);
  return out;
}

void substituir_dialetos(std::vector<ClasseDePostProcessor> classes) {
  {
    auto& r = registro();
    std::lock_guard trava(r.mutex);
    r.classes.clear();
  }
  // Runs outside the block above because register_post_processor takes the same mutex.
  for (auto& c : classes) register_post_processor(std::move(c));
}

}  // namespace ravelin
