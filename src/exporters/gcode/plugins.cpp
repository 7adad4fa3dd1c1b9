/*
 * Finds the plug-in folder, opens each shared library in it and puts the dialects its factories
 * make into the registry. Files are collected and sorted first, then loaded one at a time, so a
 * library that fails costs only its own dialects. Run it after the built-ins are registered,
 * because a plug-in takes over any key already present.
 */
#include "exporters/gcode/plugins.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <system_error>

#include "core/assets.h"
#include "core/log.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/registro.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

const Logger& log_plugins() { return obter_logger("ravelin.post_processors"); }

bool eh_biblioteca(const fs::path& p) {
  const std::string e = p.extension().string();
  return e == ".so" || e == ".dylib" || e == ".dll";
}

// A file or folder that someone besides its owner may change could carry foreign code.
bool gravavel_por_outros(const fs::path& p) {
  // stat follows symbolic links, so the mode tested is the target's. Mode 0644 passes, 0664 is
  // refused for its group write bit, and a path that cannot be read counts as writable and is
  // skipped.
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return true;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

std::string erro_do_carregador() {
  // dlerror clears the pending message as it returns it, so call this once, straight after the
  // failure.
  const char* e = ::dlerror();
  return e ? e : "erro desconhecido";
}

// The dialects of one library, registered; empty when it is skipped.
std::vector<std::string> carregar_biblioteca(const fs::path& arquivo) {
  const Logger& log = log_plugins();
  const std::string nome = arquivo.filename().string();
  if (gravavel_por_outros(arquivo)) {
    log.warning("Plug-in ignorado (gravavel por outros usuarios): " + arquivo.string());
    return {};
  }
  // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of an export;
  // RTLD_LOCAL keeps the entry names, equal in each library, from clashing.
  void* biblioteca = ::dlopen(arquivo.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!biblioteca) {
    log.warning("Plug-in nao carregado: " + nome + ": " + erro_do_carregador());
    return {};
  }
  auto entrada = reinterpret_cast<FuncaoDeEntradaDoPlugin>(::dlsym(biblioteca, FUNCAO_DE_ENTRADA_DO_PLUGIN));
  if (!entrada) {
    log.warning("Plug-in nao carregado: " + nome + ": sem a funcao " + FUNCAO_DE_ENTRADA_DO_PLUGIN);
    ::dlclose(biblioteca);
    return {};
  }
  // Gathered before anything is registered: if the third factory throws, the first two dialects
  // are dropped as well and the library can be closed.
  std::vector<ClasseDePostProcessor> classes;
  try {
    const EntradaDePlugin e = entrada();
    for (std::size_t i = 0; e.fabricas && i < e.quantidade; ++i) {
      FabricaDePlugin f = e.fabricas[i];
      if (!f) continue;
      auto modelo = f();
      if (!modelo || modelo->dialeto.empty()) continue;
      // The sample instance dies at the end of this iteration; the entry keeps copies of its
      // fields and a pointer into the library's code.
      classes.push_back({modelo->dialeto, modelo->rotulo, modelo->processos, FabricaDeDialeto(f)});
    }
  } catch (const std::exception& erro) {
    log.warning("Plug-in nao carregado: " + nome + ": " + erro.what());
    classes.clear();
  } catch (...) {
    log.warning("Plug-in nao carregado: " + nome + ": falha desconhecida");
    classes.clear();
  }
  if (classes.empty()) {
    log.warning("Plug-in ignorado (nenhum dialeto): " + nome);
    ::dlclose(biblioteca);
    return {};
  }
  // The library stays loaded: the registry keeps its factories until the process ends.
  std::vector<std::string> dialetos;
  for (auto& c : classes) {
    if (dialeto_registrado(c.dialeto))
      log.warning("Plug-in " + nome + " substitui o dialeto registrado " + c.dialeto);
    dialetos.push_back(c.dialeto);
    register_post_processor(std::move(c));
  }
  return dialetos;
}

}  // namespace

fs::path pasta_de_plugins() {
  const fs::path exe = pasta_do_executavel();
  const fs::path ao_lado = exe / "plugins" / GRUPO_DE_PLUGINS;
  std::error_code ec;
  if (fs::is_directory(ao_lado, ec)) return ao_lado;
  return exe.parent_path() / "lib" / "ravelin" / "plugins" / GRUPO_DE_PLUGINS;
}

std::vector<std::string> carregar_plugins_externos() { return carregar_plugins_externos(pasta_de_plugins()); }

std::vector<std::string> carregar_plugins_externos(const fs::path& pasta) {
  std::vector<fs::path> arquivos;
  try {
    // A relative path is refused because it would resolve against the working directory.
    if (!pasta.is_absolute() || !fs::is_directory(pasta)) return {};
    if (gravavel_por_outros(pasta)) {
      log_plugins().warning("Pasta de plug-ins ignorada (gravavel por outros usuarios): " + pasta.string());
      return {};
    }
    for (const auto& e : fs::directory_iterator(pasta))
      if (eh_biblioteca(e.path()) && e.is_regular_file()) arquivos.push_back(e.path());
  } catch (const std::exception&) {
    return {};
  }
  // Directory order is unspecified. Sorting fixes who wins a shared key: b.so registers after a.so
  // and replaces it.
  std::stable_sort(arquivos.begin(), arquivos.end(),
                   [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  std::vector<std::string> dialetos;
  for (const fs::path& arquivo : arquivos) {
    auto d = carregar_biblioteca(arquivo);
    dialetos.insert(dialetos.end(), d.begin(), d.end());
  }
  return dialetos;
}

}  // namespace ravelin
