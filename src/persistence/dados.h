#pragma once
// Where the user's data live: the folder "Ravelin" under a per-platform root, and the
// database file in it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ravelin {

inline constexpr std::string_view NOME_BANCO = "ravelin.db";

enum class Plataforma { Windows, MacOS, Outra };

// Reads one environment variable; nullptr when unset.
using LeitorDeAmbiente = std::function<const char*(const char*)>;

// The root for that platform. A variable set to an empty text counts as unset: otherwise the
// data would land in whatever folder the program was started from.
std::filesystem::path raiz_dos_dados(Plataforma plataforma, const LeitorDeAmbiente& ambiente,
                                     const std::filesystem::path& pasta_pessoal);

// The data folder; created with its missing parents and restricted to the user on first use.
// A folder that cannot be created raises BancoInutilizavel.
std::filesystem::path diretorio_dados();

// ravelin.db in the data folder (the folder is created when missing).
std::filesystem::path caminho_banco_padrao();

// The address by which a Database opens its file: "sqlite:///" and the path with forward
// slashes; ":memory:" in place of a path gives a database held in memory.
std::string url_sqlite(const std::optional<std::filesystem::path>& caminho = std::nullopt);

}  // namespace ravelin
