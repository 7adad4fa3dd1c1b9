#pragma once
// Owner-only access to a file or folder. Never raises: false (and a log line) when the
// restriction could not be applied, and the caller carries on.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

// A folder's restriction also passes to what is later created inside it.
bool restringir_ao_usuario(const std::filesystem::path& caminho, bool pasta = false);

// Windows form, through the system's access-list tool.
namespace icacls {

inline constexpr std::string_view SID_DONO = "S-1-3-4";  // when the user's own SID is unknown
inline constexpr std::string_view SID_SISTEMA = "S-1-5-18";
inline constexpr std::string_view SID_ADMINISTRADORES = "S-1-5-32-544";
inline constexpr int TEMPO_LIMITE_S = 20;

// The tool under the Windows folder named by SYSTEMROOT (empty or unset: "C:\Windows").
std::string caminho_da_ferramenta(const char* systemroot);

// Arguments after the tool: path, drop inherited entries, replace the grants of the user
// (by SID, never by account name), the system account and the administrators.
std::vector<std::string> argumentos(const std::string& caminho, std::string_view sid_usuario, bool pasta);

// Log text of a refusal: "icacls recusou <path>: <trimmed output, else trimmed error>".
std::string mensagem_de_recusa(const std::string& caminho, std::string_view saida, std::string_view erro);

}  // namespace icacls
}  // namespace ravelin
