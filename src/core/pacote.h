#pragma once
// Identity of the program, read by the settings store, window titles, the log,
// the project file and the update check.
#include <string_view>

namespace ravelin {

inline constexpr std::string_view version = "0.3.0";
inline constexpr std::string_view app_name = "Ravelin";
inline constexpr std::string_view organizacao = "Tessaly";

inline constexpr std::string_view autores = "Equipe Ravelin";
inline constexpr int ano_de_publicacao = 2026;
inline constexpr std::string_view aviso_de_direitos = "© 2026 Equipe Ravelin. Todos os direitos reservados.";

}  // namespace ravelin
