#pragma once
// Dialects of separately installed packages, group "ravelin.post_processors": each is a
// shared library in the installation's plug-in folder for that group, exporting
// `ravelin_post_processors`, which returns factories of BasePostProcessor subclasses.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ravelin {

class BasePostProcessor;

inline constexpr const char* GRUPO_DE_PLUGINS = "ravelin.post_processors";
inline constexpr const char* FUNCAO_DE_ENTRADA_DO_PLUGIN = "ravelin_post_processors";

using FabricaDePlugin = std::unique_ptr<BasePostProcessor> (*)();

// What the entry function returns: `quantidade` factories kept alive by the library.
struct EntradaDePlugin {
  const FabricaDePlugin* fabricas;
  std::size_t quantidade;
};

extern "C" {
using FuncaoDeEntradaDoPlugin = EntradaDePlugin (*)();
}

// The group's folder under the installation, found from the executable's place: never the
// working directory or a folder the user writes to.
std::filesystem::path pasta_de_plugins();

// Loads every library of the folder, by file name in character-code order, registers what
// each factory makes after the built-ins and returns their `dialeto` as declared. A library
// that fails to load, is writable by others, or yields nothing or no dialect is skipped
// and logged; so is replacing a key already registered.
std::vector<std::string> carregar_plugins_externos();
std::vector<std::string> carregar_plugins_externos(const std::filesystem::path& pasta);

}  // namespace ravelin
