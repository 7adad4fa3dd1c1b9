#pragma once
// The system's refusals to write, in this program's words: what a person reads when a file
// or the store cannot be written because the disk is full, mounted read-only, or not the
// user's to write.
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace ravelin {

enum class RecusaDeGravacao { SOMENTE_LEITURA, SEM_PERMISSAO, DISCO_CHEIO };

struct MotivoDaRecusa {
  RecusaDeGravacao recusa;
  std::string_view texto;  // "o disco está cheio", ...
};

// For EROFS, EACCES and EPERM, ENOSPC and EDQUOT; none for any other error number.
std::optional<MotivoDaRecusa> recusa_de_gravacao(int numero_do_erro);

// The refusal's text for those errors of the system, and the library's own message for any
// other error.
std::string texto_do_erro(const std::error_code& erro);

}  // namespace ravelin
