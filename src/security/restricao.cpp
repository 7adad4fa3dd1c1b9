/*
 * Restricts a path to its owner through POSIX mode bits, and builds the pieces of the equivalent
 * Windows tool call. The two halves are independent: restringir_ao_usuario changes the file
 * system, while the icacls functions return text and run nothing.
 */
#include "security/restricao.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "core/concatenar.h"
#include "core/log.h"
#include "core/texto.h"

namespace ravelin {

namespace fs = std::filesystem;

bool restringir_ao_usuario(const fs::path& caminho, bool pasta) {
  std::error_code ec;
  // A path that is missing or cannot be examined gives false here, before any mode is touched.
  if (!fs::exists(caminho, ec)) return false;
  // Outside Windows the mode bits are the whole access list; files created later inside a
  // folder of mode 700 are out of reach of others whatever their own mode.
  if (::chmod(caminho.c_str(), pasta ? 0700 : 0600) != 0) {
    // errno becomes text first, because the logging calls below could overwrite it.
    std::string causa = std::error_code(errno, std::generic_category()).message();
    obter_logger("ravelin.seguranca").info("Nao foi possivel restringir " + caminho.string() + ": " + causa);
    return false;
  }
  return true;
}

namespace icacls {

std::string caminho_da_ferramenta(const char* systemroot) {
  // Trailing separators are dropped before joining: "D:\Win\" gives "D:\Win\System32\icacls.exe".
  std::string raiz = (systemroot != nullptr && *systemroot != '\0') ? systemroot : "C:\\Windows";
  while (!raiz.empty() && (raiz.back() == '\\' || raiz.back() == '/')) raiz.pop_back();
  return raiz + "\\System32\\icacls.exe";
}

std::vector<std::string> argumentos(const std::string& caminho, std::string_view sid_usuario, bool pasta) {
  // (OI)(CI) makes files and subfolders inherit the grant: a folder's system entry reads
  // "*S-1-5-18:(OI)(CI)(F)", a file's "*S-1-5-18:(F)". The asterisk marks a SID.
  const std::string heranca = pasta ? "(OI)(CI)" : "";
  auto concessao = [&](std::string_view sid) { return concatenar("*", sid, ":", heranca, "(F)"); };
  return {caminho,
          "/inheritance:r",
          "/grant:r",
          concessao(sid_usuario.empty() ? SID_DONO : sid_usuario),
          concessao(SID_SISTEMA),
          concessao(SID_ADMINISTRADORES)};
}

std::string mensagem_de_recusa(const std::string& caminho, std::string_view saida, std::string_view erro) {
  std::string_view motivo = aparar(saida);
  if (motivo.empty()) motivo = aparar(erro);
  return "icacls recusou " + caminho + ": " + std::string(motivo);
}

}  // namespace icacls
}  // namespace ravelin
