/*
 * Translates system error numbers for refused writes into Portuguese reasons, with texto_do_erro
 * falling back to the library's message for the rest.
 */
#include "core/erro_do_sistema.h"

#include <cerrno>

namespace ravelin {

std::optional<MotivoDaRecusa> recusa_de_gravacao(int numero_do_erro) {
  switch (numero_do_erro) {
    case EROFS:
      return MotivoDaRecusa{RecusaDeGravacao::SOMENTE_LEITURA, "o disco está montado somente para leitura"};
    case EACCES:
    case EPERM:
      return MotivoDaRecusa{RecusaDeGravacao::SEM_PERMISSAO, "o seu usuário não tem permissão para gravar ali"};
    case ENOSPC:
    case EDQUOT:
      return MotivoDaRecusa{RecusaDeGravacao::DISCO_CHEIO, "o disco está cheio"};
    default:
      return std::nullopt;
  }
}

std::string texto_do_erro(const std::error_code& erro) {
  // Error numbers have errno's meaning only in these two categories; in another, the same value
  // could stand for something unrelated.
  const bool do_sistema = erro.category() == std::generic_category() || erro.category() == std::system_category();
  if (do_sistema)
    if (auto motivo = recusa_de_gravacao(erro.value())) return std::string(motivo->texto);
  return erro.message();
}

}  // namespace ravelin
